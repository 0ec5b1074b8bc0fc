/*
 * Approach offers the button, the tap opens the door, and a routine then times the sandwich, the
 * pick-up animation and the checkpoint.
 */
#include "tasks/Fridge.h"

#include "engine/tween/Tween.h"
#include "game/GameplayHandler.h"
#include "game/SoundManager.h"
#include "tasks/TaskUi.h"

void Fridge::OnClick() {
    TaskUi::Offer(*this, Frig, [this] { dresspanel11(); });
}

void Fridge::dresspanel11() {
    SoundManager::Click();
    bw::Tween::Rotate(frigeDoor, {0.0f, -90.0f, 0.0f}, kDoorSeconds);
    TaskUi::ShowInteract(false);
    StartCoroutine(Wait());
}

bw::Routine Fridge::Wait() {
    // As long as the door's swing, so the sandwich sets off when the door is open.
    co_await bw::WaitForSeconds{0.5};
    // The sandwich follows the hand only in the world: it is not parented to it.
    TaskUi::MoveToHand(Sandwich, *hand, kTravelSeconds);
    TaskUi::PickUpAnimation();
    co_await bw::WaitForSeconds{0.6};
    // Waits so far total 1.6 s from the tap.
    co_await bw::WaitForSeconds{0.5};
    GameplayHandler::instance->CheckpointFrom(*gameObject());
}

void Fridge::Disable() {
    TaskUi::ClearAndHideInteract();
}

BW_REGISTER_COMPONENT(Fridge)
