#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace bw {

class PhysicsWorld;

enum class ForceMode {
    Force,          // newtons, over the next physics step
    Acceleration,   // units/s², over the next physics step, whatever the mass
    Impulse,        // newton-seconds, at once
    VelocityChange  // units/s, at once, whatever the mass
};

// A body moved by the physics world: gravity, forces and contacts, using the solid colliders on
// its object and below it. A kinematic body is moved by game code (through its transform) and
// pushes dynamic bodies without being pushed. The fields are read at the start of every physics
// step and `velocity`/`angularVelocity` are written back after it, so game code can set them at
// any time.
class RigidBody : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;          // linear damping, per second
    float angularDrag = 0.05f;  // angular damping, per second
    bool useGravity = true;
    bool isKinematic = false;
    glm::vec3 centerOfMass{0.0f};     // in the object's local space
    glm::vec3 velocity{0.0f};         // world units per second
    glm::vec3 angularVelocity{0.0f};  // radians per second about world axes

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // A body at rest falls asleep and costs nothing until something touches or moves it.
    bool IsSleeping() const;
    void WakeUp();
    glm::vec3 worldCenterOfMass() const;

    void OnEnable() override;
    void OnDisable() override;
    ~RigidBody() override;

    template <class B>
    static void Describe(B& t) {
        t.field("mass", &RigidBody::mass);
        t.field("drag", &RigidBody::drag);
        t.field("angularDrag", &RigidBody::angularDrag);
        t.field("useGravity", &RigidBody::useGravity);
        t.field("isKinematic", &RigidBody::isKinematic);
        t.field("centerOfMass", &RigidBody::centerOfMass);
        t.field("velocity", &RigidBody::velocity);
        t.field("angularVelocity", &RigidBody::angularVelocity);
    }

    // Forces and impulses not yet handed to the physics world (engine-internal).
    struct Pending {
        glm::vec3 force{0.0f}, impulse{0.0f};
        glm::vec3 torque{0.0f}, angularImpulse{0.0f};
        glm::vec3 angularAcceleration{0.0f}, angularVelocityChange{0.0f};
        bool wake = false;
        bool any() const {
            const glm::vec3 z(0.0f);
            return wake || force != z || impulse != z || torque != z || angularImpulse != z ||
                   angularAcceleration != z || angularVelocityChange != z;
        }
    };
    Pending& pending() { return pending_; }

private:
    friend class PhysicsWorld;
    void* entry_ = nullptr;
    Pending pending_;
};

}  // namespace bw
