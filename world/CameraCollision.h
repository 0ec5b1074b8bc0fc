#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Reflection.h"

// Slides the camera along its line to its parent (the pivot) so that nothing on the blocking
// layers comes between them. It runs after the orbit has turned the pivot, so the line it
// checks is the one the frame is drawn from. Something nearer than the camera pulls it in at
// once; it glides back out at `smooth`.
//
// A wall close behind the teacher would pull the camera into her head. With `closeDistance`
// set, the camera does not come nearer than that along its line: it rises over her shoulder
// instead (up to `maxLift` degrees above its line) where the raised line is clear, and its
// near plane stays short of her head (`headRadius` round the pivot) wherever it ends up.
class CameraCollision : public bw::Component {
public:
    bw::LayerMask layerMask;
    float minDistance = 1.0f;
    float maxDistance = 4.0f;
    float smooth = 10.0f;
    // The wanted distance from the pivot this frame.
    float distance = 0.0f;
    // Half the width of what the camera needs clear round its line (the near plane's corners);
    // 0 checks the line alone.
    float radius = 0.0f;
    // Nearest distance to the pivot before the camera rises rather than closes in; 0 never
    // rises.
    float closeDistance = 0.0f;
    float maxLift = 60.0f;
    // What round the pivot the near plane must not cut (her head and hair); 0 leaves the near
    // plane alone.
    float headRadius = 0.0f;

    void Awake() override;
    void LateUpdate() override;

    const glm::vec3& dolly() const { return dollyDir; }
    // Degrees the camera's goal is raised above its line this frame.
    float lift() const { return lift_; }
    // How far the way from `from` to `to` is clear, thickened by `radius`; false when
    // nothing on the mask lies on it (then `clear` is the whole length).
    bool Clearance(const glm::vec3& from, const glm::vec3& to, float& clear) const;

    template <class B>
    static void Describe(B& t) {
        t.field("layerMask", &CameraCollision::layerMask);
        t.field("minDistance", &CameraCollision::minDistance);
        t.field("maxDistance", &CameraCollision::maxDistance);
        t.field("smooth", &CameraCollision::smooth);
        t.field("distance", &CameraCollision::distance);
        t.field("radius", &CameraCollision::radius);
        t.field("closeDistance", &CameraCollision::closeDistance);
        t.field("maxLift", &CameraCollision::maxLift);
        t.field("headRadius", &CameraCollision::headRadius);
    }

private:
    // The wanted distance along `dir` (pivot space) and whether something cut it short.
    float Reach(const glm::vec3& dir, float length, bool& blocked) const;
    void KeepNearPlaneOffHead();

    glm::vec3 dollyDir{0.0f};
    float lift_ = 0.0f;
    float designNear_ = -1.0f;
};
