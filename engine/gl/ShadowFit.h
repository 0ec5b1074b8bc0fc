#pragma once
#include <glm/glm.hpp>

namespace bw {

// The sun's orthographic view for a shadow map of `size` texels covering a square `halfWidth`
// metres each side of `focus`. The square is moved in whole texels only, so as the camera
// moves the shadows' edges stay where they are instead of crawling; with `stepTexels` above one
// it moves in steps of that many texels (and its depth range with it), so the map stays the same
// while the focus wanders inside a step.
struct ShadowFit {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProj{1.0f};
    // World to shadow-map coordinates: x, y in 0..1 across the map, z the depth in 0..1.
    glm::mat4 textureMatrix{1.0f};

    static ShadowFit Fit(glm::vec3 lightDir, glm::vec3 focus, float halfWidth, int size,
                         float depthRange = 120.0f, int stepTexels = 1);
    // Whether a sphere can throw a shadow into the map.
    bool Covers(glm::vec3 center, float radius) const;
    // The texels of a `size` map a sphere can draw into, as x0, y0, x1, y1 (x1, y1 past the
    // end), a texel wider each way and clamped to the map; empty (x0 >= x1) when off it.
    glm::ivec4 TexelRect(glm::vec3 center, float radius, int size) const;
};

}  // namespace bw
