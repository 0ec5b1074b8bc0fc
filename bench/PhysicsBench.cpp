// Physics and navigation of a world the size of the gameplay scene: 300 static boxes on a
// 200 x 200 yard, 20 loose crates, one walking character, one car on four wheels, 40 triggers.
// Goals: at most 0.25 ms median for BM_PhysicsStep, at most 50 ms for BM_NavMeshBuild.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace {

using namespace bw;

constexpr float kStep = 0.02f;

// A small fixed generator, so that every run builds the same world.
struct Lcg {
    uint32_t s = 12345;
    float Next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

struct GameplayWorld {
    std::unique_ptr<Engine> engine;
    CharacterController* teacher = nullptr;
    RigidBody* car = nullptr;
    std::vector<WheelCollider*> wheels;
    std::vector<RigidBody*> crates;
    float fall = 0.0f;
    int step = 0;

    GameplayWorld() {
        Log::SetEcho(false);
        engine = std::make_unique<Engine>();
        Lcg rng;
        auto box = [&](const std::string& name, glm::vec3 at, glm::vec3 size) {
            SceneObject* o = engine->CreateObject(name);
            o->transform().setLocalPosition(at);
            o->AddComponent<BoxCollider>()->size = size;
            return o;
        };
        box("Ground", {0, -0.5f, 0}, {200, 1, 200});
        // Walls, desks and cupboards, kept off the middle where the teacher and the car go.
        for (int i = 0; i < 299; ++i) {
            glm::vec3 size(rng.Next(0.5f, 6), rng.Next(0.5f, 3), rng.Next(0.5f, 6));
            glm::vec3 at(rng.Next(-95, 95), size.y / 2, rng.Next(-95, 95));
            if (std::fabs(at.x) < 30 && std::fabs(at.z) < 30) at.x += 60;
            SceneObject* o = box("Static" + std::to_string(i), at, size);
            o->transform().setEulerAngles({0, rng.Next(0, 90), 0});
        }
        for (int i = 0; i < 40; ++i) {
            SceneObject* t = box("Trigger" + std::to_string(i),
                                 {rng.Next(-25, 25), 1, rng.Next(-25, 25)}, {2, 2, 2});
            t->GetComponent<BoxCollider>()->isTrigger = true;
        }
        for (int i = 0; i < 20; ++i) {
            SceneObject* c = box("Crate" + std::to_string(i),
                                 {rng.Next(-20, 20), 0.5f, rng.Next(-20, 20)}, {1, 1, 1});
            crates.push_back(c->AddComponent<RigidBody>());
        }
        SceneObject* t = engine->CreateObject("Teacher");
        teacher = t->AddComponent<CharacterController>();
        teacher->center = {0, 1, 0};
        t->transform().setLocalPosition({0, 0, -5});

        SceneObject* body = engine->CreateObject("Car");
        body->transform().setLocalPosition({10, 0.8f, 10});
        body->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 4.0f};
        car = body->AddComponent<RigidBody>();
        car->mass = 1000;
        const glm::vec3 at[4] = {
            {-0.85f, 0, 1.4f}, {0.85f, 0, 1.4f}, {-0.85f, 0, -1.4f}, {0.85f, 0, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = engine->CreateObject("Wheel" + std::to_string(i));
            w->SetParent(body, false);
            w->transform().setLocalPosition(at[i]);
            auto* wc = w->AddComponent<WheelCollider>();
            wc->radius = 0.35f;
            wc->motorTorque = 150;
            wc->steerAngle = i < 2 ? 15.0f : 0.0f;
            wheels.push_back(wc);
        }
        for (int i = 0; i < 100; ++i)
            Step();
    }

    // The teacher walks a circle through the triggers and the car drives one.
    void Step() {
        float a = static_cast<float>(step++) * 0.01f;
        teacher->Move(glm::vec3(std::cos(a), 0, std::sin(a)) * 5.0f * kStep);
        if (teacher->isGrounded() && fall < 0) fall = -2.0f;
        fall -= 9.81f * kStep;
        teacher->Move(glm::vec3(0, fall * kStep, 0));
        PhysicsWorld::Current().Step(kStep);
    }
};

// One fixed step with the crates resting, as they mostly are in play.
void BM_PhysicsStep(benchmark::State& state) {
    GameplayWorld world;
    for (auto _ : state)
        world.Step();
    state.counters["trigger_pairs"] = PhysicsWorld::Current().stats().triggerPairs;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// The same with every crate kept moving: the busiest a step gets.
void BM_PhysicsStepAllAwake(benchmark::State& state) {
    GameplayWorld world;
    float t = 0.0f;
    for (auto _ : state) {
        t += kStep;
        for (auto* c : world.crates)
            c->velocity = glm::vec3(std::sin(t), c->velocity.y, std::cos(t));
        world.Step();
    }
}
BENCHMARK(BM_PhysicsStepAllAwake)->Unit(benchmark::kMicrosecond);

// One character Move (sideways, sliding, stepping) on its own.
void BM_CharacterMove(benchmark::State& state) {
    GameplayWorld world;
    float a = 0.0f;
    for (auto _ : state) {
        a += 0.01f;
        world.teacher->Move(glm::vec3(std::cos(a), -0.05f, std::sin(a)) * 0.1f);
    }
}
BENCHMARK(BM_CharacterMove)->Unit(benchmark::kMicrosecond);

// Building the walkable mesh of the whole world with the default settings.
void BM_NavMeshBuild(benchmark::State& state) {
    GameplayWorld world;
    NavMesh& nav = NavMesh::Current();
    for (auto _ : state) {
        bool ok = nav.Build();
        benchmark::DoNotOptimize(ok);
    }
    state.counters["polygons"] = nav.polygonCount();
}
// Wall time is the figure; CPU time counts every thread the build uses.
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
