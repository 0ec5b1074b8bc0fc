#include "engine/gl/ShadowFit.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace bw {

ShadowFit ShadowFit::Fit(glm::vec3 lightDir, glm::vec3 focus, float halfWidth, int size,
                         float depthRange, int stepTexels) {
    ShadowFit f;
    glm::vec3 dir = glm::normalize(lightDir);
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0, 1, 0);
    // A view through the world origin: the snap is then the same for every focus.
    glm::mat4 rot = glm::lookAt(glm::vec3(0.0f), dir, up);
    glm::vec3 c = glm::vec3(rot * glm::vec4(focus, 1.0f));
    float texel = 2.0f * halfWidth / static_cast<float>(size > 0 ? size : 1);
    if (stepTexels > 1) {
        // The nearest step, so the focus is never more than half a step off the centre.
        float step = texel * static_cast<float>(stepTexels);
        c.x = std::round(c.x / step) * step;
        c.y = std::round(c.y / step) * step;
        c.z = std::round(c.z / step) * step;
    } else {
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
    }
    // Eye space looks down -Z: the sun stands `depthRange / 2` behind the focus.
    glm::mat4 shift = glm::translate(glm::mat4(1.0f), glm::vec3(-c.x, -c.y, -c.z));
    f.view = shift * rot;
    f.projection = glm::ortho(-halfWidth, halfWidth, -halfWidth, halfWidth, -depthRange * 0.5f,
                              depthRange * 0.5f);
    f.viewProj = f.projection * f.view;
    glm::mat4 bias(0.5f);
    bias[3] = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    f.textureMatrix = bias * f.viewProj;
    return f;
}

bool ShadowFit::Covers(glm::vec3 center, float radius) const {
    glm::vec4 p = viewProj * glm::vec4(center, 1.0f);
    // Orthographic: clip space is the map's box; the radius scales with its half width.
    float r = radius * glm::length(glm::vec3(viewProj[0][0], viewProj[1][0], viewProj[2][0]));
    float rz = radius * glm::length(glm::vec3(viewProj[0][2], viewProj[1][2], viewProj[2][2]));
    return p.x > -1.0f - r && p.x < 1.0f + r && p.y > -1.0f - r && p.y < 1.0f + r &&
           p.z > -1.0f - rz && p.z < 1.0f + rz;
}

glm::ivec4 ShadowFit::TexelRect(glm::vec3 center, float radius, int size) const {
    glm::vec4 p = viewProj * glm::vec4(center, 1.0f);
    float rx = radius * glm::length(glm::vec3(viewProj[0][0], viewProj[1][0], viewProj[2][0]));
    float ry = radius * glm::length(glm::vec3(viewProj[0][1], viewProj[1][1], viewProj[2][1]));
    auto texel = [&](float clip) { return (clip * 0.5f + 0.5f) * static_cast<float>(size); };
    auto clampTexel = [&](float t) {
        return static_cast<int>(std::clamp(t, 0.0f, static_cast<float>(size)));
    };
    glm::ivec4 r(clampTexel(std::floor(texel(p.x - rx)) - 1.0f),
                 clampTexel(std::floor(texel(p.y - ry)) - 1.0f),
                 clampTexel(std::ceil(texel(p.x + rx)) + 1.0f),
                 clampTexel(std::ceil(texel(p.y + ry)) + 1.0f));
    if (r.x >= r.z || r.y >= r.w) return glm::ivec4(0);
    return r;
}

}  // namespace bw
