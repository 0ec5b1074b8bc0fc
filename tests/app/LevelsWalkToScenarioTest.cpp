// walk_to in a scenario file: the menus by taps, then the first level played by walking to the
// bag, tapping the interact button and walking out of the front door.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/BellwoodRun.h"

namespace {

// Times leave room for each walk: the bag has 5.5 s before the tap at 38.0. The last step names an
// object that doesn't exist, and the level must still be won in spite of it.
constexpr const char* kScenario = R"({"steps": [
  {"at": 10.5, "tap": "MainMenuHandler.Play_btn"},
  {"at": 15.0, "tap": "ModeSelectionHandler.SelectMode", "arg": 0},
  {"at": 19.6, "tap": "TeacherSelectionHandler.Selected"},
  {"at": 24.1, "tap": "LevelSelectionHandler.Selected"},
  {"at": 32.0, "tap": "UIManager.ControlsActive"},
  {"at": 32.5, "walk_to": "/Levels/Level0/Tasks/Bag"},
  {"at": 38.0, "tap": "UIManager.InteractBtn"},
  {"at": 39.0, "walk_to": "/Levels/Level0/Finish"},
  {"at": 39.5, "walk_to": "/Levels/Level0/Nowhere"}
]})";

TEST(LevelsWalkToScenario, TheFirstLevelIsWonByWalkingToItsPlaces) {
    testsupport::RunDir dir;
    // The run goes on for 22.5 s after the last step, time to reach the door and see the panel.
    testsupport::Played run = dir.Play(62, {"--script", dir.Write("walk.json", kScenario)});
    EXPECT_TRUE(run.Clean()) << run.Summary();

    // -1 stands for "never seen" and fails the checks below: it is less than 38.0, and not greater
    // than itself.
    double picked = -1, complete = -1;
    bool missing = false;
    for (const auto& e : run.events) {
        std::string ev = e.value("ev", ""), object = e.value("object", "");
        // The finish becoming active serves as the sign that the bag was taken.
        if (ev == "active" && object == "/Levels/Level0/Finish" && e.value("value", false))
            picked = e.value("t", 0.0);
        if (ev == "active" && object == "/Canvas/CompletePanel" && e.value("value", false))
            complete = e.value("t", 0.0);
        if (ev == "error" &&
            e.value("text", "").find("no object /Levels/Level0/Nowhere") != std::string::npos)
            missing = true;
    }
    EXPECT_GE(picked, 38.0) << "the bag was picked up at the tap";
    EXPECT_GT(complete, picked) << "and the front door reached after it";
    EXPECT_TRUE(missing) << "a walk to nothing is an error line naming it";
}

}  // namespace
