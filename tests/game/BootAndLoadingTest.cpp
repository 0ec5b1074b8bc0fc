/*
 * Drives the boot screen and the loading screen frame by frame and checks when they change the
 * saved record, the progress bar and the open scene. Both fixtures register a scene builder on top
 * of MenuFixture, and opening the scene runs that builder and then one frame. The tests then step
 * the engine's clock until something visible changes and compare the time with the expected delay.
 * The loading screen takes its orders from request flags on the game manager, so a flag has to be
 * set before the scene is opened.
 */
#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "game/FirstLoadingHandler.h"
#include "game/LoadingHandler.h"
#include "game/MenuFixture.h"
#include "monetization/GameAnalyticsManager.h"

using gametest::MenuFixture;

namespace {

struct BootTest : MenuFixture {
    FirstLoadingHandler* boot = nullptr;
    bw::UIImage* bar = nullptr;

    // The boot screen as the application opens it: saved data loads in the same first frame.
    void Boot() {
        // The builder runs when the scene is opened, so `boot` and `bar` stay null until Boot()
        // gets to Open().
        Scene("Boot", [this](bw::Scene& s) {
            auto* canvas = s.CreateObject("Canvas");
            bar = s.CreateObject("Filler", canvas)->AddComponent<bw::UIImage>();
            boot = s.CreateObject("Handlers")->AddComponent<FirstLoadingHandler>();
            boot->Gdata = data;
            boot->Filler = bar;
        });
        Open("Boot");
        // Written after the first frame has run, so the filling seen by the tests goes on from
        // 0.1.
        bar->SetFillAmount(0.1f);
    }
};

TEST_F(BootTest, FirstRunResetsTheRecordAfterOneSecondThenAdsAtThreeAndMainMenuAtTen) {
    // The fields checked after the reset start with values that differ from the reset ones, so a
    // field the reset skipped would show.
    data->FirstTime = true;
    data->TotalCoins = 77;
    data->LevelsCompleted = 5;
    data->TeacherNo = 4;
    data->RemoveAds = true;
    data->TeachersUnlock = {true, true, true, false, true};
    auto* a =
        engine.CreateObject("Analytics")->AddComponent<GameAnalyticsPelto::GameAnalyticsManager>();
    a->_GA = ga;
    Boot();

    // StepUntil returns engine time, not elapsed time. Boot() ran the first frame of a fresh
    // engine, so the two agree here, give or take a frame.
    double resetAt = StepUntil([&] { return !data->FirstTime; }, 5);
    EXPECT_NEAR(resetAt, 1.0, 1.5 * kFrame);
    EXPECT_EQ(data->TotalCoins, 0);
    EXPECT_EQ(data->LevelsCompleted, 0);
    EXPECT_EQ(data->TeacherNo, 1);
    EXPECT_FALSE(data->RemoveAds);
    EXPECT_EQ(data->TeachersUnlock, (std::vector<bool>{true, false, false, false, false}));
    // Not saved yet: the store gets it at the next save.
    EXPECT_FALSE(bw::PlayerPrefs::HasKey("GameData"));

    double reportedAt = StepUntil([&] { return ga->FirstLoading; }, 5);
    EXPECT_NEAR(reportedAt, 3.0, 1.5 * kFrame);

    // Three seconds in, the menu must not have been opened yet.
    EXPECT_TRUE(opened == std::vector<std::string>{"Boot"});
    double menuAt = StepUntil([&] { return LastOpened() == "MainMenu"; }, 10);
    EXPECT_NEAR(menuAt, 10.0, 1.5 * kFrame);
    EXPECT_EQ(GameManager::instance.get(), gm);
}

TEST_F(BootTest, SavedProgressIsLeftAloneAndTheBarFillsOverTenSeconds) {
    data->FirstTime = false;
    data->TotalCoins = 350;
    data->TeachersUnlock = {true, true, false, false, false};
    Boot();
    Step(5.0);
    EXPECT_GT(bar->fillAmount(), 0.55f);
    EXPECT_LT(bar->fillAmount(), 1.0f);
    Step(4.9);
    EXPECT_EQ(data->TotalCoins, 350);
    EXPECT_EQ(data->TeachersUnlock, (std::vector<bool>{true, true, false, false, false}));
    // After 9.9 s a straight line from 0.1 to 1 over ten seconds would stand near 0.99 and miss
    // this tolerance, so the fill has to run ahead of it.
    EXPECT_NEAR(bar->fillAmount(), 1.0f, 1e-3);
}

TEST_F(BootTest, AFirstRunWithAnEmptyTeacherListStillOwnsTheFirstTeacher) {
    data->FirstTime = true;
    // The reset keeps a five-entry list at five entries. An empty one must grow to a single owned
    // entry, or no teacher could be played.
    data->TeachersUnlock.clear();
    Boot();
    Step(1.1);
    EXPECT_EQ(data->TeachersUnlock, std::vector<bool>{true});
}

struct LoadingTest : MenuFixture {
    bw::UIImage* bar = nullptr;
    void SetUp() override {
        MenuFixture::SetUp();
        Scene("Loading", [this](bw::Scene& s) {
            bar = s.CreateObject("Filler")->AddComponent<bw::UIImage>();
            bar->SetFillAmount(0.0f);
            s.CreateObject("Handlers")->AddComponent<LoadingHandler>()->Filler = bar;
        });
    }
};

// Each request is acted on once: it is cleared as the screen starts, and the requested screen
// opens after its delay (2 s to gameplay, 4 s otherwise).
TEST_F(LoadingTest, EachRequestOpensItsScreenAfterItsDelayAndIsCleared) {
    struct Case {
        bool GameManager::*flag;
        const char* scene;
        double delay;
    } cases[] = {{&GameManager::ToModeSelection, "ModeSelection", 4.0},
                 {&GameManager::ToTeacherSelection, "TeacherSelection", 4.0},
                 {&GameManager::ToLevelSelection, "LevelSelection", 4.0},
                 {&GameManager::ToGameplay, "Gameplay", 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        gm->*(c.flag) = true;
        Open("Loading");
        EXPECT_FALSE(gm->*(c.flag));
        // Open() has already run the screen's first frame, so the delay is counted from one frame
        // back.
        double start = engine.time() - kFrame;
        // Drops the fills of earlier cases, so the last one captured belongs to this visit.
        bw::Trace::ClearCaptured();
        double at = StepUntil([&] { return LastOpened() == c.scene; }, 6);
        EXPECT_NEAR(at - start, c.delay, 1.5 * kFrame);
        // The bar was full when the screen went (the bar itself is gone with it).
        auto fills = bw::Trace::Captured("image");
        ASSERT_FALSE(fills.empty());
        EXPECT_NEAR(fills.back().value("fill", 0.0), 1.0, 1e-4);
        // A later visit does not repeat the old request.
        Open("Loading");
        // Longer than the longest delay of 4 s, so a request that was still set would have opened
        // its screen by now.
        Step(5.0);
        EXPECT_EQ(LastOpened(), "Loading");
    }
}

TEST_F(LoadingTest, WithoutARequestTheScreenStays) {
    Open("Loading");
    Step(6.0);
    EXPECT_EQ(opened, std::vector<std::string>{"Loading"});
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(LoadingTest, AScreenWithoutItsBarStillMovesOn) {
    // Registers "Loading" again in place of the fixture's builder. The handler's Filler is left
    // unset.
    Scene("Loading",
          [](bw::Scene& s) { s.CreateObject("Handlers")->AddComponent<LoadingHandler>(); });
    gm->ToGameplay = true;
    Open("Loading");
    Step(2.1);
    EXPECT_EQ(LastOpened(), "Gameplay");
}

}  // namespace
