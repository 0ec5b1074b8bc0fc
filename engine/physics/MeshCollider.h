#pragma once
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace bw {

// A static triangle mesh. The geometry comes from `sharedMesh` when code sets it (for example
// the renderer sharing a model's triangles), otherwise from the scene fields: a built-in
// `mesh` ("Plane": 10 x 10 units facing up, "Cube": side 1) or inline `vertices` and
// `triangles`. Meshes don't move with rigid bodies. To change the geometry at run time, set
// `sharedMesh` (the inline arrays are read again only when their sizes change).
class MeshCollider : public Collider {
public:
    std::string mesh;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    std::shared_ptr<const TriangleMesh> sharedMesh;

    Shape shape() const override;

    template <class B>
    static void Describe(B& t) {
        t.field("mesh", &MeshCollider::mesh);
        t.field("vertices", &MeshCollider::vertices);
        t.field("triangles", &MeshCollider::triangles);
    }

private:
    // The geometry made from the scene fields, and what it was made from.
    mutable std::shared_ptr<const TriangleMesh> built_;
    mutable std::string builtName_;
    mutable size_t builtVertices_ = 0, builtTriangles_ = 0;
    mutable bool builtOnce_ = false;
};

}  // namespace bw
