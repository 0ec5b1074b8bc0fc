#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/scene/Reflection.h"

namespace bw {

// Keeps a marker over a place alive: it bobs `bob` metres up and down every `period` seconds,
// turns `spin` degrees a second, and shrinks as the camera comes close so that it never covers
// more than `maxScreenShare` of the screen (a sphere of `radius` metres round its origin stands
// for its outline). Moves its own object's local position, rotation and scale only.
class FloatingMarker : public Component {
public:
    float bob = 0.12f;
    float period = 1.6f;
    float spin = 90.0f;
    float radius = 0.45f;
    // Under the 5 % asked for: near the screen's edges perspective stretches the outline.
    float maxScreenShare = 0.02f;

    // The largest scale (up to 1) at which a sphere of `radius` seen from `distance` through a
    // vertical field of view of `fovDegrees` covers at most `share` of a screen of `aspect`.
    static float ScaleFor(float radius, float distance, float fovDegrees, float aspect,
                          float share);

    void Start() override;
    void LateUpdate() override;

    template <class B>
    static void Describe(B& t) {
        t.field("bob", &FloatingMarker::bob);
        t.field("period", &FloatingMarker::period);
        t.field("spin", &FloatingMarker::spin);
        t.field("radius", &FloatingMarker::radius);
        t.field("maxScreenShare", &FloatingMarker::maxScreenShare);
    }

private:
    glm::vec3 rest_{0.0f};
    glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 restScale_{1.0f};
};

}  // namespace bw
