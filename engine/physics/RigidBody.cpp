/*
 * Ties a body component to the physics world and gathers forces until the world takes them.
 * Enabling adds the body; disabling or destroying it removes it if entry_ is set. Forces, torques
 * and wake requests only pile up in pending_, so they change no velocity at the call.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Reflection.h"

namespace bw {

RigidBody::~RigidBody() {
    // The engine or the world may be gone already when a body is destroyed, so both are checked
    // before Remove.
    if (entry_ && Engine::HasCurrent())
        if (auto* w = Engine::Current().FindService<PhysicsWorld>()) w->Remove(this);
}

void RigidBody::OnEnable() {
    PhysicsWorld::Current().Add(this);
}

void RigidBody::OnDisable() {
    if (!entry_ || !Engine::HasCurrent()) return;
    if (auto* w = Engine::Current().FindService<PhysicsWorld>()) w->Remove(this);
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pending_.force += force;
            break;
        case ForceMode::Acceleration:
            // Mass is read at the call: 3 units/s² at mass 2 adds 6, whatever the mass becomes
            // later.
            pending_.force += force * mass;
            break;
        case ForceMode::Impulse:
            pending_.impulse += force;
            break;
        case ForceMode::VelocityChange:
            pending_.impulse += force * mass;
            break;
    }
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pending_.torque += torque;
            break;
        case ForceMode::Acceleration:
            // Inertia is not worked out here, so the mass-free modes keep sums of their own.
            pending_.angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            pending_.angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            pending_.angularVelocityChange += torque;
            break;
    }
}

bool RigidBody::IsSleeping() const {
    if (!entry_ || !Engine::HasCurrent()) return false;
    auto* w = Engine::Current().FindService<PhysicsWorld>();
    return w && w->BodySleeping(*this);
}

void RigidBody::WakeUp() {
    pending_.wake = true;
}

glm::vec3 RigidBody::worldCenterOfMass() const {
    return transform().TransformPoint(centerOfMass);
}

BW_REGISTER_COMPONENT(RigidBody)

}  // namespace bw
