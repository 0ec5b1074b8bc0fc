/*
 * Offers the object on approach and moves it to the hand on the tap. SetDefaultPos then hides the
 * player, shows the cut-scene and starts the wait that completes the level.
 */
#include "tasks/Cutcamereading.h"

#include "engine/anim/TimelinePlayer.h"
#include "engine/core/Log.h"
#include "game/GameplayHandler.h"
#include "game/UIManager.h"
#include "tasks/PickUp.h"
#include "tasks/TaskUi.h"

void Cutcamereading::OnClick() {
    TaskUi::Offer(*this, Bange1, [this] { dresspanel(); });
}

void Cutcamereading::dresspanel() {
    PickUp::IntoHand(*this, BangeObject, hand, [this] { SetDefaultPos(); });
}

void Cutcamereading::SetDefaultPos() {
    PickUp::Settle(BangeObject);
    GameplayHandler::instance->Player->SetActive(false);
    TaskUi::HideFirstChild(*gameObject());
    cutcame->SetActive(true);
    StartCoroutine(wait());
}

bw::Routine Cutcamereading::wait() {
    bw::SceneObject& scene = *cutcame;
    // Stays zero when no timeline is found: the error is logged and the level still completes
    // instead of hanging.
    double seconds = 0.0;
    if (auto* timeline = scene.GetComponentInChildren<bw::TimelinePlayer>(true))
        seconds = timeline->duration;
    else
        bw::Log::Error(scene.path() + ": the cut-scene has no timeline");
    co_await bw::WaitForSeconds{seconds};
    UIManager::instance->OnLevelComplete();
}

void Cutcamereading::Disable() {
    TaskUi::ShowInteract(false);
}

BW_REGISTER_COMPONENT(Cutcamereading)
