#pragma once
#include <vector>

namespace CorvaneMonetization {

// The mediation manager's ad state: which SDKs have initialized and, for the
// standard banner and the big banner separately, which primary tiers hold a loaded banner, the
// tier to show, the tier made current before, and whether the screen on display wants it.
//
// Tiers are banner indices 0 to 5 (UltraHigh 0 ... SimpleLow 5); a lower index is preferred.
// These are not priority numbers. AdsData decides nothing about screens or SDKs: the manager
// feeds it banner load events and asks it which tier to show or hide. After each load success
// the manager runs the change test: GetBannerPriority() true -> hide GetPrevBanner() and, when
// GetBanner() is true, show GetCurrentBanner(); then SetBannerPriority() in every case.
//
// Fields are in declaration order. Standard library only. No locks.
class AdsData {
public:
    // The primary SDK has reported that initialization is complete.
    bool GoogleAdsInitialized = false;
    // The secondary SDK has reported that initialization is complete.
    bool UnityAdsInitialized = false;

private:
    // Lowest index in CurrentBannerPriorities at the last load success: the tier to show.
    int MinNumberBannerList = 0;
    // MinNumberBannerList when the manager last settled a change: the tier made current before.
    int PrevMinNumberBannerList = 0;
    // The screen on display wants the standard banner.
    bool CanShowBanner = false;

public:
    // Indices of tiers whose standard banner has loaded and not failed since; no duplicates
    // after each success. Each success replaces the list by a new one: keep no reference to it.
    std::vector<int> CurrentBannerPriorities;

private:
    int MinNumberBigBannerList = 0;
    int PrevMinNumberBigBannerList = 0;
    bool CanShowBigBanner = false;

public:
    // As CurrentBannerPriorities, for the big banner.
    std::vector<int> CurrentBigBannerPriorities;

    // Both lists empty, every other field false or 0.
    AdsData();

    // Return AdFormat unchanged (the manager passes every readiness answer through them).
    bool GetInterstitialResult(bool AdFormat) const;
    bool GetRewardedResult(bool AdFormat) const;

    // Standard banner.
    void SetBanner(bool OnHold);
    bool GetBanner() const;
    // Appends comingIndex, keeps the distinct values in first-occurrence order as a new list,
    // and makes the smallest of them current.
    void OnBannerLoadSuccess(int comingIndex);
    // Removes the first occurrence of comingIndex, if any. The current tier is not recomputed:
    // until the next success it still names the tier that was current, even a failed one.
    void OnBannerLoadFail(int comingIndex);
    // Settles a change: the previous tier becomes the current one.
    void SetBannerPriority();
    // True when the current tier differs from the previous (settled) one.
    bool GetBannerPriority() const;
    int GetPrevBanner() const;
    int GetCurrentBanner() const;

    // Big banner: the same on the big-banner fields.
    void SetBigBanner(bool OnHold);
    bool GetBigBanner() const;
    void OnBigBannerLoadSuccess(int comingIndex);
    void OnBigBannerLoadFail(int comingIndex);
    void SetBigBannerPriority();
    bool GetBigBannerPriority() const;
    int GetPrevBigBanner() const;
    int GetCurrentBigBanner() const;
};

}  // namespace CorvaneMonetization
