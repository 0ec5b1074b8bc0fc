#pragma once

namespace CorvaneMonetization {

// The monetization settings record: the test flag, 26 priorities and 41
// per-placement switches, 68 fields in declaration order. Every field is zero or
// false at creation; the remote configuration writes every field once per launch,
// before the mediation manager starts the ad networks, and nothing changes it afterwards.
//
// Priority values are priority numbers: 0 the secondary network, 1 to 6 the primary tiers
// UltraHigh 1, SuperHigh 2, SimpleHigh 3, SuperMed 4, SimpleMed 5, SimpleLow 6; any other
// number names no source. PB1-PB6 and PBB1-PBB6 are stored only: nothing consults them.
//
// Standard library only: no engine, no SDK.
struct MonetizationData {
    MonetizationData();

    // Test mode.
    bool isTesting = false;

    // Interstitial priorities: PI1-PI6 tried 1st to 6th, PI7 last.
    int PI1 = 0;
    int PI2 = 0;
    int PI3 = 0;
    int PI4 = 0;
    int PI5 = 0;
    int PI6 = 0;
    int PI7 = 0;

    // Banner priorities (stored only).
    int PB1 = 0;
    int PB2 = 0;
    int PB3 = 0;
    int PB4 = 0;
    int PB5 = 0;
    int PB6 = 0;

    // Rewarded priorities: PR1-PR6 tried 1st to 6th, PR7 last.
    int PR1 = 0;
    int PR2 = 0;
    int PR3 = 0;
    int PR4 = 0;
    int PR5 = 0;
    int PR6 = 0;
    int PR7 = 0;

    // Big-banner priorities (stored only).
    int PBB1 = 0;
    int PBB2 = 0;
    int PBB3 = 0;
    int PBB4 = 0;
    int PBB5 = 0;
    int PBB6 = 0;

    // Interstitial checks: an interstitial is allowed at that button or moment.
    bool PlayBtnInt = false;
    bool LevelBtnInt = false;
    bool CompleteInt = false;
    bool FailInt = false;
    bool PauseBtnInt = false;
    bool HomeBtnInt = false;
    bool ExitBtnInt = false;

    // Banner checks: the standard banner is shown on that screen or panel.
    bool FirstSceneB = false;
    bool MainMenuB = false;
    bool SettingB = false;
    bool InfoB = false;
    bool ExitB = false;
    bool StoreB = false;
    bool LoadingB = false;
    bool LevelSelectionB = false;
    bool ModeSelectionB = false;
    bool CharacterSelectionB = false;
    bool GarageSelectionB = false;
    bool GamePlayB = false;
    bool PauseB = false;
    bool CompleteB = false;
    bool FailB = false;
    bool WatchVideoB = false;
    bool OtherSceneB = false;

    // Rewarded check: rewarded ads may be shown at all.
    bool RewardedVideo = false;

    // App-open check: the app-open ad is shown on returning to the foreground.
    bool AppOpen = false;

    // Big-banner checks: the big banner is shown on the screen or panel of the same stem
    // (LevelSelectionBB and LoadingBB gate the standard banner of those screens).
    bool FirstSceneBB = false;
    bool SettingBB = false;
    bool InfoBB = false;
    bool ExitBB = false;
    bool StoreBB = false;
    bool LoadingBB = false;
    bool LevelSelectionBB = false;
    bool ModeSelectionBB = false;
    bool CharacterSelectionBB = false;
    bool GarageSelectionBB = false;
    bool PauseBB = false;
    bool CompleteBB = false;
    bool FailBB = false;
    bool WatchVideoBB = false;
    bool OtherSceneBB = false;
};

}  // namespace CorvaneMonetization
