#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"

namespace bw {

// A scene's look apart from its objects and its camera's background colour: the ambient light
// every surface gets (`ambientColor` from the sky above, `groundColor` bounced from below,
// blended by which way a surface faces), and distance fog (off while `fogEnd` is not beyond
// `fogStart`). The first active one wins; without any, the defaults below.
class RenderSettings : public Component {
public:
    glm::vec4 ambientColor{0.62f, 0.66f, 0.74f, 1.0f};
    glm::vec4 groundColor{0.52f, 0.47f, 0.40f, 1.0f};
    glm::vec4 fogColor{0.75f, 0.83f, 0.9f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;

    template <class B>
    static void Describe(B& t) {
        t.field("ambientColor", &RenderSettings::ambientColor);
        t.field("groundColor", &RenderSettings::groundColor);
        t.field("fogColor", &RenderSettings::fogColor);
        t.field("fogStart", &RenderSettings::fogStart);
        t.field("fogEnd", &RenderSettings::fogEnd);
    }
};

}  // namespace bw
