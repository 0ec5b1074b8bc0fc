#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Reflection.h"

namespace bw {

// A pose of a timeline's target at a time: world position and world Euler angles (degrees).
struct TimelineKeyframe {
    float time = 0.0f;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};

    template <class B>
    static void Describe(B& t) {
        t.field("time", &TimelineKeyframe::time);
        t.field("position", &TimelineKeyframe::position);
        t.field("rotation", &TimelineKeyframe::rotation);
    }
};

}  // namespace bw
