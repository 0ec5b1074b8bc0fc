/*
 * Offers the keys on approach; the tap picks them up, starts the trail and lights the next place
 * at once, without waiting for either to finish.
 */
#include "tasks/Keys.h"

#include "game/SoundManager.h"
#include "tasks/PickUp.h"
#include "tasks/TaskUi.h"

void Keys::OnClick() {
    TaskUi::Offer(*this, Key, [this] { dresspanel(); });
}

void Keys::dresspanel() {
    TaskUi::HideFirstChild(*gameObject());
    PickUp::IntoHand(*this, KeysObj, hand, [this] { SetDefaultPos(); });
    StartCoroutine(DrawFootPrints());
    ShowNextPlace();
    TaskUi::ShowControls(true);
    SoundManager::Click();
}

// Handed to IntoHand as its delayed last step.
void Keys::SetDefaultPos() {
    PickUp::Settle(KeysObj);
}

void Keys::Disable() {
    TaskUi::ClearAndHideInteract();
}

BW_REGISTER_COMPONENT(Keys)
