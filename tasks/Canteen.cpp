/*
 * Runs the visit as one timed chain: the speech at once, the panel after 12 seconds and the food
 * offer after 17. The tap then ends the visit.
 */
#include "tasks/Canteen.h"

#include "game/UIManager.h"
#include "tasks/PickUp.h"
#include "tasks/TaskUi.h"

void Canteen::OnClick() {
    Dialouge->SetActive(true);
    StartCoroutine(Dealy());
}

bw::Routine Canteen::Dealy() {
    co_await bw::WaitForSeconds{kPanelAfter};
    TaskUi::Ui().CanteenPanel->SetActive(true);
    co_await bw::WaitForSeconds{kPanelSeconds};
    TaskUi::Ui().CanteenPanel->SetActive(false);
    // The food shows between the button's set-up and the button itself.
    TaskUi::SetUpInteract(*this, Burger, [this] { dresspanel(); });
    BurgerObj->SetActive(true);
    TaskUi::ShowInteract(true);
}

void Canteen::dresspanel() {
    PickUp::Grab(BurgerObj, hand, kTravelSeconds);
    Finish->SetActive(true);
    gameObject()->SetActive(false);
    TaskUi::ShowControls(true);
}

// Walking away stops nothing here: the sequence runs on to the offer.
void Canteen::Disable() {}

BW_REGISTER_COMPONENT(Canteen)
