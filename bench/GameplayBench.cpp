// The shipped gameplay scene: loading it (navigation mesh included) and one frame with a level
// being played by the built-in player, so every part runs as in the game: the teacher walking
// through the input axes, her camera, the tasks and their panels, doors, the walking student,
// physics steps and path queries. Goal: at most 300 us median for BM_GameplayFrame.
// The whole headless run of 15 levels (wall time, peak memory) is measured by bench/run on the
// bellwood executable.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/GameplayRun.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneLoader.h"

namespace {

using benchrun::GameplayRun;
using benchrun::kFrame;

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

// One physics step of the gameplay world as level 4 leaves it mid-play: every collider of the
// school, the teacher's mover, the car, the triggers. The step of the engine's fixed update.
void BM_GameplayPhysicsStep(benchmark::State& state) {
    GameplayRun run(4);
    for (int i = 0; i < 120; ++i)
        run.engine.Frame(kFrame);  // the teacher on her way, the student walking
    bw::PhysicsWorld& physics = bw::PhysicsWorld::Current();
    for (auto _ : state)
        physics.Step(run.engine.fixedDeltaTime());
}
BENCHMARK(BM_GameplayPhysicsStep)->Unit(benchmark::kMicrosecond);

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
