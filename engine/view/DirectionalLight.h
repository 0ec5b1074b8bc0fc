#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"

namespace bw {

// Sunlight: shines along its object's forward axis with `color` × `intensity`. The renderer
// uses the first active one it finds; without any, a soft light from above and behind the
// camera's usual place.
class DirectionalLight : public Component {
public:
    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    template <class B>
    static void Describe(B& t) {
        t.field("color", &DirectionalLight::color);
        t.field("intensity", &DirectionalLight::intensity);
    }
};

}  // namespace bw
