#pragma once
#include "engine/physics/Collider.h"

namespace bw {

// A box of `size` (local units, times the object's scale) around `center`.
class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    Shape shape() const override;

    template <class B>
    static void Describe(B& t) {
        t.field("center", &BoxCollider::center);
        t.field("size", &BoxCollider::size);
        t.field("isTrigger", &BoxCollider::isTrigger);
    }
};

}  // namespace bw
