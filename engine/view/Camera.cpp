/*
 * Keeps a list of enabled cameras from which the main one is chosen, and converts points between
 * world, viewport and screen. World to screen goes through the view and projection matrices; the
 * way back is worked out directly from the field of view and a depth. Both directions measure
 * depth along the camera's forward axis.
 */
#include "engine/view/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/scene/Reflection.h"

namespace bw {
namespace {

// Enabled cameras, in the order they were enabled.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera::~Camera() {
    // Leaves no dangling pointer in the list if the camera dies while still enabled.
    std::erase(Enabled(), this);
}

void Camera::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end())
        Enabled().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

// The first active camera with the tag wins; failing that, the first active one, or null.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Enabled()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::aspect() const {
    return Screen::aspect();
}

glm::mat4 Camera::worldToCameraMatrix() const {
    glm::mat4 world = glm::translate(glm::mat4(1.0f), transform().position()) *
                      glm::mat4_cast(transform().rotation());
    // Our forward is +Z; eye space looks down -Z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    float fov = std::clamp(std::isfinite(fieldOfView) ? fieldOfView : 60.0f, 1e-3f, 179.0f);
    float nearPlane = std::isfinite(nearClipPlane) && nearClipPlane > 0 ? nearClipPlane : 0.01f;
    // The far plane must lie beyond the near one: near 0.3 with far 0.1 gives a far plane of
    // 1000.3.
    float farPlane = std::isfinite(farClipPlane) && farClipPlane > nearPlane ? farClipPlane
                                                                             : nearPlane + 1000.0f;
    return glm::perspective(glm::radians(fov), aspect(), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 clip = projectionMatrix() * worldToCameraMatrix() * glm::vec4(world, 1.0f);
    // Negative for points behind the camera, which is how callers can tell them apart, as x and y
    // alone may still look on screen.
    float depth = glm::dot(world - transform().position(), transform().forward());
    float w = clip.w;
    // A point in the camera's own plane has no projection; push it a hair to one side.
    if (std::fabs(w) < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()),
            v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    float fov = glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f));
    float nx = screen.x / static_cast<float>(Screen::width()) * 2.0f - 1.0f;
    float ny = screen.y / static_cast<float>(Screen::height()) * 2.0f - 1.0f;
    // Half the view's height at that depth: 60 degrees at depth 10 gives about 5.77, so the top
    // edge lies 5.77 above the axis.
    float halfH = std::tan(fov * 0.5f) * screen.z;
    glm::vec3 local(nx * halfH * aspect(), ny * halfH, screen.z);
    return transform().position() + transform().rotation() * local;
}

BW_REGISTER_COMPONENT(Camera)

}  // namespace bw
