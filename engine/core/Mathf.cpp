/*
 * Clamping, wrapping and smoothing arithmetic without stored state; the angle functions reduce to
 * the scalar ones, SmoothDampAngle going through DeltaAngle and Repeat.
 */
#include "engine/core/Mathf.h"

#include <algorithm>
#include <cmath>

namespace bw {

float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}

float Mathf::Repeat(float t, float length) {
    // Written as a negation so that a NaN length also gives 0.
    if (!(length > 0.0f)) return 0.0f;
    // For t = -30 and length = 360, floor gives -1 and the result is 330; the clamp catches
    // rounding.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 Repeat gives 340, so the turn becomes -20.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    // Without time passing there is nothing to do (and a negative step would push away).
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float wanted = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // Aims at a nearer point when the gap was clamped, which limits the speed; the real goal stays
    // in wanted.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot the wanted value.
    if ((wanted - current > 0.0f) == (out > wanted)) {
        out = wanted;
        velocity = 0.0f;
    }
    return out;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    // Restates the target within half a turn of current: 350 to 10 becomes 350 to 370.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

glm::vec3 Mathf::MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    glm::vec3 gap = target - current;
    float dist = glm::length(gap);
    // The zero test guards the division below when maxDelta is negative.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + gap / dist * maxDelta;
}

}  // namespace bw
