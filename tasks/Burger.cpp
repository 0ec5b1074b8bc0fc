#include "tasks/Burger.h"

#include "game/GameplayHandler.h"
#include "tasks/PickUp.h"
#include "tasks/TaskUi.h"

void Burger::OnClick() {
    TaskUi::Offer(*this, Burger1, [this] { dresspanel(); });
}

void Burger::dresspanel() {
    PickUp::Grab(BurgerObj, hand, PickUp::kTravelSeconds);
    GameplayHandler::instance->CheckpointFrom(*gameObject());
}

// Walking away leaves the offer as it is.
void Burger::Disable() {}

BW_REGISTER_COMPONENT(Burger)
