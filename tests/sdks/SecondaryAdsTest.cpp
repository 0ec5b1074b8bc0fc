/*
 * Drives initialization, loading and showing in the secondary ads SDK on a simulated clock, with
 * ad outcomes set by rules. Requests are static calls on SecondaryAds that name a listener; the
 * tests run frames before reading the answers, then compare the listener's log, in order, with the
 * strings they expect. The base fixture resets the ad behaviour around each test, so rules
 * installed by one do not reach the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdks/ads_secondary/SecondaryAds.h"
#include "tests/sdks/SdkFixture.h"

using namespace secondaryads;

namespace {

using Events = std::vector<std::string>;

// Takes all three listener roles, as an adapter does, and writes down every call.
class Listener : public InitListener, public LoadListener, public ShowListener {
public:
    Events log;
    void OnInitComplete() override { log.push_back("init complete"); }
    // The error codes are dropped here and in the other failure callbacks, so the tests pin down
    // only the message text.
    void OnInitFailed(InitError, const std::string& m) override {
        log.push_back("init failed: " + m);
    }
    void OnPlacementLoaded(const std::string& id) override { log.push_back("loaded " + id); }
    void OnPlacementFailedToLoad(const std::string& id, LoadError, const std::string& m) override {
        log.push_back("load failed " + id + ": " + m);
    }
    void OnShowFailed(const std::string& id, ShowError, const std::string& m) override {
        log.push_back("show failed " + id + ": " + m);
    }
    void OnShowStarted(const std::string& id) override { log.push_back("started " + id); }
    void OnShowClicked(const std::string& id) override { log.push_back("clicked " + id); }
    void OnShowCompleted(const std::string& id, ShowCompletion c) override {
        // A plain "completed <id>" means the ad counted as watched to the end; an early close adds
        // " (skipped)", so comparing strings also checks the completion state.
        log.push_back("completed " + id +
                      (c == ShowCompletion::Completed ? ""
                       : c == ShowCompletion::Skipped ? " (skipped)"
                                                      : " (unknown)"));
    }
};

struct SecondaryAdsSdkTest : SdkFixture {
    // Declared in the derived fixture, so it is destroyed before the engine in the base.
    Listener l;
    // Brings the SDK up and empties the log, so later expectations begin after "init complete".
    // The log must be empty on entry, because the whole of it is compared.
    void Start() {
        SecondaryAds::Initialize("game-1", true, &l);
        Run(1.0);
        ASSERT_EQ(l.log, Events{"init complete"});
        l.log.clear();
    }
};

}  // namespace

TEST_F(SecondaryAdsSdkTest, InitLoadAndShowAPlacementThatHoldsOneAd) {
    SecondaryAds::Initialize("game-1", true, &l);
    EXPECT_FALSE(SecondaryAds::IsInitialized());
    Run(1.0);
    EXPECT_TRUE(SecondaryAds::IsInitialized());
    SecondaryAds::Load("Rewarded_Android", &l);
    // Load takes a full second: nothing may have arrived after 0.9 s, and the next 0.1 s brings
    // the answer in time for Show.
    Run(0.9);
    EXPECT_EQ(l.log, Events{"init complete"});
    Run(0.1);
    SecondaryAds::Show("Rewarded_Android", &l);
    // One frame is enough to put the ad up; ShowingAd is read now because the ad closes by itself
    // during the 3 s that follow.
    engine.Frame(0.1);
    auto on = SecondaryAds::ShowingAd();
    ASSERT_TRUE(on.has_value());
    EXPECT_EQ(on->format, "rewarded");
    EXPECT_TRUE(on->test);
    Run(3.0);
    EXPECT_EQ(l.log, (Events{"init complete", "loaded Rewarded_Android", "started Rewarded_Android",
                             "completed Rewarded_Android"}));
    SecondaryAds::Show("Rewarded_Android", &l);
    engine.Frame(0.1);
    EXPECT_EQ(l.log.back(), "show failed Rewarded_Android: placement not ready")
        << "a shown placement must be loaded again";
    // The refused second show still traces its "show" request, followed by "failed" with the
    // reason in brackets.
    EXPECT_EQ(AdTrace("secondary"),
              (std::vector<std::string>{
                  "init init game-1", "init ready game-1", "rewarded load Rewarded_Android",
                  "rewarded loaded Rewarded_Android", "rewarded show Rewarded_Android",
                  "rewarded shown Rewarded_Android", "rewarded completed Rewarded_Android",
                  "rewarded show Rewarded_Android",
                  "rewarded failed Rewarded_Android (placement not ready)"}));
}

TEST_F(SecondaryAdsSdkTest, RequestsTheSdkCannotServeFail) {
    // Both requests come before any Initialize. The show's failure is expected ahead of the
    // load's, although Load was called first, so the order of these entries matters.
    SecondaryAds::Load("Interstitial_Android", &l);
    SecondaryAds::Show("Interstitial_Android", &l);
    SecondaryAds::Initialize("", false, &l);
    engine.Frame(0.1);
    EXPECT_EQ(l.log, (Events{"show failed Interstitial_Android: not initialized",
                             "load failed Interstitial_Android: not initialized",
                             "init failed: invalid game id: empty"}));
    l.log.clear();
    // The empty game id did not block the SDK: a start with a valid id still succeeds.
    Start();
    SecondaryAds::Load("", &l);
    // A fill of 0 makes the load fail, and the rule's own error text becomes the listener's
    // message.
    UseAds(R"({"rules": [{"sdk": "secondary", "unit": "Interstitial_Android", "fill": 0,
                          "error": "no ads today"}]})");
    SecondaryAds::Load("Interstitial_Android", &l);
    Run(1.0);
    EXPECT_EQ(l.log, (Events{"load failed : invalid placement: empty",
                             "load failed Interstitial_Android: no ads today"}));
}

TEST_F(SecondaryAdsSdkTest, AnEarlyCloseIsSkippedAndOneAdIsUpAtATime) {
    // With automatic closing off, an ad stays up until CloseShowingAd, which lets the test choose
    // how long it was watched.
    sdksim::AdsBehaviour::SetAutoClose(false);
    // Maps the placement to a format its name does not suggest; ShowingAd must later report
    // "rewarded" for it.
    UseAds(R"({"placements": {"video": "rewarded"}})");
    Start();
    SecondaryAds::Load("video", &l);
    SecondaryAds::Load("other", &l);
    Run(1.0);
    SecondaryAds::Show("video", &l);
    SecondaryAds::Show("other", &l);
    Run(1.0);
    EXPECT_EQ(SecondaryAds::ShowingAd()->format, "rewarded");
    EXPECT_TRUE(SecondaryAds::CloseShowingAd());
    engine.Frame(0.1);
    EXPECT_EQ(l.log,
              (Events{"loaded video", "loaded other", "started video",
                      "show failed other: another ad is on screen", "completed video (skipped)"}));
    // No new Load is needed: being refused while another ad was up did not use up this placement's
    // ad.
    SecondaryAds::Show("other", &l);
    // Ten seconds of viewing make the close count as completed, where "video", closed after about
    // one second, was skipped.
    Run(10.0);
    EXPECT_TRUE(SecondaryAds::CloseShowingAd());
    engine.Frame(0.1);
    EXPECT_EQ(l.log.back(), "completed other");
}

TEST_F(SecondaryAdsSdkTest, ListenersThatHaveGoneAreNotCalled) {
    auto gone = std::make_unique<Listener>();
    SecondaryAds::Initialize("game-1", false, gone.get());
    // A second Initialize before the first has answered takes over the answer: it arrives once, at
    // this listener, while the first one is destroyed before a frame runs.
    SecondaryAds::Initialize("game-1", false, &l);
    gone.reset();
    Run(1.0);
    EXPECT_EQ(l.log, Events{"init complete"});

    gone = std::make_unique<Listener>();
    SecondaryAds::Load("Interstitial_Android", gone.get());
    gone.reset();
    Run(1.0);
    SecondaryAds::Show("Interstitial_Android", &l);  // the load itself was not lost
    gone = std::make_unique<Listener>();
    Run(1.0);
    EXPECT_EQ(l.log.back(), "started Interstitial_Android");
    Run(3.0);
    EXPECT_EQ(l.log.back(), "completed Interstitial_Android");

    SecondaryAds::Load("Interstitial_Android", &l);
    Run(1.0);
    // The listener is destroyed before the show gets a frame. The ad must still run its course, so
    // that none is left on screen after 5 s.
    SecondaryAds::Show("Interstitial_Android", gone.get());
    gone.reset();
    Run(5.0);
    EXPECT_FALSE(SecondaryAds::ShowingAd().has_value());
}

TEST_F(SecondaryAdsSdkTest, InitializationByRuleFailsNeverAnswersOrIsRetried) {
    // Rules with the format "init" act on initialization, and their unit is matched against the
    // game id. Without an error text, a fill of 0 reports "no fill".
    UseAds(R"({"rules": [{"sdk": "secondary", "format": "init", "unit": "bad", "fill": 0},
                         {"sdk": "secondary", "format": "init", "unit": "silent",
                          "never_answers": true}]})");
    SecondaryAds::Initialize("bad", false, &l);
    Run(1.0);
    EXPECT_EQ(l.log, Events{"init failed: no fill"});
    EXPECT_FALSE(SecondaryAds::IsInitialized());
    SecondaryAds::Initialize("game-1", false, &l);
    Run(1.0);
    EXPECT_EQ(l.log.back(), "init complete") << "a failed start may be tried again";

    bw::Engine second;  // a fresh SDK
    Listener quiet;
    SecondaryAds::Initialize("silent", false, &quiet);
    // 600 frames of 0.1 s are 60 simulated seconds, against the one second in which a normal start
    // answers.
    for (int i = 0; i < 600; ++i)
        second.Frame(0.1);
    EXPECT_TRUE(quiet.log.empty());
}
