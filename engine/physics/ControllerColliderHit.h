#pragma once
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace bw {

class CharacterController;

// A collider the character capsule touched during one Move.
struct ControllerColliderHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;
    Ref<RigidBody> rigidbody;  // the touched collider's rigid body, if any
    Ref<SceneObject> gameObject;
    glm::vec3 point{0.0f};          // world space
    glm::vec3 normal{0.0f};         // surface normal at the point, towards the capsule
    glm::vec3 moveDirection{0.0f};  // the normalized motion of that Move
    float moveLength = 0.0f;        // the length of that motion

    Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

}  // namespace bw
