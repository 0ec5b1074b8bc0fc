// The whole game end to end: the bellwood executable, headless, with the built-in player and a
// fresh data directory, must complete all fifteen levels, showing each level's complete panel
// and saving the progress after each.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct LevelsAutoplayTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bw_autoplay_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs bellwood with `args`; its standard output goes to out.txt. The exit status.
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), BELLWOOD_BINARY);
        std::string out = (dir / "out.txt").string();
        pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            if (!freopen(out.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr))
                _exit(126);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> Lines(const fs::path& file) {
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_F(LevelsAutoplayTest, TheBuiltInPlayerCompletesEveryLevelAndEachIsSaved) {
    fs::path trace = dir / "trace.jsonl";
    // The whole day is about 450 s of game time; the cap only keeps a broken run from hanging.
    int status = Run({"--headless", "--autoplay", "--seconds", "2000", "--data-dir",
                      (dir / "data").string(), "--trace", trace.string()});
    std::vector<std::string> out = Lines(dir / "out.txt");
    std::string printed;
    for (const auto& l : out)
        printed += l + "\n";
    EXPECT_EQ(status, 0) << printed;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "15/15 levels completed") << printed;
    std::vector<std::string> levelLines;
    for (const auto& l : out)
        if (l.rfind("level ", 0) == 0) levelLines.push_back(l);
    ASSERT_EQ(levelLines.size(), 15u) << printed;
    for (int i = 0; i < 15; ++i) {
        // "level 3: 41.2 s, 700 coins, 2 ads"
        int level = -1, coins = -1, ads = -1;
        double seconds = -1;
        ASSERT_EQ(std::sscanf(levelLines[static_cast<size_t>(i)].c_str(),
                              "level %d: %lf s, %d coins, %d ads", &level, &seconds, &coins, &ads),
                  4)
            << levelLines[static_cast<size_t>(i)];
        EXPECT_EQ(level, i);
        EXPECT_GT(seconds, 0.0);
        EXPECT_GT(coins, 0);
        EXPECT_GE(ads, 0);
    }

    // Each level: its complete panel, then the progress written with one more level completed.
    int shown = 0, saved = 0;
    for (const auto& line : Lines(trace)) {
        if (line.find("\"active\"") == std::string::npos &&
            line.find("\"prefs\"") == std::string::npos)
            continue;
        auto e = nlohmann::json::parse(line);
        std::string ev = e.value("ev", "");
        if (ev == "active" && e.value("object", "") == "/Canvas/CompletePanel" &&
            e.value("value", false)) {
            EXPECT_EQ(saved, shown) << "the previous level was saved before this one ended";
            ++shown;
        } else if (ev == "prefs" && e.value("key", "") == "GameData" && shown > saved) {
            auto data = nlohmann::json::parse(e.value("value", "{}"));
            if (data.value("LevelsCompleted", 0) == shown) ++saved;
        }
    }
    EXPECT_EQ(shown, 15);
    EXPECT_EQ(saved, 15);
}

}  // namespace
