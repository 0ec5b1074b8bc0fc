#include "world/CameraCollision.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/view/Camera.h"

namespace {

// Steps the raised line is tried in; the first clear one wins, so the camera rises no
// more than the wall asks.
constexpr int kLiftSteps = 6;
// The near plane never comes closer than this: depth precision goes at a tiny near plane.
constexpr float kNearest = 0.05f;

// `dir` turned up by `degrees` in its vertical plane (about the pivot's x axis).
glm::vec3 Raised(const glm::vec3& dir, float degrees) {
    const float a = degrees * bw::Mathf::kDeg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    return {dir.x, dir.y * c - dir.z * s, dir.y * s + dir.z * c};
}

}  // namespace

void CameraCollision::Awake() {
    // The starting offset from the pivot fixes the camera's line for good.
    const glm::vec3 local = transform().localPosition();
    const float length = glm::length(local);
    dollyDir = length > 0.00001f ? local / length : glm::vec3(0.0f);
    distance = length;
}

bool CameraCollision::Clearance(const glm::vec3& from, const glm::vec3& to, float& clear) const {
    const float length = glm::distance(from, to);
    clear = length;
    if (length <= 0.00001f) return false;
    const glm::vec3 dir = (to - from) / length;
    glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), dir);
    side = glm::length(side) > 0.001f ? glm::normalize(side) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = glm::cross(dir, side);
    const glm::vec3 offsets[] = {glm::vec3(0.0f), side, -side, up, -up};
    bool blocked = false;
    for (const glm::vec3& o : offsets) {
        const glm::vec3 shift = o * radius;
        bw::RaycastHit hit;
        // Triggers (door volumes, reach spheres) are air to the eye.
        if (bw::Physics::Linecast(from + shift, to + shift, hit, layerMask,
                                  bw::QueryTriggerInteraction::Ignore)) {
            clear = std::min(clear, hit.distance);
            blocked = true;
        }
        if (radius <= 0.0f) break;
    }
    return blocked;
}

float CameraCollision::Reach(const glm::vec3& dir, float length, bool& blocked) const {
    bw::Transform& pivot = bw::Deref(transform().parent());
    float clear = length;
    blocked = Clearance(pivot.position(), pivot.TransformPoint(dir * length), clear);
    // Stop short of the obstacle so the near plane does not cut into it.
    return blocked ? bw::Mathf::Clamp(clear * 0.87f, minDistance, length) : length;
}

void CameraCollision::LateUpdate() {
    bw::Transform& pivot = bw::Deref(transform().parent());
    bool blocked = false;
    distance = Reach(dollyDir, maxDistance, blocked);
    glm::vec3 goal = dollyDir * distance;
    lift_ = 0.0f;

    if (closeDistance > 0.0f && distance < closeDistance && dollyDir != glm::vec3(0.0f)) {
        // Rise over her shoulder, at the close distance, by the least angle that is clear;
        // where none is, the raised line that reaches farthest.
        float bestReach = distance, bestLift = 0.0f;
        for (int i = 1; i <= kLiftSteps; ++i) {
            const float degrees = maxLift * static_cast<float>(i) / kLiftSteps;
            bool cut = false;
            const float reach = Reach(Raised(dollyDir, degrees), closeDistance, cut);
            if (reach > bestReach + 0.01f) {
                bestReach = reach;
                bestLift = degrees;
            }
            if (!cut) break;
        }
        if (bestLift > 0.0f) {
            lift_ = bestLift;
            distance = bestReach;
            goal = Raised(dollyDir, bestLift) * bestReach;
            blocked = bestReach < closeDistance;
        }
    }

    const float t = bw::Mathf::Clamp01(bw::Time::deltaTime() * smooth);
    bw::Transform& self = transform();
    const glm::vec3 from = self.localPosition();
    self.setLocalPosition(from + (goal - from) * t);
    // Gliding would leave the camera behind the wall for a few frames: jump instead. Along
    // the line that is any glide inwards; off it, any glide through something solid.
    if (lift_ == 0.0f && glm::length(from - dollyDir * glm::dot(from, dollyDir)) < 0.001f) {
        if (blocked && glm::length(self.localPosition()) > distance) self.setLocalPosition(goal);
    } else {
        float clear = 0.0f;
        const glm::vec3 at = pivot.TransformPoint(self.localPosition());
        if (Clearance(pivot.position(), at, clear)) self.setLocalPosition(goal);
    }
    // Off its line the camera no longer faces the pivot from where the orbit aimed it.
    if (glm::length(self.localPosition() - dollyDir * glm::dot(self.localPosition(), dollyDir)) >
        0.0001f)
        self.LookAt(pivot.position());
    self.Touch();
    KeepNearPlaneOffHead();
}

void CameraCollision::KeepNearPlaneOffHead() {
    if (headRadius <= 0.0f) return;
    bw::Camera* cam = gameObject()->GetComponent<bw::Camera>();
    if (!cam) return;
    if (designNear_ < 0.0f) designNear_ = cam->nearClipPlane;
    // The near plane's corners reach a little past its centre: keep them off her too.
    const float gap = glm::length(transform().localPosition()) - headRadius;
    cam->nearClipPlane = bw::Mathf::Clamp(gap * 0.8f, kNearest, designNear_);
}

BW_REGISTER_COMPONENT(CameraCollision)
