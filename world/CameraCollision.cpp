#include "world/CameraCollision.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Physics.h"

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

void CameraCollision::LateUpdate() {
    bw::Transform& pivot = bw::Deref(transform().parent());
    const glm::vec3 wanted = pivot.TransformPoint(dollyDir * maxDistance);

    float clear = maxDistance;
    const bool blocked = Clearance(pivot.position(), wanted, clear);
    // Stop short of the obstacle so the near plane does not cut into it.
    distance = blocked ? bw::Mathf::Clamp(clear * 0.87f, minDistance, maxDistance) : maxDistance;

    const float t = bw::Mathf::Clamp01(bw::Time::deltaTime() * smooth);
    bw::Transform& self = transform();
    self.setLocalPosition(self.localPosition() +
                          ((dollyDir * distance - self.localPosition()) * t));
    // Gliding in would leave the camera behind the wall for a few frames: jump in instead.
    if (blocked && glm::length(self.localPosition()) > distance)
        self.setLocalPosition(dollyDir * distance);
    self.Touch();
}

BW_REGISTER_COMPONENT(CameraCollision)
