/*
 * Keeps one manager alive across scenes and gives screens a single place to change scene, count
 * coins, record a finished level and reach ads or analytics. The menus' choices are stored in its
 * public fields, and LevelComplete compares LevelSelected with the saved progress. Each ad or
 * analytics hook goes through WithAds or WithAnalytics, which look the manager up at every call,
 * so it may appear or vanish between calls. Awake must have run before other code uses the
 * instance.
 */
#include "game/GameManager.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/PersistantData.h"
#include "monetization/GameAnalyticsManager.h"
#include "monetization/MonetizationManager.h"

using GameAnalyticsPelto::GameAnalyticsManager;
using MonetizationCorvane::MonetizationManager;

// Set in Awake by the first manager; a later one removes itself rather than replacing it.
bw::Ref<GameManager> GameManager::instance;

namespace {

constexpr float kCoinCountSeconds = 3.0f;

// The hooks do nothing while the ad or analytics manager is not there (a build or a scene
// without them), rather than failing every screen start.
template <class F>
void WithAds(F&& f) {
    if (auto* m = MonetizationManager::instance.get()) f(*m);
}
// Same rule as WithAds, with its own lookup, so analytics still work when the ad manager is
// absent.
template <class F>
void WithAnalytics(F&& f) {
    if (auto* a = GameAnalyticsManager::instance.get()) f(*a);
}

}  // namespace

void GameManager::Awake() {
    if (instance && instance.get() != this) {
        // The whole duplicate object goes, and the early return keeps the first manager, with the
        // choices it carries, as the instance.
        bw::Destroy(gameObject());
        return;
    }
    instance = this;
    bw::DontDestroyOnLoad(gameObject());
}

void GameManager::ChangeScene(const std::string& SceneName) {
    bw::LoadScene(SceneName);
}

// CoinStartValue and CurrentCoinTxt describe one running count: the tween moves the number, and
// UpdateUI writes it to the text.
void GameManager::CoinUpdater(bool FromZero, int _CoinStartValue, bw::Ref<bw::UIText> CoinTxt) {
    bw::UIText& text = *CoinTxt;
    CurrentCoinTxt = CoinTxt;
    CoinStartValue = _CoinStartValue;
    if (!FromZero) {
        const std::string& shown = text.text();
        int value = 0;
        auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
        // The whole text must parse, not just its start: "1250" is accepted, while "1,250" stops
        // at the comma and an empty text fails at once. Both then log an error and count from
        // _CoinStartValue.
        if (ec == std::errc() && end == shown.data() + shown.size())
            CoinStartValue = value;
        else
            bw::Log::Error("the coin text '" + shown + "' is not a number; counting from " +
                           std::to_string(_CoinStartValue));
    }
    // The text is the tween's target: leaving the screen mid-count simply ends the count.
    bw::Ref<GameManager> self(this);
    // A text showing 200 with a total of 500 runs from 200 to 500. The total itself isn't changed,
    // so coins must be added to the record before this call.
    bw::Tween::To(
        CoinTxt, [self] { return self->CoinStartValue; },
        [self](int v) { self->CoinStartValue = v; }, bw::Deref(GData.get()).TotalCoins,
        kCoinCountSeconds)
        .OnUpdate([self] { self->UpdateUI(); });
}

// Needs CurrentCoinTxt, which CoinUpdater sets before it starts the tween.
void GameManager::UpdateUI() {
    CurrentCoinTxt->SetText(std::to_string(CoinStartValue));
}

void GameManager::LevelComplete() {
    GameData& data = bw::Deref(GData.get());
    // Level numbers start at 0, so the next unfinished level equals LevelsCompleted. With 4
    // completed, finishing level 4 stores 5, while replaying level 2 leaves 4. Widening before the
    // addition leaves the upper limit to SetLevelsCompleted.
    if (LevelSelected == data.LevelsCompleted) data.SetLevelsCompleted(int64_t{LevelSelected} + 1);
    // Saving isn't tied to the advance above: a replayed level also stores the record.
    PersistantData::instance->SaveGameData();
}

// Saves the record as it stands and grants nothing itself, so a reward must be added before the
// call.
void GameManager::OnWatchingComplete() {
    PersistantData::instance->SaveGameData();
}

void GameManager::OnWatchVideoReward() {}

// ---------------------------------------------------------------- ad hooks

void GameManager::FirstLoadingStart() {
    // Each switch in MData belongs to one screen and is handed to the banner call. The large
    // banner is hidden explicitly, because one left by an earlier screen would otherwise stay.
    WithAds([](MonetizationManager& m) {
        m.ShowBanner(m.MData.FirstSceneB);
        m.HideBigBanner();
    });
}

void GameManager::MainMenuStart() {
    WithAds([](MonetizationManager& m) {
        m.ShowBanner(m.MData.MainMenuB);
        m.HideBigBanner();
    });
}

// The info and settings panels request both banner sizes, each with its own switch.
void GameManager::MainInfoPanelAds() {
    WithAds([](MonetizationManager& m) {
        m.ShowBanner(m.MData.InfoB);
        m.ShowBigBanner(m.MData.InfoBB);
    });
}

void GameManager::MainSettingPanelAds() {
    WithAds([](MonetizationManager& m) {
        m.ShowBanner(m.MData.SettingB);
        m.ShowBigBanner(m.MData.SettingBB);
    });
}

// Hides the standard banner first, so that the large one replaces it instead of joining it.
void GameManager::MainExitPanelAds() {
    WithAds([](MonetizationManager& m) {
        m.HideBanner();
        m.ShowBigBanner(m.MData.ExitBB);
    });
}

void GameManager::CharacterSelectionStart() {
    WithAds([](MonetizationManager& m) {
        m.ShowBanner(m.MData.CharacterSelectionB);
        m.HideBigBanner();
    });
}

void GameManager::LevelSelectionStart() {
    // The screen's standard banner follows its large-banner switch.
    WithAds([](MonetizationManager& m) {
        m.HideBigBanner();
        m.ShowBanner(m.MData.LevelSelectionBB);
    });
}

void GameManager::LoadingStart() {
    // Same here: the loading screen's standard banner follows its large-banner switch.
    WithAds([](MonetizationManager& m) {
        m.ShowBanner(m.MData.LoadingBB);
        m.HideBigBanner();
    });
}

void GameManager::CarSelectionStart() {
    WithAds([](MonetizationManager& m) {
        m.HideBigBanner();
        m.ShowBanner(m.MData.GarageSelectionB);
    });
}

void GameManager::ModeSelectionStart() {
    WithAds([](MonetizationManager& m) {
        m.HideBigBanner();
        m.ShowBanner(m.MData.ModeSelectionB);
    });
}

void GameManager::GamePlayStart() {
    WithAds([](MonetizationManager& m) {
        m.HideBigBanner();
        m.ShowBanner(m.MData.GamePlayB);
    });
}

// True means the panel opens, false that it closes. Closing reuses GamePlayStart, which hides the
// large banner and requests the gameplay one again.
void GameManager::PausePanelAds(bool status) {
    if (!status) {
        GamePlayStart();
        return;
    }
    WithAds([](MonetizationManager& m) {
        m.HideBanner();
        m.ShowBigBanner(m.MData.PauseBB);
    });
}

// Handles the panel's banners only; the full-screen ad for the same moment is LevelCompleteAd. The
// fail panel is split the same way.
void GameManager::LevelCompletePanelAds() {
    WithAds([](MonetizationManager& m) {
        m.HideBanner();
        m.ShowBigBanner(m.MData.CompleteBB);
    });
}

void GameManager::LevelFailPanelAds() {
    WithAds([](MonetizationManager& m) {
        m.HideBanner();
        m.ShowBigBanner(m.MData.FailBB);
    });
}

// Takes down both sizes without consulting any switch.
void GameManager::HideBanners() {
    WithAds([](MonetizationManager& m) {
        m.HideBigBanner();
        m.HideBanner();
    });
}

// This and the button and level-end hooks below differ only in the MData switch they pass to
// ShowInterstitial.
void GameManager::PlayBtnAd() {
    WithAds([](MonetizationManager& m) { m.ShowInterstitial(m.MData.PlayBtnInt); });
}

void GameManager::LevelBtnAd() {
    WithAds([](MonetizationManager& m) { m.ShowInterstitial(m.MData.LevelBtnInt); });
}

void GameManager::PauseBtnAd() {
    WithAds([](MonetizationManager& m) { m.ShowInterstitial(m.MData.PauseBtnInt); });
}

void GameManager::LevelCompleteAd() {
    WithAds([](MonetizationManager& m) { m.ShowInterstitial(m.MData.CompleteInt); });
}

void GameManager::LevelFailAd() {
    WithAds([](MonetizationManager& m) { m.ShowInterstitial(m.MData.FailInt); });
}

void GameManager::HomeBtnAd() {
    WithAds([](MonetizationManager& m) { m.ShowInterstitial(m.MData.HomeBtnInt); });
}

void GameManager::ExitBtnAd() {
    WithAds([](MonetizationManager& m) { m.ShowInterstitial(m.MData.ExitBtnInt); });
}

// Passes no MData switch, unlike the interstitial hooks.
void GameManager::RewardedAd() {
    WithAds([](MonetizationManager& m) { m.ShowRewarded(); });
}

// ---------------------------------------------------------------- analytics hooks

void GameManager::FirstLoadingGA() {
    // The analytics hooks forward one event each and touch neither the banners nor the saved
    // record.
    WithAnalytics([](GameAnalyticsManager& a) { a.GA_FirstLoading(); });
}

void GameManager::MainMenuGA() {
    WithAnalytics([](GameAnalyticsManager& a) { a.GA_MainMenu(); });
}

void GameManager::ModeSelectionGA() {
    WithAnalytics([](GameAnalyticsManager& a) { a.GA_ModeSelection(); });
}

void GameManager::CharacterSelectionGA() {
    WithAnalytics([](GameAnalyticsManager& a) { a.GA_CharacterSelection(); });
}

void GameManager::LevelSelectionGA() {
    WithAnalytics([](GameAnalyticsManager& a) { a.GA_LevelSelection(); });
}

void GameManager::GamePlayGA() {
    WithAnalytics([](GameAnalyticsManager& a) { a.GA_GamePlayStart(); });
}

void GameManager::LevelCompleteGA() {
    WithAnalytics([](GameAnalyticsManager& a) { a.GA_LevelComplete(); });
}

void GameManager::LevelFailGA() {
    WithAnalytics([](GameAnalyticsManager& a) { a.GA_LevelFail(); });
}

BW_REGISTER_COMPONENT(GameManager)
