// How costs grow with the world: navigation agents walking a yard of boxes (goal: 200 agents in
// at most 200 us a frame, growing linearly), and one physics step among 3,000 or 30,000 static
// colliders (goal: the larger at most 12 times the smaller).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace bw;

struct Lcg {
    uint32_t s = 777;
    float Next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

SceneObject* Box(Engine& engine, const std::string& name, glm::vec3 at, glm::vec3 size) {
    SceneObject* o = engine.CreateObject(name);
    o->transform().setLocalPosition(at);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
}

// N agents crossing a 100 m yard with 150 boxes in it, each off to a new spot when it arrives.
void BM_NavMeshAgents(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    Lcg rng;
    Box(engine, "Ground", {0, -0.5f, 0}, {100, 1, 100});
    for (int i = 0; i < 150; ++i) {
        glm::vec3 size(rng.Next(1, 5), rng.Next(1, 3), rng.Next(1, 5));
        Box(engine, "Block" + std::to_string(i), {rng.Next(-45, 45), size.y / 2, rng.Next(-45, 45)},
            size);
    }
    if (!engine.Service<NavMesh>().Build()) return state.SkipWithError("no navigation mesh");
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject* o = engine.CreateObject("Agent" + std::to_string(i));
        o->transform().setLocalPosition({rng.Next(-45, 45), 0, rng.Next(-45, 45)});
        agents.push_back(o->AddComponent<NavMeshAgent>());
    }
    engine.Frame(1.0 / 60.0);
    auto retarget = [&](NavMeshAgent* a) {
        for (int tries = 0; tries < 8; ++tries)
            if (a->SetDestination({rng.Next(-45, 45), 0, rng.Next(-45, 45)})) return;
    };
    for (auto* a : agents)
        retarget(a);
    long replans = 0;
    for (auto _ : state) {
        engine.Frame(1.0 / 60.0);
        state.PauseTiming();
        for (auto* a : agents)
            if (!a->hasPath()) {
                retarget(a);
                ++replans;
            }
        state.ResumeTiming();
    }
    state.counters["replans"] = static_cast<double>(replans);
}
BENCHMARK(BM_NavMeshAgents)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// One physics step of a town of static boxes (N of them on a square growing with N, so each
// box has as many neighbours at every size), with 20 loose crates and a character walking.
void BM_StaticColliders(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    Lcg rng;
    const int n = static_cast<int>(state.range(0));
    const float half = 5.0f * std::sqrt(static_cast<float>(n));
    Box(engine, "Ground", {0, -0.5f, 0}, {2 * half + 20, 1, 2 * half + 20});
    for (int i = 1; i < n; ++i) {
        glm::vec3 size(rng.Next(0.5f, 4), rng.Next(0.5f, 3), rng.Next(0.5f, 4));
        glm::vec3 at(rng.Next(-half, half), size.y / 2, rng.Next(-half, half));
        if (std::fabs(at.x) < 15 && std::fabs(at.z) < 15) at.x += 30;
        Box(engine, "Static" + std::to_string(i), at, size)
            ->transform()
            .setEulerAngles({0, rng.Next(0, 90), 0});
    }
    std::vector<RigidBody*> crates;
    for (int i = 0; i < 20; ++i)
        crates.push_back(Box(engine, "Crate" + std::to_string(i),
                             {rng.Next(-10, 10), 0.5f, rng.Next(-10, 10)}, {1, 1, 1})
                             ->AddComponent<RigidBody>());
    SceneObject* t = engine.CreateObject("Walker");
    auto* walker = t->AddComponent<CharacterController>();
    walker->center = {0, 1, 0};
    PhysicsWorld& physics = engine.Service<PhysicsWorld>();
    float a = 0.0f;
    auto step = [&] {
        a += 0.02f;
        walker->Move(glm::vec3(std::cos(a), -0.2f, std::sin(a)) * 0.1f);
        physics.Step(0.02f);
    };
    for (int i = 0; i < 100; ++i)
        step();
    for (auto _ : state)
        step();
    state.counters["colliders"] = physics.stats().colliders;
}
BENCHMARK(BM_StaticColliders)->Arg(3000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace
