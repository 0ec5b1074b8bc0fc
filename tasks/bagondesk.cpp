/*
 * Offers the item on approach; the tap sends it to the hand, and a routine then counts the
 * checkpoint.
 */
#include "tasks/bagondesk.h"

#include "game/GameplayHandler.h"
#include "tasks/PickUp.h"
#include "tasks/TaskUi.h"

void bagondesk::OnClick() {
    TaskUi::Offer(*this, Bag, [this] { dresspanel(); });
}

void bagondesk::dresspanel() {
    TaskUi::ShowInteract(false);
    bw::SceneObject& holder = *hand;
    TaskUi::PutInHand(*KeysObj, holder);
    TaskUi::MoveToHand(KeysObj, holder, PickUp::kTravelSeconds);
    StartCoroutine(Wait());
}

bw::Routine bagondesk::Wait() {
    // Twice the 0.5 s travel, so the item has arrived by then.
    co_await bw::WaitForSeconds{kCheckpointDelay};
    GameplayHandler::instance->CheckpointFrom(*gameObject());
    // Comes last, after the checkpoint has used this object.
    gameObject()->SetActive(false);
}

void bagondesk::Disable() {
    TaskUi::ClearAndHideInteract();
}

BW_REGISTER_COMPONENT(bagondesk)
