// Whole-application figures: the headless start-up of the real game and saving the progress into
// the durable store. Goals: start-up to the first boot frame at most 50 ms, a save at most 1 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GA.h"
#include "game/GameData.h"
#include "game/PersistantData.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::TempDir;

// Everything a launch does before the boot scene's first frame is drawn, and that frame: the
// options, the engine and its services, the store opened on a data directory holding a player's
// progress, the scene file read and its objects created and started.
void BM_HeadlessStartup(benchmark::State& state) {
    bw::Log::SetEcho(false);
    TempDir dir;
    if (dir.path().empty()) return state.SkipWithError("no temporary folder");
    for (auto _ : state) {
        AppOptions options;
        options.headless = true;
        options.dataDir = dir.path().string();
        auto app = std::make_unique<GameApp>(options);
        if (app->Start() >= 0) return state.SkipWithError("the boot scene did not start");
        app->engine().Frame(1.0 / 60.0);
        state.PauseTiming();
        app->engine().RunQuitCallbacks();  // leaves saved progress for the next launch
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeadlessStartup)->Unit(benchmark::kMillisecond)->UseRealTime();

// One save of a mid-game progress record into the database file: the JSON text, the committed
// transaction (WAL, synchronous=FULL) and the log line that reads it back.
void BM_SaveGameData(benchmark::State& state) {
    bw::Log::SetEcho(false);
    TempDir dir;
    if (dir.path().empty()) return state.SkipWithError("no temporary folder");
    bw::Engine engine;
    if (!bw::PlayerPrefs::Get().store().Open((dir.path() / "prefs.sqlite").string()))
        return state.SkipWithError("the store did not open");
    auto data = std::make_shared<GameData>();
    data->TotalCoins = 4350;
    data->LevelsCompleted = 9;
    data->TeacherNo = 3;
    data->TeachersUnlock = {true, true, true, false, false};
    auto* saver = engine.CreateObject("GameManager")->AddComponent<PersistantData>();
    saver->GData = data;
    saver->_GA = std::make_shared<GA>();
    engine.Frame(1.0 / 60.0);
    for (auto _ : state) {
        ++data->TotalCoins;  // a real change each time
        saver->SaveGameData();
    }
    if (bw::PlayerPrefs::GetString(PersistantData::kGameDataKey) != data->ToJson())
        state.SkipWithError("the store does not hold the last save");
}
BENCHMARK(BM_SaveGameData)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the disk itself takes to make 100 appended bytes durable: the floor under any durable
// save on this machine, printed next to BM_SaveGameData.
void BM_DiskSync(benchmark::State& state) {
    TempDir dir;
    const std::string path = (dir.path() / "sync.bin").string();
    int fd = dir.path().empty() ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return state.SkipWithError("cannot create a file");
    const char bytes[100] = {};
    for (auto _ : state) {
        if (write(fd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes) ||
            fdatasync(fd) != 0) {
            state.SkipWithError("write or sync failed");
            break;
        }
    }
    close(fd);
}
BENCHMARK(BM_DiskSync)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
