#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Reflection.h"
#include "engine/view/BodyBone.h"
#include "engine/view/MeshShape.h"

namespace bw {

// One solid of a character body: hung from `bone`, placed at `center` from the joint (in the
// body's units at rest, before the body's height scale), turned by `rotation` (Euler degrees)
// and drawn with material slot `material`. Slot -1 is the built-in dark detail colour (eyes).
struct BodyPart {
    std::string name;
    BodyBone bone = BodyBone::Spine;
    MeshShape shape = MeshShape::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{0.1f};
    glm::vec3 rotation{0.0f};
    int material = 0;

    template <class B>
    static void Describe(B& t) {
        t.field("name", &BodyPart::name);
        t.field("bone", &BodyPart::bone);
        t.field("shape", &BodyPart::shape);
        t.field("center", &BodyPart::center);
        t.field("size", &BodyPart::size);
        t.field("rotation", &BodyPart::rotation);
        t.field("material", &BodyPart::material);
    }
};

}  // namespace bw
