/*
 * Builds and uploads a mesh the first time its shape is asked for and returns the same one until
 * Clear.
 */
#include "engine/gl/MeshCache.h"

#include <algorithm>
#include <cmath>

#include "engine/gl/MeshBuilder.h"

namespace bw {

const GpuMesh& MeshCache::Get(MeshShape shape, glm::vec3 size) {
    int step = 0;
    if (shape == MeshShape::Capsule) {
        float width = std::max(std::abs(size.x), 1e-4f);
        float aspect = std::clamp(std::abs(size.y) / width, 1.0f, 32.0f);
        // A capsule 1 wide and 2.3 high gives 18.4, rounded to step 18 and built at 2.25.
        step = static_cast<int>(std::lround(aspect * 8.0f));
    }
    auto key = std::make_pair(static_cast<int>(shape), step);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return *it->second;
    float aspect = step > 0 ? static_cast<float>(step) / 8.0f : 2.0f;
    auto mesh = std::make_unique<GpuMesh>(MeshBuilder::Build(shape, aspect));
    const GpuMesh& ref = *mesh;
    meshes_.emplace(key, std::move(mesh));
    return ref;
}

}  // namespace bw
