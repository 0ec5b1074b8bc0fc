/*
 * Tests AdmobMonetization by calling it as a game would, letting simulated time pass with Run and
 * then reading the trace events recorded for each ad unit. Behaviour sets rules per unit, such as
 * a fill of 0 to make loads fail, and has to be called before the load it should affect. The first
 * group covers interstitial, rewarded and banner ads; the second uses its own fixture, which also
 * sets the clock, because an app-open ad expires with age.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AdsTestRig.h"
#include "monetization/AdmobMonetization.h"

namespace {

using namespace adstest;
using primaryads::BannerAnchor;

// Adds to the shared rig a way to compare a unit's whole sequence of events, where Count only
// gives the number of one kind.
struct AdmobMonetizationTest : AdsTestRig {
    // The ops of one unit's trace events, in order.
    static std::vector<std::string> Ops(const std::string& unit) {
        std::vector<std::string> out;
        for (auto& e : Ads("", unit))
            out.push_back(e["op"].get<std::string>());
        return out;
    }
};

// Each kind has its own unit id, so a trace event can be tied to the ad that caused it. The sizes
// must agree with kBannerKinds, and the final 2 is the banner index expected in the manager's
// lists.
AdmobMonetization Tier() {
    return AdmobMonetization("t/int", "t/rew", "t/ban", "t/big", 320, 50, 300, 250, 2);
}

// IsInterstitialLoaded is more than a query: while nothing is loaded, each call also sends a load.
TEST_F(AdmobMonetizationTest, AskingIsTheRetry) {
    AdmobMonetization ads = Tier();
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    EXPECT_EQ(Count("load", "t/int"), 1u);
    EXPECT_FALSE(ads.IsInterstitialLoaded()) << "asked again before the answer";
    EXPECT_EQ(Count("load", "t/int"), 2u);
    Run(1.1);
    EXPECT_EQ(Count("loaded", "t/int"), 2u) << "the replaced request still answers";
    EXPECT_TRUE(ads.IsInterstitialLoaded());
    // Once the flag is up, asking sends nothing more, so the count stays at the two earlier
    // requests.
    EXPECT_EQ(Count("load", "t/int"), 2u);
}

TEST_F(AdmobMonetizationTest, FailedLoadClearsTheFlag) {
    Behaviour({{"rules", {{{"unit", "t/rew"}, {"fill", 0}}}}});
    AdmobMonetization ads = Tier();
    ads.LoadRewarded();
    ads.RewardedLoaded = true;  // as after an earlier success
    Run(1.1);
    // Reads the field directly because IsRewardedLoaded() would send a load of its own. The call
    // on the next line does so, which makes two with the explicit one.
    EXPECT_FALSE(ads.RewardedLoaded);
    EXPECT_FALSE(ads.IsRewardedLoaded());
    EXPECT_EQ(Count("load", "t/rew"), 2u);
}

// The flag stays up through the show; the replacement is asked for on the frame after the close.
TEST_F(AdmobMonetizationTest, ClosedFullScreenAdsReloadOnTheNextFrame) {
    for (const char* unit : {"t/int", "t/rew"}) {
        SCOPED_TRACE(unit);
        bw::Trace::ClearCaptured();
        AdmobMonetization ads = Tier();
        bool interstitial = std::string(unit) == "t/int";
        interstitial ? ads.LoadInterstitial() : ads.LoadRewarded();
        Run(1.1);
        interstitial ? ads.ShowInterstitial() : ads.ShowRewarded();
        // Asking during the show must find the flag up. Were it down, the question itself would
        // send a load and break the count of two below.
        EXPECT_TRUE(interstitial ? ads.IsInterstitialLoaded() : ads.IsRewardedLoaded());
        // Long enough for the ad to close and for its replacement to arrive, which the flag check
        // further down needs.
        Run(5.0);
        auto closed = Ads("closed", unit);
        auto loads = Ads("load", unit);
        ASSERT_EQ(closed.size(), 1u);
        ASSERT_EQ(loads.size(), 2u);
        // f is the frame number: an ad closed on frame 300 must be asked for again on frame 301.
        EXPECT_EQ(loads[1]["f"].get<int>(), closed[0]["f"].get<int>() + 1);
        EXPECT_TRUE(interstitial ? ads.InterstitialLoaded : ads.RewardedLoaded);
        if (!interstitial) {
            auto reward = Ads("reward", unit);
            ASSERT_EQ(reward.size(), 1u);
            // The reward may share the frame of the close but must not come after it.
            EXPECT_LE(reward[0]["f"].get<int>(), closed[0]["f"].get<int>());
        }
    }
}

struct AnchorCase {
    bool big;
    int index;
    BannerAnchor anchor;
};

// The two kinds number their positions differently: index 1 is TopCenter for the standard banner
// and TopRight for the big one. Indices outside a kind's range, such as 7, -1 or a big 4, fall
// back to BottomCenter.
TEST_F(AdmobMonetizationTest, PositionIndicesPickAnchorsBeforeTheViewExists) {
    const AnchorCase cases[] = {
        {false, 7, BannerAnchor::BottomCenter}, {false, -1, BannerAnchor::BottomCenter},
        {false, 0, BannerAnchor::TopLeft},      {false, 1, BannerAnchor::TopCenter},
        {false, 2, BannerAnchor::TopRight},     {false, 3, BannerAnchor::BottomLeft},
        {false, 4, BannerAnchor::BottomCenter}, {false, 5, BannerAnchor::BottomRight},
        {true, 4, BannerAnchor::BottomCenter},  {true, 0, BannerAnchor::TopLeft},
        {true, 1, BannerAnchor::TopRight},      {true, 2, BannerAnchor::BottomLeft},
        {true, 3, BannerAnchor::BottomRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.big ? "big " : "") + std::to_string(c.index));
        // A new tier for each case, since assigning another position does not move a view that
        // already exists.
        AdmobMonetization ads = Tier();
        c.big ? ads.AssignBigBannerPosition(c.index) : ads.AssignBannerPosition(c.index);
        primaryads::BannerAd* view = c.big ? ads.bigbannerAd.get() : ads.bannerAd.get();
        ASSERT_NE(view, nullptr) << "assigning a position also creates and loads the view";
        EXPECT_EQ(view->anchor(), c.anchor);
        EXPECT_FALSE(view->IsVisible()) << "created hidden";
    }
}

using CorvaneMonetization::AdsData;

// What tells the two banner kinds of a tier apart.
struct BannerKind {
    const char* name;
    const char* unit;
    primaryads::BannerSize size;
    // Member pointers let one test body drive both kinds. The call needs its parentheses, as in
    // (ads.*k.show)(), because a call binds tighter than .*.
    void (AdmobMonetization::*assign)(int);
    void (AdmobMonetization::*load)();
    void (AdmobMonetization::*show)();
    void (AdmobMonetization::*hide)();
    std::unique_ptr<primaryads::BannerAd> AdmobMonetization::*view;
    // Not 0, because BannerViewIsMadeOnce assigns 0 afterwards and must be able to see that the
    // anchor did not change.
    int index;  // a position index other than 0, and its anchor
    BannerAnchor anchor;
    std::vector<int> AdsData::*tiers;       // the manager's list its answers go to
    std::vector<int> AdsData::*otherTiers;  // the other kind's, which they must not touch
};

using A = AdmobMonetization;
// The rows name the same two lists in opposite order, so an answer filed under the wrong kind
// fails for either of them.
const BannerKind kBannerKinds[] = {
    {"standard",
     "t/ban",
     {320, 50},
     &A::AssignBannerPosition,
     &A::LoadBanner,
     &A::ShowBanner,
     &A::HideBanner,
     &A::bannerAd,
     4,
     BannerAnchor::BottomCenter,
     &AdsData::CurrentBannerPriorities,
     &AdsData::CurrentBigBannerPriorities},
    {"big",
     "t/big",
     {300, 250},
     &A::AssignBigBannerPosition,
     &A::LoadBigBanner,
     &A::ShowBigBanner,
     &A::HideBigBanner,
     &A::bigbannerAd,
     3,
     BannerAnchor::BottomRight,
     &AdsData::CurrentBigBannerPriorities,
     &AdsData::CurrentBannerPriorities},
};

TEST_F(AdmobMonetizationTest, BannerViewIsMadeOnce) {
    for (const BannerKind& k : kBannerKinds) {
        SCOPED_TRACE(k.name);
        // The checks below look at events of all units, so those of the previous kind have to go
        // first.
        bw::Trace::ClearCaptured();
        AdmobMonetization ads = Tier();
        (ads.*k.show)();
        (ads.*k.hide)();
        EXPECT_TRUE(Ads().empty()) << "no view yet: nothing to show or hide";
        (ads.*k.assign)(k.index);
        // A plain pointer kept for comparison; the tier still owns the view. Finding the same
        // address after another assign and a load shows that neither made a new one.
        auto* view = (ads.*k.view).get();
        ASSERT_NE(view, nullptr);
        (ads.*k.assign)(0);
        (ads.*k.load)();
        EXPECT_EQ((ads.*k.view).get(), view);
        // Still the anchor of k.index, although position 0, TopLeft, was assigned since.
        EXPECT_EQ(view->anchor(), k.anchor);
        EXPECT_EQ(view->size(), k.size);
        (ads.*k.show)();
        EXPECT_TRUE(view->IsVisible());
        (ads.*k.hide)();
        EXPECT_FALSE(view->IsVisible());
        // Loaded once and hidden at once; the other kind's view is never touched.
        EXPECT_EQ(Ops(k.unit), (std::vector<std::string>{"load", "hide", "show", "hide"}));
        EXPECT_EQ(Ads().size(), 4u);
    }
}

// Every answer of a view goes to the manager under the tier's banner index, for its own kind.
TEST_F(AdmobMonetizationTest, BannerAnswersReachTheManagerByBannerIndex) {
    Create();
    for (const BannerKind& k : kBannerKinds) {
        for (bool fills : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (fills ? " loaded" : " failed"));
            Behaviour({{"rules", {{{"unit", k.unit}, {"fill", fills ? 1 : 0}}}}});
            // Starts each of the four passes with fresh lists, so an index added by one does not
            // carry over to the next.
            manager->AD = AdsData();
            // A failure drops the index from a list that held it.
            if (!fills) manager->AD.*k.tiers = manager->AD.*k.otherTiers = {2};
            AdmobMonetization ads = Tier();
            (ads.*k.load)();
            Run(1.1);
            ASSERT_EQ(Count(fills ? "loaded" : "failed", k.unit), 1u);
            // A load takes the list from {} to {2}, a failure from {2} to {}.
            EXPECT_EQ(manager->AD.*k.tiers, fills ? std::vector<int>{2} : std::vector<int>{});
            // The other kind's list must keep what it started with: {} on a load, {2} on a
            // failure.
            EXPECT_EQ(manager->AD.*k.otherTiers, fills ? std::vector<int>{} : std::vector<int>{2});
            bw::Trace::ClearCaptured();
        }
    }
}

struct AppOpenRig : AdsTestRig {
    void SetUp() override {
        AdsTestRig::SetUp();
        // Starts from a fixed time, so that the age of an ad is set by the tests through Advance.
        AdClock::Set(std::chrono::system_clock::time_point{} + std::chrono::hours(1000));
    }
    // Loads an app-open ad and lets it arrive.
    void LoadAndWait(AdmobMonetization& ads) {
        ads.LoadAppOpen();
        Run(1.1);
        // A fatal assertion returns from the enclosing function, which therefore has to return
        // void.
        ASSERT_NE(ads.appopenAd, nullptr);
    }
};

TEST_F(AppOpenRig, FreshForJustUnderFourHours) {
    AdmobMonetization ads("ao");
    // Assigned before the load so that the loaded ad carries it; LandscapeLeft arrives there as 3.
    ads.AssignAppOpenOrientation(ScreenOrientation::LandscapeLeft);
    LoadAndWait(ads);
    EXPECT_EQ(ads.appopenAd->orientation(), 3);
    ads.LoadAppOpen();
    EXPECT_EQ(Count("load", "ao"), 1u) << "a fresh ad is not replaced";

    // One minute short of the limit. The next test advances by exactly four hours, and together
    // they fix where an ad expires.
    AdClock::Advance(std::chrono::hours(3) + std::chrono::minutes(59));
    ads.ShowAppOpen();
    Run(0.1);
    EXPECT_EQ(Count("show", "ao"), 1u);
    EXPECT_TRUE(ads.AppOpenShowingAd);
    ads.ShowAppOpen();
    EXPECT_EQ(Count("show", "ao"), 1u) << "already on screen";

    Run(4.0);  // dismissed: dropped and loaded again
    EXPECT_FALSE(ads.AppOpenShowingAd);
    EXPECT_EQ(Count("closed", "ao"), 1u);
    // One load from LoadAndWait and one after the dismissal; the call made while the ad was fresh
    // added none.
    EXPECT_EQ(Count("load", "ao"), 2u);
}

TEST_F(AppOpenRig, AnAdFourHoursOldIsNeitherShownNorReplaced) {
    AdmobMonetization ads("ao");
    LoadAndWait(ads);
    // Exactly four hours already counts as too old.
    AdClock::Advance(std::chrono::hours(4));
    ads.ShowAppOpen();
    Run(0.1);
    EXPECT_EQ(Count("show", "ao"), 0u);
    EXPECT_EQ(Count("load", "ao"), 1u);
    ads.LoadAppOpen();  // only an explicit load replaces it
    // The same call sent nothing for a fresh ad in the test above; the expired one lets it
    // through.
    EXPECT_EQ(Count("load", "ao"), 2u);
}

// Here the load succeeds and the show fails, which is treated like a dismissal: the flag is down
// and a second load follows.
TEST_F(AppOpenRig, FailureToPresentDropsTheAdAndLoadsAnother) {
    Behaviour({{"rules", {{{"unit", "ao"}, {"show_error", "cannot present"}}}}});
    AdmobMonetization ads("ao");
    LoadAndWait(ads);
    ads.ShowAppOpen();
    Run(0.1);
    EXPECT_FALSE(ads.AppOpenShowingAd);
    EXPECT_EQ(Count("load", "ao"), 2u);
}

TEST_F(AppOpenRig, AFailedLoadIsNotRetried) {
    Behaviour({{"rules", {{{"unit", "ao"}, {"fill", 0}}}}});
    AdmobMonetization ads("ao");
    ads.LoadAppOpen();
    // Well beyond the 1.1 seconds in which loads are answered elsewhere, so a retry would appear
    // in the count.
    Run(3.0);
    EXPECT_EQ(ads.appopenAd, nullptr);
    EXPECT_EQ(Count("load", "ao"), 1u);
}

}  // namespace
