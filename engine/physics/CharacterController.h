#pragma once
#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace bw {

enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Any(CollisionFlags f, CollisionFlags mask) {
    return (static_cast<unsigned>(f) & static_cast<unsigned>(mask)) != 0;
}

// An upright capsule moved by game code: Move() sweeps it through the world at once, sliding
// along walls and floors, climbing steps up to `stepOffset` and keeping `skinWidth` away from
// what it touches. Each collider touched during a move gets one OnControllerColliderHit on the
// components of this object. Triggers see the capsule like any other collider.
class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;       // end to end
    float stepOffset = 0.3f;   // highest step climbed
    float slopeLimit = 45.0f;  // steepest walkable slope, degrees
    float skinWidth = 0.08f;   // gap kept to every obstacle
    float minMoveDistance = 0.0f;

    // Moves by `motion` (world units) now, whatever callback it is called from.
    CollisionFlags Move(const glm::vec3& motion);
    // Touched ground below during the last move.
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // Distance actually moved by the last move over the frame time.
    glm::vec3 velocity() const { return velocity_; }

    Shape shape() const override;
    bool upright() const override { return true; }

    template <class B>
    static void Describe(B& t) {
        t.field("center", &CharacterController::center);
        t.field("radius", &CharacterController::radius);
        t.field("height", &CharacterController::height);
        t.field("stepOffset", &CharacterController::stepOffset);
        t.field("slopeLimit", &CharacterController::slopeLimit);
        t.field("skinWidth", &CharacterController::skinWidth);
        t.field("minMoveDistance", &CharacterController::minMoveDistance);
    }

private:
    friend class PhysicsWorld;
    friend class CharacterMover;
    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    glm::vec3 velocity_{0.0f};
    int moveDepth_ = 0;
};

}  // namespace bw
