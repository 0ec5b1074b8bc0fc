/*
 * Describes a box as a plain Shape value, with its size still unscaled.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/Reflection.h"

namespace bw {

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

BW_REGISTER_COMPONENT(BoxCollider)

}  // namespace bw
