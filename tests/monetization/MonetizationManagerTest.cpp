/*
 * Drives MonetizationManager through the rig: a test scripts the networks' answers, starts the
 * manager, lets simulated frames pass and reads loads, shows and hides back from the trace.
 * Behaviour has to come before Start, because the first loads go out during start-up, and the
 * trace is cleared wherever only the effects of a later request count. Both full-screen formats
 * share one parameterised waterfall test and both banner kinds share another, which holds each
 * pair to the same rules. Run moves engine time on in steps of 0.05 s, while the age of an
 * app-open ad follows AdClock, which the test moves by itself.
 */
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

// Without a unit the rule covers the whole format of that network; with one it silences a single
// tier and leaves the others to fill.
json NoFill(const std::string& sdk, const std::string& format, const std::string& unit = "") {
    json r = {{"sdk", sdk}, {"format", format}, {"fill", 0}};
    if (!unit.empty()) r["unit"] = unit;
    return r;
}

// ---------------------------------------------------------------- interstitial and rewarded
// waterfalls

// Both full-screen formats walk the same waterfall, each over its own seven priorities.
struct FullScreenFormat {
    const char* name;          // as the trace and the unit names say it
    const std::string* unity;  // the secondary network's placement
    int Settings::*priorities[7];
    void (*request)(MonetizationCorvane::MonetizationManager&);
};

// Pointers to members let one test body write PI1 to PI7 or PR1 to PR7. The requests differ in
// their switch: ShowInterstitial takes it as an argument, hence the true, while ShowRewarded reads
// its own from MData.
const FullScreenFormat kFullScreenFormats[] = {
    {"interstitial",
     &kUnityInt,
     {&Settings::PI1, &Settings::PI2, &Settings::PI3, &Settings::PI4, &Settings::PI5,
      &Settings::PI6, &Settings::PI7},
     [](MonetizationCorvane::MonetizationManager& m) { m.ShowInterstitial(true); }},
    {"rewarded",
     &kUnityRew,
     {&Settings::PR1, &Settings::PR2, &Settings::PR3, &Settings::PR4, &Settings::PR5,
      &Settings::PR6, &Settings::PR7},
     [](MonetizationCorvane::MonetizationManager& m) { m.ShowRewarded(); }},
};

constexpr int kSecondary = 6;  // in `shown`: the secondary network's placement
constexpr int kNone = -1;      // in `shown`: nothing shown

struct WaterfallCase {
    const char* name;
    std::vector<json> rules;            // the networks' behaviour; "FORMAT" stands for the format
    std::map<int, int> priorities;      // changes to the fallback order: place 0-6 -> priority
    int shown;                          // the tier shown (0-5), kSecondary or kNone
    std::map<int, size_t> newLoads;     // loads started by the request, per tier
    std::vector<int> noFillTiers = {};  // primary tiers with nothing to show
};

std::vector<WaterfallCase> WaterfallCases() {
    std::map<int, size_t> eachTierOnce;
    for (int t = 0; t < 6; ++t)
        eachTierOnce[t] = 1;
    const json noPrimary = {{"sdk", "primary"}, {"format", "FORMAT"}, {"fill", 0}};
    const json noSecondary = {{"sdk", "secondary"}, {"format", "FORMAT"}, {"fill", 0}};
    // Priority 0 is the secondary network and 1 to 6 are tiers 0 to 5; the fallback order is 1 to
    // 6, then 0. With {0, 0} the secondary network comes first, and if it is not ready, place 1
    // still holds 2, so tier 1 is shown. Priority 3 in all seven places asks the unready tier 2
    // seven times, hence seven loads and no ad. 9 matches no source and is passed over: with 9 in
    // places 0 to 5, the 4 in place 6 shows tier 3.
    return {
        {"DefaultOrderShowsUltraHigh", {}, {}, 0, {}},
        {"UnreadyTiersAreAskedAndReload", {}, {}, 2, {{0, 1}, {1, 1}}, {0, 1}},
        {"SecondaryOnlyWhenAllSixTiersAreUnready", {noPrimary}, {}, kSecondary, eachTierOnce},
        {"NothingReadyShowsNothing", {noPrimary, noSecondary}, {}, kNone, eachTierOnce},
        {"SecondaryFirstSkippedWhileItsSdkIsNotReady",
         {{{"sdk", "secondary"}, {"format", "init"}, {"fill", 0}}},
         {{0, 0}},
         1,
         {}},
        {"SecondaryFirstWhenConfigured", {}, {{0, 0}}, kSecondary, {}},
        {"SamePriorityAskedSevenTimes",
         {},
         {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}},
         kNone,
         {{2, 7}},
         {2}},
        {"TheLastPlaceIsTriedToo",
         {},
         {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 4}},
         3,
         {}},
        {"PriorityNineNamesNoSource", {}, {{0, 9}}, 1, {}},
    };
}

// GoogleTest finds these overloads by argument type when it prints a parameter; without them it
// would dump the bytes of the struct.
void PrintTo(const WaterfallCase& c, std::ostream* os) {
    *os << c.name;
}
void PrintTo(const FullScreenFormat& f, std::ostream* os) {
    *os << f.name;
}

// Only the placeholder is replaced. A rule with a real format, such as the secondary network's
// "init", passes through unchanged for both formats.
json ForFormat(json rule, const char* format) {
    if (rule.value("format", "") == "FORMAT") rule["format"] = format;
    return rule;
}

class Waterfall
    : public AdsTestRig,
      public ::testing::WithParamInterface<std::tuple<FullScreenFormat, WaterfallCase>> {};

TEST_P(Waterfall, ShowsTheFirstReadySource) {
    const auto& [f, c] = GetParam();
    json rules = json::array();
    for (const json& r : c.rules)
        rules.push_back(ForFormat(r, f.name));
    for (int t : c.noFillTiers)
        rules.push_back(
            {{"sdk", "primary"}, {"format", f.name}, {"unit", Unit(t, f.name)}, {"fill", 0}});
    Behaviour({{"rules", rules}});
    Settings s = Fallbacks();
    for (auto [place, priority] : c.priorities)
        s.*f.priorities[place] = priority;
    Start(s);
    Run(2.5);  // both SDKs started and every first load answered
    ASSERT_TRUE(manager->AD.GoogleAdsInitialized);

    // The loads of start-up are in the trace by now and would otherwise be counted as loads
    // started by the request.
    bw::Trace::ClearCaptured();
    f.request(*manager);

    auto shows = Ads("show");
    if (c.shown == kNone) {
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(shows.empty()) << shows.front().dump();
    } else {
        ASSERT_EQ(shows.size(), 1u) << "one ad per request";
        EXPECT_EQ(shows[0]["unit"], c.shown == kSecondary ? *f.unity : Unit(c.shown, f.name));
    }
    // Whole maps are compared, so a load that no row announced fails the test too, whichever unit
    // or network it belongs to. The tier that is shown must not start a new load at that moment
    // either.
    std::map<std::string, size_t> loads, want;
    for (auto& e : Ads("load"))
        ++loads[e["unit"].get<std::string>()];
    for (auto [tier, n] : c.newLoads)
        want[Unit(tier, f.name)] = n;
    EXPECT_EQ(loads, want);
}

// Two formats times nine cases give 18 tests, named like "rewarded_TheLastPlaceIsTriedToo".
// GoogleTest wants unique names made of letters, digits and underscores, which a new row's name
// has to respect.
INSTANTIATE_TEST_SUITE_P(Cases, Waterfall,
                         ::testing::Combine(::testing::ValuesIn(kFullScreenFormats),
                                            ::testing::ValuesIn(WaterfallCases())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

using MonetizationManagerTest = AdsTestRig;

TEST_F(MonetizationManagerTest, SwitchOffOrAdsRemovedShowNoInterstitial) {
    Start();
    Run(2.5);
    bw::Trace::ClearCaptured();
    // Every ad is loaded by now, so the argument alone holds the interstitial back here, and
    // RemoveAds alone does so further down.
    manager->ShowInterstitial(false);
    EXPECT_TRUE(Ads().empty());
    gdata->RemoveAds = true;
    manager->ShowInterstitial(true);
    EXPECT_TRUE(Ads().empty());
}

TEST_F(MonetizationManagerTest, AdsRemovedKeepOnlyRewarded) {
    // Set before Start, because the loads of start-up are checked too: with ads removed, only the
    // rewarded units of both networks may be requested.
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
    // A return from the background is the occasion for an app-open ad, so this pair of states
    // would bring one up if ads were not removed.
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

    // The switch is read at each request, so changing the live settings takes effect without
    // another start.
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
    // A unit's own rule has to stand before the general one for "banner", which would otherwise
    // keep that tier silent too. Loads start once the SDK is up at about 0.1 s, so tiers 3, 1 and
    // 0 answer at about 2.1, 3.1 and 4.1 s; the runs below stop at 0.2, 2.2, 3.2 and 4.2 s, just
    // after each step. Tiers 2, 4 and 5 stay without an answer.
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
    // Hiding withdraws the wish for a banner but not the record of what is loaded: tier 0 arrives
    // unseen, and the next ShowBanner goes straight to it.
    manager->ShowBanner(false);
    EXPECT_TRUE(VisibleBanners().empty());
    Run(1.0);  // tier 0 loads while no banner is wanted
    EXPECT_TRUE(VisibleBanners().empty());
    manager->ShowBanner(true);
    EXPECT_EQ(VisibleBanners(), std::vector<std::string>{Unit(0, "banner")});
    EXPECT_TRUE(View(Unit(0, "banner")).hasAd);

    // The 20-second routine asks again; every view is made once for the run.
    Run(45.0);
    // 45 s take in at least two rounds of the routine. The trace was not cleared in this test, so
    // one load per tier is the total since start-up.
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(Count("load", Unit(t, "banner")), 1u) << Unit(t, "banner");
}

TEST_F(MonetizationManagerTest, HideBannerHidesTheCurrentTierEvenAfterItFailed) {
    Behaviour({{"rules", {{{"format", "banner"}, {"never_answers", true}}}}});
    Start();
    Run(1.1);
    // Called directly, this reports tier 2 as loaded although the network is scripted never to
    // answer. Tier 2 thereby becomes the current one, and it must stay so after the failure, or
    // HideBanner would hide another view and leave this one on screen.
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
    // Start would create the manager and initialize it in one go; creating it first leaves room to
    // set the positions before the views are made from them.
    Create();
    manager->BPos = 4;
    manager->BBPos = 3;
    Start();
    Run(1.1);
    for (int t = 0; t < 6; ++t) {
        // The two kinds number their positions differently: bottom right is 3 for the big banner
        // but 5 for the standard one, as the kBannerKinds table has it.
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
        // The slash belongs to the suffix: without it "banner" would also match units that end in
        // "bigbanner", and the two kinds could not be told apart.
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
        // Each tier gives two entries, its load and then its hide, so the full list runs from
        // "load" and "hide" of tier 0 to those of tier 5, twelve in all.
        for (int t = 0; t < 6; ++t)
            for (const char* op : {"load", "hide"})
                out.push_back(std::string(op) + " " + Unit(t, format));
        return out;
    }
    // Reads the position held by the six tier objects, best tier first, and not that of the views
    // on screen. This is where the routine's work can be seen, as it makes no new view.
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
    // Had this early request been remembered, a "show" would turn up among the events compared
    // below, which hold nothing but the loads and hides of creation.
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
    // Tier 3 loads unseen; the first show moves from tier 0 to it, giving hide 0 and show 3. The
    // failure of tier 1 changes nothing, and loading tier 0 gives hide 3 and show 0. The explicit
    // hide gives the first hide 0; the move to tier 2 hides 0 once more and shows 2. Neither the
    // direct call of `failed` nor the two requests under RemoveAds leave an entry, so the last
    // hide 2 comes from the final request.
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
    // 4.2 s have passed by now and the routine's second step is due at about 20.1 s. The new
    // position must therefore still be unused at 19.2 s and have reached all six tiers at 21.2 s.
    manager->*k.position = k.positionIndex;
    Run(15.0);  // 19.2 s
    EXPECT_EQ(Anchors(), topLeft);
    Run(2.0);  // 21.2 s
    EXPECT_EQ(Anchors(), bottomRight);
    // The step due at about 40.1 s finds ads removed and ends the routine. Allowing ads again at
    // 41.2 s does not revive it, so the position set here is not passed on in the 40 s that
    // follow.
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
    // All six tiers fall back on the same test unit of a format, so the loads add up under one
    // name: 6 for each full-screen format, and 6 + 6 = 12 for the two banner kinds.
    EXPECT_EQ(Count("load", manager->ITID), 6u);
    EXPECT_EQ(Count("load", manager->RTID), 6u);
    EXPECT_EQ(Count("load", manager->BTID), 12u) << "banner and big banner share one test unit";
    EXPECT_EQ(Count("load", manager->AppOpenTestID), 1u);
    EXPECT_EQ(Count("load", Unit(0, "interstitial")), 0u);
    // The secondary network's start is traced under its game id, the rig's UnityId, and test mode
    // has to be handed to it there.
    auto init = Ads("init", "rig-game");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0]["test"], true);
}

// ---------------------------------------------------------------- app-open

TEST_F(MonetizationManagerTest, ForegroundShowsAFreshAppOpenAdOnly) {
    // A fixed clock puts the ad's age in the test's hands; it has to be set before Start, so that
    // the load is stamped with it. The rig goes back to the system clock in TearDown.
    AdClock::Set(std::chrono::system_clock::time_point{} + std::chrono::hours(1000));
    Start();
    Run(2.5);
    ASSERT_EQ(Count("loaded", kAppOpenUnit), 1u);
    EXPECT_EQ(Count("show", kAppOpenUnit), 0u) << "none at the first start";

    primaryads::PrimaryAds::NotifyAppState(primaryads::AppState::Background);
    Run(0.1);
    EXPECT_EQ(Count("show", kAppOpenUnit), 0u);

    // The ad is loaded and still fresh at this point, so the switch alone is what keeps it off the
    // screen.
    manager->MData.AppOpen = false;
    primaryads::PrimaryAds::NotifyAppState(primaryads::AppState::Foreground);
    Run(0.1);
    EXPECT_EQ(Count("show", kAppOpenUnit), 0u) << "switched off";

    manager->MData.AppOpen = true;
    // Moving the clock by four hours is already enough to make the ad too old. The switch is on
    // again, which leaves age as the only reason for not showing it.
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
    // These calls normally report an answer from a network. Here they arrive before
    // OnInitialization has made the tier objects, and must neither touch those nor start an ad
    // call.
    manager->BannerPriority(3);
    manager->OnBannerLoadFail(3);
    manager->BigBannerPriority(1);
    manager->OnBigBannerLoadFail(1);
    manager->OnUnityAdsInitialized();
    Run(1.0);
    EXPECT_TRUE(Ads().empty());
    // Looks for the engine's message about using a missing object, so an access that does not
    // crash would still be noticed.
    EXPECT_FALSE(bw::Log::Contains("dereferenced a missing or destroyed object", true));
}

TEST_F(MonetizationManagerTest, StartsOnceAndASecondManagerRemovesItself) {
    Start();
    auto* first = manager->UltraHigh.get();
    // A repeated hand-over must not build the tiers again: the same object is still in place, and
    // the trace holds one start for each of the two networks.
    manager->OnInitialization();
    EXPECT_EQ(manager->UltraHigh.get(), first);
    EXPECT_EQ(Ads("init").size(), 2u) << "each SDK started once";

    auto* other = engine.CreateObject("Other");
    // The newcomer removes its whole object, not just the component, and the shared instance stays
    // with the first manager, which callers reach through it.
    other->AddComponent<MonetizationManager>();
    engine.Frame(0.02);
    EXPECT_EQ(MonetizationManager::instance.get(), manager);
    EXPECT_EQ(engine.Find("/Other"), nullptr);
}

}  // namespace
