#include "game/MainMenuHandler.h"

#include "engine/core/Application.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"

namespace {

// Menus keep working (silently) in a scene set-up without the sound manager.
void Click() {
    if (auto* s = SoundManager::instance.get()) s->MusicHandler();
}

}  // namespace

void MainMenuHandler::Start() {
    if (auto* s = SoundManager::instance.get()) s->GenericSoundsHandler();
    GameManager& gm = *GameManager::instance;
    Coin->SetText(std::to_string(bw::Deref(gm.GData.get()).TotalCoins));
    gm.MainMenuStart();
    gm.MainMenuGA();
}

void MainMenuHandler::Play_btn() {
    Click();
    GameManager& gm = *GameManager::instance;
    gm.ToModeSelection = true;
    gm.ChangeScene("Loading");
    gm.PlayBtnAd();
}

void MainMenuHandler::SettingsOpenPenel() {
    Click();
    HidePanels();
    SettingPanel->SetActive(true);
    GameManager::instance->MainSettingPanelAds();
}

void MainMenuHandler::SettingsClosePenel() {
    Click();
    HidePanels();
    MainMenuPanel->SetActive(true);
    GameManager::instance->MainMenuStart();
}

void MainMenuHandler::InfoPanelOpen() {
    Click();
    HidePanels();
    InfoPanel->SetActive(true);
    GameManager::instance->MainInfoPanelAds();
}

void MainMenuHandler::InfoPanelclose() {
    Click();
    InfoPanel->SetActive(false);
    MainMenuPanel->SetActive(true);
    GameManager::instance->MainMenuStart();
}

void MainMenuHandler::ExitOpenPenel() {
    Click();
    HidePanels();
    ExitPanel->SetActive(true);
    GameManager& gm = *GameManager::instance;
    gm.MainExitPanelAds();
    gm.ExitBtnAd();
}

void MainMenuHandler::ExtiClosePenel() {
    Click();
    HidePanels();
    MainMenuPanel->SetActive(true);
    GameManager::instance->MainMenuStart();
}

void MainMenuHandler::Quit() {
    Click();
    bw::Application::Quit();
}

void MainMenuHandler::Link(const std::string& Link) {
    Click();
    bw::Application::OpenURL(Link);
}

void MainMenuHandler::SoundSil() {
    SoundManager::instance->GenericSound->setVolume(Sound->value());
}

void MainMenuHandler::MusicSlid() {
    SoundManager::instance->Music->setVolume(Music->value());
}

void MainMenuHandler::HidePanels() {
    MainMenuPanel->SetActive(false);
    SettingPanel->SetActive(false);
    InfoPanel->SetActive(false);
    ExitPanel->SetActive(false);
}

BW_REGISTER_COMPONENT(MainMenuHandler)
