#include "tasks/Badge.h"

#include "game/DesignerArray.h"
#include "game/UIManager.h"
#include "tasks/FootprintTrail.h"
#include "tasks/PickUp.h"
#include "tasks/TaskUi.h"

void Badge::OnClick() {
    TaskUi::Offer(*this, Bange1, [this] { dresspanel(); });
}

void Badge::dresspanel() {
    TaskUi::ShowInteract(false);
    bw::SceneObject& holder = *hand;
    TaskUi::PutInHand(*BangeObject, holder);
    TaskUi::PickUpAnimation();
    TaskUi::MoveToHand(BangeObject, holder, PickUp::kTravelSeconds);
    Invoke("SetDefaultPos", PickUp::kSettleSeconds, [this] { SetDefaultPos(); });
    StartCoroutine(DrawFootPrints());
    // The last badge of a level has no next place.
    if (checkpoints.size() > 1)
        if (bw::SceneObject* next = checkpoints[1].get()) next->SetActive(true);
}

void Badge::SetDefaultPos() {
    BangeObject->transform().localPosition = glm::vec3(0.0f);
    BangeObject->transform().Touch();
    TaskUi::ShowControls(true);
}

bw::Routine Badge::DrawFootPrints() {
    return FootprintTrail::Stepped(*this, FootPrintHelper, Footsteps, [this] {
        if (auto* here = DesignerArray::At(checkpoints, 0, "Badge.checkpoints"))
            (*here)->SetActive(false);
    });
}

void Badge::Disable() {
    TaskUi::ShowInteract(false);
}

BW_REGISTER_COMPONENT(Badge)
