/*
 * Offers the bag on approach; the tap hides the marker, starts the bag's move and lays the trail,
 * while the controls wait for SetDefaultPos.
 */
#include "tasks/Bag.h"

#include "game/SoundManager.h"
#include "tasks/PickUp.h"
#include "tasks/TaskUi.h"

void Bag::OnClick() {
    TaskUi::Offer(*this, Bagsprite, [this] { dresspanel(); });
}

void Bag::dresspanel() {
    TaskUi::HideFirstChild(*gameObject());
    PickUp::IntoHand(*this, BagObj, hand, [this] { SetDefaultPos(); });
    StartCoroutine(DrawFootPrints());
    ShowNextPlace();
    SoundManager::Click();
}

void Bag::SetDefaultPos() {
    PickUp::Settle(BagObj);
    TaskUi::ShowControls(true);
}

void Bag::Disable() {
    TaskUi::ClearAndHideInteract();
}

BW_REGISTER_COMPONENT(Bag)
