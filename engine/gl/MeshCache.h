#pragma once
#include <map>
#include <memory>
#include <utility>

#include "engine/gl/GpuMesh.h"
#include "engine/view/MeshShape.h"

namespace bw {

// One uploaded mesh per shape (per capsule proportion, in steps of 1/8).
class MeshCache {
public:
    // The mesh for a shape drawn at `size` (only the capsule's proportion depends on it).
    const GpuMesh& Get(MeshShape shape, glm::vec3 size);
    void Clear() { meshes_.clear(); }

private:
    std::map<std::pair<int, int>, std::unique_ptr<GpuMesh>> meshes_;
};

}  // namespace bw
