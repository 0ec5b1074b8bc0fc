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
    MData = CorvaneMonetization::MonetizationData();
    AD = CorvaneMonetization::AdsData();
}

bool MonetizationManager::removeAds() const {
    return Gdata && Gdata->RemoveAds;
}

bool MonetizationManager::RemoveAdsChecker() const {
    return removeAds();
}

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
    gate_ = std::make_unique<MainLoopGate>();

    unity = std::make_unique<UnityMonetization>(UnityId, UnityInt, UnityRew, MData.isTesting);

    std::string appOpenUnit;
    if (MData.isTesting) {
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
    AppOpen = std::make_unique<AdmobMonetization>(appOpenUnit);

    StartPrimarySdk();
}

void MonetizationManager::StartPrimarySdk() {
    bw::Ref<MonetizationManager> self = this;
    primaryads::PrimaryAds::Initialize([self](const primaryads::InitStatus&) {
        // The banner routines start from here, so this must run on the main loop.
        if (auto m = self.get())
            m->gate_->Run([self] {
                if (auto live = self.get()) live->OnGoogleAdsInitialized();
            });
    });
    appState_ = primaryads::PrimaryAds::SubscribeAppState([self](primaryads::AppState state) {
        if (auto m = self.get())
            m->gate_->Run([self, state] {
                if (auto live = self.get())
                    live->OnAppStateChanged(state == primaryads::AppState::Foreground);
            });
    });
}

void MonetizationManager::OnGoogleAdsInitialized() {
    AD.GoogleAdsInitialized = true;
    LoadInterstitialMediation(1, true);
    LoadRewardedVideoMediation(1, AD.GoogleAdsInitialized);
    StartCoroutine(LoadBanner(1, AD.GoogleAdsInitialized));
    StartCoroutine(LoadBigBanner(1, AD.GoogleAdsInitialized));
    LoadAppOpen();
}

void MonetizationManager::OnUnityAdsInitialized() {
    AD.UnityAdsInitialized = true;
    LoadInterstitialMediation(0, true);
    LoadRewardedVideoMediation(0, AD.UnityAdsInitialized);
}

// ---------------------------------------------------------------- loading

void MonetizationManager::LoadInterstitialMediation(int type, bool LoadStatus) {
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
    if (type == 1) {
        for (int i = 0; i < 6; ++i)
            if (auto* t = Tier(i)) t->LoadRewarded();
    } else if (type == 0) {
        if (unity) unity->LoadRewarded();
    }
}

// Every 20 s the tiers are asked again; a tier makes its view only once, so the repeats matter
// for tiers that had none yet. Ends for good once ads are removed.
bw::Routine MonetizationManager::LoadBanner(int type, bool LoadStatus) {
    for (;;) {
        if (removeAds()) co_return;
        if (LoadStatus && type == 1)
            for (int i = 0; i < 6; ++i)
                if (auto* t = Tier(i)) t->AssignBannerPosition(BPos);
        co_await bw::WaitForSeconds{20.0};
        type = 1;
        LoadStatus = AD.GoogleAdsInitialized;
    }
}

bw::Routine MonetizationManager::LoadBigBanner(int type, bool LoadStatus) {
    for (;;) {
        if (removeAds()) co_return;
        if (LoadStatus && type == 1)
            for (int i = 0; i < 6; ++i)
                if (auto* t = Tier(i)) t->AssignBigBannerPosition(BBPos);
        co_await bw::WaitForSeconds{20.0};
        type = 1;
        LoadStatus = AD.GoogleAdsInitialized;
    }
}

void MonetizationManager::LoadAppOpen() {
    if (removeAds() || !AppOpen) return;
    AssignAppOpenOrientation(AppOpenOrientation);
    AppOpen->LoadAppOpen();
}

void MonetizationManager::AssignAppOpenOrientation(ScreenOrientation Orientation) {
    if (AppOpen) AppOpen->AssignAppOpenOrientation(Orientation);
}

// ---------------------------------------------------------------- interstitial and rewarded

void MonetizationManager::ShowInterstitial(bool AdCheck) {
    if (removeAds() || !AdCheck) return;
    PrioritySettingInterstitial();
}

void MonetizationManager::PrioritySettingInterstitial() {
    for (int p : {MData.PI1, MData.PI2, MData.PI3, MData.PI4, MData.PI5, MData.PI6})
        if (SwitchInterstitial(p)) return;
    SwitchInterstitial(MData.PI7);
}

bool MonetizationManager::SwitchInterstitial(int Priority) {
    AdsManager* source = nullptr;
    if (Priority == 0) {
        if (!AD.UnityAdsInitialized) return false;
        source = unity.get();
    } else if (Priority >= 1 && Priority <= 6) {
        if (!AD.GoogleAdsInitialized) return false;
        source = Tier(Priority - 1);
    }
    if (!source) return false;
    if (!AD.GetInterstitialResult(source->IsInterstitialLoaded())) return false;
    source->ShowInterstitial();
    return true;
}

void MonetizationManager::ShowRewarded() {
    if (!MData.RewardedVideo) return;
    PrioritySettingRewarded();
}

void MonetizationManager::PrioritySettingRewarded() {
    for (int p : {MData.PR1, MData.PR2, MData.PR3, MData.PR4, MData.PR5, MData.PR6})
        if (SwitchRewarded(p)) return;
    SwitchRewarded(MData.PR7);
}

bool MonetizationManager::SwitchRewarded(int Priority) {
    AdsManager* source = nullptr;
    if (Priority == 0) {
        if (!AD.UnityAdsInitialized) return false;
        source = unity.get();
    } else if (Priority >= 1 && Priority <= 6) {
        if (!AD.GoogleAdsInitialized) return false;
        source = Tier(Priority - 1);
    }
    if (!source) return false;
    if (!AD.GetRewardedResult(source->IsRewardedLoaded())) return false;
    source->ShowRewarded();
    return true;
}

// ---------------------------------------------------------------- standard banner

void MonetizationManager::ShowBanner(bool BannerCheck) {
    if (removeAds() || !AD.GoogleAdsInitialized) return;
    if (!BannerCheck) {
        HideBanner();
        return;
    }
    AD.SetBanner(true);
    ShowBanner(AD.GetCurrentBanner());
}

void MonetizationManager::HideBanner() {
    AD.SetBanner(false);
    JustHideBanner(AD.GetCurrentBanner());
}

void MonetizationManager::ShowBanner(int comingPriorityIndex) {
    if (auto* t = Tier(comingPriorityIndex)) t->ShowBanner();
}

void MonetizationManager::JustHideBanner(int comingPriorityIndex) {
    if (auto* t = Tier(comingPriorityIndex)) t->HideBanner();
}

void MonetizationManager::BannerPriority(int comingIndex) {
    AD.OnBannerLoadSuccess(comingIndex);
    if (AD.GetBannerPriority()) {
        JustHideBanner(AD.GetPrevBanner());
        if (AD.GetBanner()) ShowBanner(AD.GetCurrentBanner());
    }
    AD.SetBannerPriority();
}

void MonetizationManager::OnBannerLoadFail(int comingIndex) {
    AD.OnBannerLoadFail(comingIndex);
}

// ---------------------------------------------------------------- big banner

void MonetizationManager::ShowBigBanner(bool BannerCheck) {
    if (removeAds() || !AD.GoogleAdsInitialized) return;
    if (!BannerCheck) {
        HideBigBanner();
        return;
    }
    AD.SetBigBanner(true);
    ShowBigBanner(AD.GetCurrentBigBanner());
}

void MonetizationManager::HideBigBanner() {
    AD.SetBigBanner(false);
    JustHideBigBanner(AD.GetCurrentBigBanner());
}

void MonetizationManager::ShowBigBanner(int comingPriorityIndex) {
    if (auto* t = Tier(comingPriorityIndex)) t->ShowBigBanner();
}

void MonetizationManager::JustHideBigBanner(int comingPriorityIndex) {
    if (auto* t = Tier(comingPriorityIndex)) t->HideBigBanner();
}

void MonetizationManager::BigBannerPriority(int comingIndex) {
    AD.OnBigBannerLoadSuccess(comingIndex);
    if (AD.GetBigBannerPriority()) {
        JustHideBigBanner(AD.GetPrevBigBanner());
        if (AD.GetBigBanner()) ShowBigBanner(AD.GetCurrentBigBanner());
    }
    AD.SetBigBannerPriority();
}

void MonetizationManager::OnBigBannerLoadFail(int comingIndex) {
    AD.OnBigBannerLoadFail(comingIndex);
}

// ---------------------------------------------------------------- app-open

void MonetizationManager::OnAppStateChanged(bool foreground) {
    if (removeAds() || !foreground || !MData.AppOpen || !AppOpen) return;
    AppOpen->ShowAppOpen();
}

}  // namespace MonetizationCorvane

BW_REGISTER_COMPONENT_AS(MonetizationCorvane::MonetizationManager, "MonetizationManager")
