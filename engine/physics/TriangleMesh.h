#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace bw {

// Triangle geometry in an object's local space, shared (read-only) between whoever needs it:
// mesh colliders, the navigation mesh builder and, later, the renderer.
struct TriangleMesh {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;  // three per triangle

    size_t triangleCount() const { return indices.size() / 3; }
    // True when the index list is whole triangles and every index names a vertex; otherwise
    // false with the reason.
    bool Valid(std::string* why = nullptr) const;

    // A flat square on the XZ plane, facing up, `size` units wide, centred on the origin.
    static std::shared_ptr<const TriangleMesh> Plane(float size = 10.0f);
    // A cube of side 1 centred on the origin.
    static std::shared_ptr<const TriangleMesh> Cube();
};

}  // namespace bw
