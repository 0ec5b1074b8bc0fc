#include "world/CameraCollision.h"

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Physics.h"

void CameraCollision::Awake() {
    // The starting offset from the pivot fixes the camera's line for good.
    const glm::vec3 local = transform().localPosition;
    const float length = glm::length(local);
    dollyDir = length > 0.00001f ? local / length : glm::vec3(0.0f);
    distance = length;
}

void CameraCollision::Update() {
    bw::Transform& pivot = bw::Deref(transform().parent());
    const glm::vec3 wanted = pivot.TransformPoint(dollyDir * maxDistance);

    bw::RaycastHit hit;
    if (bw::Physics::Linecast(pivot.position(), wanted, hit, layerMask))
        // Stop short of the obstacle so the near plane does not cut into it.
        distance = bw::Mathf::Clamp(hit.distance * 0.87f, minDistance, maxDistance);
    else
        distance = maxDistance;

    const float t = bw::Mathf::Clamp01(bw::Time::deltaTime() * smooth);
    bw::Transform& self = transform();
    self.localPosition += (dollyDir * distance - self.localPosition) * t;
    self.Touch();
}

BW_REGISTER_COMPONENT(CameraCollision)
