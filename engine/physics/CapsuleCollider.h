#pragma once
#include "engine/physics/Collider.h"

namespace bw {

// A capsule around `center` along the local axis `direction` (0 X, 1 Y, 2 Z). `height` is end
// to end; a height below twice the radius makes it a sphere.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    Shape shape() const override;

    template <class B>
    static void Describe(B& t) {
        t.field("center", &CapsuleCollider::center);
        t.field("radius", &CapsuleCollider::radius);
        t.field("height", &CapsuleCollider::height);
        t.field("direction", &CapsuleCollider::direction);
        t.field("isTrigger", &CapsuleCollider::isTrigger);
    }
};

}  // namespace bw
