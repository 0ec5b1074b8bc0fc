/*
 * Checks how AdsData tracks which banner tiers are loaded, which one is current and whether that
 * changed since the last settling. A lower index is a better tier. A success adds the index to the
 * list if it is new and makes the smallest listed index current; a failure only removes the index.
 * Tables of load events are replayed through member pointers, so the banner and the big banner
 * face the same expectations, while the other kind is checked for leaks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetization/data/AdsData.h"

namespace {

using CorvaneMonetization::AdsData;

// The standard banner and the big banner run the same algorithm on their own fields; every
// test runs on both through this table of twins.
struct BannerKind {
    const char* name;
    void (AdsData::*set)(bool);
    bool (AdsData::*get)() const;
    void (AdsData::*success)(int);
    void (AdsData::*fail)(int);
    // Makes the previous tier equal to the current one, which ends a reported change.
    void (AdsData::*settle)();
    // True while current and previous tier differ; it stays true until settle runs.
    bool (AdsData::*changed)() const;
    int (AdsData::*prev)() const;
    int (AdsData::*current)() const;
    // Loaded indexes in the order of their first success, without duplicates and not sorted by
    // tier.
    std::vector<int> AdsData::*list;
};

// The entries are matched to the fields by position. Several neighbours share a type, such as
// success and fail or prev and current, so a swapped pair would compile and only show up as
// failing steps.
const BannerKind kStandard{"banner",
                           &AdsData::SetBanner,
                           &AdsData::GetBanner,
                           &AdsData::OnBannerLoadSuccess,
                           &AdsData::OnBannerLoadFail,
                           &AdsData::SetBannerPriority,
                           &AdsData::GetBannerPriority,
                           &AdsData::GetPrevBanner,
                           &AdsData::GetCurrentBanner,
                           &AdsData::CurrentBannerPriorities};
const BannerKind kBig{"big banner",
                      &AdsData::SetBigBanner,
                      &AdsData::GetBigBanner,
                      &AdsData::OnBigBannerLoadSuccess,
                      &AdsData::OnBigBannerLoadFail,
                      &AdsData::SetBigBannerPriority,
                      &AdsData::GetBigBannerPriority,
                      &AdsData::GetPrevBigBanner,
                      &AdsData::GetCurrentBigBanner,
                      &AdsData::CurrentBigBannerPriorities};

// The first of each pair is driven and the second is the bystander. Listing both orders catches a
// field shared by mistake in either direction.
const BannerKind* const kKinds[][2] = {{&kStandard, &kBig}, {&kBig, &kStandard}};

void ExpectFresh(const AdsData& ads, const BannerKind& kind) {
    SCOPED_TRACE(kind.name);
    // A current tier of 0 also describes a loaded best tier, so only the empty list below tells
    // that nothing has loaded.
    EXPECT_EQ((ads.*kind.current)(), 0);
    EXPECT_EQ((ads.*kind.prev)(), 0);
    EXPECT_FALSE((ads.*kind.changed)());
    EXPECT_FALSE((ads.*kind.get)());
    EXPECT_TRUE((ads.*kind.list).empty());
}

enum class Load { Success, Fail };

// One banner load event, what AdsData reads right after it, and what the previous tier reads
// once the manager has settled (after a success, SetBannerPriority() in every case;
// after a failure, nothing).
struct Step {
    const char* what;
    Load load;
    int index;
    std::vector<int> list;
    // Can name a tier that is no longer in the list, since a failure does not choose a new one.
    int current;
    bool changed;     // GetBannerPriority() before settling
    int prevBefore;   // GetPrevBanner() before settling
    int prevSettled;  // GetPrevBanner() after the manager's step
};

// Replays the steps on one object, so each expectation depends on all steps before it. The
// previous tier is read on both sides of settling: for the first success of 3 it goes from 0 to 3.
void RunSteps(AdsData& ads, const BannerKind& kind, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(kind.name) + ": " + step.what);
        (ads.*(step.load == Load::Success ? kind.success : kind.fail))(step.index);
        EXPECT_EQ(ads.*kind.list, step.list);
        EXPECT_EQ((ads.*kind.current)(), step.current);
        EXPECT_EQ((ads.*kind.changed)(), step.changed);
        EXPECT_EQ((ads.*kind.prev)(), step.prevBefore);
        // Failures are not settled, so the state they leave is exactly what the next step starts
        // from.
        if (step.load == Load::Success) (ads.*kind.settle)();
        EXPECT_EQ((ads.*kind.prev)(), step.prevSettled);
        // Settling must clear the change after every success, including one that reported no
        // change.
        EXPECT_FALSE((ads.*kind.changed)() && step.load == Load::Success);
    }
}

// The edge cases of the banner bookkeeping, in order, on one object.
const std::vector<Step> kSequence = {
    {"success 3: change, 3 against the initial 0", Load::Success, 3, {3}, 3, true, 0, 3},
    {"success 1: a better tier takes over", Load::Success, 1, {3, 1}, 1, true, 3, 1},
    {"success 3 again: a worse tier, no change", Load::Success, 3, {3, 1}, 1, false, 1, 1},
    {"fail 1: dropped, but still current", Load::Fail, 1, {3}, 1, false, 1, 1},
    {"success 3: change, 3 against 1", Load::Success, 3, {3}, 3, true, 1, 3},
    {"fail 5, never loaded: nothing", Load::Fail, 5, {3}, 3, false, 3, 3},
    {"refresh of 3: nothing", Load::Success, 3, {3}, 3, false, 3, 3},
    {"fail 3: list empty, 3 still current", Load::Fail, 3, {}, 3, false, 3, 3},
    {"success 5 into an empty list", Load::Success, 5, {5}, 5, true, 3, 5},
    {"success 0: the best tier, first-occurrence order kept",
     Load::Success,
     0,
     {5, 0},
     0,
     true,
     5,
     0},
};

TEST(AdsData, FreshObject) {
    AdsData ads;
    EXPECT_FALSE(ads.GoogleAdsInitialized);
    EXPECT_FALSE(ads.UnityAdsInitialized);
    ExpectFresh(ads, kStandard);
    ExpectFresh(ads, kBig);
}

// The telling stretch starts at list {3, 1} with current 1. Failing 1 leaves {3}, but current
// stays 1 and no change is reported. Only the next success of 3 picks the smallest of {3} and
// reports a change from 1 to 3.
TEST(AdsData, BannerLoadSequenceEdgeCases) {
    for (const auto& pair : kKinds) {
        AdsData ads;
        RunSteps(ads, *pair[0], kSequence);
        ExpectFresh(ads, *pair[1]);  // the twin is untouched
    }
}

// Fresh object, first success 0: no change is reported (0 against the initial 0), and the
// current banner reads 0, which the next show request shows.
TEST(AdsData, FirstSuccessOfTierZeroReportsNoChange) {
    for (const auto& pair : kKinds) {
        AdsData ads;
        RunSteps(ads, *pair[0], {{"success 0", Load::Success, 0, {0}, 0, false, 0, 0}});
    }
}

TEST(AdsData, FailOfAnIndexNeverLoadedLeavesTheListAlone) {
    for (const auto& pair : kKinds) {
        AdsData ads;
        // The first failure also shows that failures are not remembered: tier 2 later loads
        // normally and takes over from 4. The final failure of 1 must remove neither 4 nor 2.
        RunSteps(ads, *pair[0],
                 {{"fail 2 on an empty list", Load::Fail, 2, {}, 0, false, 0, 0},
                  {"success 4", Load::Success, 4, {4}, 4, true, 0, 4},
                  {"success 2", Load::Success, 2, {4, 2}, 2, true, 4, 2},
                  {"fail 1, never loaded", Load::Fail, 1, {4, 2}, 2, false, 2, 2}});
    }
}

TEST(AdsData, WantedFlagsAreSeparate) {
    for (const auto& pair : kKinds) {
        SCOPED_TRACE(pair[0]->name);
        // A new object for each pair, so a flag set for one kind cannot hide a leak in the next
        // round.
        AdsData ads;
        (ads.*pair[0]->set)(true);
        EXPECT_TRUE((ads.*pair[0]->get)());
        EXPECT_FALSE((ads.*pair[1]->get)());
        (ads.*pair[0]->set)(false);
        EXPECT_FALSE((ads.*pair[0]->get)());
    }
}

TEST(AdsData, ReadinessAnswersPassThroughUnchanged) {
    // Both initialization flags are false on this fresh object, so the true answers below show
    // that the results do not depend on them.
    const AdsData ads;
    EXPECT_FALSE(ads.GetInterstitialResult(false));
    EXPECT_TRUE(ads.GetInterstitialResult(true));
    EXPECT_FALSE(ads.GetRewardedResult(false));
    EXPECT_TRUE(ads.GetRewardedResult(true));
}

}  // namespace
