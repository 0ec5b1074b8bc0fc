/*
 * Builds unit-sized solids as CPU triangle lists out of three primitives: a flat quad, a surface
 * of revolution and a disc fan. A builder appends primitives to an empty mesh and runs FixWinding
 * last, which lets the primitives emit their triangles in one fixed order. Each primitive indexes
 * from the current vertex count, so several can share one mesh. The bounds methods measure a mesh
 * from its vertices and answer zero for an empty one.
 */
#include "engine/gl/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace bw {
namespace {

constexpr float kPi = glm::pi<float>();

// The quad gets four vertices of its own even where neighbours share a corner, because each face
// needs its own normal and texture coordinates. A box therefore has 24 vertices and 36 indices.
void AddQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    // a top-left, b top-right, c bottom-right, d bottom-left as seen from outside.
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0.0f, 0.0f}});
    m.vertices.push_back({b, n, {1.0f, 0.0f}});
    m.vertices.push_back({c, n, {1.0f, 1.0f}});
    m.vertices.push_back({d, n, {0.0f, 1.0f}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A ring-by-ring surface of revolution around Y: `profile` gives (radius, y) from top to
// bottom, `normals` the (radial, y) normal at each profile point.
void AddLathe(MeshData& m, const std::vector<glm::vec2>& profile,
              const std::vector<glm::vec2>& normals, int segments) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // Runs to `segments` inclusive, so the last vertex repeats the first position with u = 1
        // instead of 0. Sharing one vertex would squeeze the whole texture backwards into the last
        // strip. With 24 segments a ring holds 25 vertices, which is the stride below.
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float a = u * 2.0f * kPi;
            glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
            glm::vec3 pos = dir * profile[r].x + glm::vec3(0.0f, profile[r].y, 0.0f);
            glm::vec3 n = glm::normalize(dir * normals[r].x + glm::vec3(0.0f, normals[r].y, 0.0f));
            // Needs at least two profile points, or the divisor is zero.
            float v = static_cast<float>(r) / static_cast<float>(rows - 1);
            m.vertices.push_back({pos, n, {u, v}});
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t i0 = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
            uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
            m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
        }
}

// The fan is wound for an upward face whatever `up` says; only the normal differs, and FixWinding
// turns the downward disc over by it. The rim has its own vertices, so the edge to the side stays
// sharp.
void AddDisc(MeshData& m, float y, float radius, bool up, int segments) {
    auto center = static_cast<uint32_t>(m.vertices.size());
    glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    m.vertices.push_back({{0.0f, y, 0.0f}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
        glm::vec3 p(std::sin(a) * radius, y, std::cos(a) * radius);
        m.vertices.push_back({p, n, {0.5f + std::sin(a) * 0.5f, 0.5f - std::cos(a) * 0.5f}});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = center + 1 + static_cast<uint32_t>(s);
        m.indices.insert(m.indices.end(), {center, a, a + 1});
    }
}

}  // namespace

glm::vec3 MeshData::boundsCenter() const {
    if (vertices.empty()) return glm::vec3(0.0f);
    glm::vec3 lo = vertices[0].position, hi = lo;
    for (const auto& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return (lo + hi) * 0.5f;
}

// The largest distance from the middle of the bounding box; for the unit box that is a corner, at
// about 0.87.
float MeshData::boundsRadius() const {
    glm::vec3 c = boundsCenter();
    float r = 0.0f;
    for (const auto& v : vertices)
        r = std::max(r, glm::length(v.position - c));
    return r;
}

MeshData MeshBuilder::Build(MeshShape shape, float aspect) {
    switch (shape) {
        case MeshShape::Box:
            return Box();
        case MeshShape::Plane:
            return Plane();
        case MeshShape::Quad:
            return Quad();
        case MeshShape::Sphere:
            return Sphere();
        case MeshShape::Capsule:
            return Capsule(aspect);
        case MeshShape::Cylinder:
            return Cylinder();
        case MeshShape::Cone:
            return Cone();
    }
    return Box();
}

MeshData MeshBuilder::Box() {
    MeshData m;
    const float h = 0.5f;
    // Each face seen from outside, its top edge first.
    AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {-h, -h, -h}, {0, 0, -1});  // front (-Z)
    AddQuad(m, {h, h, h}, {-h, h, h}, {-h, -h, h}, {h, -h, h}, {0, 0, 1});       // back (+Z)
    AddQuad(m, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-h, -h, h}, {-1, 0, 0});  // left
    AddQuad(m, {h, h, -h}, {h, h, h}, {h, -h, h}, {h, -h, -h}, {1, 0, 0});       // right
    AddQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});       // top
    AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});  // bottom
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Plane() {
    MeshData m;
    // Lying flat; the top of the texture points along +Z.
    AddQuad(m, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0});
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Quad() {
    MeshData m;
    AddQuad(m, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {0, 0, -1});
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Sphere(int segments, int rings) {
    MeshData m;
    std::vector<glm::vec2> profile, normals;
    for (int r = 0; r <= rings; ++r) {
        float a = static_cast<float>(r) / static_cast<float>(rings) * kPi;
        glm::vec2 p(std::sin(a) * 0.5f, std::cos(a) * 0.5f);
        profile.push_back(p);
        // The point doubles as its normal, since the sphere is centred on the origin. Its length
        // of 0.5 does not matter, because AddLathe normalizes.
        normals.push_back(p);
    }
    AddLathe(m, profile, normals, segments);
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Cylinder(int segments) {
    MeshData m;
    AddLathe(m, {{0.5f, 0.5f}, {0.5f, -0.5f}}, {{1, 0}, {1, 0}}, segments);
    AddDisc(m, 0.5f, 0.5f, true, segments);
    AddDisc(m, -0.5f, 0.5f, false, segments);
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Capsule(float aspect, int segments, int capRings) {
    // Written as a negated comparison, so that NaN also ends up as a sphere.
    if (!(aspect > 1.0f)) return Sphere(segments, capRings * 2);
    MeshData m;
    const float half = (aspect - 1.0f) * 0.5f;  // half the straight part
    std::vector<glm::vec2> profile, normals;
    for (int r = 0; r <= capRings; ++r) {  // top cap, pole to equator
        float a = static_cast<float>(r) / static_cast<float>(capRings) * kPi * 0.5f;
        glm::vec2 n(std::sin(a), std::cos(a));
        profile.push_back({n.x * 0.5f, half + n.y * 0.5f});
        normals.push_back(n);
    }
    // The equator is added a second time, lower down, and the strip between the two equator rings
    // is the straight side. At aspect 2, `half` is 0.5, so these rings sit at y = 0.5 and -0.5 and
    // the poles at 1 and -1.
    for (int r = 0; r <= capRings; ++r) {  // bottom cap, equator to pole
        float a = kPi * 0.5f + static_cast<float>(r) / static_cast<float>(capRings) * kPi * 0.5f;
        glm::vec2 n(std::sin(a), std::cos(a));
        profile.push_back({n.x * 0.5f, -half + n.y * 0.5f});
        normals.push_back(n);
    }
    AddLathe(m, profile, normals, segments);
    // Squeezed into the unit box like the other solids; scaled back by a size whose height is
    // `aspect` times its width, the caps come out round.
    for (auto& v : m.vertices)
        v.position.y /= aspect;
    // Normals take the inverse of the squeeze, times `aspect` where positions were divided by it,
    // so that they stay perpendicular to the surface.
    for (auto& v : m.vertices)
        v.normal = glm::normalize(glm::vec3(v.normal.x, v.normal.y * aspect, v.normal.z));
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Cone(int segments) {
    MeshData m;
    const float top = 0.2f, bottom = 0.5f;
    // Slant normal: perpendicular to the side line.
    glm::vec2 n = glm::normalize(glm::vec2(1.0f, bottom - top));
    // The side runs by (0.3, -1) from top to bottom, and (1, 0.3) is perpendicular to it: 0.3 -
    // 0.3 = 0. The slope is constant, so both rings share the normal.
    AddLathe(m, {{top, 0.5f}, {bottom, -0.5f}}, {n, n}, segments);
    AddDisc(m, 0.5f, top, true, segments);
    AddDisc(m, -0.5f, bottom, false, segments);
    FixWinding(m);
    return m;
}

void MeshBuilder::FixWinding(MeshData& mesh) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // The summed normals stand for the outward side. A triangle without area, as at a sphere's
        // top pole, gives zero and is left as it is.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
}

}  // namespace bw
