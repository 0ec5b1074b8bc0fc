#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace bw {

class Collider;
class RigidBody;
class WheelCollider;

// The engine's physics world (an engine service, created on first use). It steps on every
// fixed step of the frame: game-code transform changes go in, the simulation runs one step of
// `fixedDeltaTime`, moved bodies come out, then trigger and collision callbacks are delivered.
// Single-threaded and free of wall-clock time: the same scene and inputs give the same result.
class PhysicsWorld : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The current engine's world (created if needed).
    static PhysicsWorld& Current();

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);

    // One step of `dt` seconds; the engine calls it from its physics-step phase.
    void Step(float dt);
    void SyncTransforms();

    bool CheckSphere(const glm::vec3& center, float radius, int layerMask,
                     QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);
    bool Raycast(const glm::vec3& from, const glm::vec3& to, RaycastHit* hit, int layerMask,
                 QueryTriggerInteraction triggers);

    struct Stats {
        int colliders = 0;  // registered colliders, character capsules included
        int bodies = 0;     // rigid bodies
        int wheels = 0;
        int triggerPairs = 0;  // overlaps currently reported as entered
        int contactPairs = 0;  // touching solid pairs currently reported as entered
        int synced = 0;        // colliders and bodies whose place the last sync looked at
    };
    Stats stats() const;

    // ---- engine-internal: the components call these ----
    void Add(Collider* c);
    // `deliverExits` is false when the collider is being freed without being disabled first.
    void Remove(Collider* c, bool deliverExits = true);
    void Add(RigidBody* b);
    void Remove(RigidBody* b);
    void Add(WheelCollider* w);
    void Remove(WheelCollider* w);
    CollisionFlags Move(CharacterController& cc, const glm::vec3& motion);
    void WheelPose(const WheelCollider& w, glm::vec3& position, glm::quat& rotation);
    bool WheelGrounded(const WheelCollider& w) const;
    float WheelRpm(const WheelCollider& w) const;
    bool BodySleeping(const RigidBody& b) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace bw
