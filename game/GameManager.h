#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIText.h"
#include "game/GameData.h"

// Carries the player's choices from screen to screen, changes scenes, records completed
// levels, and is the one door through which screens reach the ads and the analytics.
// Lives from the boot scene to the end of the run.
class GameManager : public bw::Component {
public:
    static bw::Ref<GameManager> instance;

    std::shared_ptr<GameData> GData;
    // One-shot requests the loading screen acts on (and clears).
    bool ToModeSelection = false;
    bool ToLevelSelection = false;
    bool ToTeacherSelection = false;
    bool ToGameplay = false;
    int ModeSelected = 0;
    int LevelSelected = 0;
    int TeacherSelected = 0;

    void Awake() override;

    void ChangeScene(const std::string& SceneName);
    // Counts the coin text from what it shows (or from `_CoinStartValue` when `FromZero`) to
    // the current total over 3 s.
    void CoinUpdater(bool FromZero, int _CoinStartValue, bw::Ref<bw::UIText> CoinTxt);
    void UpdateUI();
    void LevelComplete();
    void OnWatchingComplete();
    void OnWatchVideoReward();

    // Per-screen ad hooks.
    void FirstLoadingStart();
    void MainMenuStart();
    void MainInfoPanelAds();
    void MainSettingPanelAds();
    void MainExitPanelAds();
    void CharacterSelectionStart();
    void LevelSelectionStart();
    void LoadingStart();
    void CarSelectionStart();
    void ModeSelectionStart();
    void GamePlayStart();
    void PausePanelAds(bool status);
    void LevelCompletePanelAds();
    void LevelFailPanelAds();
    void HideBanners();
    void PlayBtnAd();
    void LevelBtnAd();
    void PauseBtnAd();
    void LevelCompleteAd();
    void LevelFailAd();
    void HomeBtnAd();
    void ExitBtnAd();
    void RewardedAd();

    // Per-screen analytics hooks.
    void FirstLoadingGA();
    void MainMenuGA();
    void ModeSelectionGA();
    void CharacterSelectionGA();
    void LevelSelectionGA();
    void GamePlayGA();
    void LevelCompleteGA();
    void LevelFailGA();

    // The value the coin counter shows while it runs.
    int coinStartValue() const { return CoinStartValue; }

    template <class B>
    static void Describe(B& t) {
        using M = GameManager;
        t.field("GData", &M::GData);
        t.method("ChangeScene", &M::ChangeScene);
        t.method("LevelComplete", &M::LevelComplete);
        t.method("OnWatchingComplete", &M::OnWatchingComplete);
        t.method("OnWatchVideoReward", &M::OnWatchVideoReward);
        t.method("FirstLoadingStart", &M::FirstLoadingStart);
        t.method("MainMenuStart", &M::MainMenuStart);
        t.method("MainInfoPanelAds", &M::MainInfoPanelAds);
        t.method("MainSettingPanelAds", &M::MainSettingPanelAds);
        t.method("MainExitPanelAds", &M::MainExitPanelAds);
        t.method("CharacterSelectionStart", &M::CharacterSelectionStart);
        t.method("LevelSelectionStart", &M::LevelSelectionStart);
        t.method("LoadingStart", &M::LoadingStart);
        t.method("CarSelectionStart", &M::CarSelectionStart);
        t.method("ModeSelectionStart", &M::ModeSelectionStart);
        t.method("GamePlayStart", &M::GamePlayStart);
        t.method("PausePanelAds", &M::PausePanelAds);
        t.method("LevelCompletePanelAds", &M::LevelCompletePanelAds);
        t.method("LevelFailPanelAds", &M::LevelFailPanelAds);
        t.method("HideBanners", &M::HideBanners);
        t.method("PlayBtnAd", &M::PlayBtnAd);
        t.method("LevelBtnAd", &M::LevelBtnAd);
        t.method("PauseBtnAd", &M::PauseBtnAd);
        t.method("LevelCompleteAd", &M::LevelCompleteAd);
        t.method("LevelFailAd", &M::LevelFailAd);
        t.method("HomeBtnAd", &M::HomeBtnAd);
        t.method("ExitBtnAd", &M::ExitBtnAd);
        t.method("RewardedAd", &M::RewardedAd);
        t.method("FirstLoadingGA", &M::FirstLoadingGA);
        t.method("MainMenuGA", &M::MainMenuGA);
        t.method("ModeSelectionGA", &M::ModeSelectionGA);
        t.method("CharacterSelectionGA", &M::CharacterSelectionGA);
        t.method("LevelSelectionGA", &M::LevelSelectionGA);
        t.method("GamePlayGA", &M::GamePlayGA);
        t.method("LevelCompleteGA", &M::LevelCompleteGA);
        t.method("LevelFailGA", &M::LevelFailGA);
    }

private:
    int CoinStartValue = 0;
    bw::Ref<bw::UIText> CurrentCoinTxt;
};
