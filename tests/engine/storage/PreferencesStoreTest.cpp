/*
 * Checks that saved preferences reach an SQLite file, and that a save which can't reach it is
 * reported as failed instead of being lost quietly. A typical test seeds a file in its own
 * temporary folder, opens a store on it under some condition, then opens a second store to see
 * what the file really holds. Bad files and failing writes come as parameter tables, where an
 * entry's function prepares the trouble and a shared test body does the checking. Log lines and
 * trace events are global state, so tests clear them after the setup and before the part they
 * count.
 */
#include "engine/storage/PreferencesStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// Quotes, commas and brackets make this a fair sample of a real save: tests compare it byte for
// byte after a round trip.
const std::string kGameData =
    R"({"TotalCoins":350,"LevelsCompleted":4,"Check":0,"TeacherNo":2,"RemoveAds":false,)"
    R"("FirstTime":false,"TeachersUnlock":[true,true,false,false,false]})";

// Binary mode keeps the bytes as they are on disk. A file that can't be opened reads as an empty
// string, not as an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file is closed before the function returns.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The generator's sequence is fixed by the standard, so a given seed yields the same garbage on
// every run and a failure can be repeated.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng());
    // The cast above keeps the low 8 bits of each 32-bit draw, so zero bytes and bytes over 127
    // can occur as well.
    return s;
}

// Every entry below `root`: files with their bytes, folders as "<dir>".
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // A sorted map makes two snapshots comparable whatever order the directory is walked in. An
    // added, removed or altered file makes them unequal.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out[e.path().string()] = e.is_directory() ? "<dir>" : ReadFile(e.path());
    return out;
}

// Error lines of the log that name `path` (each one line).
int ErrorLinesNaming(const std::string& path) {
    // The match is by substring, and a matching line that contains a line break also fails the
    // calling test.
    int n = 0;
    for (const auto& line : Log::Recent()) {
        if (!line.error || line.text.find(path) == std::string::npos) continue;
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
        ++n;
    }
    return n;
}

int ErrorLines() {
    // Adds the error flag of each line as 0 or 1, whatever the line is about. Used next to
    // ErrorLinesNaming, equal counts show that no error left the path out.
    int n = 0;
    for (const auto& line : Log::Recent())
        n += line.error;
    return n;
}

// Gives a test an empty folder of its own and keeps the expected error lines out of the test
// output.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and
        // dir_ can be set only after the call.
        std::string templ = (fs::temp_directory_path() / "bw_store_XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        Log::SetEcho(false);
        Log::ClearRecent();
    }
    void TearDown() override {
        // With an error code, a folder that can't be removed doesn't throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
        Log::SetEcho(true);
    }
    fs::path dir_;
};

TEST_F(StoreTest, ValuesSurviveReopenAndTheDatabaseIsWal) {
    // Two levels of folders don't exist yet, so Open has to create them before the database.
    const std::string path = (dir_ / "missing" / "folder" / "prefs.db").string();
    // Used as both key and value: pasted into SQL text, its quote would end the literal and the
    // rest would run as a statement.
    const std::string injection = "x'); DROP TABLE preferences; --";
    // The explicit length of 5 is needed because a plain literal would stop at the zero byte after
    // "a". The 0xff byte is not valid UTF-8 either.
    const std::string binary("a\0b\xff\x01", 5);
    {
        PreferencesStore store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.Path(), path);
        EXPECT_TRUE(store.Set("GameData", "old"));
        // The second Set on a key must replace the row of the first, so that the reopened store
        // finds a single, newer value.
        EXPECT_TRUE(store.Set("GameData", kGameData));
        EXPECT_TRUE(store.Set(injection, injection));
        EXPECT_TRUE(store.Set(binary, binary));
        EXPECT_TRUE(store.Set("Empty", ""));
        EXPECT_TRUE(store.SetInt("Int", -42));
        EXPECT_TRUE(store.SetFloat("Float", 0.1f));
        EXPECT_TRUE(store.Set("Gone", "soon"));
        EXPECT_TRUE(store.Delete("Gone"));
    }
    // The first store was destroyed at the end of its scope, so whatever is read here comes from
    // the file.
    PreferencesStore store(path);
    ASSERT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.Get("GameData"), kGameData);
    EXPECT_EQ(store.Get(injection), injection);
    EXPECT_EQ(store.Get(binary), binary);
    EXPECT_TRUE(store.Has("Empty"));
    // An empty value is still a stored value: the fallback applies to a missing key, as with
    // "Gone" below, and not to an empty text.
    EXPECT_EQ(store.Get("Empty", "fallback"), "");
    EXPECT_EQ(store.GetInt("Int"), -42);
    // Compared exactly, so the stored form has to keep enough digits to give back the same float.
    EXPECT_EQ(store.GetFloat("Float"), 0.1f);
    EXPECT_FALSE(store.Has("Gone"));
    EXPECT_EQ(store.Get("Gone", "fallback"), "fallback");
    EXPECT_EQ(ErrorLines(), 0);

    EXPECT_TRUE(store.DeleteAll());
    store.Close();
    // A new store on the same path shows that DeleteAll reached the file and did not merely empty
    // the values in memory.
    EXPECT_FALSE(PreferencesStore(path).Has("GameData"));

    // The journal mode is stored in the file: another connection sees WAL.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The text belongs to the statement, so it must be read before sqlite3_finalize.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(StoreTest, AWriteSurvivesAProcessThatDiesWithoutClosing) {
    const std::string path = (dir_ / "prefs.db").string();
    // The child shares the test's memory image but not its later fate, so it can die with the
    // store open while the parent goes on to check the file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No destructor, no close, no checkpoint: the commit itself must be durable.
        auto* store = new PreferencesStore(path);
        bool ok = store->Set("GameData", kGameData);
        // _exit skips destructors and exit handlers, and the exit status is how the child tells
        // the parent whether Set succeeded.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // Waiting first ensures the child is gone, with its file locks, before the parent opens the
    // same database.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    PreferencesStore store(path);
    EXPECT_EQ(store.Get("GameData"), kGameData);
}

TEST_F(StoreTest, InMemoryStoreAndNumberParsing) {
    // A store that is not opened on a path works in memory: writes succeed, unlike those of a
    // store whose Open failed.
    PreferencesStore store;
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(store.Path(), "");
    EXPECT_TRUE(store.Set("k", "v"));
    EXPECT_EQ(store.Get("k"), "v");
    EXPECT_TRUE(store.Delete("k"));
    EXPECT_FALSE(store.Has("k"));

    struct Case {
        const char* text;
        int asInt;
        float asFloat;
    };
    // 99 is the fallback, so it marks text that doesn't parse as a whole. "1.5" is a float but no
    // int, "12x" and " 3" have stray characters, 99999999999 exceeds an int but fits a float, and
    // 1e999 exceeds both. "nan" is refused although the C library parsers accept it.
    for (const Case& c : {Case{"12", 12, 12.0f}, Case{"-7", -7, -7.0f}, Case{"1.5", 99, 1.5f},
                          Case{"12x", 99, 99.0f}, Case{"", 99, 99.0f}, Case{" 3", 99, 99.0f},
                          Case{"99999999999", 99, 99999999999.0f}, Case{"nan", 99, 99.0f},
                          Case{"1e999", 99, 99.0f}}) {
        store.Set("n", c.text);
        EXPECT_EQ(store.GetInt("n", 99), c.asInt) << c.text;
        EXPECT_EQ(store.GetFloat("n", 99.0f), c.asFloat) << c.text;
    }
    EXPECT_EQ(store.GetInt("absent", 5), 5);
    // Text that is not a number yields the fallback without an error line.
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(StoreTest, SuccessfulSetsAreTraced) {
    Trace::SetCapture(true);
    Trace::ClearCaptured();
    PreferencesStore store((dir_ / "prefs.db").string());
    store.Set("GameData", kGameData);
    store.SetInt("Level", 3);
    // Delete leaves no trace event, which is why three events are expected below and not four.
    store.Delete("Level");
    PreferencesStore memory;
    memory.Set("GameAnalytics", "{}");
    // Events are collected before capture is turned off. The store without a file adds its event
    // to the same "prefs" list.
    auto events = Trace::Captured("prefs");
    Trace::SetCapture(false);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["key"], "GameData");
    EXPECT_EQ(events[0]["value"], kGameData);
    EXPECT_EQ(events[1]["key"], "Level");
    EXPECT_EQ(events[1]["value"], "3");
    EXPECT_EQ(events[2]["key"], "GameAnalytics");
    EXPECT_EQ(events[2]["value"], "{}");
}

// Another program holds the whole file locked when the game starts (a backup tool, a second
// copy mid-write): the open waits for it a bounded time. Let go in time, the values are read and
// saving works; held past the wait, the store is unreadable, not an empty one that would save.
TEST_F(StoreTest, AStoreLockedAtLaunchIsWaitedForAndNeverTakenForAnEmptyOne) {
    const std::string path = (dir_ / "prefs.db").string();
    {
        // The table and its row must exist before the lock is taken, since the other connection's
        // UPDATE needs them.
        PreferencesStore store(path);
        ASSERT_TRUE(store.Set("GameData", kGameData));
    }
    struct Case {
        const char* name;
        int releaseAfterMs;  // when the other program lets go; < 0: not during the open
        bool readable;
    };
    for (const Case& c : {Case{"LetGoInTime", 300, true}, Case{"HeldThroughout", -1, false}}) {
        SCOPED_TRACE(c.name);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        // In WAL mode an exclusive transaction alone still lets others read. The exclusive locking
        // mode, set before the file is first used, keeps them out altogether.
        ASSERT_EQ(sqlite3_exec(other,
                               "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                               "UPDATE preferences SET value = value",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(other);
        std::thread releaser;
        // The rollback discards the UPDATE, and closing the connection gives up the lock, which
        // the exclusive locking mode would otherwise hold on to.
        auto release = [other] {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        };
        // From here to the join nothing may leave the loop body early, so the checks between are
        // EXPECT and not ASSERT: destroying a thread that is still joinable ends the process.
        if (c.releaseAfterMs >= 0)
            releaser = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseAfterMs));
                release();
            });
        Log::ClearRecent();
        PreferencesStore::Options options;
        // The release after 300 ms lies beyond the 50 ms busy timeout but well within the 1500 ms
        // of retrying, so one busy wait isn't enough to pass the first case.
        options.busyTimeoutMs = 50;
        options.openRetryMs = 1500;
        {
            PreferencesStore store;
            EXPECT_EQ(store.Open(path, options), c.readable);
            EXPECT_EQ(store.State(), c.readable ? StoreState::Writable : StoreState::Unreadable);
            EXPECT_EQ(store.Get("GameData"), c.readable ? kGameData : "");
            EXPECT_EQ(ErrorLinesNaming(path), c.readable ? 0 : 1);
            // The notice appears once however many attempts are made, and it isn't an error line:
            // the readable case counts it here while expecting no errors above.
            EXPECT_EQ(Log::Count("preferences: '" + path +
                                 "' is locked by another program; waiting for it"),
                      1);
            EXPECT_EQ(store.Set("GameData", "newer"), c.readable);
            if (!c.readable) {
                EXPECT_EQ(ErrorLinesNaming(path), 2) << "the refused save has its own line";
                EXPECT_NE(store.Problem().find("locked"), std::string::npos) << store.Problem();
            }
        }
        // The store is closed by now. In the held case the lock outlasted it and is released here,
        // so the next open finds the file free in both cases.
        if (releaser.joinable())
            releaser.join();
        else
            release();
        PreferencesStore after(path);
        EXPECT_EQ(after.Get("GameData"), c.readable ? "newer" : kGameData);
        // The first case leaves "newer" in the file, so the original value is put back for the
        // next one.
        ASSERT_TRUE(after.Set("GameData", kGameData));
    }
}

// A file that can't be read as a sound database: one error line naming it, the run goes on in
// memory, every write is refused with a line of its own (a save would otherwise pass for one
// while the file is never written), and nothing in the folder is changed, added or removed.
struct BadFile {
    const char* name;
    // Prepares the folder; returns the path to open.
    std::function<fs::path(const fs::path& dir)> make;
};

// GoogleTest finds this by argument type and prints the case by its name instead of dumping the
// bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter to the fixture, so that a case's function can work in the temporary folder.
class StoreBadFileTest : public StoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(StoreBadFileTest, IsLeftUntouchedAndEveryWriteIsRefused) {
    const fs::path path = GetParam().make(dir_);
    // The log is cleared and the snapshot taken after the case's function has run, because that
    // function may itself open a store and write files.
    Log::ClearRecent();
    const auto before = Snapshot(dir_);
    {
        PreferencesStore store;
        EXPECT_FALSE(store.Open(path.string()));
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_EQ(store.State(), StoreState::Unreadable);
        EXPECT_FALSE(store.Problem().empty());
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_EQ(ErrorLinesNaming(path.string()), 1);
        EXPECT_FALSE(store.Has("GameData"));
        EXPECT_FALSE(store.Set("GameData", kGameData));
        // The refused value still reads back, since the game goes on with what it set.
        EXPECT_EQ(store.Get("GameData"), kGameData);
        EXPECT_FALSE(store.Delete("GameData"));
        EXPECT_FALSE(store.Set("GameAnalytics", "{}"));
        // One line from Open plus one for each of the three refused writes.
        EXPECT_EQ(ErrorLinesNaming(path.string()), 4);
    }
    // Compared after the store is destroyed, so that journal files left behind or a write made on
    // closing would show up too.
    EXPECT_EQ(Snapshot(dir_), before);
}

// The last argument turns a case's name into the test suffix, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreBadFileTest,
    ::testing::Values(BadFile{"RandomBytes",
                              [](const fs::path& dir) {
                                  // Garbage from the first byte on, header included.
                                  WriteFile(dir / "prefs.db", RandomBytes(8192, 1));
                                  return dir / "prefs.db";
                              }},
                      BadFile{"TextFile",
                              [](const fs::path& dir) {
                                  WriteFile(dir / "prefs.db", "GameData=" + kGameData + "\n");
                                  return dir / "prefs.db";
                              }},
                      BadFile{"DamagedDatabase",
                              [](const fs::path& dir) {
                                  const fs::path path = dir / "prefs.db";
                                  {
                                      // The inner scope closes the store before the file is read:
                                      // closing the last connection moves the rows from the
                                      // write-ahead log into the main file.
                                      PreferencesStore store(path.string());
                                      for (int i = 0; i < 300; ++i)
                                          store.Set("key" + std::to_string(i),
                                                    std::string(100, 'v'));
                                  }
                                  // A valid header, then garbage over the table's root page.
                                  std::string bytes = ReadFile(path);
                                  // 300 values of 100 bytes are at least 30000 bytes, well over
                                  // three pages of 4096, so there are intact pages after the
                                  // damaged one.
                                  EXPECT_GT(bytes.size(), 4096u * 3);
                                  // As many bytes go in as come out, so the size and the other
                                  // pages stay as they were.
                                  bytes.replace(4096, 4096, RandomBytes(4096, 2));
                                  WriteFile(path, bytes);
                                  return path;
                              }},
                      BadFile{"TableOfAnotherShape",
                              [](const fs::path& dir) {
                                  // A sound SQLite file with a table of the right name that lacks
                                  // the value column.
                                  const fs::path path = dir / "prefs.db";
                                  sqlite3* db = nullptr;
                                  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
                                  EXPECT_EQ(
                                      sqlite3_exec(db,
                                                   "CREATE TABLE preferences (name, data);"
                                                   "INSERT INTO preferences VALUES ('GameData', 1)",
                                                   nullptr, nullptr, nullptr),
                                      SQLITE_OK);
                                  sqlite3_close(db);
                                  return path;
                              }},
                      BadFile{"DirectoryInItsPlace",
                              [](const fs::path& dir) {
                                  // The entry inside makes the folder non-empty, and the snapshot
                                  // shows whether it survives.
                                  fs::create_directories(dir / "prefs.db" / "inside");
                                  return dir / "prefs.db";
                              }},
                      BadFile{"FolderCannotBeCreated",
                              [](const fs::path& dir) {
                                  // A regular file stands where the parent folder would have to
                                  // be, so creating the folder must fail.
                                  WriteFile(dir / "data", "a file where the folder should be");
                                  return dir / "data" / "prefs.db";
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// A write that fails: one error line per failed write, the value still reads back in memory,
// and what the file held is intact. `fail` sets the failure up on an open store and returns
// the step that lifts it (or nothing when it can't be lifted).
struct WriteFailure {
    const char* name;
    PreferencesStore::Options options;
    // Runs after the store has been opened. An empty function as the result converts to false,
    // which is how the test knows the failure is permanent.
    std::function<std::function<void()>(const std::string& path)> fail;
};

void PrintTo(const WriteFailure& c, std::ostream* os) {
    *os << c.name;
}

class StoreWriteFailureTest : public StoreTest,
                              public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(StoreWriteFailureTest, IsLoggedPerWriteAndDamagesNothing) {
    const std::string path = (dir_ / "prefs.db").string();
    {
        // An ordinary writable store puts known values in the file before anything fails.
        PreferencesStore store(path);
        ASSERT_TRUE(store.Set("GameData", "old"));
        ASSERT_TRUE(store.Set("Keep", "kept"));
    }
    Trace::SetCapture(true);
    Trace::ClearCaptured();
    Log::ClearRecent();
    bool lifted = false;
    {
        PreferencesStore store(path, GetParam().options);
        // The open itself must succeed, even when read only. Otherwise the refusals below would
        // have the wrong cause.
        ASSERT_NE(store.State(), StoreState::Unreadable);
        auto lift = GetParam().fail(path);
        lifted = static_cast<bool>(lift);
        EXPECT_FALSE(store.Set("GameData", kGameData));
        EXPECT_FALSE(store.Set("Fresh", "x"));
        EXPECT_FALSE(store.Delete("Keep"));
        // Lifted before the log is checked: while the disk case's limit is in force, this process
        // can't extend any file, a redirected test log included.
        if (lift) lift();
        EXPECT_EQ(ErrorLines(), 3);
        EXPECT_EQ(ErrorLinesNaming(path), 3);
        // A trace event stands for a value that was saved, so failed writes leave none.
        EXPECT_TRUE(Trace::Captured("prefs").empty());
        // The run goes on with the values it set.
        EXPECT_EQ(store.Get("GameData"), kGameData);
        EXPECT_EQ(store.Get("Fresh"), "x");
        // The failed delete takes effect in memory, although the row is still in the file, as the
        // check on reopening shows.
        EXPECT_FALSE(store.Has("Keep"));
        // Once the failure is gone, writes work again.
        if (lift) {
            EXPECT_TRUE(store.Set("After", "y"));
        }
    }
    Trace::SetCapture(false);
    // Shows what reached the file. The later successful write of "After" must not carry the
    // earlier failed values along, so "Fresh" stays absent.
    PreferencesStore store(path);
    EXPECT_EQ(store.Get("GameData"), "old");
    EXPECT_EQ(store.Get("Keep"), "kept");
    EXPECT_FALSE(store.Has("Fresh"));
    EXPECT_EQ(store.Has("After"), lifted);
}

// Another process holds the write lock (a second copy of the game, a backup tool).
std::function<void()> LockFromAnotherConnection(const std::string& path) {
    // BEGIN IMMEDIATE takes the write lock while readers can go on. The returned function owns the
    // connection, so it must be called exactly once.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    return [db] {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
}

// The kernel refuses to let any file grow, the way a full disk does (and unlike a chmod, it
// also stops root).
std::function<void()> FillTheDisk(const std::string&) {
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ kills the process. When it is ignored, the write fails with an error that
    // the store can handle.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = old;
    // Only the soft limit drops to 0. The hard limit stays, so an ordinary user may raise the soft
    // one again.
    none.rlim_cur = 0;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    return [old, oldHandler] {
        // The limit goes back before the handler, so at no point could a write raise the signal
        // with its default action.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
    };
}

// Sets the two options that the cases vary and leaves the rest at their defaults.
PreferencesStore::Options Options(bool readOnly, int busyTimeoutMs) {
    PreferencesStore::Options o;
    o.readOnly = readOnly;
    o.busyTimeoutMs = busyTimeoutMs;
    return o;
}

// A disk too full to set a new store up at launch: the store says why, and no save passes for
// one.
TEST_F(StoreTest, ADiskTooFullAtLaunchRefusesEverySave) {
    const std::string path = (dir_ / "prefs.db").string();
    auto lift = FillTheDisk(path);
    PreferencesStore store;
    EXPECT_FALSE(store.Open(path));
    // The disk has room again from here on, yet the save below is still refused: a store that
    // failed to open stays unreadable.
    lift();
    EXPECT_EQ(store.State(), StoreState::Unreadable);
    EXPECT_FALSE(store.Problem().empty());
    EXPECT_FALSE(store.Set("GameData", kGameData));
    // One line for the failed open and one for the refused save.
    EXPECT_EQ(ErrorLinesNaming(path), 2);
    // SQLite may create the file before its first write fails, so an empty file is as acceptable
    // as none.
    EXPECT_TRUE(!fs::exists(path) || fs::file_size(path) == 0) << "nothing was written";
}

// The read-only case fails through its options alone and returns an empty function, so its writes
// are not expected to recover.
INSTANTIATE_TEST_SUITE_P(
    Store, StoreWriteFailureTest,
    ::testing::Values(WriteFailure{"LockedByAnotherProcess", Options(false, 50),
                                   LockFromAnotherConnection},
                      WriteFailure{"DiskFull", {}, FillTheDisk},
                      WriteFailure{"OpenedReadOnly", Options(true, 50),
                                   [](const std::string&) { return std::function<void()>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bw
