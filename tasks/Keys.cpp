#include "tasks/Keys.h"

#include "game/DesignerArray.h"
#include "game/UIManager.h"
#include "tasks/FootprintTrail.h"
#include "tasks/PickUp.h"
#include "tasks/TaskUi.h"

void Keys::OnClick() {
    TaskUi::Offer(*this, Key, [this] { dresspanel(); });
}

void Keys::dresspanel() {
    TaskUi::HideFirstChild(*gameObject());
    TaskUi::ShowInteract(false);
    bw::SceneObject& holder = *hand;
    TaskUi::PutInHand(*KeysObj, holder);
    TaskUi::PickUpAnimation();
    TaskUi::MoveToHand(KeysObj, holder, PickUp::kTravelSeconds);
    Invoke("SetDefaultPos", PickUp::kSettleSeconds, [this] { SetDefaultPos(); });
    StartCoroutine(DrawFootPrints());
    if (auto* next = DesignerArray::At(checkpoints, 1, "Keys.checkpoints"))
        (*next)->SetActive(true);
    TaskUi::ShowControls(true);
    TaskUi::Click();
}

void Keys::SetDefaultPos() {
    KeysObj->transform().localPosition = glm::vec3(0.0f);
    KeysObj->transform().Touch();
}

bw::Routine Keys::DrawFootPrints() {
    return FootprintTrail::Stepped(*this, FootPrintHelper, Footsteps, [this] {
        if (auto* here = DesignerArray::At(checkpoints, 0, "Keys.checkpoints"))
            (*here)->SetActive(false);
    });
}

void Keys::Disable() {
    TaskUi::ClearAndHideInteract();
}

BW_REGISTER_COMPONENT(Keys)
