// walk_to in a scenario file: the menus by taps, then the first level played by walking to the
// bag, tapping the interact button and walking out of the front door.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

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
    fs::path dir = fs::temp_directory_path() / ("bw_walkto_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "walk.json") << kScenario;
    std::vector<std::string> args = {BELLWOOD_BINARY, "--headless",
                                     "--seconds",     "62",
                                     "--script",      (dir / "walk.json").string(),
                                     "--trace",       (dir / "trace.jsonl").string(),
                                     "--data-dir",    (dir / "data").string()};
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    double picked = -1, complete = -1;
    bool missing = false;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        std::string ev = e.value("ev", ""), object = e.value("object", "");
        if (ev == "active" && object == "/Levels/Level0/Finish" && e.value("value", false))
            picked = e.value("t", 0.0);
        if (ev == "active" && object == "/Canvas/CompletePanel" && e.value("value", false))
            complete = e.value("t", 0.0);
        if (ev == "error" &&
            e.value("text", "").find("no object /Levels/Level0/Nowhere") != std::string::npos)
            missing = true;
    }
    fs::remove_all(dir);
    EXPECT_GE(picked, 38.0) << "the bag was picked up at the tap";
    EXPECT_GT(complete, picked) << "and the front door reached after it";
    EXPECT_TRUE(missing) << "a walk to nothing is an error line naming it";
}

}  // namespace
