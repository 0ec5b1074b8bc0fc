// The shipped gameplay scene: loading it (navigation mesh included) and one frame with a level
// being played by the built-in player, so every part runs as in the game: the teacher walking
// through the input axes, her camera, the tasks and their panels, doors, the walking student,
// physics steps and path queries. Goal: at most 300 us median for BM_GameplayFrame.
// The whole headless run of 15 levels (wall time, peak memory) is measured by bench/run on the
// bellwood executable.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIService.h"
#include "game/GA.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/PersistantData.h"
#include "game/UIManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The boot scene's long-lived managers, then the gameplay scene at one level, played by the
// built-in player.
struct GameplayRun {
    bw::Engine engine;
    FILE* sink = std::fopen("/dev/null", "w");
    std::unique_ptr<Autoplay> player;
    GameManager* gm = nullptr;
    int level;

    explicit GameplayRun(int levelIndex) : level(levelIndex) {
        bw::Log::SetEcho(false);
        bw::SceneLoader::Install(engine);
        engine.Service<bw::InputService>();
        engine.Service<bw::UIService>();
        bw::LoadContext ctx;
        auto* managers = engine.CreateObject("GameManager");
        gm = managers->AddComponent<GameManager>();
        gm->GData = bw::AssetStore::Get<GameData>("GameData", ctx);
        auto* pd = managers->AddComponent<PersistantData>();
        pd->GData = gm->GData;
        pd->_GA = bw::AssetStore::Get<GA>("GA", ctx);
        engine.DontDestroyOnLoad(managers);
        player = std::make_unique<Autoplay>(engine, sink);
        engine.AddHook(bw::Phase::Input, [this] {
            if (player) player->Tick();
        });
        Enter();
    }
    ~GameplayRun() {
        player.reset();
        if (sink) std::fclose(sink);
    }
    // Loads the level and plays until the teacher has her controls.
    void Enter() {
        gm->LevelSelected = level;
        std::string error;
        if (!engine.LoadSceneNow("Gameplay", &error)) {
            bw::Log::Error(error);
            return;
        }
        for (int i = 0; i < 600 && !Playing(); ++i)
            engine.Frame(kFrame);
    }
    bool Playing() const {
        UIManager* ui = UIManager::instance.get();
        return ui && ui->ControllerPanel && ui->ControllerPanel->activeInHierarchy();
    }
    bool Done() const {
        UIManager* ui = UIManager::instance.get();
        return !ui || (ui->CompletePanel && ui->CompletePanel->activeInHierarchy());
    }
};

// One headless frame of level 4 (the timetable, the wardrobe and the walk to classroom A, with
// the walking student about); the level starts over when it is won.
void BM_GameplayFrame(benchmark::State& state) {
    GameplayRun run(4);
    long restarts = 0;
    for (auto _ : state) {
        run.engine.Frame(kFrame);
        if (run.Done()) {
            state.PauseTiming();
            run.Enter();
            ++restarts;
            state.ResumeTiming();
        }
    }
    state.counters["restarts"] = static_cast<double>(restarts);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// Loading the whole scene: every level, the world and its navigation mesh.
void BM_LoadGameplayScene(benchmark::State& state) {
    bw::Log::SetEcho(false);
    bw::Engine engine;
    bw::SceneLoader::Install(engine);
    std::string error;
    for (auto _ : state) {
        bool ok = engine.LoadSceneNow("Gameplay", &error);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["polygons"] = engine.Service<bw::NavMesh>().polygonCount();
}
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMillisecond);

// Building the navigation mesh of the gameplay world alone.
void BM_GameplayNavMeshBuild(benchmark::State& state) {
    bw::Log::SetEcho(false);
    bw::Engine engine;
    bw::SceneLoader::Install(engine);
    std::string error;
    if (!engine.LoadSceneNow("Gameplay", &error)) state.SkipWithError(error.c_str());
    bw::NavMesh& nav = engine.Service<bw::NavMesh>();
    for (auto _ : state) {
        bool ok = nav.Build();
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_GameplayNavMeshBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
