#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/input/InputService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "world/TPPController.h"

namespace worldtest {

// A headless engine with the clock and the input stepped by hand, and builders for the bits of
// world the movement code runs against.
struct WorldFixture : ::testing::Test {
    static constexpr double kFrame = 1.0 / 60.0;

    bw::Engine engine;

    void SetUp() override {
        bw::Log::SetEcho(false);
        bw::Log::ClearRecent();
        bw::Trace::SetCapture(true);
        bw::Trace::ClearCaptured();
    }
    void TearDown() override { bw::Trace::SetCapture(false); }

    bw::InputService& input() { return engine.Service<bw::InputService>(); }
    void Axis(const char* axis, float value) { input().SetAxis(axis, value); }

    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i)
            engine.Frame(dt);
    }
    // Frames until the clock reaches `t` (seconds since the engine started).
    void RunUntil(double t) {
        while (engine.time() + 1e-9 < t)
            engine.Frame(kFrame);
    }

    // A solid box; with `body` it gets a rigid body (kinematic or loose).
    bw::SceneObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size,
                         const char* layer = "Default", bool body = false, bool kinematic = false) {
        auto* o = engine.CreateObject(name);
        o->layer = bw::LayerMask::NameToLayer(layer);
        o->transform().setLocalPosition(pos);
        o->AddComponent<bw::BoxCollider>()->size = size;
        if (body) {
            auto* rb = o->AddComponent<bw::RigidBody>();
            rb->isKinematic = kinematic;
        }
        bw::Physics::SyncTransforms();
        return o;
    }
    // A wide floor whose top is at y = 0, on the ground layer.
    bw::SceneObject* Ground(float size = 200.0f) {
        return Box("Ground", {0, -0.5f, 0}, {size, 1, size}, "Ground");
    }

    struct Teacher {
        bw::SceneObject* obj = nullptr;
        TPPController* tpp = nullptr;
        bw::CharacterController* cc = nullptr;
        bw::AnimationController* anim = nullptr;
        bw::SceneObject* cam = nullptr;
    };
    // The teacher as the scenes set it up: capsule from the feet up, ground probe at the feet,
    // a camera object whose yaw steers the walk.
    Teacher MakeTeacher(glm::vec3 feet = {0, 0, 0}) {
        Teacher t;
        t.obj = engine.CreateObject("Teacher");
        t.obj->tag = "Player";
        t.obj->layer = bw::LayerMask::NameToLayer("Player");
        t.obj->transform().setLocalPosition(feet);
        t.cc = t.obj->AddComponent<bw::CharacterController>();
        t.cc->radius = 0.3f;
        t.cc->height = 1.8f;
        t.cc->center = {0, 0.9f, 0};
        t.anim = t.obj->AddComponent<bw::AnimationController>();
        auto* probe = engine.CreateObject("GroundCheck");
        probe->SetParent(t.obj, false);
        t.cam = engine.CreateObject("Camera");
        t.tpp = t.obj->AddComponent<TPPController>();
        t.tpp->controller = t.cc;
        t.tpp->animator = t.anim;
        t.tpp->cam = t.cam;
        t.tpp->groundCheck = probe;
        t.tpp->groundDistance = 0.2f;
        t.tpp->groundMask = bw::LayerMask::GetMask({"Ground"});
        t.tpp->jumpHeight = 1.0f;
        bw::Physics::SyncTransforms();
        return t;
    }

    static glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
};

}  // namespace worldtest
