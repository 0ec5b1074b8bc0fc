#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AdsTestRig.h"
#include "engine/core/Log.h"
#include "monetization/AdmobMonetization.h"

namespace {

using namespace adstest;
using nlohmann::json;
using Settings = CorvaneMonetization::MonetizationData;

json NoFill(const std::string& sdk, const std::string& format, const std::string& unit = "") {
    json r = {{"sdk", sdk}, {"format", format}, {"fill", 0}};
    if (!unit.empty()) r["unit"] = unit;
    return r;
}

// ---------------------------------------------------------------- interstitial waterfall

struct WaterfallCase {
    const char* name;
    std::vector<json> rules;                   // the networks' behaviour
    std::function<void(Settings&)> configure;  // changes to the fallback settings
    std::string shown;                         // the unit shown, empty for none
    std::map<std::string, size_t> newLoads;    // loads started by the request, per unit
};

void PrintTo(const WaterfallCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<WaterfallCase> WaterfallCases() {
    auto none = [](Settings&) {};
    std::map<std::string, size_t> eachTierOnce;
    for (int t = 0; t < 6; ++t)
        eachTierOnce[Unit(t, "interstitial")] = 1;
    return {
        {"DefaultOrderShowsUltraHigh", {}, none, Unit(0, "interstitial"), {}},
        {"UnreadyTiersAreAskedAndReload",
         {NoFill("primary", "interstitial", Unit(0, "interstitial")),
          NoFill("primary", "interstitial", Unit(1, "interstitial"))},
         none,
         Unit(2, "interstitial"),
         {{Unit(0, "interstitial"), 1}, {Unit(1, "interstitial"), 1}}},
        {"SecondaryOnlyWhenAllSixTiersAreUnready",
         {NoFill("primary", "interstitial")},
         none,
         kUnityInt,
         eachTierOnce},
        {"NothingReadyShowsNothing",
         {NoFill("primary", "interstitial"), NoFill("secondary", "interstitial")},
         none,
         "",
         eachTierOnce},
        {"SecondaryFirstSkippedWhileItsSdkIsNotReady",
         {NoFill("secondary", "init")},
         [](Settings& s) { s.PI1 = 0; },
         Unit(1, "interstitial"),
         {}},
        {"SecondaryFirstWhenConfigured", {}, [](Settings& s) { s.PI1 = 0; }, kUnityInt, {}},
        {"SamePriorityAskedSevenTimes",
         {NoFill("primary", "interstitial", Unit(2, "interstitial"))},
         [](Settings& s) { s.PI1 = s.PI2 = s.PI3 = s.PI4 = s.PI5 = s.PI6 = s.PI7 = 3; },
         "",
         {{Unit(2, "interstitial"), 7}}},
        {"PriorityNineNamesNoSource",
         {},
         [](Settings& s) { s.PI1 = 9; },
         Unit(1, "interstitial"),
         {}},
    };
}

class InterstitialWaterfall : public AdsTestRig,
                              public ::testing::WithParamInterface<WaterfallCase> {};

TEST_P(InterstitialWaterfall, ShowsTheFirstReadySource) {
    const WaterfallCase& c = GetParam();
    Behaviour({{"rules", c.rules}});
    Settings s = Fallbacks();
    c.configure(s);
    Start(s);
    Run(2.5);  // both SDKs started and every first load answered
    ASSERT_TRUE(manager->AD.GoogleAdsInitialized);

    std::map<std::string, size_t> loadsBefore;
    for (auto& e : Ads("load"))
        ++loadsBefore[e["unit"].get<std::string>()];
    bw::Trace::ClearCaptured();
    manager->ShowInterstitial(true);

    auto shows = Ads("show");
    if (c.shown.empty()) {
        EXPECT_TRUE(shows.empty()) << shows.front().dump();
    } else {
        ASSERT_EQ(shows.size(), 1u) << "one interstitial per request";
        EXPECT_EQ(shows[0]["unit"], c.shown);
    }
    std::map<std::string, size_t> loads;
    for (auto& e : Ads("load"))
        ++loads[e["unit"].get<std::string>()];
    EXPECT_EQ(loads, c.newLoads);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterstitialWaterfall, ::testing::ValuesIn(WaterfallCases()),
                         [](const auto& info) { return std::string(info.param.name); });

using MonetizationManagerTest = AdsTestRig;

TEST_F(MonetizationManagerTest, SwitchOffOrAdsRemovedShowNoInterstitial) {
    Start();
    Run(2.5);
    bw::Trace::ClearCaptured();
    manager->ShowInterstitial(false);
    EXPECT_TRUE(Ads().empty());
    gdata->RemoveAds = true;
    manager->ShowInterstitial(true);
    EXPECT_TRUE(Ads().empty());
}

TEST_F(MonetizationManagerTest, AdsRemovedKeepOnlyRewarded) {
    gdata->RemoveAds = true;
    Start();
    Run(2.5);
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(Count("load", Unit(t, "interstitial")), 0u);
        EXPECT_EQ(Count("load", Unit(t, "banner")), 0u);
        EXPECT_EQ(Count("load", Unit(t, "bigbanner")), 0u);
        EXPECT_EQ(Count("load", Unit(t, "rewarded")), 1u);
    }
    EXPECT_EQ(Count("load", kAppOpenUnit), 0u);
    EXPECT_EQ(Count("load", kUnityInt), 0u);
    EXPECT_EQ(Count("load", kUnityRew), 1u);

    manager->ShowBanner(true);
    manager->ShowBigBanner(true);
    EXPECT_TRUE(primaryads::PrimaryAds::Banners().empty());
    primaryads::PrimaryAds::NotifyAppState(primaryads::AppState::Background);
    primaryads::PrimaryAds::NotifyAppState(primaryads::AppState::Foreground);
    Run(0.1);
    EXPECT_EQ(Count("show", kAppOpenUnit), 0u);

    manager->ShowRewarded();
    auto shows = Ads("show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["unit"], Unit(0, "rewarded"));
}

TEST_F(MonetizationManagerTest, RewardedWaterfallAndItsSwitch) {
    Settings s = Fallbacks();
    s.RewardedVideo = false;
    Behaviour({{"rules", {NoFill("primary", "rewarded", Unit(0, "rewarded"))}}});
    Start(s);
    Run(2.5);
    bw::Trace::ClearCaptured();
    manager->ShowRewarded();
    EXPECT_TRUE(Ads().empty()) << "switched off: not even asked";

    manager->MData.RewardedVideo = true;
    manager->ShowRewarded();
    auto shows = Ads("show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["unit"], Unit(1, "rewarded"));
    EXPECT_EQ(Count("load", Unit(0, "rewarded")), 1u) << "the unready tier asked for a new ad";
    Run(4.0);
    EXPECT_EQ(Count("reward", Unit(1, "rewarded")), 1u);
    EXPECT_EQ(Count("closed", Unit(1, "rewarded")), 1u);
}

// ---------------------------------------------------------------- banners

// Each tier's banner loads at its own time, so the trace shows which tier took over.
TEST_F(MonetizationManagerTest, BannerFollowsTheBestLoadedTier) {
    Behaviour({{"rules",
                {{{"sdk", "primary"}, {"format", "init"}, {"latency", 0.1}},
                 {{"unit", Unit(3, "banner")}, {"latency", 2.0}},
                 {{"unit", Unit(1, "banner")}, {"latency", 3.0}},
                 {{"unit", Unit(0, "banner")}, {"latency", 4.0}},
                 {{"format", "banner"}, {"never_answers", true}}}}});
    Start();
    Run(0.2);
    ASSERT_TRUE(manager->AD.GoogleAdsInitialized);
    EXPECT_TRUE(VisibleBanners().empty()) << "views are created hidden";

    manager->ShowBanner(true);
    EXPECT_EQ(VisibleBanners(), std::vector<std::string>{Unit(0, "banner")})
        << "nothing loaded yet: the (empty) view of tier 0";
    Run(2.0);  // tier 3 loads
    EXPECT_EQ(VisibleBanners(), std::vector<std::string>{Unit(3, "banner")});
    Run(1.0);  // tier 1 loads
    EXPECT_EQ(VisibleBanners(), std::vector<std::string>{Unit(1, "banner")});
    manager->ShowBanner(false);
    EXPECT_TRUE(VisibleBanners().empty());
    Run(1.0);  // tier 0 loads while no banner is wanted
    EXPECT_TRUE(VisibleBanners().empty());
    manager->ShowBanner(true);
    EXPECT_EQ(VisibleBanners(), std::vector<std::string>{Unit(0, "banner")});
    EXPECT_TRUE(View(Unit(0, "banner")).hasAd);

    // The 20-second routine asks again; every view is made once for the run.
    Run(45.0);
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(Count("load", Unit(t, "banner")), 1u) << Unit(t, "banner");
}

TEST_F(MonetizationManagerTest, HideBannerHidesTheCurrentTierEvenAfterItFailed) {
    Behaviour({{"rules", {{{"format", "banner"}, {"never_answers", true}}}}});
    Start();
    Run(1.1);
    manager->BannerPriority(2);
    manager->ShowBanner(true);
    EXPECT_EQ(VisibleBanners(), std::vector<std::string>{Unit(2, "banner")});
    manager->OnBannerLoadFail(2);
    EXPECT_EQ(VisibleBanners(), std::vector<std::string>{Unit(2, "banner")})
        << "a failure hides nothing by itself";
    manager->HideBanner();
    EXPECT_TRUE(VisibleBanners().empty());
}

TEST_F(MonetizationManagerTest, BigBannerIsIndependentOfTheStandardOne) {
    Start();
    Run(2.5);
    manager->ShowBigBanner(true);
    manager->ShowBanner(true);
    EXPECT_EQ(VisibleBanners("bigbanner"), std::vector<std::string>{Unit(0, "bigbanner")});
    EXPECT_EQ(VisibleBanners("banner"), std::vector<std::string>{Unit(0, "banner")});
    manager->HideBigBanner();
    EXPECT_TRUE(VisibleBanners("bigbanner").empty());
    EXPECT_EQ(VisibleBanners("banner"), std::vector<std::string>{Unit(0, "banner")});
}

TEST_F(MonetizationManagerTest, BannerPositionsApplyToEveryTier) {
    Create();
    manager->BPos = 4;
    manager->BBPos = 3;
    Start();
    Run(1.1);
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(View(Unit(t, "banner")).anchor, primaryads::BannerAnchor::BottomCenter);
        EXPECT_EQ(View(Unit(t, "bigbanner")).anchor, primaryads::BannerAnchor::BottomRight);
        EXPECT_EQ(View(Unit(t, "banner")).size, (primaryads::BannerSize{320, 50}));
        EXPECT_EQ(View(Unit(t, "bigbanner")).size, (primaryads::BannerSize{300, 250}));
    }
}

// The standard and the big banner follow the same rules, each on its own state, views and
// position: one walk through show, hide, fallback and the 20-second routine, run for each.
struct BannerKindCase {
    const char* name;
    const char* format;  // the rig's unit suffix of this kind
    const char* other;   // the other kind, which must see none of it
    void (*show)(MonetizationManager&, bool);
    void (*hide)(MonetizationManager&);
    void (*loaded)(MonetizationManager&, int);
    void (*failed)(MonetizationManager&, int);
    int MonetizationManager::*position;
    int positionIndex;  // maps to bottom right for this kind
    primaryads::BannerAnchor AdmobMonetization::*anchor;
};

void PrintTo(const BannerKindCase& c, std::ostream* os) {
    *os << c.name;
}

using M = MonetizationManager;
const BannerKindCase kBannerKinds[] = {
    {"Standard", "banner", "bigbanner", [](M& m, bool on) { m.ShowBanner(on); },
     [](M& m) { m.HideBanner(); }, [](M& m, int i) { m.BannerPriority(i); },
     [](M& m, int i) { m.OnBannerLoadFail(i); }, &M::BPos, 5,
     &AdmobMonetization::BannerAdPositions},
    {"Big", "bigbanner", "banner", [](M& m, bool on) { m.ShowBigBanner(on); },
     [](M& m) { m.HideBigBanner(); }, [](M& m, int i) { m.BigBannerPriority(i); },
     [](M& m, int i) { m.OnBigBannerLoadFail(i); }, &M::BBPos, 3,
     &AdmobMonetization::BigBannerAdPositions},
};

class BannerKinds : public AdsTestRig, public ::testing::WithParamInterface<BannerKindCase> {
protected:
    // "op unit" of every banner event of one kind, in trace order.
    static std::vector<std::string> Events(const char* format) {
        std::vector<std::string> out;
        const std::string suffix = std::string("/") + format;
        for (auto& e : Ads()) {
            std::string unit = e["unit"].get<std::string>();
            if (unit.ends_with(suffix)) out.push_back(e["op"].get<std::string>() + " " + unit);
        }
        return out;
    }
    static std::vector<std::string> Expect(const char* format,
                                           std::initializer_list<std::pair<const char*, int>> ops) {
        std::vector<std::string> out;
        for (auto& [op, tier] : ops)
            out.push_back(std::string(op) + " " + Unit(tier, format));
        return out;
    }
    static std::vector<std::string> ViewsMade(const char* format) {
        std::vector<std::string> out;
        for (int t = 0; t < 6; ++t)
            for (const char* op : {"load", "hide"})
                out.push_back(std::string(op) + " " + Unit(t, format));
        return out;
    }
    std::vector<primaryads::BannerAnchor> Anchors() const {
        std::vector<primaryads::BannerAnchor> out;
        for (auto* t :
             {manager->UltraHigh.get(), manager->SuperHigh.get(), manager->SimpleHigh.get(),
              manager->SuperMed.get(), manager->SimpleMed.get(), manager->SimpleLow.get()})
            out.push_back(t->*GetParam().anchor);
        return out;
    }
};

TEST_P(BannerKinds, ShowHideFallbackAndTheRoutine) {
    const BannerKindCase& k = GetParam();
    Behaviour({{"rules",
                {{{"sdk", "primary"}, {"format", "init"}, {"latency", 0.1}},
                 {{"unit", Unit(3, k.format)}, {"latency", 2.0}},
                 {{"unit", Unit(1, k.format)}, {"latency", 3.0}, {"fill", 0}},
                 {{"unit", Unit(0, k.format)}, {"latency", 4.0}},
                 {{"format", "banner"}, {"never_answers", true}}}}});
    Start();
    k.show(*manager, true);  // before the SDK is ready: not remembered
    Run(0.2);
    ASSERT_TRUE(manager->AD.GoogleAdsInitialized);
    ASSERT_EQ(Events(k.format), ViewsMade(k.format)) << "every view made hidden, best first";
    EXPECT_EQ(Events(k.other), ViewsMade(k.other));
    bw::Trace::ClearCaptured();

    Run(2.0);  // tier 3 loads while no banner is wanted
    k.show(*manager, true);
    Run(1.0);  // tier 1 fails: nothing changes
    Run(1.0);  // tier 0 loads and takes over
    k.failed(*manager, 0);
    k.hide(*manager);       // hides the current tier although it failed
    k.loaded(*manager, 2);  // the best loaded tier is now 2; not wanted, so not shown
    k.show(*manager, true);
    gdata->RemoveAds = true;
    k.show(*manager, false);  // ads removed: not even hidden
    k.show(*manager, true);
    gdata->RemoveAds = false;
    k.show(*manager, false);
    const auto walk = Expect(k.format, {{"loaded", 3},
                                        {"hide", 0},
                                        {"show", 3},
                                        {"failed", 1},
                                        {"loaded", 0},
                                        {"hide", 3},
                                        {"show", 0},
                                        {"hide", 0},
                                        {"hide", 0},
                                        {"show", 2},
                                        {"hide", 2}});
    EXPECT_EQ(Events(k.format), walk);
    EXPECT_TRUE(Events(k.other).empty());

    // The routine passes the position on every 20 s (its first step ran at about 0.1 s) and ends
    // for good once ads are removed; the views themselves are never made again.
    using primaryads::BannerAnchor;
    const std::vector<BannerAnchor> topLeft(6, BannerAnchor::TopLeft);
    const std::vector<BannerAnchor> bottomRight(6, BannerAnchor::BottomRight);
    manager->*k.position = k.positionIndex;
    Run(15.0);  // 19.2 s
    EXPECT_EQ(Anchors(), topLeft);
    Run(2.0);  // 21.2 s
    EXPECT_EQ(Anchors(), bottomRight);
    gdata->RemoveAds = true;
    manager->*k.position = 0;
    Run(20.0);  // 41.2 s
    gdata->RemoveAds = false;
    Run(40.0);
    EXPECT_EQ(Anchors(), bottomRight);
    EXPECT_EQ(Events(k.format), walk) << "no view made again";
    EXPECT_TRUE(Events(k.other).empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, BannerKinds, ::testing::ValuesIn(kBannerKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonetizationManagerTest, TestModeUsesThePublishedTestUnits) {
    Settings s = Fallbacks();
    s.isTesting = true;
    Start(s);
    Run(1.1);
    EXPECT_EQ(Count("load", manager->ITID), 6u);
    EXPECT_EQ(Count("load", manager->RTID), 6u);
    EXPECT_EQ(Count("load", manager->BTID), 12u) << "banner and big banner share one test unit";
    EXPECT_EQ(Count("load", manager->AppOpenTestID), 1u);
    EXPECT_EQ(Count("load", Unit(0, "interstitial")), 0u);
    auto init = Ads("init", "rig-game");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0]["test"], true);
}

// ---------------------------------------------------------------- app-open

TEST_F(MonetizationManagerTest, ForegroundShowsAFreshAppOpenAdOnly) {
    AdClock::Set(std::chrono::system_clock::time_point{} + std::chrono::hours(1000));
    Start();
    Run(2.5);
    ASSERT_EQ(Count("loaded", kAppOpenUnit), 1u);
    EXPECT_EQ(Count("show", kAppOpenUnit), 0u) << "none at the first start";

    primaryads::PrimaryAds::NotifyAppState(primaryads::AppState::Background);
    Run(0.1);
    EXPECT_EQ(Count("show", kAppOpenUnit), 0u);

    manager->MData.AppOpen = false;
    primaryads::PrimaryAds::NotifyAppState(primaryads::AppState::Foreground);
    Run(0.1);
    EXPECT_EQ(Count("show", kAppOpenUnit), 0u) << "switched off";

    manager->MData.AppOpen = true;
    AdClock::Advance(std::chrono::hours(4));
    primaryads::PrimaryAds::NotifyAppState(primaryads::AppState::Foreground);
    Run(0.1);
    EXPECT_EQ(Count("show", kAppOpenUnit), 0u) << "four hours old";
    EXPECT_EQ(Count("load", kAppOpenUnit), 1u) << "expiry alone loads nothing";
}

// ---------------------------------------------------------------- before start-up

TEST_F(MonetizationManagerTest, EveryRequestIsHarmlessBeforeTheSettingsArrive) {
    Create();
    EXPECT_FALSE(manager->unity);
    manager->ShowInterstitial(true);
    manager->ShowRewarded();
    manager->ShowBanner(true);
    manager->ShowBanner(false);
    manager->HideBanner();
    manager->ShowBigBanner(true);
    manager->HideBigBanner();
    manager->BannerPriority(3);
    manager->OnBannerLoadFail(3);
    manager->BigBannerPriority(1);
    manager->OnBigBannerLoadFail(1);
    manager->OnUnityAdsInitialized();
    Run(1.0);
    EXPECT_TRUE(Ads().empty());
    EXPECT_FALSE(bw::Log::Contains("dereferenced a missing or destroyed object", true));
}

TEST_F(MonetizationManagerTest, StartsOnceAndASecondManagerRemovesItself) {
    Start();
    auto* first = manager->UltraHigh.get();
    manager->OnInitialization();
    EXPECT_EQ(manager->UltraHigh.get(), first);
    EXPECT_EQ(Ads("init").size(), 2u) << "each SDK started once";

    auto* other = engine.CreateObject("Other");
    other->AddComponent<MonetizationManager>();
    engine.Frame(0.02);
    EXPECT_EQ(MonetizationManager::instance.get(), manager);
    EXPECT_EQ(engine.Find("/Other"), nullptr);
}

}  // namespace
