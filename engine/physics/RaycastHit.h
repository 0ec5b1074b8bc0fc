#pragma once
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace bw {

// The first collider a line or ray met.
struct RaycastHit {
    Ref<Collider> collider;
    Ref<RigidBody> rigidbody;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;  // from the start of the line

    Transform* transform() const {
        Collider* c = collider.get();
        return c ? &c->transform() : nullptr;
    }
};

}  // namespace bw
