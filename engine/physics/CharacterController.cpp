/*
 * Passes a character's moves to the current physics world and describes its body as a capsule;
 * without a running engine a move does nothing.
 */
#include "engine/physics/CharacterController.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Reflection.h"

namespace bw {

CollisionFlags CharacterController::Move(const glm::vec3& motion) {
    // Like any inactive collider, a disabled controller doesn't move.
    if (!runnable() || !Engine::HasCurrent()) return CollisionFlags::None;
    return PhysicsWorld::Current().Move(*this, motion);
}

Collider::Shape CharacterController::shape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    // Fixed to the Y axis, in agreement with upright().
    s.direction = 1;
    return s;
}

BW_REGISTER_COMPONENT(CharacterController)

}  // namespace bw
