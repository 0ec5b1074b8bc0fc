/*
 * Connects a wheel to the physics world and asks it for the wheel's pose, ground contact and speed
 * on each call, keeping no copy. Enabling adds the wheel; disabling or destroying it removes it if
 * entry_ is set. With no world to ask, the ground and speed queries answer false and 0.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Reflection.h"

namespace bw {

WheelCollider::~WheelCollider() {
    if (entry_ && Engine::HasCurrent())
        if (auto* w = Engine::Current().FindService<PhysicsWorld>()) w->Remove(this);
}

void WheelCollider::OnEnable() {
    PhysicsWorld::Current().Add(this);
}

void WheelCollider::OnDisable() {
    if (!entry_ || !Engine::HasCurrent()) return;
    if (auto* w = Engine::Current().FindService<PhysicsWorld>()) w->Remove(this);
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    if (Engine::HasCurrent()) {
        if (auto* w = Engine::Current().FindService<PhysicsWorld>()) {
            w->WheelPose(*this, position, rotation);
            return;
        }
    }
    // With no world to ask, the wheel sits at its centre point, turned like its object.
    position = transform().TransformPoint(center);
    rotation = transform().rotation();
}

bool WheelCollider::isGrounded() const {
    if (!entry_ || !Engine::HasCurrent()) return false;
    auto* w = Engine::Current().FindService<PhysicsWorld>();
    return w && w->WheelGrounded(*this);
}

float WheelCollider::rpm() const {
    if (!entry_ || !Engine::HasCurrent()) return 0.0f;
    auto* w = Engine::Current().FindService<PhysicsWorld>();
    return w ? w->WheelRpm(*this) : 0.0f;
}

RigidBody* WheelCollider::attachedRigidbody() const {
    // Starts at the wheel's own object and climbs, so the nearest enabled body wins and disabled
    // ones are passed over.
    for (SceneObject* o = gameObject(); o; o = o->parent())
        for (RigidBody* rb : o->GetComponents<RigidBody>())
            if (rb->enabled()) return rb;
    return nullptr;
}

BW_REGISTER_COMPONENT(WheelCollider)

}  // namespace bw
