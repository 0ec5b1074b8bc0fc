#pragma once
#include <glm/glm.hpp>
#include <limits>

namespace bw {

// Scalar and vector helpers for movement code. Angles are degrees. Euler conversions and
// look-at live on Transform (Transform::FromEuler / ToEuler / LookAt).
struct Mathf {
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr float kRad2Deg = 57.29578f;
    static constexpr float kDeg2Rad = 0.0174532924f;

    static float Clamp(float value, float min, float max);
    static int Clamp(int value, int min, int max);
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

    // `t` wrapped into [0, length).
    static float Repeat(float t, float length);
    // The signed shortest turn from `current` to `target`, in (-180, 180].
    static float DeltaAngle(float current, float target);

    // Critically damped smoothing towards `target` (the usual game "smooth damp"): reaches it
    // in roughly `smoothTime` seconds without overshoot. `velocity` is the caller's state,
    // carried between calls. A zero or negative time step leaves value and state alone.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    // The same for an angle, turning the shorter way round; the result is not wrapped.
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                 float maxSpeed, float deltaTime);

    // Moves from `current` towards `target` by at most `maxDelta`, never past it.
    static glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);
};

}  // namespace bw
