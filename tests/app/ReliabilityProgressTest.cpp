// Crash safety of the saved progress: the real store and the real saving component, killed at
// random moments, and run on a disk that is full or a data directory that is read-only.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameData.h"
#include "game/PersistantData.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Progress number `n`: every field and a long unlock list differ from one number to the next,
// so a text made of two saves, or cut short, can't pass for either of them. The text spans
// several database pages.
GameData Progress(int n) {
    GameData d;
    d.TotalCoins = n * 7;
    d.LevelsCompleted = n % 50;
    d.Check = n;
    d.TeacherNo = 1 + n % 5;
    d.RemoveAds = n % 2 == 1;
    d.FirstTime = false;
    d.TeachersUnlock.resize(1500);
    for (size_t i = 0; i < d.TeachersUnlock.size(); ++i)
        d.TeachersUnlock[i] = ((i * 31 + static_cast<size_t>(n)) % 7) < 3;
    return d;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every file in `dir` with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = ReadFile(e.path());
    return out;
}

// A launch of the game's saving side: the data directory's store and the component that
// saves the progress record, on a headless engine.
struct Launch {
    explicit Launch(const std::string& storePath) {
        bw::PlayerPrefs::Get().store().Open(storePath);
        auto* object = engine.CreateObject("GameManager");
        saver = object->AddComponent<PersistantData>();
        saver->GData = data;
        saver->_GA = milestones;
        engine.Frame(1.0 / 60.0);  // starts: loads what is stored
    }

    bw::Engine engine;
    std::shared_ptr<GameData> data = std::make_shared<GameData>();
    std::shared_ptr<GA> milestones = std::make_shared<GA>();
    PersistantData* saver = nullptr;
};

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "bw_progress_XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        store_ = (dir_ / "prefs.sqlite").string();
        bw::Log::SetEcho(false);
        bw::Log::ClearRecent();
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
        bw::Log::SetEcho(true);
    }

    // What a later launch finds: the stored text, read by a fresh store.
    std::string StoredText() {
        bw::PreferencesStore store(store_);
        EXPECT_TRUE(store.IsPersistent()) << "the store must still open";
        return store.Get(PersistantData::kGameDataKey, "");
    }

    // Saves progress `n` with the game's own saving code, in a launch of its own.
    void SaveOnce(int n) {
        Launch launch(store_);
        *launch.data = Progress(n);
        launch.saver->SaveGameData();
    }

    fs::path dir_;
    std::string store_;
};

// The child of the kill test: saves progress numbers from `first` on, one after another, and
// tells the parent through `report` which save it starts (n) and which one has returned (-n-1).
[[noreturn]] void SaveUntilKilled(const std::string& storePath, int first, int report) {
    bw::Log::SetEcho(false);
    Launch launch(storePath);
    for (int n = first;; ++n) {
        *launch.data = Progress(n);
        if (write(report, &n, sizeof n) != sizeof n) _exit(3);
        launch.saver->SaveGameData();
        int done = -n - 1;
        if (write(report, &done, sizeof done) != sizeof done) _exit(3);
    }
}

TEST_F(ProgressTest, KilledWhileSavingTheStoreHoldsTheOldOrTheNewProgressWhole) {
    constexpr int kKills = 200;
    SaveOnce(0);
    int stored = 0;  // the progress number the store holds now
    std::mt19937 rng(20240611);
    // The kill moments scale with how long this machine and build take to start a saving child
    // and to save once, which the first round (not counted) measures: every other round is
    // killed at a random moment from its start (opening the store, recovering the last kill's
    // journal), the others at a random moment once their first save has gone through.
    using Us = std::chrono::microseconds;
    Us startUp{0}, perSave{0};
    int killedMidSave = 0, saves = 0;
    for (int round = -1; round < kKills; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const auto forked = std::chrono::steady_clock::now();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveUntilKilled(store_, stored + 1, pipeFds[1]);
        }
        close(pipeFds[1]);
        int begun = stored, finished = stored, message = 0;
        // The child's messages: n when save n begins, -n-1 when it has returned.
        auto readOne = [&] {
            if (read(pipeFds[0], &message, sizeof message) != sizeof message) return false;
            if (message >= 0)
                begun = message;
            else
                finished = -message - 1;
            return true;
        };
        if (round == -1) {
            constexpr int kTimed = 5;
            ASSERT_TRUE(readOne());
            const auto first = std::chrono::steady_clock::now();
            startUp = std::chrono::duration_cast<Us>(first - forked);
            while (finished - stored < kTimed && readOne()) {
            }
            perSave =
                std::chrono::duration_cast<Us>(std::chrono::steady_clock::now() - first) / kTimed;
            saves -= finished - stored;  // not a counted round
        } else if (round % 2 == 1) {
            // Once a save has gone through, so progress moves on however slow the machine is
            // today; the child is then in its next save almost all the time.
            while (finished == stored && readOne()) {
            }
            std::this_thread::sleep_for(
                Us(std::uniform_int_distribution<long>(0, 3 * perSave.count())(rng)));
        } else {
            std::this_thread::sleep_for(Us(std::uniform_int_distribution<long>(
                0, startUp.count() + 3 * perSave.count())(rng)));
        }
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saving child ended by itself (status " << status << ")";

        while (readOne()) {
        }
        close(pipeFds[0]);
        saves += finished - stored;
        if (round >= 0 && begun != finished) ++killedMidSave;

        // The next launch opens the store and finds one whole record: the last save that
        // returned, or the one the kill interrupted.
        const std::string text = StoredText();
        int found = -1;
        for (int n : {finished, begun})
            if (text == Progress(n).ToJson()) found = n;
        ASSERT_GE(found, 0) << "kill " << round << ": the store holds neither progress " << finished
                            << " nor " << begun << ": " << text.substr(0, 120);
        GameData record;
        std::string why;
        ASSERT_TRUE(GameData::FromJson(nlohmann::json::parse(text), record, why)) << why;
        stored = found;
    }
    std::printf(
        "%d kills, %d saves, %d kills in the middle of a save (start-up %ld us, a save "
        "%ld us)\n",
        kKills, saves, killedMidSave, static_cast<long>(startUp.count()),
        static_cast<long>(perSave.count()));
    // The progress moved on many times, and many kills cut a save short.
    EXPECT_GT(saves, kKills / 4);
    EXPECT_GT(killedMidSave, kKills / 4);

    // A launch after the last kill loads that progress.
    Launch next(store_);
    EXPECT_TRUE(bw::Log::Contains("GameData loaded from the preferences store"));
    EXPECT_EQ(next.data->TotalCoins, Progress(stored).TotalCoins);
    EXPECT_EQ(next.data->TeachersUnlock, Progress(stored).TeachersUnlock);
}

// The kernel lets no file grow, the way a full disk does (and, unlike file modes, it stops root
// too).
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = old_;
        none.rlim_cur = 0;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    struct rlimit old_ {};
    sighandler_t oldHandler_ = nullptr;
};

// Error lines of the log that name the store's file.
int StoreErrorLines(const std::string& path) {
    int n = 0;
    for (const auto& line : bw::Log::Recent())
        if (line.error && line.text.find(path) != std::string::npos) ++n;
    return n;
}

// Lines (errors or not) that hold `text` anywhere.
int LinesWith(std::string_view text) {
    int n = 0;
    for (const auto& line : bw::Log::Recent())
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

// Three saves of new progress with frames between them, as a run that goes on would make.
void SaveThreeTimes(Launch& launch) {
    for (int n = 11; n <= 13; ++n) {
        *launch.data = Progress(n);
        launch.saver->SaveGameData();
        for (int f = 0; f < 3; ++f)
            launch.engine.Frame(1.0 / 60.0);
    }
}

TEST_F(ProgressTest, AFullDiskCostsOneErrorLinePerSaveAndDamagesNothing) {
    SaveOnce(5);
    {
        Launch launch(store_);
        EXPECT_EQ(launch.data->TotalCoins, Progress(5).TotalCoins)
            << "loaded before the disk filled";
        bw::Log::ClearRecent();
        uint64_t frame = 0;
        {
            FullDisk full;
            SaveThreeTimes(launch);
            frame = launch.engine.frame();
        }
        EXPECT_EQ(StoreErrorLines(store_), 3);
        EXPECT_EQ(LinesWith("GameData saved in the preferences store"), 0)
            << "a failed save is not reported as saved";
        EXPECT_EQ(LinesWith("GameData was not saved"), 3);
        // The game went on: frames ran and the run keeps its latest progress.
        EXPECT_GT(frame, 9u);
        EXPECT_EQ(launch.data->TotalCoins, Progress(13).TotalCoins);
        EXPECT_EQ(launch.saver->gameDataString, Progress(13).ToJson());
    }
    EXPECT_EQ(StoredText(), Progress(5).ToJson());
    // Space again: saving works as before.
    SaveOnce(6);
    EXPECT_EQ(StoredText(), Progress(6).ToJson());
}

// Runs `body` in a child process that can't write to the data directory. Root ignores file
// modes, so a root test gives the child the rights of "nobody" first. Returns the child's exit
// status (0 when every expectation held; the child prints what failed).
int RunWithoutWriteRights(const fs::path& dir, const std::function<int()>& body) {
    fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                setresuid(65534, 65534, 65534) != 0) {
                std::fprintf(stderr, "cannot drop to nobody\n");
                _exit(90);
            }
        }
        if (access(dir.c_str(), W_OK) == 0) {
            std::fprintf(stderr, "the data directory is still writable\n");
            _exit(91);
        }
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Where the data directory can't be written, whatever is already in it.
struct ReadOnlyCase {
    const char* name;
    bool stored;   // progress was saved there before
    bool journal;  // the last save is still in the journal (the game that made it was killed)
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOnlyDataDirTest : public ProgressTest,
                            public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyDataDirTest, ShowsTheProgressCostsOneErrorLinePerSaveAndDamagesNothing) {
    if (GetParam().stored) SaveOnce(5);
    if (GetParam().journal) {
        // Killed right after a save: no checkpoint, the save lives only in the journal.
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bw::Log::SetEcho(false);
            auto* kept = new Launch(store_);  // never closed
            *kept->data = Progress(7);
            kept->saver->SaveGameData();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_GT(fs::file_size(store_ + "-wal"), 0u);
        fs::remove(store_ + "-shm");  // as after a restart: shared memory is gone
    }
    const int shown = GetParam().journal ? 7 : GetParam().stored ? 5 : -1;
    // The folder and its files belong to the owner and are read-only for everybody else.
    for (const auto& e : fs::directory_iterator(dir_))
        fs::permissions(e.path(),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    const auto before = Snapshot(dir_);

    const std::string path = store_;
    int status = RunWithoutWriteRights(dir_, [&path, shown] {
        bw::Log::SetEcho(false);
        Launch launch(path);
        // The stored progress is read and shown, or (with nothing stored) the asset values.
        const bool loaded = shown < 0
                                ? launch.data->TotalCoins == 0
                                : launch.data->TotalCoins == Progress(shown).TotalCoins &&
                                      launch.data->TeachersUnlock == Progress(shown).TeachersUnlock;
        const bool named = bw::Log::Contains(
            shown < 0 ? "No GameData Found" : "GameData loaded from the preferences store");
        if (!loaded || !named || PersistantData::SavesRefused().empty()) {
            std::fprintf(stderr, "progress %d not shown (loaded %d, line %d, refusal '%s')\n",
                         shown, loaded, named, PersistantData::SavesRefused().c_str());
            for (const auto& line : bw::Log::Recent())
                std::fprintf(stderr, "  %s: %.200s\n", line.error ? "error" : "log",
                             line.text.c_str());
            return 2;
        }
        bw::Log::ClearRecent();
        const int atStart = StoreErrorLines(path);
        SaveThreeTimes(launch);
        const int errors = StoreErrorLines(path) - atStart;
        const bool wentOn =
            launch.engine.frame() > 9 && launch.data->TotalCoins == Progress(13).TotalCoins;
        const bool saidSaved = LinesWith("GameData saved in the preferences store") > 0;
        if (errors != 3 || !wentOn || saidSaved) {
            std::fprintf(stderr,
                         "%d error lines naming the store (want 3); went on: %d; said saved: %d\n",
                         errors, wentOn, saidSaved);
            for (const auto& line : bw::Log::Recent())
                if (line.error) std::fprintf(stderr, "  error: %.200s\n", line.text.c_str());
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Snapshot(dir_), before) << "nothing in the data directory changed";
}

INSTANTIATE_TEST_SUITE_P(Progress, ReadOnlyDataDirTest,
                         ::testing::Values(ReadOnlyCase{"Empty", false, false},
                                           ReadOnlyCase{"WithSavedProgress", true, false},
                                           ReadOnlyCase{"WithTheLastSaveInItsJournal", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
