// Ad network faults: the game played through its menus by a scenario while the stand-in ad
// networks misbehave as an `--ads` file tells them. No crash, no error, and no more ad work
// than the waterfall rules start.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "monetization/AdClock.h"
#include "reliability/GameRig.h"
#include "sdks/AdsBehaviour.h"
#include "support/BellwoodRun.h"
#include "support/QuietLog.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::TempDir;
using Json = nlohmann::json;

// Through every menu screen and back, twice to the main menu's Play and exit panel, with the
// application sent to the background and back twice. Runs 70 s, so the banner routines repeat.
const Json kMenus = Json::parse(R"({"steps": [
  {"at": 10.5, "tap": "MainMenuHandler.SettingsOpenPenel"},
  {"at": 11.0, "tap": "MainMenuHandler.SettingsClosePenel"},
  {"at": 11.5, "tap": "MainMenuHandler.Play_btn"},
  {"at": 16.5, "tap": "ModeSelectionHandler.SelectMode", "arg": 0},
  {"at": 21.0, "tap": "TeacherSelectionHandler.Next"},
  {"at": 21.5, "tap": "TeacherSelectionHandler.Previous"},
  {"at": 22.0, "tap": "TeacherSelectionHandler.Selected"},
  {"at": 27.0, "tap": "LevelSelectionHandler.LevelSelection", "arg": 0},
  {"at": 28.0, "tap": "LevelSelectionHandler.Back"},
  {"at": 29.0, "tap": "TeacherSelectionHandler.Back"},
  {"at": 30.0, "tap": "ModeSelectionHandler.Back_btn"},
  {"at": 31.0, "tap": "MainMenuHandler.ExitOpenPenel"},
  {"at": 32.0, "tap": "MainMenuHandler.ExtiClosePenel"},
  {"at": 33.0, "app": "background"},
  {"at": 34.0, "app": "foreground"},
  {"at": 35.0, "tap": "MainMenuHandler.Play_btn"},
  {"at": 40.0, "tap": "ModeSelectionHandler.Back_btn"},
  {"at": 41.0, "tap": "MainMenuHandler.ExitOpenPenel"},
  {"at": 42.0, "tap": "MainMenuHandler.ExtiClosePenel"},
  {"at": 50.0, "app": "background"},
  {"at": 51.0, "app": "foreground"}
]})");
constexpr double kRunSeconds = 70;

// The screens the scenario reaches, with the game time each finishes loading.
const std::vector<std::pair<double, std::string>> kScreens = {{0, "Boot"},
                                                              {10, "MainMenu"},
                                                              {11.5, "Loading"},
                                                              {15.5, "ModeSelection"},
                                                              {16.5, "Loading"},
                                                              {20.5, "TeacherSelection"},
                                                              {22, "Loading"},
                                                              {26, "LevelSelection"},
                                                              {28, "TeacherSelection"},
                                                              {29, "ModeSelection"},
                                                              {30, "MainMenu"},
                                                              {35, "Loading"},
                                                              {39, "ModeSelection"},
                                                              {40, "MainMenu"}};

// Steps of the scenario before `seconds` that tap / bring the game back to the foreground.
int Taps(double seconds) {
    int n = 0;
    for (const auto& step : kMenus["steps"])
        n += step.contains("tap") && step["at"].get<double>() < seconds;
    return n;
}
int Foregrounds(double seconds) {
    int n = 0;
    for (const auto& step : kMenus["steps"])
        n += step.value("app", "") == "foreground" && step["at"].get<double>() < seconds;
    return n;
}

// One run of the real executable, and what its trace shows.
struct GameRun {
    double seconds = 0;  // how long it ran, in game time
    int status = -1;
    std::vector<Json> events;
    std::map<std::string, int> ads;  // "<sdk>/<format>/<op>" -> count
    std::vector<std::string> errors;
    std::vector<std::string> scenes;
    bool quit = false;
    std::string printed;  // how the executable ended and the end of its output

    int Ads(const std::string& key) const {
        auto it = ads.find(key);
        return it == ads.end() ? 0 : it->second;
    }
    // Outcomes of `format` delivered after the game clock passed `t`.
    int OutcomesAfter(const std::string& format, const std::string& op, double t) const {
        int n = 0;
        for (const auto& e : events)
            if (e.value("ev", "") == "ad" && e.value("format", "") == format &&
                e.value("op", "") == op && e.value("t", 0.0) > t)
                ++n;
        return n;
    }
};

GameRun Play(const Json& ads, double runSeconds = kRunSeconds) {
    testsupport::RunDir dir;
    testsupport::Played played = dir.Play(runSeconds,
                                          {"--ads", dir.Write("ads.json", ads.dump()), "--script",
                                           dir.Write("menus.json", kMenus.dump())},
                                          {.limit = 120s});
    GameRun run;
    run.seconds = runSeconds;
    if (played.hung) return run;
    run.status = played.status;
    run.printed = played.Summary();
    for (Json& e : played.events) {
        const std::string ev = e.value("ev", "");
        if (ev == "ad")
            ++run.ads[e.value("sdk", "") + "/" + e.value("format", "") + "/" + e.value("op", "")];
        if (ev == "error") run.errors.push_back(e.value("text", ""));
        if (ev == "scene") run.scenes.push_back(e.value("name", ""));
        if (ev == "quit") run.quit = true;
        run.events.push_back(std::move(e));
    }
    return run;
}

// What every fault run must show: a clean end at its time, every screen reached as without
// the fault, no error line, and ad loads within what the rules start: six primary tiers loaded
// at start, then at most one waterfall per tap (each asking the six tiers once), banner views
// made once, one app-open load at start and one per return to the foreground.
void ExpectACleanBoundedRun(const GameRun& run) {
    EXPECT_EQ(run.status, 0) << run.printed;
    EXPECT_TRUE(run.quit);
    for (const auto& e : run.errors)
        ADD_FAILURE() << "error line: " << e.substr(0, 300);
    std::vector<std::string> screens;
    for (const auto& [at, name] : kScreens)
        if (at < run.seconds) screens.push_back(name);
    EXPECT_EQ(run.scenes, screens);

    const int waterfalls = 1 + Taps(run.seconds);
    EXPECT_LE(run.Ads("primary/interstitial/load"), 6 * waterfalls);
    EXPECT_LE(run.Ads("primary/rewarded/load"), 6 * waterfalls);
    EXPECT_LE(run.Ads("primary/banner/load"), 12) << "six standard and six big banner views";
    EXPECT_LE(run.Ads("primary/app_open/load"), 1 + Foregrounds(run.seconds));
    EXPECT_LE(run.Ads("secondary/interstitial/load") + run.Ads("secondary/rewarded/load"),
              2 * waterfalls);
    EXPECT_EQ(run.Ads("primary/init/init"), 1);
    EXPECT_EQ(run.Ads("secondary/init/init"), 1);
}

class AdFaultTest : public ::testing::Test {};

TEST_F(AdFaultTest, EveryLoadFails) {
    GameRun run = Play(Json::parse(R"({"rules": [{"format": "init"},
                                             {"fill": 0, "error": "network down"}]})"));
    ExpectACleanBoundedRun(run);
    // Nothing ever loaded, so each interstitial request asked all six tiers again.
    EXPECT_GT(run.Ads("primary/interstitial/load"), 6);
    EXPECT_EQ(run.Ads("primary/interstitial/loaded") + run.Ads("primary/banner/loaded"), 0);
    EXPECT_EQ(run.Ads("primary/interstitial/show") + run.Ads("primary/app_open/show"), 0);
}

TEST_F(AdFaultTest, LoadsNeverAnswer) {
    GameRun run = Play(Json::parse(R"({"rules": [{"format": "init"}, {"never_answers": true}]})"));
    ExpectACleanBoundedRun(run);
    EXPECT_GT(run.Ads("primary/interstitial/load"), 6);
    EXPECT_EQ(run.Ads("primary/interstitial/loaded") + run.Ads("primary/interstitial/failed"), 0);
}

// Loads answer 30 s later: the screen that asked (the main menu at 11.5 s) is long gone.
TEST_F(AdFaultTest, AnswersArriveAfterTheAskingScreenHasGone) {
    GameRun run = Play(Json::parse(R"({"defaults": {"latency": 30}})"));
    ExpectACleanBoundedRun(run);
    EXPECT_GT(run.OutcomesAfter("interstitial", "loaded", 41.0), 0);
    EXPECT_GT(run.OutcomesAfter("banner", "loaded", 40.0), 0);
}

// Every banner view answers again every frame, half of the answers failures. Through the menus
// once (the flood makes a run slow to trace).
TEST_F(AdFaultTest, AFloodOfBannerEvents) {
    GameRun run =
        Play(Json::parse(R"({"rules": [{"format": "banner", "refresh": 0, "fill": 0.5}]})"), 33);
    ExpectACleanBoundedRun(run);
    const int outcomes = run.Ads("primary/banner/loaded") + run.Ads("primary/banner/failed");
    const int frames = static_cast<int>(run.seconds * 60);
    EXPECT_GT(outcomes, frames) << "the flood reached the game";
    // The game answers each event with at most one hide and one show.
    EXPECT_LE(run.Ads("primary/banner/show") + run.Ads("primary/banner/hide"), 2 * outcomes + 100);
}

// An app-open ad that is four hours old is neither shown nor reloaded when the game comes back
// to the foreground; at 3 h 59 min it is still shown. The wall clock of the ads is pinned, so
// this runs in the test process on the shipped scenes.
TEST_F(AdFaultTest, AnAppOpenAdPastFourHoursIsNotShown) {
    testsupport::QuietLog quiet(testsupport::QuietLog::kCaptureTrace);
    sdksim::AdsBehaviour::Reset();
    AdClock::Set(std::chrono::system_clock::time_point{} + std::chrono::hours(500000));
    auto appOpen = [](const std::string& op) {
        int n = 0;
        for (const auto& e : bw::Trace::Captured("ad"))
            n += e.value("format", "") == "app_open" && e.value("op", "") == op;
        return n;
    };
    {
        TempDir data;
        reliability::GameRig game(data.path());
        ASSERT_TRUE(game.Boot());
        game.RunUntil(12.0);
        ASSERT_EQ(appOpen("loaded"), 1);
        auto backAndForth = [&] {
            bw::Application::NotifyPause(true);
            game.RunUntil(game.now() + 1.0);
            bw::Application::NotifyPause(false);
            game.RunUntil(game.now() + 5.0);
        };

        AdClock::Advance(std::chrono::hours(3) + std::chrono::minutes(59));
        backAndForth();
        EXPECT_EQ(appOpen("show"), 1);
        EXPECT_EQ(appOpen("closed"), 1);
        EXPECT_EQ(appOpen("load"), 2) << "the adapter loads the next one after a show";
        ASSERT_EQ(appOpen("loaded"), 2);

        AdClock::Advance(std::chrono::hours(4));
        backAndForth();
        EXPECT_EQ(appOpen("show"), 1) << "a four-hour-old ad is not shown";
        EXPECT_EQ(appOpen("load"), 2) << "and the attempt loads no other";
        for (const auto& line : bw::Log::Recent())
            EXPECT_FALSE(line.error) << line.text;
    }
    AdClock::UseSystemClock();
}

}  // namespace
