/*
 * Checks that screen events are sent once per installation and level events on every call. Launch
 * builds an engine with the progress keeper, the game manager and the analytics wrapper on a data
 * directory, and its destructor plays the quitting of the game; two launches in turn on one
 * directory stand for the same installation. The keeper and the wrapper share one GA record,
 * through which stored milestones reach the wrapper. The tests read the outcome from the captured
 * trace and, across launches, from the SDK's own file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GA.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/PersistantData.h"
#include "monetization/GameAnalyticsManager.h"
#include "sdks/analytics/Analytics.h"

namespace {

using GameAnalyticsPelto::GameAnalyticsManager;
namespace fs = std::filesystem;

// One launch of the game as far as analytics goes: the progress keeper, the game manager and
// the analytics wrapper in the first scene, on a data directory that outlives the launch.
struct Launch {
    explicit Launch(const fs::path& dataDir) {
        // The store and the SDK directory have to be set before the first frame below, because
        // that frame already loads the progress and initializes the SDK from them.
        bw::PlayerPrefs::Get().store().Open((dataDir / "prefs.db").string());
        analyticsdk::Analytics::SetDataDirectory(dataDir.string());
        engine.RegisterSceneBuilder("Boot", [this](bw::Scene& s, std::string&) {
            auto data = std::make_shared<GameData>();
            record = std::make_shared<GA>();
            auto* keeper = s.CreateObject("Persistance")->AddComponent<PersistantData>();
            keeper->GData = data;
            keeper->_GA = record;
            s.CreateObject("Game")->AddComponent<GameManager>()->GData = data;
            analytics = s.CreateObject("Analytics")->AddComponent<GameAnalyticsManager>();
            analytics->_GA = record;
            return true;
        });
        EXPECT_TRUE(engine.LoadSceneNow("Boot"));
        engine.Frame(0.02);  // everything starts: progress loaded, SDK initialized
    }
    // The quit callbacks run while the engine and its components still exist, since members are
    // destroyed only after this body.
    ~Launch() { engine.RunQuitCallbacks(); }

    bw::Engine engine;
    std::shared_ptr<GA> record;
    GameAnalyticsManager* analytics = nullptr;
};

class GameAnalyticsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bw::Log::SetEcho(false);
        bw::Trace::SetCapture(true);
        bw::Trace::ClearCaptured();
        // Seed and test name keep the directories of different tests apart. Anything an aborted
        // run left under the same name is removed first, as stored milestones would suppress
        // events.
        dir = fs::temp_directory_path() /
              ("bellwood-analytics-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        analyticsdk::Analytics::SetDataDirectory("");
        bw::Trace::SetCapture(false);
        fs::remove_all(dir);
    }

    // "p1" or "p1/p2" of every analytics event so far, and the saves of the milestones between.
    static std::vector<std::string> Sent() {
        // The status leads each entry, as in "Start Main_Menu" or "Complete Mode
        // Free/Level1Completed". Events and saves stay in trace order, so a save made before its
        // event would fail the comparison.
        std::vector<std::string> out;
        for (auto& e : bw::Trace::Captured()) {
            if (e["ev"] == "analytics") {
                std::string s = e["status"].get<std::string>();
                s.append(" ").append(e["p1"].get<std::string>());
                if (e.contains("p2")) s.append("/").append(e["p2"].get<std::string>());
                out.push_back(s);
            } else if (e["ev"] == "prefs" && e["key"] == "GameAnalytics") {
                out.push_back("save");
            }
        }
        return out;
    }
    std::vector<std::string> FileLines() const {
        std::ifstream in(dir / analyticsdk::Analytics::kFileName);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path dir;
};

TEST_F(GameAnalyticsManagerTest, ScreensAreReportedOncePerInstallation) {
    {
        Launch first(dir);
        first.analytics->GA_FirstLoading();
        first.analytics->GA_MainMenu();
        first.analytics->GA_ModeSelection();
        first.analytics->GA_CharacterSelection();
        first.analytics->GA_LevelSelection();
        first.analytics->GA_MainMenu();  // the main menu again in the same launch
        EXPECT_EQ(Sent(), (std::vector<std::string>{
                              "Start First_Loading", "save", "Start Main_Menu", "save",
                              "Start Mode_Selection", "save", "Start Character_Selection", "save",
                              "Start Level_Selection", "save"}));
        EXPECT_TRUE(first.record->MainMenu);
        EXPECT_FALSE(first.record->GarageSelection);
    }
    // Sent reads the whole capture, so the first launch's events have to go before the second
    // launch is judged.
    bw::Trace::ClearCaptured();
    {
        Launch second(dir);
        EXPECT_TRUE(second.record->FirstLoading) << "milestones come back from the store";
        second.analytics->GA_FirstLoading();
        second.analytics->GA_MainMenu();
        second.analytics->GA_GarageSelection();
        EXPECT_EQ(Sent(), (std::vector<std::string>{"Start Garage_Selection", "save"}));
    }
    // Five events of the first launch and one of the second: the file is continued across
    // launches, one JSON object a line.
    auto lines = FileLines();
    ASSERT_EQ(lines.size(), 6u);
    auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["status"], "Start");
    EXPECT_EQ(first["p1"], "First_Loading");
    EXPECT_FALSE(first.contains("p2"));
}

TEST_F(GameAnalyticsManagerTest, LevelEventsNameTheLevelEveryTime) {
    struct Case {
        bool fromZero;
        int level;
        void (GameAnalyticsManager::*op)();
        const char* expected;
    };
    const Case cases[] = {
        {false, 0, &GameAnalyticsManager::GA_GamePlayStart,
         "Start Mode Free/GameplayStartWithLevel0"},
        {false, 0, &GameAnalyticsManager::GA_LevelComplete, "Complete Mode Free/Level0Completed"},
        {true, 0, &GameAnalyticsManager::GA_GamePlayStart,
         "Start Mode Free/GameplayStartWithLevel1"},
        {true, 0, &GameAnalyticsManager::GA_LevelComplete, "Complete Mode Free/Level1Completed"},
        {false, 3, &GameAnalyticsManager::GA_LevelFail, "Fail Mode Free/Level3Failed"},
        {true, 11, &GameAnalyticsManager::GA_LevelComplete, "Complete Mode Free/Level12Completed"},
    };
    Launch launch(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        bw::Trace::ClearCaptured();
        // With isLevelStartingFrom0 set, the reported level is one higher than the selected one:
        // 11 goes out as Level12 and 0 as Level1. Without it the number is sent as it is.
        launch.analytics->isLevelStartingFrom0 = c.fromZero;
        GameManager::instance->LevelSelected = c.level;
        (launch.analytics->*c.op)();
        (launch.analytics->*c.op)();  // no once-only guard
        EXPECT_EQ(Sent(), (std::vector<std::string>{c.expected, c.expected}));
        // The level comes from GameManager; the wrapper's own field of the same name takes no part
        // and stays 0.
        EXPECT_EQ(launch.analytics->LevelSelected, 0);
    }
}

TEST_F(GameAnalyticsManagerTest, ASecondManagerRemovesItselfAndSendsNothing) {
    Launch launch(dir);
    auto* extra = launch.engine.CreateObject("Again")->AddComponent<GameAnalyticsManager>();
    // The record of its own has no milestone set, so nothing in it would hold back an event. Its
    // object is gone after the next frame, and `extra` must not be used from then on.
    extra->_GA = std::make_shared<GA>();
    launch.engine.Frame(0.02);
    EXPECT_EQ(GameAnalyticsManager::instance.get(), launch.analytics);
    EXPECT_EQ(launch.engine.Find("/Again"), nullptr);
    GameAnalyticsManager::instance->GA_MainMenu();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Start Main_Menu", "save"}));
}

}  // namespace
