/*
 * Gives the tasks one route to the shared screen objects, all reached through UIManager's single
 * instance. A task offers its icon and handler on approach, hides the button at the tap and clears
 * both when the teacher leaves. Nothing is cached, so each call works on the current instance.
 */
#include "tasks/TaskUi.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "game/SoundManager.h"
#include "game/UIManager.h"

// Dereferences the instance unchecked, so a UIManager must exist before any task calls in here.
UIManager& TaskUi::Ui() {
    return *UIManager::instance;
}

bw::UIButton& TaskUi::InteractButton() {
    return bw::Deref(Ui().InteractBtn->GetComponent<bw::UIButton>());
}

bw::UIImage& TaskUi::InteractImage() {
    return bw::Deref(Ui().InteractBtn->GetComponent<bw::UIImage>());
}

void TaskUi::Offer(const bw::Component& owner, std::shared_ptr<bw::Sprite> icon,
                   std::function<void()> handler) {
    // Icon and handler go in before the button shows, so it does not appear with the previous
    // task's icon.
    SetUpInteract(owner, std::move(icon), std::move(handler));
    ShowInteract(true);
}

void TaskUi::SetUpInteract(const bw::Component& owner, std::shared_ptr<bw::Sprite> icon,
                           std::function<void()> handler) {
    InteractImage().SetSprite(std::move(icon));
    // Only adds a handler; dropping earlier ones is left to ClearInteract.
    InteractButton().clickEvent.AddListener(&owner, std::move(handler));
}

void TaskUi::ClearInteract() {
    InteractButton().clickEvent.RemoveAllListeners();
}

void TaskUi::ShowInteract(bool on) {
    Ui().InteractBtn->SetActive(on);
}

void TaskUi::ClearAndHideInteract() {
    ClearInteract();
    ShowInteract(false);
}

void TaskUi::ShowControls(bool on) {
    Ui().ControllerPanel->SetActive(on);
}

void TaskUi::PickUpAnimation() {
    bw::AnimationController& anim = *Ui().Playeranim;
    anim.SetTrigger("Picked");
    anim.SetTrigger("Idle");
}

void TaskUi::PutInHand(bw::SceneObject& item, bw::SceneObject& hand) {
    // The true keeps the item's place in the world, so a tween can carry it from where it stood.
    item.SetParent(&hand, true);
    SoundManager::Play(SoundManager::Cue::PickUp);
}

void TaskUi::MoveToHand(const bw::Ref<bw::SceneObject>& item, bw::SceneObject& hand,
                        float seconds) {
    // The position is read once, so a hand that moves meanwhile is not followed.
    bw::Tween::Move(item, hand.transform().position(), seconds);
}

void TaskUi::HideFirstChild(bw::SceneObject& obj) {
    if (bw::SceneObject* child = obj.firstChild())
        child->SetActive(false);
    else
        bw::Log::Error(obj.path() + " has no child to hide");
}
