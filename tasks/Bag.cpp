#include "tasks/Bag.h"

#include "game/DesignerArray.h"
#include "game/UIManager.h"
#include "tasks/FootprintTrail.h"
#include "tasks/PickUp.h"
#include "tasks/TaskUi.h"

void Bag::OnClick() {
    TaskUi::Offer(*this, Bagsprite, [this] { dresspanel(); });
}

void Bag::dresspanel() {
    TaskUi::HideFirstChild(*gameObject());
    TaskUi::ShowInteract(false);
    bw::SceneObject& holder = *hand;
    TaskUi::PutInHand(*BagObj, holder);
    TaskUi::PickUpAnimation();
    TaskUi::MoveToHand(BagObj, holder, PickUp::kTravelSeconds);
    Invoke("SetDefaultPos", PickUp::kSettleSeconds, [this] { SetDefaultPos(); });
    StartCoroutine(DrawFootPrints());
    if (auto* next = DesignerArray::At(checkpoints, 1, "Bag.checkpoints")) (*next)->SetActive(true);
    TaskUi::Click();
}

void Bag::SetDefaultPos() {
    BagObj->transform().localPosition = glm::vec3(0.0f);
    BagObj->transform().Touch();
    TaskUi::ShowControls(true);
}

bw::Routine Bag::DrawFootPrints() {
    return FootprintTrail::Stepped(*this, FootPrintHelper, Footsteps, [this] {
        if (auto* here = DesignerArray::At(checkpoints, 0, "Bag.checkpoints"))
            (*here)->SetActive(false);
    });
}

void Bag::Disable() {
    TaskUi::ClearAndHideInteract();
}

BW_REGISTER_COMPONENT(Bag)
