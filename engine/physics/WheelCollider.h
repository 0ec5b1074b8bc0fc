#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace bw {

class PhysicsWorld;
class RigidBody;

// A wheel of the rigid body above it (a ray-cast wheel: it has no collider of its own). The
// suspension hangs from the wheel object's position (plus `center`) straight down the body's
// up axis; torques turn into force at the tyre through `radius`. Steer angle in degrees,
// positive to the right.
class WheelCollider : public Component {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    float suspensionSpring = 35000.0f;  // newtons per unit of compression
    float suspensionDamper = 4500.0f;   // newtons per unit/s
    float friction = 1.2f;              // tyre grip: largest force over the load on the wheel
    float rollingResistance = 0.015f;  // rolling drag over the load, when neither driven nor braked
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;

    // World position of the wheel's centre and its rotation (steer and spin included).
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
    bool isGrounded() const;
    float rpm() const;
    RigidBody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    ~WheelCollider() override;

    template <class B>
    static void Describe(B& t) {
        t.field("center", &WheelCollider::center);
        t.field("radius", &WheelCollider::radius);
        t.field("suspensionDistance", &WheelCollider::suspensionDistance);
        t.field("suspensionSpring", &WheelCollider::suspensionSpring);
        t.field("suspensionDamper", &WheelCollider::suspensionDamper);
        t.field("friction", &WheelCollider::friction);
        t.field("rollingResistance", &WheelCollider::rollingResistance);
        t.field("motorTorque", &WheelCollider::motorTorque);
        t.field("brakeTorque", &WheelCollider::brakeTorque);
        t.field("steerAngle", &WheelCollider::steerAngle);
    }

private:
    friend class PhysicsWorld;
    void* entry_ = nullptr;
};

}  // namespace bw
