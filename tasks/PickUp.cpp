/*
 * Carries an item into the hand by parenting it and tweening it towards the hand, with sound and
 * animation from TaskUi. IntoHand also schedules a final snap, Grab does not.
 */
#include "tasks/PickUp.h"

#include <glm/glm.hpp>
#include <utility>

#include "tasks/TaskUi.h"

void PickUp::IntoHand(bw::Component& owner, const bw::Ref<bw::SceneObject>& item,
                      const bw::Ref<bw::SceneObject>& hand, std::function<void()> settle) {
    TaskUi::ShowInteract(false);
    bw::SceneObject& holder = *hand;
    TaskUi::PutInHand(*item, holder);
    TaskUi::PickUpAnimation();
    TaskUi::MoveToHand(item, holder, kTravelSeconds);
    // The travel lasts 0.5 s, so the snap at 0.6 s comes after it.
    owner.Invoke("SetDefaultPos", kSettleSeconds, std::move(settle));
}

void PickUp::Grab(const bw::Ref<bw::SceneObject>& item, const bw::Ref<bw::SceneObject>& hand,
                  float seconds) {
    TaskUi::PickUpAnimation();
    bw::SceneObject& holder = *hand;
    TaskUi::MoveToHand(item, holder, seconds);
    TaskUi::PutInHand(*item, holder);
    TaskUi::ShowInteract(false);
}

// Local zero is the hand's origin only once the item is parented to it.
void PickUp::Settle(const bw::Ref<bw::SceneObject>& item) {
    item->transform().setLocalPosition(glm::vec3(0.0f));
}
