#pragma once
#include <array>
#include <memory>
#include <string>

#include "monetization/AdClock.h"
#include "monetization/AdsManager.h"
#include "sdks/ads_primary/AdFailure.h"
#include "sdks/ads_primary/AppOpenAd.h"
#include "sdks/ads_primary/BannerAd.h"
#include "sdks/ads_primary/BannerAnchor.h"
#include "sdks/ads_primary/CallbackHandle.h"
#include "sdks/ads_primary/InterstitialAd.h"
#include "sdks/ads_primary/RewardItem.h"
#include "sdks/ads_primary/RewardedAd.h"

class MainLoopGate;

// One set of the primary network's ad units: a tier (interstitial, rewarded, banner and big
// banner) or the app-open adapter (app-open unit only). Keeps a loaded flag per full-screen
// format, reloads after a close, passes banner results to the mediation manager by its banner
// index, and keeps the app-open ad for at most four hours.
class AdmobMonetization : public AdsManager {
public:
    // The app-open adapter.
    explicit AdmobMonetization(std::string AppOpenId);
    // A tier with its banner index `Number` (0 to 5).
    AdmobMonetization(std::string IntId, std::string RewId, std::string BanId, std::string BigBanId,
                      int BanW, int BanH, int BigBanW, int BigBanH, int Number);
    ~AdmobMonetization() override;
    // SDK callbacks point at this object: it stays where it was made.
    AdmobMonetization(const AdmobMonetization&) = delete;
    AdmobMonetization& operator=(const AdmobMonetization&) = delete;

    std::string InterstitialAdID;
    std::string RewardedAdID;
    std::string BannerAdId;
    std::string BigBannerAdId;
    std::string AppOpenAdId;
    std::shared_ptr<primaryads::InterstitialAd> interstitialAd;
    bool InterstitialLoaded = false;
    std::shared_ptr<primaryads::RewardedAd> rewardedAd;
    bool RewardedLoaded = false;
    std::unique_ptr<primaryads::BannerAd> bannerAd;
    std::unique_ptr<primaryads::BannerAd> bigbannerAd;
    std::shared_ptr<primaryads::AppOpenAd> appopenAd;
    bool AppOpenShowingAd = false;
    AdClock::TimePoint AppOpenLoadTime{};
    int BannerWidth = 0;
    int BannerHeight = 0;
    int MyNumber = 0;
    int BigBannerWidth = 0;
    int BigBannerHeight = 0;
    primaryads::BannerAnchor BannerAdPositions = primaryads::BannerAnchor::BottomCenter;
    primaryads::BannerAnchor BigBannerAdPositions = primaryads::BannerAnchor::BottomCenter;
    ScreenOrientation AppOpenOrientation = ScreenOrientation::Unknown;

    void LoadInterstitial() override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;

    void LoadRewarded() override;
    bool IsRewardedLoaded() override;
    void ShowRewarded() override;

    void AssignBannerPosition(int PositionIndex) override;
    void LoadBanner() override;
    void ShowBanner() override;
    void HideBanner() override;

    void AssignBigBannerPosition(int PositionIndex) override;
    void LoadBigBanner() override;
    void ShowBigBanner() override;
    void HideBigBanner() override;

    void AssignAppOpenOrientation(ScreenOrientation Orientation) override;
    void LoadAppOpen() override;
    void ShowAppOpen() override;

    void HandleOnIntAdLoaded();
    void HandleOnIntAdFailedToLoad(const primaryads::AdFailure& error);
    void HandleOnIntAdClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const primaryads::AdFailure& error);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const primaryads::RewardItem& reward);
    void HandleOnBannerAdLoaded();
    void HandleOnBannerAdFailedToLoad(const primaryads::AdFailure& error);
    void HandleOnBigBannerAdLoaded();
    void HandleOnBigBannerAdFailedToLoad(const primaryads::AdFailure& error);
    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(const primaryads::AdFailure& error);
    void HandleAdDidPresentFullScreenContent();

    // App-open ads are good for this long after they loaded.
    static constexpr double kAppOpenHours = 4.0;

private:
    bool IsAppOpenAvailable() const;
    // What tells the two banner views apart, and the work they share.
    struct BannerKind;
    static const BannerKind kStandardBanner;
    static const BannerKind kBigBanner;
    void PickAnchor(const BannerKind& kind, int PositionIndex);
    void MakeView(const BannerKind& kind);
    void SetViewVisible(const BannerKind& kind, bool visible);
    // Runs SDK event work on the main loop (at once when it is already there).
    template <class F>
    void OnMain(F&& work);
    // A load answer of `ad` has come: a replaced request is let go once it has answered.
    // A request replaced by a newer one is kept until it has answered: its answer still
    // counts. Bounded, for a network that never answers: the oldest goes first.
    static constexpr size_t kMaxOlderRequests = 16;
    template <class Ad>
    struct Older {
        std::array<std::shared_ptr<Ad>, kMaxOlderRequests> ads;
        size_t next = 0;
    };
    template <class Ad>
    static void Answered(const Ad* ad, const std::shared_ptr<Ad>& current, bool& currentAnswered,
                         Older<Ad>& older);
    template <class Ad>
    static void Replace(std::shared_ptr<Ad>& current, bool& currentAnswered, Older<Ad>& older);

    std::unique_ptr<MainLoopGate> gate_;
    // Guards work handed to the SDK's executor.
    std::shared_ptr<bool> life_;
    bool interstitialAnswered_ = true;
    bool rewardedAnswered_ = true;
    Older<primaryads::InterstitialAd> olderInterstitials_;
    Older<primaryads::RewardedAd> olderRewardeds_;
    primaryads::CallbackHandle appOpenLoad_;
};
