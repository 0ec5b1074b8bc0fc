#pragma once
#include "engine/gl/MeshData.h"
#include "engine/view/MeshShape.h"

namespace bw {

// The unit solids of MeshShape, built on the CPU.
class MeshBuilder {
public:
    // `aspect` is the capsule's height over its width (ignored by the other shapes).
    static MeshData Build(MeshShape shape, float aspect = 2.0f);

    static MeshData Box();
    static MeshData Plane();
    static MeshData Quad();
    static MeshData Sphere(int segments = 24, int rings = 16);
    static MeshData Cylinder(int segments = 24);
    // Fits the unit box; round caps when scaled to a height `aspect` times its width (an
    // aspect of 1 or less is a sphere).
    static MeshData Capsule(float aspect, int segments = 20, int capRings = 6);
    // Bottom radius 0.5, top radius 0.2, height 1.
    static MeshData Cone(int segments = 24);

    // Reorders any triangle whose winding disagrees with its vertices' normals.
    static void FixWinding(MeshData& mesh);
};

}  // namespace bw
