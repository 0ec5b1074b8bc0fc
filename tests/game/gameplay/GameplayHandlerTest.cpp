#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Log.h"
#include "game/GameplayHandler.h"
#include "game/Level11.h"
#include "game/Level4.h"
#include "game/Level6.h"
#include "game/LevelInt.h"
#include "game/UIManager.h"
#include "game/gameplay/GameplayFixture.h"

using gameplaytest::GameplayFixture;
using gameplaytest::LevelSetup;

namespace {

struct GameplayHandlerTest : GameplayFixture {
    // The scene references of the scripts that have some: the car level's camera and cars,
    // the bag level's bag.
    void WireScript(const std::string& script) {
        content = [script, this](bw::Scene& s) {
            bw::SceneObject* level = s.Find("/Level0");
            if (auto* car = level->GetComponent<Level4>()) {
                car->Camera = Hidden(s, "ChaseCamera", level);
                car->Car = {Hidden(s, "Car0", level), Hidden(s, "Car1", level)};
            }
            if (auto* bag = level->GetComponent<Level6>()) bag->Bag = Hidden(s, "Bag", level);
        };
    }
    // "Start" progression events sent so far, with their times.
    std::vector<double> GameplayStarts() const {
        std::vector<double> out;
        for (const auto& e : Events("analytics", "status", "Start"))
            if (e.value("p2", std::string()).rfind("GameplayStart", 0) == 0)
                out.push_back(e.value("t", 0.0));
        return out;
    }
};

// Without a cut-scene the teacher stands at the spawn point in the first frame; with one the
// entry waits for the cut-scene, but the gameplay banners and analytics do not.
TEST_F(GameplayHandlerTest, TheLevelIsEnteredWhenItsCutsceneEnds) {
    for (float cutscene : {0.0f, 6.0f}) {
        SCOPED_TRACE(cutscene);
        levels = {LevelSetup{.cutscene = cutscene, .objective = "Find the staff room"}};
        Play(0, 0, 2);
        double opened = engine.time();
        EXPECT_TRUE(Shown("/Level0"));
        ASSERT_EQ(GameplayStarts().size(), 1u);
        EXPECT_NEAR(GameplayStarts()[0], opened, 1e-3);
        if (cutscene > 0) {
            EXPECT_FALSE(Shown("/Player"));
            EXPECT_FALSE(Shown("/Modes/Mode0"));
            EXPECT_FALSE(Shown("/Canvas/ObjectivePanel"));
            EXPECT_TRUE(Shown("/Level0/Cutscene"));
        }
        double entered = UntilShown("/Player", 10.0);
        EXPECT_NEAR(entered, cutscene, 1.5 * kFrame);
        EXPECT_TRUE(Shown("/Modes/Mode0"));
        EXPECT_TRUE(Shown("/Canvas/ObjectivePanel"));
        EXPECT_EQ(ui->ObjectiveText->text(), "Find the staff room");
        EXPECT_TRUE(Shown("/Level0/Tasks"));
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(Shown("/Player/Teacher" + std::to_string(t)), t == 2) << t;
        const bw::Transform& player = gh->Player->transform();
        const bw::Transform& spawn = Obj("/Level0/Spawn")->transform();
        EXPECT_TRUE(glm::all(glm::epsilonEqual(player.position(), spawn.position(), 1e-5f)));
        EXPECT_NEAR(player.eulerAngles().y, 90.0f, 1e-3f);
        if (cutscene > 0) {
            EXPECT_FALSE(Shown("/Level0/Cutscene"));
        }
        bw::Trace::ClearCaptured();
    }
    EXPECT_EQ(ErrorLines(), 0);
}

// The trail starts when the objective panel's button is pressed: a footprint every 0.5 s in
// order; pressing it again after the trail is out shows nothing new.
TEST_F(GameplayHandlerTest, TheOpeningTrailShowsAFootprintEveryHalfSecondOnce) {
    levels = {LevelSetup{.footprints = 5}};
    Play(0);
    ui->ControlsActive();
    EXPECT_FALSE(Shown("/Canvas/ObjectivePanel"));
    EXPECT_TRUE(Shown("/Canvas/ControllerPanel"));
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        std::string path = "/Level0/Trail/F" + std::to_string(k);
        EXPECT_FALSE(Shown(path));
        // Each footprint comes 0.5 s after the one before; the fifth 2.5 s after the press.
        EXPECT_NEAR(UntilShown(path, 1.0), 0.5, 0.5 * kFrame);
    }
    Step(1.0);
    bw::Trace::ClearCaptured();
    ui->ControlsActive();
    Step(2.0);
    EXPECT_TRUE(Events("active", "object", "/Level0/Trail/").empty());
    EXPECT_EQ(ErrorLines(), 0);
}

// Which checkpoint counts end each level (the level-complete panel follows 1 s later): each
// script is handed one count in a fresh play.
TEST_F(GameplayHandlerTest, EachLevelScriptEndsItsLevelAtItsOwnCount) {
    struct Case {
        const char* script;
        std::vector<int> ends;  // counts, of 1 to 4 and 7, that end the level
    } cases[] = {
        {"Level1", {1}},
        {"Level2", {3}},
        {"Level3", {1}},
        {"Level4", {1}},
        {"Level5", {1}},
        {"Level6", {2}},
        {"Level7", {2}},
        {"Level8", {2}},
        {"Level9", {1}},
        {"Level10", {1}},
        {"Level11", {1, 2, 3, 4, 7}},
        {"Level12", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<int> ends;
        for (int n : {1, 2, 3, 4, 7}) {
            levels = {LevelSetup{.script = c.script}};
            WireScript(c.script);
            Play(0);
            bw::Deref(Obj("/Level0")->GetComponent<LevelInt>()).CheckPoint(n);
            if (ui->LevelEnded()) ends.push_back(n);
            Step(1.1);
            EXPECT_EQ(Shown("/Canvas/CompletePanel"), ui->LevelEnded());
        }
        EXPECT_EQ(ends, c.ends);
        bw::Trace::ClearCaptured();
    }
    EXPECT_EQ(ErrorLines(), 0);
}

// A play ends once: after the level end starts no checkpoint counts or ends it again, and a
// place (the same finish point, the same task) counts once however often it reports.
TEST_F(GameplayHandlerTest, APlayEndsOnceAndEachPlaceCountsOnce) {
    levels = {LevelSetup{.script = "Level7", .reward = 150}};
    Play(0);
    bw::Scene& scene = *engine.activeScene();
    bw::SceneObject* notes = Hidden(scene, "Notes", Obj("/Level0"));
    bw::SceneObject* fridge = Hidden(scene, "Fridge", Obj("/Level0"));
    gh->CheckpointFrom(*notes);
    gh->CheckpointFrom(*notes);
    EXPECT_EQ(gh->checkpointCount(), 1);
    EXPECT_FALSE(ui->LevelEnded());
    gh->CheckpointFrom(*fridge);
    EXPECT_EQ(gh->checkpointCount(), 2);
    EXPECT_TRUE(ui->LevelEnded());
    gh->Checkpoints();
    gh->CheckpointFrom(*Hidden(scene, "Other", Obj("/Level0")));
    EXPECT_EQ(gh->checkpointCount(), 2);
    Step(1.1);
    EXPECT_TRUE(Shown("/Canvas/CompletePanel"));
    EXPECT_EQ(Events("text", "object", "LevelScore").size(), 1u);
    EXPECT_EQ(ErrorLines(), 0);
}

// The car level swaps the teacher for the car: the controls the objective panel's button shows
// are the car's, and they are hidden again before the level-complete panel.
TEST_F(GameplayHandlerTest, TheCarLevelDrivesTheCarWithItsOwnControls) {
    levels = {LevelSetup{.script = "Level4"}};
    WireScript("Level4");
    Play(0);
    EXPECT_FALSE(Shown("/Player"));
    EXPECT_TRUE(ui->ControllerPanel == ui->CarControllerPanel.get());
    EXPECT_TRUE(Shown("/Canvas/CarsCanvas"));
    EXPECT_TRUE(Shown("/Level0/Car0"));
    EXPECT_FALSE(Shown("/Level0/Car1"));
    EXPECT_TRUE(Shown("/Level0/ChaseCamera"));

    ui->ControlsActive();
    EXPECT_TRUE(Shown("/Canvas/CarControllerPanel"));
    EXPECT_FALSE(Shown("/Canvas/ControllerPanel"));
    gh->Checkpoints();
    EXPECT_FALSE(Shown("/Canvas/CarControllerPanel"));
    EXPECT_FALSE(Shown("/Canvas/CompletePanel"));
    Step(1.1);
    EXPECT_TRUE(Shown("/Canvas/CompletePanel"));
    EXPECT_EQ(ErrorLines(), 0);

    // A car level set up without cars still gets its camera and controls.
    content = [this](bw::Scene& s) {
        bw::SceneObject* level = s.Find("/Level0");
        level->GetComponent<Level4>()->Camera = Hidden(s, "ChaseCamera", level);
    };
    Play(0);
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(Shown("/Level0/ChaseCamera"));
}

TEST_F(GameplayHandlerTest, TheBagLevelShowsItsBagWhenItStarts) {
    levels = {LevelSetup{.script = "Level6"}};
    WireScript("Level6");
    Play(0);
    EXPECT_TRUE(Shown("/Level0/Bag"));
}

// Choices the scene does not provide, and a level that takes no checkpoints: one error line
// each and nothing else; a level that is not there sends the player back to the menu.
TEST_F(GameplayHandlerTest, ChoicesTheSceneLacksCostOneErrorLine) {
    levels = {LevelSetup{.script = "Level14"}};
    Play(0);
    int before = ErrorLines();
    gh->Checkpoints();
    EXPECT_EQ(ErrorLines(), before + 1);
    EXPECT_EQ(gh->checkpointCount(), 1);
    EXPECT_EQ(ui->LevelScore->text(), "");

    struct Case {
        int mode, level, teacher;
        const char* goesTo;  // the scene opened last
    } cases[] = {{0, 1, 0, "MainMenu"},
                 {1, 0, 0, "MainMenu"},
                 {0, -1, 0, "MainMenu"},
                 {0, 0, 5, "Gameplay"},
                 {0, 0, -1, "Gameplay"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.level << "/" << c.teacher);
        levels = {LevelSetup{}};
        bw::Log::ClearRecent();
        bw::Trace::ClearCaptured();
        Play(c.level, c.mode, c.teacher);
        Step(0.5);
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_EQ(LastOpened(), c.goesTo);
        EXPECT_TRUE(Events("analytics").empty());
        if (std::string(c.goesTo) == "MainMenu") continue;
        EXPECT_FALSE(gh->entered());
        EXPECT_FALSE(Shown("/Level0"));
        EXPECT_FALSE(Shown("/Player"));
        // A checkpoint of a level that was never entered reaches no script either.
        gh->Checkpoints();
        Step(1.5);
        EXPECT_EQ(ErrorLines(), 2);
        EXPECT_FALSE(Shown("/Canvas/CompletePanel"));
    }
}

}  // namespace
