/*
 * Chooses which ad source serves each request and keeps the banner state in step with load
 * results. OnInitialization builds the adapters from MData and starts the primary SDK, whose
 * answers pass through the gate to the main loop and set off the first loads. Full-screen ads walk
 * a list of priorities until one source shows something. Banners keep a wanted flag and a current
 * tier in AD, so a load that finishes later can still put the banner on screen. Tables of member
 * pointers let both full-screen kinds, and both banner sizes, share one set of methods.
 */
#include "monetization/MonetizationManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"
#include "game/GameData.h"
#include "monetization/AdmobMonetization.h"
#include "monetization/MainLoopGate.h"
#include "monetization/UnityMonetization.h"
#include "sdks/ads_primary/PrimaryAds.h"

namespace MonetizationCorvane {

bw::Ref<MonetizationManager> MonetizationManager::instance;

MonetizationManager::MonetizationManager()
    : ITID("ca-app-pub-3940256099942544/1033173712"),
      RTID("ca-app-pub-3940256099942544/5224354917"),
      BTID("ca-app-pub-3940256099942544/6300978111"),
      BBTID("ca-app-pub-3940256099942544/6300978111"),
      AppOpenTestID("ca-app-pub-3940256099942544/3419835294") {}

MonetizationManager::~MonetizationManager() = default;

void MonetizationManager::Awake() {
    bw::DontDestroyOnLoad(gameObject());
    if (instance && instance.get() != this) {
        bw::Destroy(gameObject());
        return;
    }
    instance = this;
    // Settings and ad state start from their defaults here, so remote settings have to be written
    // after Awake or they are lost.
    MData = CorvaneMonetization::MonetizationData();
    AD = CorvaneMonetization::AdsData();
}

bool MonetizationManager::removeAds() const {
    // A missing Gdata counts as ads not removed.
    return Gdata && Gdata->RemoveAds;
}

bool MonetizationManager::RemoveAdsChecker() const {
    return removeAds();
}

// The index is the same number each adapter receives as its last argument in OnInitialization.
// Waterfall priorities are one higher, because 0 there means the secondary network.
AdmobMonetization* MonetizationManager::Tier(int bannerIndex) const {
    switch (bannerIndex) {
        case 0:
            return UltraHigh.get();
        case 1:
            return SuperHigh.get();
        case 2:
            return SimpleHigh.get();
        case 3:
            return SuperMed.get();
        case 4:
            return SimpleMed.get();
        case 5:
            return SimpleLow.get();
        default:
            return nullptr;
    }
}

// ---------------------------------------------------------------- start-up

void MonetizationManager::OnInitialization() {
    // Once per run: a second hand-over would leave the first adapters' ads orphaned.
    if (unity) return;
    // The gate takes the current thread as the main one, so this method must run on the main loop.
    // It also has to exist before StartPrimarySdk, whose callbacks use it without a null check.
    gate_ = std::make_unique<MainLoopGate>();

    unity = std::make_unique<UnityMonetization>(UnityId, UnityInt, UnityRew, MData.isTesting);

    std::string appOpenUnit;
    if (MData.isTesting) {
        // In test mode the six tiers share the same ad units and differ only in their index.
        auto test = [this](int n) {
            return std::make_unique<AdmobMonetization>(ITID, RTID, BTID, BBTID, BW, BH, BBW, BBH,
                                                       n);
        };
        UltraHigh = test(0);
        SuperHigh = test(1);
        SimpleHigh = test(2);
        SuperMed = test(3);
        SimpleMed = test(4);
        SimpleLow = test(5);
        appOpenUnit = AppOpenTestID;
    } else {
        auto tier = [this](const std::string& i, const std::string& r, const std::string& b,
                           const std::string& bb, int n) {
            return std::make_unique<AdmobMonetization>(i, r, b, bb, BW, BH, BBW, BBH, n);
        };
        UltraHigh =
            tier(AdmobUltraHighInt, AdmobUltraHighRew, AdmobUltraHighB, AdmobUltraHighBB, 0);
        SuperHigh =
            tier(AdmobSuperHighInt, AdmobSuperHighRew, AdmobSuperHighB, AdmobSuperHighBB, 1);
        SimpleHigh =
            tier(AdmobSimpleHighInt, AdmobSimpleHighRew, AdmobSimpleHighB, AdmobSimpleHighBB, 2);
        SuperMed = tier(AdmobSuperMedInt, AdmobSuperMedRew, AdmobSuperMedB, AdmobSuperMedBB, 3);
        SimpleMed =
            tier(AdmobSimpleMedInt, AdmobSimpleMedRew, AdmobSimpleMedB, AdmobSimpleMedBB, 4);
        SimpleLow =
            tier(AdmobSimpleLowInt, AdmobSimpleLowRew, AdmobSimpleLowB, AdmobSimpleLowBB, 5);
        appOpenUnit = AdmobAppOpen;
    }
    // The app-open adapter stands outside the six tiers, so Tier never returns it and the tier
    // loops skip it.
    AppOpen = std::make_unique<AdmobMonetization>(appOpenUnit);

    // This comes last, so the adapters are in place when the SDK's answer starts the first loads.
    StartPrimarySdk();
}

void MonetizationManager::StartPrimarySdk() {
    // The callbacks test this reference twice, once when the SDK calls and again when the work
    // runs, because posted work waits for a later frame and the manager may be gone by then.
    bw::Ref<MonetizationManager> self = this;
    primaryads::PrimaryAds::Initialize([self](const primaryads::InitStatus&) {
        // The banner routines start from here, so this must run on the main loop.
        if (auto m = self.get())
            m->gate_->Run([self] {
                if (auto live = self.get()) live->OnGoogleAdsInitialized();
            });
    });
    // The state is captured by value, so posted work sees the state of its own notification. The
    // handle is kept in a member and so lasts beyond this call.
    appState_ = primaryads::PrimaryAds::SubscribeAppState([self](primaryads::AppState state) {
        if (auto m = self.get())
            m->gate_->Run([self, state] {
                if (auto live = self.get())
                    live->OnAppStateChanged(state == primaryads::AppState::Foreground);
            });
    });
}

void MonetizationManager::OnGoogleAdsInitialized() {
    // The flag goes up first: the calls below pass it on as their load status, and the waterfall
    // and banner requests refuse the primary tiers while it is down.
    AD.GoogleAdsInitialized = true;
    LoadInterstitialMediation(1, true);
    LoadRewardedVideoMediation(1, AD.GoogleAdsInitialized);
    // Each routine asks the tiers for views in its first round, then goes on by itself every 20
    // seconds.
    StartCoroutine(LoadBanner(1, AD.GoogleAdsInitialized));
    StartCoroutine(LoadBigBanner(1, AD.GoogleAdsInitialized));
    LoadAppOpen();
}

void MonetizationManager::OnUnityAdsInitialized() {
    // Until this is set, priority 0 is passed over in the waterfall.
    AD.UnityAdsInitialized = true;
    LoadInterstitialMediation(0, true);
    LoadRewardedVideoMediation(0, AD.UnityAdsInitialized);
}

// ---------------------------------------------------------------- loading

void MonetizationManager::LoadInterstitialMediation(int type, bool LoadStatus) {
    // Once ads are removed no new interstitial is requested, whichever network is named.
    if (removeAds() || !LoadStatus) return;
    if (type == 1) {
        for (int i = 0; i < 6; ++i)
            if (auto* t = Tier(i)) t->LoadInterstitial();
    } else if (type == 0) {
        if (unity) unity->LoadInterstitial();
    }
}

void MonetizationManager::LoadRewardedVideoMediation(int type, bool LoadStatus) {
    // Rewarded ads stay on when ads are removed: the player asks for them.
    if (!LoadStatus) return;
    // A type other than 1 or 0 loads nothing.
    if (type == 1) {
        for (int i = 0; i < 6; ++i)
            if (auto* t = Tier(i)) t->LoadRewarded();
    } else if (type == 0) {
        if (unity) unity->LoadRewarded();
    }
}

bw::Routine MonetizationManager::LoadBanner(int type, bool LoadStatus) {
    return KeepBannerViews(kStandardBanner, type, LoadStatus);
}

bw::Routine MonetizationManager::LoadBigBanner(int type, bool LoadStatus) {
    return KeepBannerViews(kBigBanner, type, LoadStatus);
}

void MonetizationManager::LoadAppOpen() {
    if (removeAds() || !AppOpen) return;
    // The adapter gets the orientation before it is asked to load.
    AssignAppOpenOrientation(AppOpenOrientation);
    AppOpen->LoadAppOpen();
}

void MonetizationManager::AssignAppOpenOrientation(ScreenOrientation Orientation) {
    if (AppOpen) AppOpen->AssignAppOpenOrientation(Orientation);
}

// ---------------------------------------------------------------- interstitial and rewarded

void MonetizationManager::ShowInterstitial(bool AdCheck) {
    // Ad removal is tested again here, since an interstitial may have been loaded before the ads
    // were removed.
    if (removeAds() || !AdCheck) return;
    PrioritySettingInterstitial();
}

void MonetizationManager::PrioritySettingInterstitial() {
    RunWaterfall(kInterstitial);
}

bool MonetizationManager::SwitchInterstitial(int Priority) {
    return ShowFromSource(kInterstitial, Priority);
}

void MonetizationManager::ShowRewarded() {
    // The remote switch alone can stop the request here; ad removal is not tested, in line with
    // LoadRewardedVideoMediation.
    if (!MData.RewardedVideo) return;
    PrioritySettingRewarded();
}

void MonetizationManager::PrioritySettingRewarded() {
    RunWaterfall(kRewarded);
}

bool MonetizationManager::SwitchRewarded(int Priority) {
    return ShowFromSource(kRewarded, Priority);
}

using CorvaneMonetization::AdsData;
using CorvaneMonetization::MonetizationData;

// Holds member pointers rather than values, so priorities and ready checks are read from the
// manager's current data on each request.
struct MonetizationManager::FullScreenKind {
    // Tried in this order, each through `switchTo`; the first ready source is shown.
    int MonetizationData::*priorities[7];
    bool (MonetizationManager::*switchTo)(int);
    // Takes the source's loaded answer and has the last word on whether it may be shown.
    bool (AdsData::*ready)(bool) const;
    bool (AdsManager::*loaded)();
    void (AdsManager::*show)();
};

// Seven slots are enough to name the secondary network and each of the six tiers once. The order
// of the pointers is the order of the attempts.
const MonetizationManager::FullScreenKind MonetizationManager::kInterstitial{
    {&MonetizationData::PI1, &MonetizationData::PI2, &MonetizationData::PI3, &MonetizationData::PI4,
     &MonetizationData::PI5, &MonetizationData::PI6, &MonetizationData::PI7},
    &MonetizationManager::SwitchInterstitial,
    &AdsData::GetInterstitialResult,
    &AdsManager::IsInterstitialLoaded,
    &AdsManager::ShowInterstitial};

const MonetizationManager::FullScreenKind MonetizationManager::kRewarded{
    {&MonetizationData::PR1, &MonetizationData::PR2, &MonetizationData::PR3, &MonetizationData::PR4,
     &MonetizationData::PR5, &MonetizationData::PR6, &MonetizationData::PR7},
    &MonetizationManager::SwitchRewarded,
    &AdsData::GetRewardedResult,
    &AdsManager::IsRewardedLoaded,
    &AdsManager::ShowRewarded};

void MonetizationManager::RunWaterfall(const FullScreenKind& kind) {
    // Take priorities that begin 0, 3 while the secondary network has not started: 0 returns
    // false, then 3 asks Tier(2), which is SimpleHigh. If that one is ready it is shown and the
    // remaining five are not tried. If all seven fail, the request ends with nothing shown.
    for (int MonetizationData::*priority : kind.priorities)
        if ((this->*kind.switchTo)(MData.*priority)) return;
}

// Priority 0 is the secondary network, 1 to 6 the primary tiers; a network that has not
// started, an unknown priority or a source with nothing loaded passes to the next priority.
bool MonetizationManager::ShowFromSource(const FullScreenKind& kind, int Priority) {
    AdsManager* source = nullptr;
    if (Priority == 0) {
        if (!AD.UnityAdsInitialized) return false;
        source = unity.get();
    } else if (Priority >= 1 && Priority <= 6) {
        if (!AD.GoogleAdsInitialized) return false;
        // Priority 1 maps to index 0 and priority 6 to index 5.
        source = Tier(Priority - 1);
    }
    if (!source) return false;
    if (!(AD.*kind.ready)((source->*kind.loaded)())) return false;
    (source->*kind.show)();
    // True means that show was called, which ends the waterfall; the outcome of the show itself is
    // not checked.
    return true;
}

// ---------------------------------------------------------------- banners

struct MonetizationManager::BannerKind {
    // The wanted flag records whether the game is asking for the banner, apart from whether any
    // tier has one loaded.
    void (AdsData::*setWanted)(bool);
    bool (AdsData::*wanted)() const;
    void (AdsData::*loadSuccess)(int);
    void (AdsData::*loadFail)(int);
    void (AdsData::*settle)();
    // Read together with prev and current when a load arrives, to decide whether the banner on
    // screen must be swapped.
    bool (AdsData::*changed)() const;
    int (AdsData::*prev)() const;
    int (AdsData::*current)() const;
    void (AdmobMonetization::*assignPosition)(int);
    void (AdmobMonetization::*show)();
    void (AdmobMonetization::*hide)();
    // A pointer to the manager's setting, so each round of KeepBannerViews uses the position index
    // as it stands then.
    int MonetizationManager::*position;
};

const MonetizationManager::BannerKind MonetizationManager::kStandardBanner{
    &AdsData::SetBanner,
    &AdsData::GetBanner,
    &AdsData::OnBannerLoadSuccess,
    &AdsData::OnBannerLoadFail,
    &AdsData::SetBannerPriority,
    &AdsData::GetBannerPriority,
    &AdsData::GetPrevBanner,
    &AdsData::GetCurrentBanner,
    &AdmobMonetization::AssignBannerPosition,
    &AdmobMonetization::ShowBanner,
    &AdmobMonetization::HideBanner,
    &MonetizationManager::BPos};

const MonetizationManager::BannerKind MonetizationManager::kBigBanner{
    &AdsData::SetBigBanner,
    &AdsData::GetBigBanner,
    &AdsData::OnBigBannerLoadSuccess,
    &AdsData::OnBigBannerLoadFail,
    &AdsData::SetBigBannerPriority,
    &AdsData::GetBigBannerPriority,
    &AdsData::GetPrevBigBanner,
    &AdsData::GetCurrentBigBanner,
    &AdmobMonetization::AssignBigBannerPosition,
    &AdmobMonetization::ShowBigBanner,
    &AdmobMonetization::HideBigBanner,
    &MonetizationManager::BBPos};

// Every 20 s the tiers are asked again; a tier makes its view only once, so the repeats matter
// for tiers that had none yet. Ends for good once ads are removed. `kind` is one of the two
// static kinds, so it outlives the routine.
bw::Routine MonetizationManager::KeepBannerViews(const BannerKind& kind, int type,
                                                 bool LoadStatus) {
    for (;;) {
        // Tested at the top of each round, so after ads are removed the routine ends at its next
        // wake-up without asking the tiers again.
        if (removeAds()) co_return;
        if (LoadStatus && type == 1)
            for (int i = 0; i < 6; ++i)
                if (auto* t = Tier(i)) (t->*kind.assignPosition)(this->*kind.position);
        co_await bw::WaitForSeconds{20.0};
        // The caller's arguments govern the first round only. A routine started with LoadStatus
        // false skips that round, then asks the tiers 20 seconds later if the primary SDK is up by
        // then.
        type = 1;
        LoadStatus = AD.GoogleAdsInitialized;
    }
}

void MonetizationManager::RequestBanner(const BannerKind& kind, bool BannerCheck) {
    // Both tests come before the hide branch, so a false BannerCheck does nothing either in these
    // cases. HideBanner and HideBigBanner call StopBanner directly and are not held back.
    if (removeAds() || !AD.GoogleAdsInitialized) return;
    if (!BannerCheck) {
        StopBanner(kind);
        return;
    }
    (AD.*kind.setWanted)(true);
    // The wish is recorded before the show, so if the current index names no tier,
    // SettleBannerLoad can still show the banner once a load changes the current tier.
    ShowOnTier(kind, (AD.*kind.current)());
}

void MonetizationManager::StopBanner(const BannerKind& kind) {
    (AD.*kind.setWanted)(false);
    // With the flag down, a tier that loads later stays off screen.
    HideOnTier(kind, (AD.*kind.current)());
}

void MonetizationManager::ShowOnTier(const BannerKind& kind, int bannerIndex) {
    // Tier returns null for an index outside 0 to 5, so a current index that names no tier is
    // harmless.
    if (auto* t = Tier(bannerIndex)) (t->*kind.show)();
}

void MonetizationManager::HideOnTier(const BannerKind& kind, int bannerIndex) {
    if (auto* t = Tier(bannerIndex)) (t->*kind.hide)();
}

// Only the best loaded tier is on screen: when it changed, the one before makes way.
void MonetizationManager::SettleBannerLoad(const BannerKind& kind, int comingIndex) {
    (AD.*kind.loadSuccess)(comingIndex);
    // The change is read after the load is recorded and before settle runs. With prev 4 and
    // current 1, SimpleMed is hidden and SuperHigh is shown if the banner is wanted.
    if ((AD.*kind.changed)()) {
        // The earlier tier is hidden even when no banner is wanted; only the show depends on the
        // flag.
        HideOnTier(kind, (AD.*kind.prev)());
        if ((AD.*kind.wanted)()) ShowOnTier(kind, (AD.*kind.current)());
    }
    (AD.*kind.settle)();
}

// Standard banner.

void MonetizationManager::ShowBanner(bool BannerCheck) {
    RequestBanner(kStandardBanner, BannerCheck);
}

void MonetizationManager::HideBanner() {
    StopBanner(kStandardBanner);
}

// The argument type picks the overload: ShowBanner(0) shows tier 0, while ShowBanner(false)
// withdraws the banner. This one leaves the wanted flag alone and does not test for ad removal.
void MonetizationManager::ShowBanner(int comingPriorityIndex) {
    ShowOnTier(kStandardBanner, comingPriorityIndex);
}

// The wanted flag stays as it was, so a later load may bring the banner back, unlike after
// HideBanner.
void MonetizationManager::JustHideBanner(int comingPriorityIndex) {
    HideOnTier(kStandardBanner, comingPriorityIndex);
}

void MonetizationManager::BannerPriority(int comingIndex) {
    SettleBannerLoad(kStandardBanner, comingIndex);
}

// A failure only updates the ad state; no tier is shown or hidden here.
void MonetizationManager::OnBannerLoadFail(int comingIndex) {
    (AD.*kStandardBanner.loadFail)(comingIndex);
}

// Big banner.

void MonetizationManager::ShowBigBanner(bool BannerCheck) {
    RequestBanner(kBigBanner, BannerCheck);
}

void MonetizationManager::HideBigBanner() {
    StopBanner(kBigBanner);
}

// The same split by argument type applies here: an int names a tier, a bool makes or withdraws the
// request.
void MonetizationManager::ShowBigBanner(int comingPriorityIndex) {
    ShowOnTier(kBigBanner, comingPriorityIndex);
}

void MonetizationManager::JustHideBigBanner(int comingPriorityIndex) {
    HideOnTier(kBigBanner, comingPriorityIndex);
}

// Big-banner loads settle on their own set of state calls, so the two sizes can have different
// tiers on screen.
void MonetizationManager::BigBannerPriority(int comingIndex) {
    SettleBannerLoad(kBigBanner, comingIndex);
}

void MonetizationManager::OnBigBannerLoadFail(int comingIndex) {
    (AD.*kBigBanner.loadFail)(comingIndex);
}

// ---------------------------------------------------------------- app-open

void MonetizationManager::OnAppStateChanged(bool foreground) {
    // Going to the background is ignored. The remote switch is read at each return to the
    // foreground, and ad removal is tested here as well because an ad may already be loaded.
    if (removeAds() || !foreground || !MData.AppOpen || !AppOpen) return;
    AppOpen->ShowAppOpen();
}

}  // namespace MonetizationCorvane

// Registered under the short name, without the namespace.
BW_REGISTER_COMPONENT_AS(MonetizationCorvane::MonetizationManager, "MonetizationManager")
