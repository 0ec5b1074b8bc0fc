/*
 * Keeps the banner bookkeeping for the mediation manager, with separate but identical state for
 * standard and big banners. Load events go through two shared helpers that maintain the list of
 * loaded tiers, and a success also recomputes the lowest index. The manager then compares that
 * index with the settled one and settles it, so the comparison has to come before the
 * Set...Priority call.
 */
#include "monetization/data/AdsData.h"

#include <algorithm>
#include <utility>

namespace CorvaneMonetization {

namespace {

// Steps 1-3 of OnBannerLoadSuccess, shared by both banner kinds.
void RecordLoadSuccess(std::vector<int>& list, int& minNumber, int comingIndex) {
    // With the list {3, 1}, a second success of 1 gives {3, 1, 1}, which is reduced to {3, 1} with
    // minimum 1.
    list.push_back(comingIndex);
    std::vector<int> distinct;
    distinct.reserve(list.size());
    for (int index : list) {
        if (std::find(distinct.begin(), distinct.end(), index) == distinct.end()) {
            distinct.push_back(index);
        }
    }
    list = std::move(distinct);
    minNumber = *std::min_element(list.begin(), list.end());  // never empty: we just appended
}

void RecordLoadFail(std::vector<int>& list, int comingIndex) {
    // Removing one occurrence is enough, since every success leaves the list without duplicates.
    // An index not in the list is ignored.
    auto found = std::find(list.begin(), list.end(), comingIndex);
    if (found != list.end()) list.erase(found);
}

}  // namespace

AdsData::AdsData() = default;

bool AdsData::GetInterstitialResult(bool AdFormat) const {
    return AdFormat;
}
bool AdsData::GetRewardedResult(bool AdFormat) const {
    return AdFormat;
}

void AdsData::SetBanner(bool OnHold) {
    CanShowBanner = OnHold;
}
bool AdsData::GetBanner() const {
    return CanShowBanner;
}

void AdsData::OnBannerLoadSuccess(int comingIndex) {
    RecordLoadSuccess(CurrentBannerPriorities, MinNumberBannerList, comingIndex);
}

void AdsData::OnBannerLoadFail(int comingIndex) {
    RecordLoadFail(CurrentBannerPriorities, comingIndex);
}

void AdsData::SetBannerPriority() {
    PrevMinNumberBannerList = MinNumberBannerList;
}
bool AdsData::GetBannerPriority() const {
    // With tier 3 settled, a success of tier 1 makes this true, with 3 as previous and 1 as
    // current, until SetBannerPriority copies 1 across.
    return MinNumberBannerList != PrevMinNumberBannerList;
}
int AdsData::GetPrevBanner() const {
    return PrevMinNumberBannerList;
}
int AdsData::GetCurrentBanner() const {
    return MinNumberBannerList;
}

void AdsData::SetBigBanner(bool OnHold) {
    CanShowBigBanner = OnHold;
}
bool AdsData::GetBigBanner() const {
    return CanShowBigBanner;
}

void AdsData::OnBigBannerLoadSuccess(int comingIndex) {
    RecordLoadSuccess(CurrentBigBannerPriorities, MinNumberBigBannerList, comingIndex);
}

void AdsData::OnBigBannerLoadFail(int comingIndex) {
    RecordLoadFail(CurrentBigBannerPriorities, comingIndex);
}

void AdsData::SetBigBannerPriority() {
    PrevMinNumberBigBannerList = MinNumberBigBannerList;
}
bool AdsData::GetBigBannerPriority() const {
    return MinNumberBigBannerList != PrevMinNumberBigBannerList;
}
int AdsData::GetPrevBigBanner() const {
    return PrevMinNumberBigBannerList;
}
int AdsData::GetCurrentBigBanner() const {
    return MinNumberBigBannerList;
}

}  // namespace CorvaneMonetization
