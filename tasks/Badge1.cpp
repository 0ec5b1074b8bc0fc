#include "tasks/Badge1.h"

#include "game/UIManager.h"
#include "tasks/PickUp.h"
#include "tasks/TaskUi.h"

void Badge1::OnClick() {
    TaskUi::Offer(*this, Bange1, [this] { dresspanel(); });
}

void Badge1::dresspanel() {
    TaskUi::ShowInteract(false);
    bw::SceneObject& holder = *hand;
    TaskUi::PutInHand(*BangeObject, holder);
    TaskUi::PickUpAnimation();
    TaskUi::MoveToHand(BangeObject, holder, PickUp::kTravelSeconds);
    Invoke("SetDefaultPos", PickUp::kSettleSeconds, [this] { SetDefaultPos(); });
}

void Badge1::SetDefaultPos() {
    BangeObject->transform().localPosition = glm::vec3(0.0f);
    BangeObject->transform().Touch();
    UIManager::instance->OnLevelComplete();
}

void Badge1::Disable() {
    TaskUi::ShowInteract(false);
}

BW_REGISTER_COMPONENT(Badge1)
