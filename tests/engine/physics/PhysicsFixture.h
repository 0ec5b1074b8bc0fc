#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace bw::test {

// Writes down every physics callback its object receives.
class ContactLog : public Component {
public:
    std::vector<std::string> events;  // "enter:Name", "exit:Name", "collide:Name"
    std::vector<Collision> collisions;
    std::vector<ControllerColliderHit> hits;

    void OnTriggerEnter(Collider& other) override { events.push_back("enter:" + other.name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit:" + other.name()); }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("collide:" + c.collider->name());
        collisions.push_back(c);
    }
    void OnControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h); }
    int Count(const std::string& e) const {
        int n = 0;
        for (auto& x : events)
            n += x == e;
        return n;
    }
};

struct PhysicsFixture : ::testing::Test {
    static constexpr float kDt = 1.0f / 60.0f;
    Engine engine;

    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearRecent();
    }

    // A box collider of `size` centred at `center`.
    SceneObject* Box(const std::string& name, glm::vec3 center, glm::vec3 size, int layer = 0) {
        SceneObject* o = engine.CreateObject(name);
        o->layer = layer;
        o->transform().setLocalPosition(center);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // A wide floor on the "Ground" layer with its top at y = `top`.
    SceneObject* Ground(float top = 0.0f) {
        return Box("Ground", {0, top - 0.5f, 0}, {200, 1, 200}, LayerMask::NameToLayer("Ground"));
    }
    // A walker whose feet are at `feet` (capsule 2 high, radius 0.5).
    CharacterController* Walker(glm::vec3 feet, const std::string& name = "Walker") {
        SceneObject* o = engine.CreateObject(name);
        o->layer = LayerMask::NameToLayer("Player");
        o->transform().setLocalPosition(feet);
        auto* cc = o->AddComponent<CharacterController>();
        cc->center = {0, 1, 0};
        return cc;
    }
    // Walks like the game's controller: the horizontal move, then gravity.
    void Walk(CharacterController* cc, glm::vec3 velocity, float seconds, float* maxZ = nullptr) {
        float fall = 0.0f;
        int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            engine.Frame(kDt);
            cc->Move(glm::vec3(velocity.x, 0, velocity.z) * kDt);
            if (cc->isGrounded() && fall < 0) fall = -2.0f;
            fall += -9.81f * kDt;
            cc->Move(glm::vec3(0, fall, 0) * kDt);
            if (maxZ) *maxZ = std::max(*maxZ, cc->transform().position().z);
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(kDt);
    }
};

}  // namespace bw::test
