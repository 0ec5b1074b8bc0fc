#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/TriangleMesh.h"

namespace bw {

class RigidBody;
class PhysicsWorld;

// Base of every collider component. A collider takes part in the physics world while it is
// enabled and its object is active. Solid colliders without a rigid body above them are static
// (they still follow their object when game code moves it); solid colliders on or under a rigid
// body move with that body; a trigger only reports what overlaps it.
class Collider : public Component {
public:
    // Overlaps are reported (OnTriggerEnter/OnTriggerExit) instead of blocking.
    bool isTrigger = false;
    // Centre of the shape in the object's local space.
    glm::vec3 center{0.0f};

    // The rigid body this collider moves with: an enabled one on its object or the nearest one
    // above it; null for a static collider.
    RigidBody* attachedRigidbody() const;

    // The collider's shape in its object's local space, before the object's scale.
    struct Shape {
        enum class Kind { Box, Sphere, Capsule, Mesh };
        Kind kind = Kind::Box;
        glm::vec3 center{0.0f};
        glm::vec3 size{1.0f};  // box
        float radius = 0.5f;   // sphere, capsule
        float height = 2.0f;   // capsule: end to end, hemispheres included
        int direction = 1;     // capsule axis: 0 X, 1 Y, 2 Z
        std::shared_ptr<const TriangleMesh> mesh;
        bool operator==(const Shape&) const = default;
    };
    virtual Shape shape() const = 0;
    // True for shapes that stand upright whatever their object's rotation (character capsules).
    virtual bool upright() const { return false; }

    // Appends the collider's surface, in world space, as triangles (indices into `vertices`).
    // Curved shapes are approximated. Used to build the navigation mesh.
    void AppendWorldTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

private:
    friend class PhysicsWorld;
    void* entry_ = nullptr;  // the physics world's record while registered
};

}  // namespace bw
