/*
 * Runs the main menu by showing one panel at a time and telling the game manager which one is
 * open. Opening a panel hides all four and then shows the wanted one; closing returns to the menu
 * panel and calls MainMenuStart again. Play leaves through the loading screen by way of a request
 * flag.
 */
#include "game/MainMenuHandler.h"

#include "engine/core/Application.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"

void MainMenuHandler::Start() {
    // The check lets the menu open without a sound manager.
    if (auto* s = SoundManager::instance.get()) s->GenericSoundsHandler();
    GameManager& gm = *GameManager::instance;
    Coin->SetText(std::to_string(bw::Deref(gm.GData.get()).TotalCoins));
    gm.MainMenuStart();
    gm.MainMenuGA();
}

void MainMenuHandler::Play_btn() {
    SoundManager::Click();
    GameManager& gm = *GameManager::instance;
    // Must precede the scene change: the loading screen picks its destination from this flag.
    gm.ToModeSelection = true;
    gm.ChangeScene("Loading");
    gm.PlayBtnAd();
}

void MainMenuHandler::SettingsOpenPenel() {
    SoundManager::Click();
    HidePanels();
    SettingPanel->SetActive(true);
    GameManager::instance->MainSettingPanelAds();
}

void MainMenuHandler::SettingsClosePenel() {
    SoundManager::Click();
    HidePanels();
    MainMenuPanel->SetActive(true);
    GameManager::instance->MainMenuStart();
}

void MainMenuHandler::InfoPanelOpen() {
    SoundManager::Click();
    HidePanels();
    InfoPanel->SetActive(true);
    GameManager::instance->MainInfoPanelAds();
}

void MainMenuHandler::InfoPanelclose() {
    SoundManager::Click();
    // Hiding this one panel is enough, as InfoPanelOpen has already hidden the others.
    InfoPanel->SetActive(false);
    MainMenuPanel->SetActive(true);
    GameManager::instance->MainMenuStart();
}

void MainMenuHandler::ExitOpenPenel() {
    SoundManager::Click();
    HidePanels();
    ExitPanel->SetActive(true);
    GameManager& gm = *GameManager::instance;
    // Opening the exit panel makes two ad calls, one for the panel and one for the button.
    gm.MainExitPanelAds();
    gm.ExitBtnAd();
}

void MainMenuHandler::ExtiClosePenel() {
    SoundManager::Click();
    HidePanels();
    MainMenuPanel->SetActive(true);
    GameManager::instance->MainMenuStart();
}

void MainMenuHandler::Quit() {
    SoundManager::Click();
    bw::Application::Quit();
}

void MainMenuHandler::Link(const std::string& Link) {
    SoundManager::Click();
    bw::Application::OpenURL(Link);
}

void MainMenuHandler::SoundSil() {
    // Sets the source that plays the background and the level-finish clip. Unlike Click, this
    // needs a live SoundManager.
    SoundManager::instance->GenericSound->setVolume(Sound->value());
}

void MainMenuHandler::MusicSlid() {
    // Clicks, stars and feedback cues play on this source, so this slider governs them too.
    SoundManager::instance->Music->setVolume(Music->value());
}

void MainMenuHandler::HidePanels() {
    MainMenuPanel->SetActive(false);
    SettingPanel->SetActive(false);
    InfoPanel->SetActive(false);
    ExitPanel->SetActive(false);
}

BW_REGISTER_COMPONENT(MainMenuHandler)
