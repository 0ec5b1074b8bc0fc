// The shipped gameplay scene: loading it (navigation mesh included) and one frame with a level
// being played by the built-in player, so every part runs as in the game: the teacher walking
// through the input axes, her camera, the tasks and their panels, doors, the walking student,
// physics steps and path queries. Goal: at most 20 us median for BM_GameplayFrame (the game's
// part of the frame), 20 ms for the first load of the scene in a process.
// The whole headless run of 15 levels (wall time, peak memory) is measured by bench/run on the
// bellwood executable.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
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
// the walking student about); the level starts over when it is won. The time is the game's
// alone: the built-in player's part of each frame (its own counter) is left out.
void BM_GameplayFrame(benchmark::State& state) {
    GameplayRun run(4);
    long restarts = 0;
    double player = 0.0, whole = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        run.playerSeconds = 0.0;
        auto t0 = Clock::now();
        run.engine.Frame(kFrame);
        double frame = std::chrono::duration<double>(Clock::now() - t0).count();
        whole += frame;
        player += run.playerSeconds;
        state.SetIterationTime(std::max(frame - run.playerSeconds, 0.0));
        if (run.Done()) {
            run.Enter();
            ++restarts;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["restarts"] = static_cast<double>(restarts);
    state.counters["player_s"] = player / n;
    state.counters["with_player_s"] = whole / n;
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000)->UseManualTime();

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

// The first load of the scene in an engine (its loader holds no parsed scene yet): the file read,
// parsed and checked, every object made, the navigation mesh (its bake) read.
void BM_LoadGameplaySceneCold(benchmark::State& state) {
    bw::Log::SetEcho(false);
    std::string error;
    int polygons = 0;
    for (auto _ : state) {
        auto engine = std::make_unique<bw::Engine>();
        bw::SceneLoader::Install(*engine);
        bool ok = engine->LoadSceneNow("Gameplay", &error);
        benchmark::DoNotOptimize(ok);
        polygons = engine->Service<bw::NavMesh>().polygonCount();
        state.PauseTiming();  // the engine's teardown is not the load
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_LoadGameplaySceneCold)->Unit(benchmark::kMillisecond);

// Loading the whole scene again: every level, the world and its navigation mesh.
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

// Building the navigation mesh of the gameplay world alone, from its colliders (as when the bake
// is missing or out of date); and reading it from the bake, as a level load does.
void NavMeshOfGameplay(benchmark::State& state, bool baked) {
    bw::Log::SetEcho(false);
    bw::Engine engine;
    bw::SceneLoader::Install(engine);
    std::string error;
    if (!engine.LoadSceneNow("Gameplay", &error)) return state.SkipWithError(error.c_str());
    bw::NavMesh& nav = engine.Service<bw::NavMesh>();
    bw::NavMesh::Settings s = nav.settings();
    if (!baked) s.bakedFile.clear();
    nav.SetSettings(s);
    for (auto _ : state) {
        bool ok = nav.Build();
        benchmark::DoNotOptimize(ok);
    }
    if (nav.source() != (baked ? bw::NavMesh::Source::Baked : bw::NavMesh::Source::Built))
        state.SkipWithError("the mesh did not come from where it should");
}
void BM_GameplayNavMeshBuild(benchmark::State& state) {
    NavMeshOfGameplay(state, false);
}
BENCHMARK(BM_GameplayNavMeshBuild)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_GameplayNavMeshFromBake(benchmark::State& state) {
    NavMeshOfGameplay(state, true);
}
BENCHMARK(BM_GameplayNavMeshFromBake)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
