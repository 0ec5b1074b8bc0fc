/*
 * Animates a marker from the pose remembered in Start: LateUpdate sets position, rotation and
 * scale afresh from that rest pose and the clock, so no error adds up. Start must run first, or
 * the rest pose is still the header's default. ScaleFor turns the main camera's distance into the
 * shrink.
 */
#include "engine/view/FloatingMarker.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/view/Camera.h"

namespace bw {

float FloatingMarker::ScaleFor(float radius, float distance, float fovDegrees, float aspect,
                               float share) {
    // The negated comparisons also send NaN to full size.
    if (!(radius > 0.0f) || !(share > 0.0f) || !(aspect > 0.0f)) return 1.0f;
    float fov = std::clamp(std::isfinite(fovDegrees) ? fovDegrees : 60.0f, 1.0f, 179.0f);
    float t = std::tan(fov * 0.5f * 3.14159265f / 180.0f);
    float d = std::max(distance, 0.0f);
    // The disc's share of the screen: pi (r / (2 d t))^2 / aspect.
    float s = 2.0f * d * t / radius * std::sqrt(share * aspect / 3.14159265f);
    // With the header's defaults, a 60 degree view and aspect 16:9, s is about 0.27 d: 0.55 at 2
    // m, full size from about 3.7 m.
    return std::clamp(s, 0.0f, 1.0f);
}

void FloatingMarker::Start() {
    rest_ = transform().localPosition();
    restRotation_ = transform().localRotation();
    restScale_ = transform().localScale();
}

void FloatingMarker::LateUpdate() {
    const auto t = static_cast<float>(Time::time());
    float phase = period > 0.0f ? std::sin(t / period * 6.2831853f) : 0.0f;
    Transform& tr = transform();
    tr.setLocalPosition(rest_ + glm::vec3(0.0f, bob * phase, 0.0f));
    float turn = glm::radians(std::fmod(spin * t, 360.0f));
    tr.setLocalRotation(glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f)) * restRotation_);
    float scale = 1.0f;
    if (Camera* cam = Camera::main()) {
        float d = glm::distance(cam->transform().position(), tr.position());
        scale = ScaleFor(radius, d, cam->fieldOfView, Screen::aspect(), maxScreenShare);
    }
    tr.setLocalScale(restScale_ * std::max(scale, 0.02f));
}

BW_REGISTER_COMPONENT(FloatingMarker)

}  // namespace bw
