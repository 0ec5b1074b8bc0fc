/*
 * Checks triangle lists and builds two ready meshes, a flat square and a unit cube, with the
 * cube's triangles wound counter-clockwise seen from outside.
 */
#include "engine/physics/TriangleMesh.h"

#include <cmath>

namespace bw {

bool TriangleMesh::Valid(std::string* why) const {
    auto fail = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    // Stops at the first problem and writes the reason only then. An empty mesh passes.
    if (indices.size() % 3 != 0) return fail("the index count is not a multiple of 3");
    for (int i : indices)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size())
            return fail("index " + std::to_string(i) + " names no vertex");
    for (const auto& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return fail("a vertex is not a finite point");
    return true;
}

std::shared_ptr<const TriangleMesh> TriangleMesh::Plane(float size) {
    auto m = std::make_shared<TriangleMesh>();
    float h = size * 0.5f;
    m->vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    // Counter-clockwise seen from above.
    m->indices = {0, 2, 1, 0, 3, 2};
    return m;
}

std::shared_ptr<const TriangleMesh> TriangleMesh::Cube() {
    auto m = std::make_shared<TriangleMesh>();
    // Bits 0, 1 and 2 of the corner number pick the +x, +y and +z side, so corner 5 is (0.5, -0.5,
    // 0.5); the indices below rely on this order.
    for (int i = 0; i < 8; ++i)
        m->vertices.push_back(
            {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    m->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return m;
}

}  // namespace bw
