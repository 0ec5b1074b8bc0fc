/*
 * Checks the secondary network's source, mostly through the manager, by advancing engine time and
 * counting captured ad events. Placements are requested once the SDK is ready, and the ready flags
 * then follow the load results. A show does not clear a flag, and a failed load is not retried, so
 * each placement gets one load per run.
 */
#include <gtest/gtest.h>

#include "AdsTestRig.h"
#include "monetization/UnityMonetization.h"
#include "sdks/ads_secondary/SecondaryAds.h"

namespace {

using namespace adstest;

using UnityMonetizationTest = AdsTestRig;

TEST_F(UnityMonetizationTest, PlacementsLoadOnceTheSdkIsReady) {
    Start();
    Run(0.5);
    ASSERT_TRUE(manager->unity);
    EXPECT_FALSE(manager->unity->IsInterstitialLoaded());
    EXPECT_FALSE(manager->unity->IsRewardedLoaded());
    // Counted after the two queries above, so it proves that asking for readiness does not itself
    // start a load.
    EXPECT_EQ(Count("load", kUnityInt) + Count("load", kUnityRew), 0u) << "asking loads nothing";

    // Brings the total to 2.1 s, the time the later tests also allow for initialization and
    // loading.
    Run(1.6);
    EXPECT_TRUE(manager->AD.UnityAdsInitialized);
    EXPECT_TRUE(manager->unity->IsInterstitialLoaded());
    EXPECT_TRUE(manager->unity->IsRewardedLoaded());
    EXPECT_EQ(Count("load", kUnityInt), 1u);
    EXPECT_EQ(Count("load", kUnityRew), 1u);
}

TEST_F(UnityMonetizationTest, ShowingKeepsTheReadyFlag) {
    Start();
    Run(2.1);
    manager->unity->ShowRewarded();
    Run(4.0);
    EXPECT_EQ(Count("completed", kUnityRew), 1u);
    EXPECT_TRUE(manager->unity->IsRewardedLoaded());
    EXPECT_EQ(Count("load", kUnityRew), 1u) << "never asked for again";

    // A skipped show completes too.
    bw::Trace::ClearCaptured();
    manager->unity->ShowInterstitial();
    Run(0.1);
    // Closes the ad 0.1 s after it was shown, long before the 4 s given to the rewarded one, yet a
    // completed event must still arrive.
    EXPECT_TRUE(secondaryads::SecondaryAds::CloseShowingAd());
    Run(0.1);
    EXPECT_EQ(Count("completed", kUnityInt), 1u);
    EXPECT_TRUE(manager->unity->IsInterstitialLoaded());
}

TEST_F(UnityMonetizationTest, AFailedLoadTakesThePlacementOutForTheRun) {
    // The rule names only the interstitial unit, so the rewarded placement keeps loading and
    // serves as the control.
    Behaviour({{"rules", {{{"sdk", "secondary"}, {"unit", kUnityInt}, {"fill", 0}}}}});
    auto s = Fallbacks();
    // PI1 0 puts the secondary network first; the show landing on another unit therefore proves a
    // fall-through and not the normal order.
    s.PI1 = 0;
    Start(s);
    Run(2.1);
    EXPECT_FALSE(manager->unity->IsInterstitialLoaded());
    EXPECT_TRUE(manager->unity->IsRewardedLoaded());
    manager->ShowInterstitial(true);
    auto shows = Ads("show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["unit"], Unit(1, "interstitial")) << "the secondary network is skipped";
    Run(30.0);
    EXPECT_EQ(Count("load", kUnityInt), 1u);
}

TEST_F(UnityMonetizationTest, FailedInitializationLeavesTheSourceOut) {
    Behaviour({{"rules", {{{"sdk", "secondary"}, {"format", "init"}, {"fill", 0}}}}});
    Start();
    // More than twice the 2.1 s that suffice for a successful start, so a missing load is not just
    // a late one.
    Run(5.0);
    EXPECT_FALSE(manager->AD.UnityAdsInitialized);
    EXPECT_EQ(Count("load", kUnityInt) + Count("load", kUnityRew), 0u);
}

TEST_F(UnityMonetizationTest, BannerAndAppOpenOperationsDoNothing) {
    UnityMonetization unity("g", "i", "r", false);
    // Clears after construction, so that what follows is counted from the calls below and the
    // ready event that arrives during Run().
    bw::Trace::ClearCaptured();
    unity.AssignBannerPosition(1);
    unity.LoadBanner();
    unity.ShowBanner();
    unity.HideBanner();
    unity.AssignBigBannerPosition(1);
    unity.LoadBigBanner();
    unity.ShowBigBanner();
    unity.HideBigBanner();
    unity.AssignAppOpenOrientation(ScreenOrientation::Portrait);
    unity.LoadAppOpen();
    unity.ShowAppOpen();
    Run(2.0);
    EXPECT_EQ(Ads().size(), 1u) << "only the SDK's own ready event";
    EXPECT_EQ(Count("ready", "g"), 1u);
}

TEST_F(UnityMonetizationTest, EqualPlacementIdsDriveTheInterstitialFlagOnly) {
    UnityMonetization unity("g", "same", "same", false);
    Run(1.1);
    unity.LoadRewarded();
    Run(1.1);
    // Both placements answer with the same id, and the interstitial's flag takes it even after
    // LoadRewarded(); the two flags work independently only with different ids.
    EXPECT_TRUE(unity.isInterstitialReady);
    EXPECT_FALSE(unity.isRewardedReady);
}

}  // namespace
