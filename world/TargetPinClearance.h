#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

// Keeps the target pin (and the distance under it) off what the player steers: after the pin
// has been placed for the frame, a pin that would sit on the car (or the teacher) on screen is
// lifted to just above it. A box of `halfExtents` round `center` (in `Avoid`'s own space)
// stands for the car.
class TargetPinClearance : public bw::Component {
public:
    bw::Ref<bw::SceneObject> Icon;
    bw::Ref<bw::SceneObject> Avoid;
    glm::vec3 center{0.0f, 0.25f, 0.0f};
    glm::vec3 halfExtents{0.9f, 0.6f, 2.1f};
    // Room left under the pin for its distance label, in pixels.
    float below = 60.0f;

    // Screen rectangles as (min x, min y, max x, max y), y up. The pin's centre height that
    // clears `avoid`: unchanged when they don't overlap, above it otherwise (kept on a screen
    // `screenHeight` tall; unchanged when there is no room above).
    static float ClearY(glm::vec2 pinCenter, glm::vec2 pinHalf, float below, glm::vec4 avoid,
                        float screenHeight);

    void LateUpdate() override;

    template <class B>
    static void Describe(B& t) {
        t.field("Icon", &TargetPinClearance::Icon);
        t.field("Avoid", &TargetPinClearance::Avoid);
        t.field("center", &TargetPinClearance::center);
        t.field("halfExtents", &TargetPinClearance::halfExtents);
        t.field("below", &TargetPinClearance::below);
    }
};
