#pragma once
#include <memory>
#include <string>

#include "monetization/AdsManager.h"
#include "sdks/ads_secondary/InitListener.h"
#include "sdks/ads_secondary/LoadListener.h"
#include "sdks/ads_secondary/ShowListener.h"

class MainLoopGate;

// The secondary network: one interstitial and one rewarded placement, loaded once when its SDK
// is ready, with a ready flag each. Banners and app-open ads are not served here: those
// operations do nothing.
class UnityMonetization : public AdsManager,
                          public secondaryads::InitListener,
                          public secondaryads::LoadListener,
                          public secondaryads::ShowListener {
public:
    // Starts the secondary SDK with game id `UnityId`.
    UnityMonetization(std::string UnityId, std::string IntID, std::string RewID, bool isTesting);
    ~UnityMonetization() override;
    // The SDK holds this object as its listener: it stays where it was made.
    UnityMonetization(const UnityMonetization&) = delete;
    UnityMonetization& operator=(const UnityMonetization&) = delete;

    std::string InterstitialPlacementId;
    std::string RewardedPlacementId;
    bool isInterstitialReady = false;
    bool isRewardedReady = false;

    void LoadInterstitial() override;
    bool IsInterstitialLoaded() override;
    void ShowInterstitial() override;

    void LoadRewarded() override;
    bool IsRewardedLoaded() override;
    void ShowRewarded() override;

    void AssignBannerPosition(int) override {}
    void LoadBanner() override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void AssignBigBannerPosition(int) override {}
    void LoadBigBanner() override {}
    void ShowBigBanner() override {}
    void HideBigBanner() override {}
    void AssignAppOpenOrientation(ScreenOrientation) override {}
    void LoadAppOpen() override {}
    void ShowAppOpen() override {}

    // Initialization listener.
    void OnInitComplete() override;
    void OnInitFailed(secondaryads::InitError error, const std::string& message) override;
    // Load listener.
    void OnPlacementLoaded(const std::string& placementId) override;
    void OnPlacementFailedToLoad(const std::string& placementId, secondaryads::LoadError error,
                                 const std::string& message) override;
    // Show listener.
    void OnShowFailed(const std::string& placementId, secondaryads::ShowError error,
                      const std::string& message) override;
    void OnShowStarted(const std::string& placementId) override;
    void OnShowClicked(const std::string& placementId) override;
    void OnShowCompleted(const std::string& placementId,
                         secondaryads::ShowCompletion completion) override;

private:
    std::unique_ptr<MainLoopGate> gate_;
};
