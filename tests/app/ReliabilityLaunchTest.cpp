// Launches of the real executable on a data folder that is not simply free: locked by another
// program, held by another copy of the game, written by an older build; and outputs that can't
// be written. Nothing is lost without a word, and a failure is never reported as a success.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PreferencesStore.h"
#include "support/BellwoodRun.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Played;
using testsupport::RunDir;

constexpr const char* kSaved =
    R"({"TotalCoins":350,"LevelsCompleted":4,"Check":0,"TeacherNo":2,"RemoveAds":false,)"
    R"("FirstTime":false,"TeachersUnlock":[true,true,false,false,false]})";

std::string StoreFile(const RunDir& dir) {
    return (dir.data() / "prefs.sqlite").string();
}

void Store(const RunDir& dir, const std::string& gameData) {
    bw::Log::SetEcho(false);
    bw::PreferencesStore store(StoreFile(dir));
    ASSERT_TRUE(store.Set("GameData", gameData));
}

std::string Stored(const RunDir& dir) {
    bw::PreferencesStore store(StoreFile(dir));
    return store.Get("GameData");
}

// The values code gave a UI text, in order.
std::vector<std::string> Texts(const Played& run, const std::string& object) {
    std::vector<std::string> out;
    for (const auto& e : run.events)
        if (e.value("ev", "") == "text" && e.value("object", "") == object)
            out.push_back(e.value("value", ""));
    return out;
}

bool Activated(const Played& run, const std::string& object) {
    for (const auto& e : run.events)
        if (e.value("ev", "") == "active" && e.value("object", "") == object &&
            e.value("value", false))
            return true;
    return false;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A log or error line of the run says `part` (the terminal only shows the errors; the trace has
// every line).
bool Said(const Played& run, const std::string& part) {
    for (const auto& e : run.events) {
        const std::string ev = e.value("ev", "");
        if ((ev == "log" || ev == "error") && Has(e.value("text", ""), part)) return true;
    }
    return false;
}

constexpr const char* kNotice = "/Canvas/SaveNotice";
constexpr const char* kMenuCoins = "/Canvas/Coins/Amount";

// The store is locked by another program through the whole launch: the game waits a little,
// then plays on without it. It says so, the main menu tells the player that progress will not
// be kept, no save claims success, and the file is never written.
TEST(LaunchTest, AStoreLockedAtLaunchIsNeverTakenForAnEmptyOne) {
    RunDir dir;
    Store(dir, kSaved);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile(dir).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "UPDATE preferences SET value = value",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    Played run = dir.Play(11, {}, {.limit = 120s, .mergeErr = true});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_TRUE(run.Clean()) << run.Summary();
    EXPECT_TRUE(Said(run, "preferences: cannot open")) << run.Summary();
    EXPECT_TRUE(Said(run, "GameData can't be read now")) << run.Summary();
    EXPECT_FALSE(Said(run, "No GameData Found")) << "taken for an empty store";
    EXPECT_FALSE(Said(run, "saved in the preferences store")) << run.Summary();
    EXPECT_TRUE(Said(run, "GameData was not saved")) << "the quit's save fails loudly";
    EXPECT_TRUE(Activated(run, kNotice));
    auto notice = Texts(run, std::string(kNotice) + "/Text");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_TRUE(notice[0].starts_with("Progress will not be kept in this run: ")) << notice[0];
    EXPECT_EQ(Stored(dir), kSaved) << "the file was written over";

    // Free again: the next launch shows the progress, saves, and shows no notice.
    Played next = dir.Play(11, {}, {.limit = 120s, .mergeErr = true});
    ASSERT_TRUE(next.Clean()) << next.Summary();
    EXPECT_FALSE(Activated(next, kNotice));
    EXPECT_EQ(Texts(next, kMenuCoins), std::vector<std::string>{"350"});
    EXPECT_TRUE(Said(next, "GameData saved in the preferences store")) << next.Summary();
}

// A record written by an older build, without FirstTime, belongs to a returning player: the
// first-run reset leaves its coins and levels alone.
TEST(LaunchTest, ARecordWithoutFirstTimeKeepsItsProgress) {
    RunDir dir;
    Store(dir, R"({"TotalCoins":42,"LevelsCompleted":3})");
    Played run = dir.Play(11, {}, {.limit = 120s});
    ASSERT_TRUE(run.Clean()) << run.Summary();
    EXPECT_EQ(Texts(run, kMenuCoins), std::vector<std::string>{"42"});
    const std::string stored = Stored(dir);
    EXPECT_TRUE(Has(stored, R"("TotalCoins":42,"LevelsCompleted":3,)")) << stored;
    EXPECT_TRUE(Has(stored, R"("FirstTime":false)")) << stored;
}

// A second copy of the game on the same data folder refuses to start, saying why; with
// --no-save it plays, shows the progress and writes nothing, and the first copy's save at its
// quit is what the folder keeps.
TEST(LaunchTest, OneCopyOfTheGamePerDataFolder) {
    RunDir dir;
    Store(dir, kSaved);
    std::vector<std::string> args = {
        BELLWOOD_BINARY, "--headless", "--seconds",  "100000",
        "--fps",         "30",         "--data-dir", dir.data().string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t first = -1;
    ASSERT_EQ(posix_spawn(&first, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The first copy has the folder once its id is in the lock file.
    const fs::path lockFile = dir.data() / "bellwood.lock";
    bool held = false;
    for (int i = 0; i < 3000 && !held; ++i) {
        std::ifstream in(lockFile);
        std::string pid;
        held = (in >> pid) && pid == std::to_string(first);
        if (!held) std::this_thread::sleep_for(10ms);
    }
    if (held) {
        testsupport::Run second = testsupport::RunBellwood(
            {"--headless", "--seconds", "1", "--data-dir", dir.data().string()},
            {.limit = 60s, .mergeErr = true});
        EXPECT_EQ(second.status, 3) << second.Summary();
        EXPECT_TRUE(Has(second.out,
                        "the game is already running with the data folder " + dir.data().string()))
            << second.Summary();
        EXPECT_TRUE(Has(second.out, "--no-save")) << second.Summary();

        Played watcher = dir.Play(11, {"--no-save"}, {.limit = 120s, .mergeErr = true});
        EXPECT_TRUE(watcher.Clean()) << watcher.Summary();
        EXPECT_EQ(Texts(watcher, kMenuCoins), std::vector<std::string>{"350"});
        EXPECT_TRUE(Activated(watcher, kNotice));
        EXPECT_FALSE(Said(watcher, "saved in the preferences store")) << watcher.Summary();
        EXPECT_TRUE(Said(watcher, "GameData was not saved")) << watcher.Summary();
        for (const auto& e : watcher.events)
            EXPECT_NE(e.value("ev", ""), "prefs") << "the --no-save copy wrote " << e.dump();
    }
    kill(first, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(held) << "the first copy never took the folder";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Stored(dir), kSaved);
    // Its lock ended with it.
    testsupport::Run after = testsupport::RunBellwood(
        {"--headless", "--seconds", "1", "--data-dir", dir.data().string()}, {.limit = 60s});
    EXPECT_TRUE(after.Clean()) << after.Summary();
}

// Outputs that can't be written, and outside text on its way to the terminal.
TEST(LaunchTest, FailuresOfOutputAndHostileTextAreReportedPlainly) {
    RunDir dir;
    // A trace that loses lines (a full disk) fails the run.
    testsupport::Run full = testsupport::RunBellwood(
        {"--headless", "--seconds", "2", "--data-dir", dir.data().string(), "--trace", "/dev/full"},
        {.limit = 60s, .mergeErr = true});
    EXPECT_EQ(full.status, 1) << full.Summary();
    EXPECT_TRUE(Has(full.out, "cannot write the trace to /dev/full")) << full.Summary();

    // An empty data folder name is refused, not taken for the default.
    testsupport::Run empty =
        testsupport::RunBellwood({"--headless", "--data-dir", ""}, {.mergeErr = true});
    EXPECT_EQ(empty.status, 2) << empty.Summary();
    EXPECT_TRUE(Has(empty.out, "--data-dir")) << empty.Summary();

    // Escape sequences in a scenario reach the terminal as text, at load and at run time.
    const std::string esc =
        "\x1b]2;owned\x07\x1b[2J\xc2\x9b"
        "31m";
    nlohmann::json bad = {{"steps", {{{"at", 0}, {"tap", "x"}, {esc, 1}}}}};
    nlohmann::json missing = {{"steps", {{{"at", 0.5}, {"tap", "/Canvas/" + esc}}}}};
    const std::string badFile = dir.Write("bad.json", bad.dump());
    const std::string missingFile = dir.Write("missing.json", missing.dump());
    testsupport::Run refused = testsupport::RunBellwood(
        {"--headless", "--data-dir", dir.data().string(), "--script", badFile}, {.mergeErr = true});
    EXPECT_EQ(refused.status, 2) << refused.Summary();
    testsupport::Run played =
        testsupport::RunBellwood({"--headless", "--seconds", "1", "--data-dir", dir.data().string(),
                                  "--script", missingFile},
                                 {.limit = 60s, .mergeErr = true});
    EXPECT_TRUE(played.Clean()) << played.Summary();
    for (const auto* r : {&refused, &played}) {
        EXPECT_TRUE(Has(r->out, "\\x1b]2;owned\\x07\\x1b[2J\\xc2\\x9b31m")) << r->Summary();
        for (char c : r->out)
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << r->Summary();
        EXPECT_FALSE(Has(r->out, "\xc2\x9b"));
    }
}

}  // namespace
