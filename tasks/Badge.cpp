/*
 * Offers the badge on approach; the tap starts its move to the hand and the trail, while the
 * controls wait for SetDefaultPos.
 */
#include "tasks/Badge.h"

#include "tasks/PickUp.h"
#include "tasks/TaskUi.h"

void Badge::OnClick() {
    TaskUi::Offer(*this, Bange1, [this] { dresspanel(); });
}

void Badge::dresspanel() {
    PickUp::IntoHand(*this, BangeObject, hand, [this] { SetDefaultPos(); });
    StartCoroutine(DrawFootPrints());
    // The last badge of a level has no next place.
    if (checkpoints.size() > 1)
        if (bw::SceneObject* next = checkpoints[1].get()) next->SetActive(true);
}

void Badge::SetDefaultPos() {
    PickUp::Settle(BangeObject);
    TaskUi::ShowControls(true);
}

// Only hides the button; the detector clears the offer at its next contact.
void Badge::Disable() {
    TaskUi::ShowInteract(false);
}

BW_REGISTER_COMPONENT(Badge)
