#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "monetization/ScreenOrientation.h"
#include "monetization/data/AdsData.h"
#include "monetization/data/MonetizationData.h"
#include "sdks/ads_primary/CallbackHandle.h"

struct GameData;
class AdmobMonetization;
class MainLoopGate;
class UnityMonetization;

namespace MonetizationCorvane {

// The one long-lived door to the ad networks: owns the six primary tiers, the app-open adapter
// and the secondary adapter, starts both SDKs once the remote settings are in, and serves the
// game manager's interstitial, rewarded and banner requests. Survives scene loads.
class MonetizationManager : public bw::Component {
public:
    static bw::Ref<MonetizationManager> instance;

    MonetizationManager();
    ~MonetizationManager() override;

    CorvaneMonetization::MonetizationData MData;
    CorvaneMonetization::AdsData AD;
    std::shared_ptr<GameData> Gdata;

    // Secondary network: game id and interstitial placement.
    std::string UnityId;
    std::string UnityInt;
    // Interstitial ad units, best tier first.
    std::string AdmobUltraHighInt;
    std::string AdmobSuperHighInt;
    std::string AdmobSimpleHighInt;
    std::string AdmobSuperMedInt;
    std::string AdmobSimpleMedInt;
    std::string AdmobSimpleLowInt;
    // Secondary network: rewarded placement.
    std::string UnityRew;
    // Rewarded ad units.
    std::string AdmobUltraHighRew;
    std::string AdmobSuperHighRew;
    std::string AdmobSimpleHighRew;
    std::string AdmobSuperMedRew;
    std::string AdmobSimpleMedRew;
    std::string AdmobSimpleLowRew;
    // Standard-banner ad units, size and position index (0 to 5).
    std::string AdmobUltraHighB;
    std::string AdmobSuperHighB;
    std::string AdmobSimpleHighB;
    std::string AdmobSuperMedB;
    std::string AdmobSimpleMedB;
    std::string AdmobSimpleLowB;
    int BW = 320;
    int BH = 50;
    int BPos = 0;
    // Big-banner ad units, size and position index (0 to 3).
    std::string AdmobUltraHighBB;
    std::string AdmobSuperHighBB;
    std::string AdmobSimpleHighBB;
    std::string AdmobSuperMedBB;
    std::string AdmobSimpleMedBB;
    std::string AdmobSimpleLowBB;
    int BBW = 300;
    int BBH = 250;
    int BBPos = 0;
    std::string AdmobAppOpen;
    ScreenOrientation AppOpenOrientation = ScreenOrientation::Unknown;

    // The primary network's published test units, used in test mode.
    std::string ITID;
    std::string RTID;
    std::string BTID;
    std::string BBTID;
    std::string AppOpenTestID;

    // Created by OnInitialization(); banner indices 0 to 5 in this order.
    std::unique_ptr<AdmobMonetization> UltraHigh;
    std::unique_ptr<AdmobMonetization> SuperHigh;
    std::unique_ptr<AdmobMonetization> SimpleHigh;
    std::unique_ptr<AdmobMonetization> SuperMed;
    std::unique_ptr<AdmobMonetization> SimpleMed;
    std::unique_ptr<AdmobMonetization> SimpleLow;
    std::unique_ptr<AdmobMonetization> AppOpen;
    std::unique_ptr<UnityMonetization> unity;

    void Awake() override;

    // Called once per launch by the remote configuration, after MData is written.
    void OnInitialization();

    // Requests of the game manager's hooks, each with its placement switch.
    void ShowInterstitial(bool AdCheck);
    void ShowRewarded();
    void ShowBanner(bool BannerCheck);
    void HideBanner();
    void ShowBigBanner(bool BannerCheck);
    void HideBigBanner();

    // Banner load results of the primary tiers, by banner index.
    void BannerPriority(int comingIndex);
    void OnBannerLoadFail(int comingIndex);
    void BigBannerPriority(int comingIndex);
    void OnBigBannerLoadFail(int comingIndex);

    // The secondary SDK has finished initializing.
    void OnUnityAdsInitialized();

    // Used inside the manager. `type` 1: the six primary tiers; 0: the secondary network.
    void LoadInterstitialMediation(int type, bool LoadStatus);
    void LoadRewardedVideoMediation(int type, bool LoadStatus);
    // Banner index 0 to 5; anything else does nothing.
    void ShowBanner(int comingPriorityIndex);
    void JustHideBanner(int comingPriorityIndex);
    void ShowBigBanner(int comingPriorityIndex);
    void JustHideBigBanner(int comingPriorityIndex);

    template <class B>
    static void Describe(B& t) {
        using M = MonetizationManager;
        t.field("Gdata", &M::Gdata);
        t.field("UnityId", &M::UnityId);
        t.field("UnityInt", &M::UnityInt);
        t.field("AdmobUltraHighInt", &M::AdmobUltraHighInt);
        t.field("AdmobSuperHighInt", &M::AdmobSuperHighInt);
        t.field("AdmobSimpleHighInt", &M::AdmobSimpleHighInt);
        t.field("AdmobSuperMedInt", &M::AdmobSuperMedInt);
        t.field("AdmobSimpleMedInt", &M::AdmobSimpleMedInt);
        t.field("AdmobSimpleLowInt", &M::AdmobSimpleLowInt);
        t.field("UnityRew", &M::UnityRew);
        t.field("AdmobUltraHighRew", &M::AdmobUltraHighRew);
        t.field("AdmobSuperHighRew", &M::AdmobSuperHighRew);
        t.field("AdmobSimpleHighRew", &M::AdmobSimpleHighRew);
        t.field("AdmobSuperMedRew", &M::AdmobSuperMedRew);
        t.field("AdmobSimpleMedRew", &M::AdmobSimpleMedRew);
        t.field("AdmobSimpleLowRew", &M::AdmobSimpleLowRew);
        t.field("AdmobUltraHighB", &M::AdmobUltraHighB);
        t.field("AdmobSuperHighB", &M::AdmobSuperHighB);
        t.field("AdmobSimpleHighB", &M::AdmobSimpleHighB);
        t.field("AdmobSuperMedB", &M::AdmobSuperMedB);
        t.field("AdmobSimpleMedB", &M::AdmobSimpleMedB);
        t.field("AdmobSimpleLowB", &M::AdmobSimpleLowB);
        t.field("BW", &M::BW);
        t.field("BH", &M::BH);
        t.field("BPos", &M::BPos);
        t.field("AdmobUltraHighBB", &M::AdmobUltraHighBB);
        t.field("AdmobSuperHighBB", &M::AdmobSuperHighBB);
        t.field("AdmobSimpleHighBB", &M::AdmobSimpleHighBB);
        t.field("AdmobSuperMedBB", &M::AdmobSuperMedBB);
        t.field("AdmobSimpleMedBB", &M::AdmobSimpleMedBB);
        t.field("AdmobSimpleLowBB", &M::AdmobSimpleLowBB);
        t.field("BBW", &M::BBW);
        t.field("BBH", &M::BBH);
        t.field("BBPos", &M::BBPos);
        t.field("AdmobAppOpen", &M::AdmobAppOpen);
        t.field("AppOpenOrientation", &M::AppOpenOrientation);
    }

private:
    void OnGoogleAdsInitialized();
    bool RemoveAdsChecker() const;
    void PrioritySettingInterstitial();
    bool SwitchInterstitial(int Priority);
    void PrioritySettingRewarded();
    bool SwitchRewarded(int Priority);
    bw::Routine LoadBanner(int type, bool LoadStatus);
    bw::Routine LoadBigBanner(int type, bool LoadStatus);
    void LoadAppOpen();
    void AssignAppOpenOrientation(ScreenOrientation Orientation);
    void OnAppStateChanged(bool foreground);

    bool removeAds() const;
    // A primary tier by banner index 0 to 5; null for any other index or before start-up.
    AdmobMonetization* Tier(int bannerIndex) const;

    // Interstitials and rewarded ads walk the same waterfall; a kind names what differs: its
    // priorities in MData, its ready check in AD and the source calls.
    struct FullScreenKind;
    static const FullScreenKind kInterstitial;
    static const FullScreenKind kRewarded;
    void RunWaterfall(const FullScreenKind& kind);
    bool ShowFromSource(const FullScreenKind& kind, int Priority);

    // The standard and the big banner run the same rules; a kind names what differs: its
    // state in AD, the tier calls and the position setting.
    struct BannerKind;
    static const BannerKind kStandardBanner;
    static const BannerKind kBigBanner;
    bw::Routine KeepBannerViews(const BannerKind& kind, int type, bool LoadStatus);
    void RequestBanner(const BannerKind& kind, bool BannerCheck);
    void StopBanner(const BannerKind& kind);
    void ShowOnTier(const BannerKind& kind, int bannerIndex);
    void HideOnTier(const BannerKind& kind, int bannerIndex);
    void SettleBannerLoad(const BannerKind& kind, int comingIndex);

    // Initializes the primary SDK and subscribes to its application-state notification.
    void StartPrimarySdk();

    // SDK answers reach the manager only through this, on the main loop.
    std::unique_ptr<MainLoopGate> gate_;
    primaryads::CallbackHandle appState_;
};

}  // namespace MonetizationCorvane
