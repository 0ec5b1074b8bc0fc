#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Reflection.h"

// Slides the camera along its line to its parent (the pivot) so that nothing on the blocking
// layers comes between them.
class CameraCollision : public bw::Component {
public:
    bw::LayerMask layerMask;
    float minDistance = 1.0f;
    float maxDistance = 4.0f;
    float smooth = 10.0f;
    // The wanted distance from the pivot this frame.
    float distance = 0.0f;

    void Awake() override;
    void Update() override;

    const glm::vec3& dolly() const { return dollyDir; }

    template <class B>
    static void Describe(B& t) {
        t.field("layerMask", &CameraCollision::layerMask);
        t.field("minDistance", &CameraCollision::minDistance);
        t.field("maxDistance", &CameraCollision::maxDistance);
        t.field("smooth", &CameraCollision::smooth);
        t.field("distance", &CameraCollision::distance);
    }

private:
    glm::vec3 dollyDir{0.0f};
};
