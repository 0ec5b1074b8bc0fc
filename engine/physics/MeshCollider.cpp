/*
 * Supplies the triangle mesh for a collider, either the one set by code or one built from the
 * scene fields. The built mesh is cached, since shape() can be called often.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Reflection.h"

namespace bw {

Collider::Shape MeshCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Mesh;
    s.center = center;
    if (sharedMesh) {
        s.mesh = sharedMesh;
        return s;
    }
    // While nothing here changes, the same pointer is returned, so two Shapes still compare equal:
    // their comparison looks at the mesh pointer, not its contents.
    if (!builtOnce_ || builtName_ != mesh || builtVertices_ != vertices.size() ||
        builtTriangles_ != triangles.size()) {
        // Recorded before building, so a bad mesh is logged once and then stays null instead of
        // failing again on each call.
        builtOnce_ = true;
        builtName_ = mesh;
        builtVertices_ = vertices.size();
        builtTriangles_ = triangles.size();
        built_.reset();
        std::string where = gameObject() ? gameObject()->path() : std::string("?");
        // A named mesh wins over inline arrays, which are then not looked at.
        if (!mesh.empty()) {
            if (mesh == "Plane")
                built_ = TriangleMesh::Plane();
            else if (mesh == "Cube")
                built_ = TriangleMesh::Cube();
            else
                Log::Error("MeshCollider on " + where + ": unknown mesh '" + mesh +
                           "' (built in: Plane, Cube)");
        } else if (!vertices.empty() || !triangles.empty()) {
            auto m = std::make_shared<TriangleMesh>();
            m->vertices = vertices;
            m->indices = triangles;
            std::string why;
            if (m->Valid(&why))
                built_ = std::move(m);
            else
                Log::Error("MeshCollider on " + where + ": " + why);
        }
    }
    s.mesh = built_;
    return s;
}

BW_REGISTER_COMPONENT(MeshCollider)

}  // namespace bw
