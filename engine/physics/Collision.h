#pragma once
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace bw {

// What OnCollisionEnter is told about the other side of a new contact.
struct Collision {
    Ref<Collider> collider;            // the other collider
    Ref<RigidBody> rigidbody;          // its rigid body, if it has one
    Ref<SceneObject> gameObject;       // its object
    glm::vec3 relativeVelocity{0.0f};  // this side's velocity minus the other's
    glm::vec3 point{0.0f};             // a contact point, world space
    glm::vec3 normal{0.0f};            // from the other collider towards this one

    Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

}  // namespace bw
