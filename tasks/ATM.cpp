/*
 * Shows the welcome screen for five seconds after the approach, then swaps it for the password
 * panel, in one coroutine.
 */
#include "tasks/ATM.h"

#include "game/UIManager.h"
#include "tasks/TaskUi.h"

void ATM::OnClick() {
    StartCoroutine(ATMDelay());
}

bw::Routine ATM::ATMDelay() {
    TaskUi::Ui().WelcomATM->SetActive(true);
    co_await bw::WaitForSeconds{kWelcomeSeconds};
    UIManager& ui = TaskUi::Ui();
    ui.WelcomATM->SetActive(false);
    ui.ATMPassword->SetActive(true);
}

void ATM::Disable() {}

BW_REGISTER_COMPONENT(ATM)
