#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

// Orbits the walking camera around its pivot with the look axes, only while the teacher
// stands, and keeps the camera facing the pivot. While she walks, the orbit drifts back
// behind her at `followRate` (per second; 0 leaves it where the player put it).
class TPPCamera : public bw::Component {
public:
    float rotationSpeed = 3.0f;
    // The orbit pivot: it carries the orbit angles and the camera looks at it.
    bw::Ref<bw::SceneObject> target;
    float followRate = 0.0f;

    void LateUpdate() override;
    // One orbit step.
    void CameraController();

    float yaw() const { return mouseX; }
    float pitch() const { return mouseY; }

    template <class B>
    static void Describe(B& t) {
        t.field("rotationSpeed", &TPPCamera::rotationSpeed);
        t.field("target", &TPPCamera::target);
        t.field("followRate", &TPPCamera::followRate);
        t.method("CameraController", &TPPCamera::CameraController);
    }

private:
    float mouseX = 0.0f;
    float mouseY = 0.0f;
};
