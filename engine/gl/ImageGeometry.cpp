/*
 * Computes the outline of a partly filled image rectangle and the texture coordinates of its
 * points. FillOutline trims the rectangle for straight fills; for radial ones it builds a polygon
 * starting at the centre, with EdgePoint projecting angles onto the border. UvAt maps a point by
 * its place in the rectangle it's given, so passing the full one crops the image instead of
 * squeezing it.
 */
#include "engine/gl/ImageGeometry.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace bw {
namespace {

constexpr float kTwoPi = glm::two_pi<float>();

// Where the ray from the centre at `angle` leaves the rectangle.
glm::vec2 EdgePoint(glm::vec2 c, glm::vec2 half, float angle) {
    glm::vec2 d(std::cos(angle), std::sin(angle));
    // A ray with a near-zero component runs along that pair of sides, so the huge distance lets
    // the other axis win the min.
    float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
}

}  // namespace

glm::vec2 ImageGeometry::UvAt(glm::vec2 p, glm::vec2 min, glm::vec2 max) {
    glm::vec2 size = max - min;
    float u = size.x != 0.0f ? (p.x - min.x) / size.x : 0.0f;
    // Positions run y up and v runs down, so max.y gives 0.
    float v = size.y != 0.0f ? (max.y - p.y) / size.y : 0.0f;
    return {u, v};
}

std::vector<glm::vec2> ImageGeometry::FillOutline(glm::vec2 min, glm::vec2 max, FillMethod method,
                                                  int origin, float amount, bool clockwise) {
    if (!std::isfinite(amount)) amount = 1.0f;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f || max.x <= min.x || max.y <= min.y) return {};
    switch (method) {
        case FillMethod::None:
            // Full size, though an amount of 0 has already returned an empty outline.
            amount = 1.0f;
            [[fallthrough]];
        case FillMethod::Horizontal: {
            float w = (max.x - min.x) * amount;
            float x0 = origin == 1 ? max.x - w : min.x;
            return {{x0, min.y}, {x0 + w, min.y}, {x0 + w, max.y}, {x0, max.y}};
        }
        case FillMethod::Vertical: {
            float h = (max.y - min.y) * amount;
            float y0 = origin == 1 ? max.y - h : min.y;
            return {{min.x, y0}, {max.x, y0}, {max.x, y0 + h}, {min.x, y0 + h}};
        }
        case FillMethod::Radial360:
            break;
    }
    glm::vec2 c = (min + max) * 0.5f, half = (max - min) * 0.5f;
    if (amount >= 1.0f) return {c, min, {max.x, min.y}, max, {min.x, max.y}, min};
    static const float kStarts[4] = {-glm::half_pi<float>(), 0.0f, glm::half_pi<float>(),
                                     glm::pi<float>()};
    // The double modulo keeps negative origins in range: -1 becomes 3.
    float start = kStarts[((origin % 4) + 4) % 4];
    float sign = clockwise ? -1.0f : 1.0f;
    float sweep = amount * kTwoPi;
    // Corners as angles measured along the sweep from its start.
    std::vector<float> at;
    const glm::vec2 corners[4] = {max, {min.x, max.y}, min, {max.x, min.y}};
    for (const auto& k : corners) {
        float a = std::atan2(k.y - c.y, k.x - c.x);
        // Adding two turns keeps fmod's input positive. On a square with origin 0, clockwise, the
        // min corner at -135 degrees lies 45 along, so a quarter fill of 90 includes it.
        float along = std::fmod((a - start) * sign + 2.0f * kTwoPi, kTwoPi);
        if (along > 0.0f && along < sweep) at.push_back(along);
    }
    std::sort(at.begin(), at.end());
    std::vector<glm::vec2> out = {c, EdgePoint(c, half, start)};
    for (float along : at)
        out.push_back(EdgePoint(c, half, start + sign * along));
    out.push_back(EdgePoint(c, half, start + sign * sweep));
    return out;
}

}  // namespace bw
