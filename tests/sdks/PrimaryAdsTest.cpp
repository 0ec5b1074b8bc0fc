/*
 * Drives the primary ads SDK through its public classes and checks which events come back, when
 * and in what order. A test typically chooses a behaviour with UseAds, subscribes handlers, calls
 * Load or Show, and then moves game time on with Run or engine.Frame, because answers are
 * delivered from the main loop and not inside the call. The ads of a test share one
 * PrimaryAdsService, with its pending count, its limits and the single place on screen. Destroying
 * an ad object silences its handlers, even while the service still has that ad on screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sdks/ads_primary/AppOpenAd.h"
#include "sdks/ads_primary/BannerAd.h"
#include "sdks/ads_primary/InterstitialAd.h"
#include "sdks/ads_primary/PrimaryAds.h"
#include "sdks/ads_primary/PrimaryAdsService.h"
#include "sdks/ads_primary/PublishedTestUnits.h"
#include "sdks/ads_primary/RewardedAd.h"
#include "tests/sdks/SdkFixture.h"

using namespace primaryads;
using Units = PublishedTestUnits;

namespace {

struct PrimaryAdsSdkTest : SdkFixture {};

using Events = std::vector<std::string>;

// Every event of a full-screen ad, in order.
template <class Ad>
void Record(Ad& ad, Events& log) {
    // The requires checks drop a block at compile time when the ad type lacks that event, so one
    // template serves ad types with different sets of events. The handlers keep a reference to the
    // log, which therefore has to exist for as long as the ad can still raise events.
    if constexpr (requires { ad.loaded(); }) {
        ad.loaded().Subscribe([&log] { log.push_back("loaded"); });
        ad.loadFailed().Subscribe(
            [&log](const AdFailure& f) { log.push_back("load failed: " + f.message); });
    }
    if constexpr (requires { ad.rewardEarned(); })
        ad.rewardEarned().Subscribe([&log](const RewardItem& r) {
            log.push_back("reward " + r.type + " " + std::to_string(r.amount));
        });
    ad.shown().Subscribe([&log] { log.push_back("shown"); });
    ad.showFailed().Subscribe(
        [&log](const AdFailure& f) { log.push_back("show failed: " + f.message); });
    ad.closed().Subscribe([&log] { log.push_back("closed"); });
}

}  // namespace

TEST_F(PrimaryAdsSdkTest, LoadAnswersAfterOneSecondOfUnscaledGameTime) {
    // With a time scale of zero, scaled time would stand still and the load would never be
    // answered.
    engine.setTimeScale(0.0f);  // a paused game still gets its ads
    InterstitialAd ad("live/interstitial");
    Events log;
    Record(ad, log);
    ad.Load();
    // The default latency is one second: nothing may arrive at 0.9, and the next 0.1 completes it.
    Run(0.9);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(ad.IsReady());
    Run(0.1);
    EXPECT_EQ(log, Events{"loaded"});
    EXPECT_TRUE(ad.IsReady());
    EXPECT_EQ(AdTrace("primary"),
              (std::vector<std::string>{"interstitial load live/interstitial",
                                        "interstitial loaded live/interstitial"}));
}

TEST_F(PrimaryAdsSdkTest, TestUnitsFillTheirOwnFormatWhateverTheDefaults) {
    // With a default fill of 0 a live unit gets the configured error, so a "loaded" below can only
    // come from the unit being a published test unit of the right format.
    UseAds(R"({"defaults": {"fill": 0, "error": "nothing to show"}})");
    struct Case {
        AdFormat format;
        std::string unit;
        std::string expected;
    };
    // An empty unit, or a test unit belonging to another format, is refused as an invalid request
    // with its own message, not with the error configured for an unfilled load.
    const std::vector<Case> cases = {
        {AdFormat::Interstitial, std::string(Units::kInterstitial), "loaded"},
        {AdFormat::Rewarded, std::string(Units::kRewarded), "loaded"},
        {AdFormat::Banner, std::string(Units::kBanner), "loaded"},
        {AdFormat::AppOpen, std::string(Units::kAppOpen), "loaded"},
        {AdFormat::Interstitial, "live/int", "load failed: nothing to show"},
        {AdFormat::Interstitial, "", "load failed: invalid request: empty ad unit"},
        {AdFormat::Banner, "", "load failed: invalid request: empty ad unit"},
        {AdFormat::AppOpen, "", "load failed: invalid request: empty ad unit"},
        {AdFormat::Interstitial, std::string(Units::kRewarded),
         "load failed: invalid request: test ad unit of another format than interstitial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FormatName(c.format)) + " '" + c.unit + "'");
        Events log;
        // The ads are held outside the switch so that they outlive it. An ad destroyed before Run
        // would take its pending answer with it and leave the log empty.
        std::unique_ptr<InterstitialAd> interstitial;
        std::unique_ptr<RewardedAd> rewarded;
        std::unique_ptr<BannerAd> banner;
        CallbackHandle appOpen;
        switch (c.format) {
            case AdFormat::Interstitial:
                interstitial = std::make_unique<InterstitialAd>(c.unit);
                Record(*interstitial, log);
                interstitial->Load();
                break;
            case AdFormat::Rewarded:
                rewarded = std::make_unique<RewardedAd>(c.unit);
                Record(*rewarded, log);
                rewarded->Load();
                break;
            case AdFormat::Banner:
                banner = std::make_unique<BannerAd>(c.unit, BannerSize::Standard(),
                                                    BannerAnchor::BottomCenter);
                banner->loaded().Subscribe([&log] { log.push_back("loaded"); });
                banner->loadFailed().Subscribe(
                    [&log](const AdFailure& f) { log.push_back("load failed: " + f.message); });
                banner->Load();
                break;
            case AdFormat::AppOpen:
                appOpen = AppOpenAd::Load(
                    c.unit, 0, {}, [&log](std::shared_ptr<AppOpenAd> ad, const AdFailure& f) {
                        log.push_back(ad ? "loaded" : "load failed: " + f.message);
                    });
                break;
        }
        Run(1.0);
        EXPECT_EQ(log, Events{c.expected});
    }
}

TEST_F(PrimaryAdsSdkTest, RulesMakeLoadsFailOrNeverAnswer) {
    // The first rule names no unit, so it also covers the test unit used below: a matching rule
    // beats the guaranteed fill of test units. The third names only a unit and applies to any SDK
    // and format.
    UseAds(R"({"rules": [
        {"sdk": "primary", "format": "interstitial", "fill": 0, "error": "network down"},
        {"format": "rewarded", "never_answers": true},
        {"unit": "slow/banner", "latency": 30}
    ]})");
    InterstitialAd interstitial(std::string(Units::kInterstitial));
    RewardedAd rewarded("live/rew");
    BannerAd slow("slow/banner", BannerSize::Standard(), BannerAnchor::TopCenter);
    BannerAd quick("live/banner", BannerSize::Standard(), BannerAnchor::TopCenter);
    Events iLog, rLog, slowLog, quickLog;
    Record(interstitial, iLog);
    Record(rewarded, rLog);
    slow.loaded().Subscribe([&] { slowLog.push_back("loaded"); });
    quick.loaded().Subscribe([&] { quickLog.push_back("loaded"); });
    interstitial.Load();
    rewarded.Load();
    slow.Load();
    quick.Load();
    Run(1.0);
    EXPECT_EQ(iLog, Events{"load failed: network down"});
    EXPECT_EQ(quickLog, Events{"loaded"});
    EXPECT_TRUE(slowLog.empty());
    // One second has already passed, so this reaches the 30 seconds of latency set for the slow
    // banner.
    Run(29.0);
    EXPECT_EQ(slowLog, Events{"loaded"});
    Run(600.0);
    EXPECT_TRUE(rLog.empty()) << "a load that never answers raises nothing";
    EXPECT_EQ(engine.Service<PrimaryAdsService>().pending(), 0u) << "and is not kept";
}

TEST_F(PrimaryAdsSdkTest, FillProbabilityIsDeterministicForASeed) {
    // Loads 200 ads under the given behaviour and returns one character per ad: '1' for filled,
    // '0' for failed and '?' if no answer came. Calling UseAds again restarts the draws, which is
    // why the same JSON gives the same pattern although the second run happens later in the same
    // engine.
    auto pattern = [this](const char* ads) {
        UseAds(ads);
        std::vector<std::unique_ptr<InterstitialAd>> list;
        // The string has its full length from the start because the handlers write by index, in
        // whatever order the answers arrive.
        std::string out(200, '?');
        for (size_t i = 0; i < out.size(); ++i) {
            list.push_back(std::make_unique<InterstitialAd>("live/int"));
            list.back()->loaded().Subscribe([&out, i] { out[i] = '1'; });
            list.back()->loadFailed().Subscribe([&out, i](const AdFailure&) { out[i] = '0'; });
            list.back()->Load();
        }
        Run(1.0);
        return out;
    };
    std::string a = pattern(R"({"rules": [{"fill": 0.5, "seed": 7}]})");
    std::string b = pattern(R"({"rules": [{"fill": 0.5, "seed": 7}]})");
    std::string c = pattern(R"({"rules": [{"fill": 0.5, "seed": 8}]})");
    EXPECT_EQ(a.find('?'), std::string::npos);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // At a fill of 0.5 about 100 of 200 are expected, with a standard deviation of about 7, so 60
    // to 140 is a wide band. The seed is fixed, so the count does not change from run to run.
    auto filled = std::count(a.begin(), a.end(), '1');
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

TEST_F(PrimaryAdsSdkTest, ShownAdClosesAfterItsTimeAndARewardedAdRewardsFirst) {
    UseAds(R"({"rules": [{"format": "rewarded", "close_after": 2, "reward_type": "coins",
                          "reward_amount": 5}]})");
    RewardedAd ad(std::string(Units::kRewarded));
    Events log;
    Record(ad, log);
    ad.Load();
    Run(1.0);
    ad.Show();
    EXPECT_EQ(log, Events{"loaded"}) << "shown arrives on the main loop, not inside Show";
    engine.Frame(0.1);
    EXPECT_EQ(log, (Events{"loaded", "shown"}));
    auto on = PrimaryAds::ShowingAd();
    ASSERT_TRUE(on.has_value());
    EXPECT_EQ(on->format, AdFormat::Rewarded);
    EXPECT_TRUE(on->test);
    // The frame that raises shown already counts towards the time on screen: 2 - 0.1 = 1.9.
    EXPECT_NEAR(on->remaining, 1.9, 1e-6);
    // This brings the time on screen to 1.9 of 2 seconds, so nothing new may be logged. The next
    // 0.1 completes it, and the reward has to come before closed.
    Run(1.8);
    EXPECT_EQ(log.size(), 2u);
    Run(0.1);
    EXPECT_EQ(log, (Events{"loaded", "shown", "reward coins 5", "closed"}));
    EXPECT_FALSE(PrimaryAds::ShowingAd().has_value());
    EXPECT_FALSE(ad.IsReady());

    // A loaded ad can be shown once. After it has closed, another Show is answered with a failure
    // on the next frame and does not bring the ad back.
    ad.Show();
    engine.Frame(0.1);
    EXPECT_EQ(log.back(), "show failed: ad already shown");
}

TEST_F(PrimaryAdsSdkTest, InAWindowTheAdStaysUntilClosedAndAnEarlyCloseEarnsNothing) {
    // Without auto close the time on screen no longer ends the ad; it only decides whether closing
    // it earns the reward.
    sdksim::AdsBehaviour::SetAutoClose(false);
    // One watch time lies below the 3.0 used in the check further down and one well above it, so
    // the loop covers both an unearned and an earned reward.
    for (double watch : {1.0, 10.0}) {
        SCOPED_TRACE(watch);
        RewardedAd ad("live/rew");
        Events log;
        Record(ad, log);
        ad.Load();
        Run(1.0);
        ad.Show();
        Run(watch);
        ASSERT_TRUE(PrimaryAds::ShowingAd().has_value()) << "nothing closes it but the player";
        // The ad leaves the screen inside this call, so a second call finds nothing to close. Its
        // events still wait for the next frame.
        EXPECT_TRUE(PrimaryAds::CloseShowingAd());
        EXPECT_FALSE(PrimaryAds::CloseShowingAd());
        engine.Frame(0.1);
        if (watch < 3.0)
            EXPECT_EQ(log, (Events{"loaded", "shown", "closed"}));
        else
            EXPECT_EQ(log, (Events{"loaded", "shown", "reward reward 1", "closed"}));
    }
}

TEST_F(PrimaryAdsSdkTest, ShowFailsBeforeLoadWhileAnotherAdIsUpAndByRule) {
    InterstitialAd early("live/a"), first("live/b"), second("live/c");
    Events earlyLog, firstLog, secondLog;
    Record(early, earlyLog);
    Record(first, firstLog);
    Record(second, secondLog);
    // Nothing has been loaded for this ad, so the show is refused, and the refusal too is seen
    // only once the main loop has run.
    early.Show();
    first.Load();
    second.Load();
    Run(1.0);
    EXPECT_EQ(earlyLog, Events{"show failed: ad not ready"});
    // Both ads are ready and asked for in the same frame. The first call takes the screen and the
    // second is refused.
    first.Show();
    second.Show();
    engine.Frame(0.1);
    EXPECT_EQ(firstLog, (Events{"loaded", "shown"}));
    EXPECT_EQ(secondLog, (Events{"loaded", "show failed: another ad is on screen"}));
    EXPECT_TRUE(second.IsReady()) << "a refused show leaves the ad for later";

    UseAds(R"({"rules": [{"format": "app_open", "show_error": "cannot present"}]})");
    std::shared_ptr<AppOpenAd> appOpen;
    auto handle = AppOpenAd::Load(
        std::string(Units::kAppOpen), 1, {},
        [&](std::shared_ptr<AppOpenAd> ad, const AdFailure&) { appOpen = std::move(ad); });
    // Four seconds cover the load of the app-open ad and also let the ad shown above run out. The
    // screen is then free, so the refusal below comes from the show_error rule.
    Run(4.0);
    ASSERT_TRUE(appOpen);
    // The orientation given to Load is carried over to the ad it delivers.
    EXPECT_EQ(appOpen->orientation(), 1);
    Events appLog;
    Record(*appOpen, appLog);
    appOpen->Show();
    engine.Frame(0.1);
    EXPECT_EQ(appLog, Events{"show failed: cannot present"});
}

TEST_F(PrimaryAdsSdkTest, AppOpenAdMayBeDroppedByItsOwnHandlerAndItsHandleWithdrawsTheLoad) {
    std::shared_ptr<AppOpenAd> ad;
    int answers = 0;
    auto handle = AppOpenAd::Load(std::string(Units::kAppOpen), 0, {},
                                  [&](std::shared_ptr<AppOpenAd> a, const AdFailure&) {
                                      ++answers;
                                      ad = std::move(a);
                                  });
    Run(1.0);
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(ad && ad->IsReady());
    Events log;
    // Record subscribes before the handler that drops the ad. Handlers run in the order they were
    // added, so "closed" is logged first, and the handler added after the drop no longer runs.
    Record(*ad, log);
    // Dropping the ad from its own closed handler is how an app-open ad ends.
    ad->closed().Subscribe([&] { ad.reset(); });
    ad->closed().Subscribe([&] { log.push_back("not reached: the ad was dropped"); });
    ad->Show();
    // Long enough for the ad to appear and for its default time of three seconds to run out.
    Run(3.1);
    EXPECT_EQ(log, (Events{"shown", "closed"}));
    EXPECT_FALSE(ad);

    auto dropped =
        AppOpenAd::Load(std::string(Units::kAppOpen), 0, {},
                        [&](std::shared_ptr<AppOpenAd>, const AdFailure&) { ++answers; });
    // Cancelled before the one-second latency is over, so the callback is not called and the count
    // stays at 1.
    dropped.Cancel();
    Run(2.0);
    EXPECT_EQ(answers, 1);
}

TEST_F(PrimaryAdsSdkTest, BannerViewsShowHideAndAppearOnTheOverlay) {
    BannerAd big(std::string(Units::kBanner), BannerSize::MediumRectangle(),
                 BannerAnchor::TopRight);
    auto placed = std::make_unique<BannerAd>("live/banner", BannerSize{728, 90}, 10, 20);
    int loads = 0;
    big.loaded().Subscribe([&] { ++loads; });
    big.Load();
    // Hiding a view does not withdraw its load: the answer still arrives and the view has an ad
    // while it is invisible.
    big.Hide();
    Run(1.0);
    EXPECT_EQ(loads, 1);
    // Views are listed in the order they were created, whether or not they have loaded anything.
    auto banners = PrimaryAds::Banners();
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].size, BannerSize::MediumRectangle());
    EXPECT_EQ(banners[0].anchor, BannerAnchor::TopRight);
    EXPECT_FALSE(banners[0].visible);
    EXPECT_TRUE(banners[0].hasAd);
    EXPECT_TRUE(banners[0].test);
    EXPECT_TRUE(banners[1].customPosition);
    EXPECT_EQ(banners[1].x, 10);
    EXPECT_EQ(banners[1].y, 20);
    EXPECT_TRUE(banners[1].visible) << "a new view is visible";
    EXPECT_FALSE(banners[1].hasAd);
    EXPECT_FALSE(banners[1].test);

    big.Show();
    EXPECT_TRUE(PrimaryAds::Banners()[0].visible);
    // Destroying a view takes it off the overlay at once, without waiting for a frame.
    placed.reset();
    EXPECT_EQ(PrimaryAds::Banners().size(), 1u);

    auto events = bw::Trace::Captured("ad");
    // The four entries are load, hide, loaded and show, all from the big banner. The placed one
    // was neither loaded, shown nor hidden, so it adds none.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1]["op"], "hide");
    EXPECT_EQ(events[1]["size"], "300x250");
    EXPECT_EQ(events[3]["op"], "show");
}

TEST_F(PrimaryAdsSdkTest, ABannerFloodIsHeldToOneAnswerPerViewPerFrame) {
    // A refresh of 0 makes a view due again as soon as it has been answered, which would never end
    // within a frame if answers per view were not limited. The fill of 0.5 mixes successes and
    // failures, and a failed load has to refresh just as a filled one does.
    UseAds(R"({"rules": [{"format": "banner", "refresh": 0, "fill": 0.5}]})");
    std::vector<std::unique_ptr<BannerAd>> views;
    int answers = 0;
    for (int i = 0; i < 3; ++i) {
        views.push_back(std::make_unique<BannerAd>(
            "live/b" + std::to_string(i), BannerSize::Standard(), BannerAnchor::BottomCenter));
        views.back()->loaded().Subscribe([&] { ++answers; });
        views.back()->loadFailed().Subscribe([&](const AdFailure&) { ++answers; });
        views.back()->Load();
    }
    Run(1.0);
    EXPECT_EQ(answers, 3);
    for (int frame = 0; frame < 100; ++frame)
        engine.Frame(1.0 / 60.0);
    // Three first answers plus one per view in each of 100 frames: 3 + 3 * 100 = 303.
    EXPECT_EQ(answers, 3 + 3 * 100);
    // Each view may have at most one request waiting, so the queue does not grow with the number
    // of refreshes.
    EXPECT_LE(engine.Service<PrimaryAdsService>().pending(), 3u);
    views.clear();
    Run(1.0);
    EXPECT_EQ(answers, 303) << "a dropped view stops refreshing";
}

TEST_F(PrimaryAdsSdkTest, TooManyLoadsInFlightFailAtOnceInsteadOfPilingUp) {
    // The long latency keeps each accepted load in flight for the whole test, so the limit is
    // reached and stays reached.
    UseAds(R"({"defaults": {"latency": 1000}})");
    const size_t n = PrimaryAdsService::kMaxInFlight + 5;
    std::vector<std::unique_ptr<InterstitialAd>> ads;
    size_t refused = 0;
    for (size_t i = 0; i < n; ++i) {
        ads.push_back(std::make_unique<InterstitialAd>("live/int"));
        ads.back()->loadFailed().Subscribe([&](const AdFailure& f) {
            // Only the code for too many requests is counted, so a load that failed for another
            // reason would not hide a missing refusal.
            if (f.code == AdFailure::Code::TooManyRequests) ++refused;
        });
        ads.back()->Load();
    }
    engine.Frame(0.1);
    EXPECT_EQ(refused, 5u);
    EXPECT_EQ(engine.Service<PrimaryAdsService>().pending(), PrimaryAdsService::kMaxInFlight);
    // Destroying an ad frees its place in flight, so a new load is accepted again and the count is
    // the 10 kept plus 1.
    ads.resize(10);  // the game gives up on most of them: their answers are no longer owed
    InterstitialAd more("live/int");
    more.Load();
    EXPECT_EQ(engine.Service<PrimaryAdsService>().pending(), 11u);
}

TEST_F(PrimaryAdsSdkTest, AnswersBeyondOneFramesShareWaitForTheNextFrame) {
    UseAds(R"({"defaults": {"latency": 0}})");
    std::vector<std::unique_ptr<InterstitialAd>> ads;
    size_t answers = 0;
    // With no latency the answers are due together, 44 more than one frame delivers. The total has
    // to stay within kMaxInFlight, or the surplus would be refused and never counted as loaded.
    for (size_t i = 0; i < PrimaryAdsService::kMaxAnswersPerFrame + 44; ++i) {
        ads.push_back(std::make_unique<InterstitialAd>("live/int"));
        ads.back()->loaded().Subscribe([&] { ++answers; });
        ads.back()->Load();
    }
    engine.Frame(0.1);
    EXPECT_EQ(answers, PrimaryAdsService::kMaxAnswersPerFrame);
    engine.Frame(0.1);
    EXPECT_EQ(answers, ads.size());
}

namespace {

// Holds its ad the way game code does; its handlers touch the owner itself.
class AdOwner : public bw::Component {
public:
    // The handlers capture this, so none may run after the component is gone. The component owns
    // the ad, and with the ad its subscriptions end too.
    void Awake() override {
        ad = std::make_unique<InterstitialAd>("live/int");
        ad->loaded().Subscribe([this] { ++answers; });
        ad->loadFailed().Subscribe([this](const AdFailure&) { ++answers; });
        ad->Load();
    }
    std::unique_ptr<InterstitialAd> ad;
    int answers = 0;
};

}  // namespace

TEST_F(PrimaryAdsSdkTest, AnswersForAnAdWhoseSceneHasGoneAreDropped) {
    // The latency has to be longer than the one second before the scene change, so that the answer
    // is still owed when the owner is destroyed.
    UseAds(R"({"defaults": {"latency": 5}})");
    engine.RegisterSceneBuilder("Asks", [](bw::Scene& s, std::string&) {
        s.CreateObject("Owner")->AddComponent<AdOwner>();
        return true;
    });
    engine.RegisterSceneBuilder("Next", [](bw::Scene&, std::string&) { return true; });
    ASSERT_TRUE(engine.LoadSceneNow("Asks"));
    Run(1.0);
    engine.LoadScene("Next");
    Run(10.0);
    // Only the request was traced: the owed answer is withdrawn along with the ad, so no loaded
    // line follows and nothing is logged.
    EXPECT_EQ(AdTrace("primary"), std::vector<std::string>{"interstitial load live/int"});
    EXPECT_TRUE(bw::Log::Recent().empty());
}

TEST_F(PrimaryAdsSdkTest, AnAdDroppedWhileOnScreenStillClosesSilently) {
    auto ad = std::make_unique<InterstitialAd>("live/int");
    int closed = 0;
    ad->closed().Subscribe([&] { ++closed; });
    ad->Load();
    Run(1.0);
    ad->Show();
    // Dropped before the frame that puts it on screen. The show goes ahead all the same, because
    // from here on the service and not the ad object carries it.
    ad.reset();
    Run(0.1);
    EXPECT_TRUE(PrimaryAds::ShowingAd().has_value());
    Run(3.0);
    EXPECT_FALSE(PrimaryAds::ShowingAd().has_value());
    // The trace still records the closing, but the handler was owned by the ad and went with it.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(AdTrace("primary").back(), "interstitial closed live/int");
}

TEST_F(PrimaryAdsSdkTest, InitializeAnswersEveryCallerOnce) {
    std::vector<InitStatus> answers;
    PrimaryAds::Initialize([&](const InitStatus& s) { answers.push_back(s); });
    // The second call comes while the first is still waiting. Each callback gets its own answer,
    // although the start itself happens once.
    PrimaryAds::Initialize([&](const InitStatus& s) { answers.push_back(s); });
    EXPECT_FALSE(PrimaryAds::IsInitialized());
    Run(1.0);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].ready);
    EXPECT_TRUE(PrimaryAds::IsInitialized());
    PrimaryAds::Initialize([&](const InitStatus& s) { answers.push_back(s); });
    // Even when the SDK is already up, the answer is not given inside Initialize; a caller can
    // rely on its callback running later, on the main loop.
    EXPECT_EQ(answers.size(), 2u);
    engine.Frame(0.1);
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_EQ(AdTrace("primary"),
              (std::vector<std::string>{"init init ", "init init ", "init ready ", "init init "}));
}

TEST_F(PrimaryAdsSdkTest, InitializeCanFailOrNeverAnswerByRule) {
    UseAds(R"({"rules": [{"format": "init", "fill": 0, "error": "no network"}]})");
    std::optional<InitStatus> answer;
    PrimaryAds::Initialize([&](const InitStatus& s) { answer = s; });
    // A failed start still answers, with ready false and the error of the rule as its message, so
    // callers have to check the status.
    Run(1.0);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ready);
    EXPECT_EQ(answer->message, "no network");
}

TEST_F(PrimaryAdsSdkTest, InitializeThatNeverAnswersLeavesTheSdkStarting) {
    UseAds(R"({"rules": [{"sdk": "primary", "format": "init", "never_answers": true}]})");
    bool answered = false;
    PrimaryAds::Initialize([&](const InitStatus&) { answered = true; });
    Run(100.0);
    EXPECT_FALSE(answered);
    // The SDK does not count as initialized merely because Initialize was called; without an
    // answer it stays this way however long the game runs.
    EXPECT_FALSE(PrimaryAds::IsInitialized());
}

TEST_F(PrimaryAdsSdkTest, AppStateAndPostedWorkRunOnTheMainLoop) {
    std::vector<AppState> seen;
    auto handle = PrimaryAds::SubscribeAppState([&](AppState s) { seen.push_back(s); });
    // The state change is queued, so subscribers hear of it in the next frame and not inside this
    // call.
    PrimaryAds::NotifyAppState(AppState::Background);
    EXPECT_TRUE(seen.empty());
    engine.Frame(0.1);
    EXPECT_EQ(seen, std::vector<AppState>{AppState::Background});
    handle.Cancel();
    PrimaryAds::NotifyAppState(AppState::Foreground);
    engine.Frame(0.1);
    EXPECT_EQ(seen.size(), 1u);

    std::thread::id ranOn;
    int runs = 0;
    std::thread worker([&] {
        PrimaryAds::RunOnMainLoop([&] {
            ++runs;
            ranOn = std::this_thread::get_id();
        });
    });
    // Joining first means that the work has been handed over and that the worker no longer touches
    // anything, so runs can be read here without a race.
    worker.join();
    EXPECT_EQ(runs, 0);
    engine.Frame(0.1);
    // The second frame shows that posted work is removed once it has run and is not repeated.
    engine.Frame(0.1);
    EXPECT_EQ(runs, 1);
    // The work runs on the thread that calls Frame, not on the one that posted it.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(PrimaryAdsSdkTest, AHandlerThatThrowsCostsOneErrorLine) {
    InterstitialAd ad("live/int");
    int after = 0;
    // An exception from one handler must not stop the handlers after it, nor leave the main loop;
    // its text ends up in the error line.
    ad.loaded().Subscribe([] { throw bw::NullReference("gone"); });
    ad.loaded().Subscribe([&] { ++after; });
    ad.Load();
    Run(1.0);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(bw::Log::Contains("primary ads: an event handler failed: gone", true));
}
