// The menus end to end: the bellwood executable plays a scenario file headless and the trace
// says which screens opened when.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/PreferencesStore.h"
#include "support/BellwoodRun.h"
#include "support/QuietLog.h"

namespace {

// Every run in a test uses the same `dir`, and with it the same preferences file. That is what
// lets a second Play() act as the next launch of the same installation.
struct MenuScenarioTest : ::testing::Test {
    testsupport::QuietLog quiet;
    testsupport::RunDir dir;

    // Runs the game headless for 40 s with a scenario; returns the trace events.
    std::vector<nlohmann::json> Play(const std::string& scenario) {
        // An unclean run is recorded as a failure, but its events are still returned, so the
        // checks that follow can show how far it got.
        testsupport::Played run = dir.Play(40, {"--script", scenario});
        EXPECT_TRUE(run.Clean()) << run.Summary();
        return run.events;
    }
    static std::vector<std::pair<std::string, double>> Scenes(
        const std::vector<nlohmann::json>& events) {
        // Keeps the order of the trace. An event without a name or time comes out as an empty
        // string or 0, which then fails the comparison instead of throwing.
        std::vector<std::pair<std::string, double>> out;
        for (const auto& e : events)
            if (e.value("ev", "") == "scene")
                out.emplace_back(e.value("name", ""), e.value("t", 0.0));
        return out;
    }
    // Reads what the game left on disk, so it belongs after Play() has returned. The engine is
    // declared first and so outlives the store that logs through it.
    std::string Stored(const std::string& key) {
        bw::Engine engine;  // the store logs through the engine's log
        bw::PreferencesStore store;
        store.Open((dir.data() / "prefs.sqlite").string());
        return store.Get(key);
    }
};

TEST_F(MenuScenarioTest, TheMenusFollowTheSceneFlowWithTheirTimings) {
    auto events = Play(std::string(BELLWOOD_TEST_DIR) + "/scenarios/menus.json");
    // Each way forward passes through Loading for 4 s, for example from 11.5 to 15.5. The way back
    // from 26.0 on goes from screen to screen directly. The main menu at 10.0 is the end of the
    // boot screen.
    struct Want {
        const char* scene;
        double at;
    } want[] = {{"Boot", 0.0},           {"MainMenu", 10.0},       {"Loading", 11.5},
                {"ModeSelection", 15.5}, {"Loading", 16.5},        {"TeacherSelection", 20.5},
                {"Loading", 22.0},       {"LevelSelection", 26.0}, {"TeacherSelection", 28.0},
                {"ModeSelection", 29.0}, {"MainMenu", 30.0}};
    auto scenes = Scenes(events);
    // An ASSERT, because the loop below indexes `want` by the number of scenes found and would run
    // past its end if there were more.
    ASSERT_EQ(scenes.size(), std::size(want));
    for (size_t i = 0; i < scenes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scenes[i].first, want[i].scene);
        EXPECT_NEAR(scenes[i].second, want[i].at, 0.05);
    }
    // A fresh installation: no saved progress, the first-run reset, and both records written
    // when the run ends.
    bool noData = false, quitSaved = false;
    for (const auto& e : events) {
        if (e.value("ev", "") == "log" && e.value("text", "") == "No GameData Found") noData = true;
        // The run lasts 40 s, so a write after 39 s is the one made at the end and not an earlier
        // save.
        if (e.value("ev", "") == "prefs" && e.value("key", "") == "GameData" &&
            e.value("t", 0.0) > 39)
            quitSaved = true;
        if (e.value("ev", "") == "error") ADD_FAILURE() << e.dump();
    }
    EXPECT_TRUE(noData);
    EXPECT_TRUE(quitSaved);
    // The whole text is compared, so a renamed, added or reordered field fails here as well as a
    // wrong value. FirstTime is false because the first-run reset has already happened.
    EXPECT_EQ(Stored("GameData"),
              R"({"TotalCoins":0,"LevelsCompleted":0,"Check":0,"TeacherNo":1,"RemoveAds":false,)"
              R"("FirstTime":false,"TeachersUnlock":[true,false,false,false,false]})");
}

// Coins spent and a teacher bought in one launch are there in the next one.
TEST_F(MenuScenarioTest, ASecondLaunchOnTheSameDataKeepsCoinsAndTeachers) {
    {
        // The inner block closes the store before the game is started on the same file.
        bw::Engine engine;
        bw::PreferencesStore store((dir.data() / "prefs.sqlite").string());
        // FirstTime has to be false here. Otherwise the first-run reset would set the coins to 0
        // and take back the teachers before anything could be bought.
        store.Set(
            "GameData",
            R"({"TotalCoins":800,"LevelsCompleted":3,"Check":0,"TeacherNo":1,)"
            R"("RemoveAds":false,"FirstTime":false,"TeachersUnlock":[true,false,false,false,false]})");
    }
    Play(std::string(BELLWOOD_TEST_DIR) + "/game/scenarios/purchase.json");
    // The purchase takes 500 of the 800 coins, unlocks the second teacher and makes it the current
    // one. The completed levels stay as they were.
    EXPECT_EQ(Stored("GameData"),
              R"({"TotalCoins":300,"LevelsCompleted":3,"Check":0,"TeacherNo":2,"RemoveAds":false,)"
              R"("FirstTime":false,"TeachersUnlock":[true,true,false,false,false]})");

    auto events = Play(std::string(BELLWOOD_TEST_DIR) + "/scenarios/menus.json");
    std::vector<std::string> coinTexts;
    for (const auto& e : events)
        if (e.value("ev", "") == "text" && e.value("object", "") == "/Canvas/Coins/Amount")
            coinTexts.push_back(e.value("value", ""));
    ASSERT_FALSE(coinTexts.empty());
    // The first amount written on screen must already be the stored 300, so the record was loaded
    // before the coin display was filled.
    EXPECT_EQ(coinTexts.front(), "300");
    // Walking through the menus without buying must leave the record exactly as the purchase left
    // it.
    EXPECT_EQ(Stored("GameData"),
              R"({"TotalCoins":300,"LevelsCompleted":3,"Check":0,"TeacherNo":2,"RemoveAds":false,)"
              R"("FirstTime":false,"TeachersUnlock":[true,true,false,false,false]})");
}

}  // namespace
