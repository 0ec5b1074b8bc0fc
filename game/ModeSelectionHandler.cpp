/*
 * Shows the coin balance, stores the chosen mode and asks the loading screen for teacher
 * selection. Going back skips the loading screen and opens the main menu directly.
 */
#include "game/ModeSelectionHandler.h"

#include "game/GameManager.h"
#include "game/SoundManager.h"

void ModeSelectionHandler::Start() {
    if (auto* s = SoundManager::instance.get()) s->GenericSoundsHandler();
    GameManager& gm = *GameManager::instance;
    Coins->SetText(std::to_string(bw::Deref(gm.GData.get()).TotalCoins));
    gm.ModeSelectionStart();
    gm.ModeSelectionGA();
}

void ModeSelectionHandler::SelectMode(int index) {
    SoundManager::Click();
    GameManager& gm = *GameManager::instance;
    gm.ModeSelected = index;
    // Set before the change to Loading, whose handler reads and clears it.
    gm.ToTeacherSelection = true;
    gm.ChangeScene("Loading");
}

void ModeSelectionHandler::Back_btn() {
    SoundManager::Click();
    GameManager::instance->ChangeScene("MainMenu");
}

BW_REGISTER_COMPONENT(ModeSelectionHandler)
