#pragma once
#include "engine/physics/Collider.h"

namespace bw {

// A sphere around `center`; the largest axis of the object's scale scales the radius.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    Shape shape() const override;

    template <class B>
    static void Describe(B& t) {
        t.field("center", &SphereCollider::center);
        t.field("radius", &SphereCollider::radius);
        t.field("isTrigger", &SphereCollider::isTrigger);
    }
};

}  // namespace bw
