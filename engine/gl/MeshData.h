#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace bw {

// One vertex of a solid: position, outward normal and texture coordinate (v grows downwards,
// so v = 0 is the top row of a sprite's pixels).
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// A triangle list on the CPU. Triangles wind so that (b - a) × (c - a) points outwards.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    // Centre and radius of a sphere holding every vertex.
    glm::vec3 boundsCenter() const;
    float boundsRadius() const;
};

}  // namespace bw
