// What the preferences file holds after the power fails, or the disk fails one write or sync,
// at every moment of a run of saves: the store still opens, the file passes SQLite's integrity
// check, and it holds the last save that was reported as done, or a later one, whole.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/FaultInjectingVfs.h"
#include "engine/storage/PreferencesStore.h"
#include "support/TempDir.h"

namespace bw {
namespace {

namespace fs = std::filesystem;
using testing::FaultInjectingVfs;
using Fault = FaultInjectingVfs::Fault;

constexpr int kSaves = 24;

// Save number `n`: its number at both ends of a text of 1 to 4 database pages whose bytes
// differ from one save to the next, so two saves mixed or one cut short match neither.
std::string Save(int n) {
    std::string text = "save " + std::to_string(n) + ":";
    const size_t size = 3000 + static_cast<size_t>(n % 4) * 3500;
    for (size_t i = 0; text.size() < size; ++i)
        text += static_cast<char>('a' + (i * 7 + static_cast<size_t>(n) * 13) % 26);
    return text + ":" + std::to_string(n);
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        result.clear();
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                auto& r = *static_cast<std::string*>(out);
                r += (r.empty() ? "" : "; ") + std::string(values[0] ? values[0] : "NULL");
                return 0;
            },
            &result, nullptr);
    }
    sqlite3_close(db);
    return result;
}

struct Outcome {
    int lastDone = 0;   // the last save reported as done (0: the one stored before the run)
    int lastTried = 0;  // the last save asked for
    int refused = 0;    // saves reported as not done
};

// One run of the game's saving: opens the store through the faulty disk and saves 1, 2, ...
// until the saves are done or the power is gone; then closes (which checkpoints) as a quit does.
Outcome RunOfSaves(const std::string& path, FaultInjectingVfs& vfs) {
    Outcome out;
    PreferencesStore::Options options;
    options.vfs = FaultInjectingVfs::kName;
    options.openRetryMs = 0;
    options.busyTimeoutMs = 0;
    PreferencesStore store;
    if (!store.Open(path, options)) return out;
    for (int n = 1; n <= kSaves && !vfs.dark(); ++n) {
        out.lastTried = n;
        if (store.Set("GameData", Save(n)))
            out.lastDone = n;
        else
            ++out.refused;
    }
    store.Close();
    return out;
}

TEST(PowerLossTest, EveryCutLeavesASoundFileWithTheLastDoneSaveOrALaterOne) {
    Log::SetEcho(false);
    testsupport::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const fs::path baseline = dir.path() / "baseline.sqlite";
    {
        PreferencesStore store(baseline.string());
        ASSERT_TRUE(store.Set("GameData", Save(0)));
    }
    FaultInjectingVfs vfs;

    // A clean run counts the syncs and writes there are to cut at.
    const fs::path path = dir.path() / "prefs.sqlite";
    auto fresh = [&] {
        for (const char* side : {"", "-wal", "-shm"})
            fs::remove(path.string() + side);
        fs::copy_file(baseline, path);
    };
    fresh();
    vfs.Arm(Fault::None, 0);
    const Outcome clean = RunOfSaves(path.string(), vfs);
    ASSERT_EQ(clean.lastDone, kSaves);
    const int syncs = vfs.syncs(), writes = vfs.writes();
    ASSERT_GE(syncs, kSaves);
    ASSERT_GT(writes, kSaves);

    struct Plan {
        Fault fault;
        int count;
        const char* name;
    };
    int cuts = 0, cutsMidRun = 0, laterThanDone = 0;
    for (const Plan& plan : {Plan{Fault::PowerCutAtSync, syncs, "power cut at sync"},
                             Plan{Fault::FailSync, syncs, "failed sync"},
                             Plan{Fault::FailWrite, writes, "failed write"}}) {
        for (int at = 1; at <= plan.count; ++at) {
            SCOPED_TRACE(std::string(plan.name) + " " + std::to_string(at));
            fresh();
            Log::ClearRecent();
            vfs.Arm(plan.fault, at);
            const Outcome run = RunOfSaves(path.string(), vfs);
            ASSERT_TRUE(vfs.fired());
            ++cuts;
            cutsMidRun += run.lastTried > 0 && run.lastTried < kSaves;

            // The next launch, on a sound disk.
            ASSERT_EQ(IntegrityCheck(path.string()), "ok");
            PreferencesStore next;
            ASSERT_TRUE(next.Open(path.string()));
            ASSERT_EQ(next.State(), StoreState::Writable);
            const std::string stored = next.Get("GameData");
            int found = -1;
            for (int n = run.lastDone; n <= std::max(run.lastDone, run.lastTried); ++n)
                if (stored == Save(n)) found = n;
            ASSERT_GE(found, 0) << "done up to save " << run.lastDone << ", tried up to "
                                << run.lastTried << ", the file holds: " << stored.substr(0, 40);
            laterThanDone += found > run.lastDone;
            // Each save that wasn't done said so in an error line.
            int lines = 0;
            for (const auto& line : Log::Recent())
                lines +=
                    line.error && line.text.find("cannot write 'GameData'") != std::string::npos;
            EXPECT_EQ(lines, run.refused);
        }
    }
    std::printf(
        "%d cut points (%d syncs and %d writes in a clean run of %d saves), %d in the "
        "middle of the saves, %d left a save newer than the last one reported done\n",
        cuts, syncs, writes, kSaves, cutsMidRun, laterThanDone);
    EXPECT_GT(cuts, 200);
}

}  // namespace
}  // namespace bw
