#pragma once
#include "monetization/ScreenOrientation.h"

// The contract every ad source implements. The mediation manager talks to its sources only
// through these operations; a source may leave any of them empty.
class AdsManager {
public:
    virtual ~AdsManager() = default;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialLoaded() = 0;
    virtual void ShowInterstitial() = 0;

    virtual void LoadRewarded() = 0;
    virtual bool IsRewardedLoaded() = 0;
    virtual void ShowRewarded() = 0;

    // Sets the standard banner's position, then loads it.
    virtual void AssignBannerPosition(int PositionIndex) = 0;
    // Creates and loads the standard banner, kept hidden.
    virtual void LoadBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

    // Sets the big banner's position, then loads it.
    virtual void AssignBigBannerPosition(int PositionIndex) = 0;
    virtual void LoadBigBanner() = 0;
    virtual void ShowBigBanner() = 0;
    virtual void HideBigBanner() = 0;

    // Orientation for the next app-open load.
    virtual void AssignAppOpenOrientation(ScreenOrientation Orientation) = 0;
    virtual void LoadAppOpen() = 0;
    virtual void ShowAppOpen() = 0;

protected:
    AdsManager() = default;
};
