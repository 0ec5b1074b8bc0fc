/*
 * Ties a collider's lifetime to the physics world and turns its shape into world-space triangles.
 * Enabling registers the collider and disabling or destroying it unregisters it; entry_ is the
 * shared mark of being registered, set and cleared by the world. AppendWorldTriangles asks the
 * virtual shape() for the local shape, applies the object's transform and adds to the caller's
 * arrays, so several colliders can be gathered into one mesh.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace bw {

// The world's record points back at this object, so it has to go before the memory does. A
// collider that was disabled first has a null entry_ and skips this. Passing false drops the exit
// events and keeps Remove from walking the object's tree.
Collider::~Collider() {
    // Freed without being disabled first (an object dropped outside the engine's teardown).
    if (entry_ && Engine::HasCurrent())
        if (auto* w = Engine::Current().FindService<PhysicsWorld>()) w->Remove(this, false);
}

// Add ignores a collider that already has a record, so enabling twice does no harm.
void Collider::OnEnable() {
    PhysicsWorld::Current().Add(this);
}

void Collider::OnDisable() {
    if (!entry_ || !Engine::HasCurrent()) return;
    if (auto* w = Engine::Current().FindService<PhysicsWorld>()) w->Remove(this);
}

// Walks from the collider's own object to the root and takes the first enabled body. A disabled
// body is passed over, so an enabled one higher up can still be found.
RigidBody* Collider::attachedRigidbody() const {
    for (SceneObject* o = gameObject(); o; o = o->parent())
        for (RigidBody* rb : o->GetComponents<RigidBody>())
            if (rb->enabled()) return rb;
    return nullptr;
}

namespace {

// Rows of a sphere (or a capsule: the two halves pulled apart by `stretch` along its axis),
// joined into triangles.
void AppendRounded(const glm::vec3& center, const glm::vec3& axis, float radius, float stretch,
                   std::vector<glm::vec3>& vertices, std::vector<int>& indices) {
    constexpr int kSegments = 12;
    constexpr int kHalfRows = 3;
    glm::vec3 a = glm::normalize(axis);
    // The helper must not be nearly parallel to the axis, or the cross product shrinks towards
    // zero and can't be normalized. An upright axis (a.y = 1) therefore takes X instead of Y.
    glm::vec3 helper = std::fabs(a.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 u = glm::normalize(glm::cross(helper, a));
    glm::vec3 v = glm::cross(a, u);
    // Indices are offset by what the array already holds, because the caller may have appended
    // other colliders before.
    int first = static_cast<int>(vertices.size());
    int rows = 0;
    for (int half = 0; half < 2; ++half) {
        // Each half gives 4 rows (90, 60, 30, 0 degrees, then 0, -30, -60, -90), so 8 rows of 12
        // make 96 vertices. The equator appears twice so that the band between its two rows can
        // form the capsule's straight side; for a sphere that band has no area.
        for (int r = 0; r <= kHalfRows; ++r) {
            // From the top pole to the equator, then from the equator to the bottom pole.
            float lat = half == 0 ? glm::half_pi<float>() * (1.0f - float(r) / kHalfRows)
                                  : -glm::half_pi<float>() * float(r) / kHalfRows;
            float ring = std::cos(lat) * radius;
            glm::vec3 mid =
                center + a * (std::sin(lat) * radius + (half == 0 ? stretch : -stretch));
            for (int s = 0; s < kSegments; ++s) {
                float lon = glm::two_pi<float>() * float(s) / kSegments;
                vertices.push_back(mid + (u * std::cos(lon) + v * std::sin(lon)) * ring);
            }
            ++rows;
        }
    }
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < kSegments; ++s) {
            int i0 = first + r * kSegments + s;
            // The modulo closes the ring: segment 11 joins back to segment 0.
            int i1 = first + r * kSegments + (s + 1) % kSegments;
            int j0 = i0 + kSegments, j1 = i1 + kSegments;
            // Both triangles wind counter-clockwise seen from outside, like the box faces below.
            indices.insert(indices.end(), {i0, j0, i1, i1, j0, j1});
        }
}

}  // namespace

void Collider::AppendWorldTriangles(std::vector<glm::vec3>& vertices,
                                    std::vector<int>& indices) const {
    Shape s = shape();
    const Transform& t = transform();
    glm::mat4 m = t.localToWorldMatrix();
    glm::vec3 scale = glm::abs(t.lossyScale());
    glm::quat rot = t.rotation();
    auto world = [&](const glm::vec3& local) { return glm::vec3(m * glm::vec4(local, 1.0f)); };
    switch (s.kind) {
        case Shape::Kind::Box: {
            int first = static_cast<int>(vertices.size());
            glm::vec3 h = s.size * 0.5f;
            // The bits of i choose the sign on each axis: corner 5 (binary 101) is +x, -y, +z. The
            // face table relies on this numbering.
            for (int i = 0; i < 8; ++i)
                vertices.push_back(
                    world(s.center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y,
                                               (i & 4) ? h.z : -h.z)));
            static const int faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                          2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
            for (int f : faces)
                indices.push_back(first + f);
            break;
        }
        case Shape::Kind::Sphere: {
            // A sphere stays round under uneven scale by taking the largest factor: radius 0.5
            // with scale (1, 2, 3) becomes 1.5.
            float r = s.radius * std::max({scale.x, scale.y, scale.z});
            AppendRounded(world(s.center), glm::vec3(0, 1, 0), r, 0.0f, vertices, indices);
            break;
        }
        case Shape::Kind::Capsule: {
            // Clamped because the value indexes scale and dir below.
            int axis = std::clamp(s.direction, 0, 2);
            float across = axis == 0   ? std::max(scale.y, scale.z)
                           : axis == 1 ? std::max(scale.x, scale.z)
                                       : std::max(scale.x, scale.y);
            float r = s.radius * across;
            // Half the length of the straight part: height 2 and radius 0.5 at scale 1 give 1 -
            // 0.5 = 0.5. A capsule shorter than its two caps gets 0 and becomes a sphere.
            float h = std::max(s.height * scale[axis] * 0.5f - r, 0.0f);
            glm::vec3 dir(0.0f);
            dir[axis] = 1.0f;
            // A character capsule stands upright whatever its object's rotation.
            glm::vec3 worldAxis = upright() ? dir : rot * dir;
            AppendRounded(world(s.center), worldAxis, r, h, vertices, indices);
            break;
        }
        case Shape::Kind::Mesh: {
            // A missing or invalid mesh adds nothing, so its indices can't reach outside the
            // caller's vertices.
            if (!s.mesh || !s.mesh->Valid()) break;
            int first = static_cast<int>(vertices.size());
            for (const auto& v : s.mesh->vertices)
                vertices.push_back(world(v));
            for (int i : s.mesh->indices)
                indices.push_back(first + i);
            break;
        }
    }
}

}  // namespace bw
