/*
 * Describes a capsule as a plain Shape value; radius, height and axis are copied without scaling
 * or range checks.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/scene/Reflection.h"

namespace bw {

Collider::Shape CapsuleCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

BW_REGISTER_COMPONENT(CapsuleCollider)

}  // namespace bw
