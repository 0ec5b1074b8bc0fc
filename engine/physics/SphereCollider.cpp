/*
 * Describes a sphere collider to the physics code by its unscaled centre and radius.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/scene/Reflection.h"

namespace bw {

Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

BW_REGISTER_COMPONENT(SphereCollider)

}  // namespace bw
