#pragma once
#include <array>
#include <glm/glm.hpp>

#include "engine/view/BodyBone.h"

namespace bw {

// A character body's pose: each joint's turn (Euler degrees, the engine's order) relative to
// its rest, and how far the whole body is lifted or lowered (body units).
struct BodyPose {
    static constexpr size_t kBones = static_cast<size_t>(BodyBone::Count);
    std::array<glm::vec3, kBones> rotation{};
    glm::vec3 rootOffset{0.0f};

    glm::vec3& operator[](BodyBone b) { return rotation[static_cast<size_t>(b)]; }
    const glm::vec3& operator[](BodyBone b) const { return rotation[static_cast<size_t>(b)]; }

    // `a` at 0, `b` at 1.
    static BodyPose Blend(const BodyPose& a, const BodyPose& b, float t);
};

}  // namespace bw
