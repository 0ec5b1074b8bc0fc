#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace bw {

// A perspective camera looking along its object's forward axis (+Z), over the whole screen.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;  // drawing order among cameras: higher draws later (on top)
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    ~Camera() override;

    // The first enabled camera tagged "MainCamera", else the first enabled camera; null when
    // the scene has none.
    static Camera* main();

    // Pixels from the bottom-left corner of the screen in x and y; z is the distance in front
    // of the camera, negative for a point behind it (whose x and y are then mirrored).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The same in screen fractions (0 to 1 across the screen).
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // The world point at pixel (x, y) and distance z in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

    // World to eye space (looking down -Z, the OpenGL way) and eye to clip space.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    float aspect() const;

    void OnEnable() override;
    void OnDisable() override;

    template <class B>
    static void Describe(B& t) {
        t.field("fieldOfView", &Camera::fieldOfView);
        t.field("nearClipPlane", &Camera::nearClipPlane);
        t.field("farClipPlane", &Camera::farClipPlane);
        t.field("depth", &Camera::depth);
        t.field("backgroundColor", &Camera::backgroundColor);
    }
};

}  // namespace bw
