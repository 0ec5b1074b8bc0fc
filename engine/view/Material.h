#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "engine/scene/Reflection.h"
#include "engine/ui/Sprite.h"

namespace bw {

// How a surface looks: a colour multiplied with its main texture (none: the plain colour).
// `tiling` repeats the texture across each face.
struct Material {
    glm::vec4 color{1.0f};
    std::shared_ptr<Sprite> mainTexture;
    glm::vec2 tiling{1.0f, 1.0f};

    template <class B>
    static void Describe(B& t) {
        t.field("color", &Material::color);
        t.field("mainTexture", &Material::mainTexture);
        t.field("tiling", &Material::tiling);
    }
};

}  // namespace bw
