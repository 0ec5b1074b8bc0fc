/*
 * Offers the badge on approach; the tap starts its move to the hand, and the callback settles it
 * and then completes the level.
 */
#include "tasks/Badge1.h"

#include "game/UIManager.h"
#include "tasks/PickUp.h"
#include "tasks/TaskUi.h"

void Badge1::OnClick() {
    TaskUi::Offer(*this, Bange1, [this] { dresspanel(); });
}

void Badge1::dresspanel() {
    PickUp::IntoHand(*this, BangeObject, hand, [this] { SetDefaultPos(); });
}

void Badge1::SetDefaultPos() {
    PickUp::Settle(BangeObject);
    UIManager::instance->OnLevelComplete();
}

void Badge1::Disable() {
    TaskUi::ShowInteract(false);
}

BW_REGISTER_COMPONENT(Badge1)
