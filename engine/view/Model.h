#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace bw {

// One material's share of a model: a triangle list in the model's own space (node transforms
// already applied), its colour (linear, as glTF stores it) and whether light affects it.
struct ModelPart {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;  // (0, 0) where the file has none
    std::vector<uint32_t> indices;
    glm::vec4 color{1.0f};
    bool unlit = false;
};

// A shaped object read from a binary glTF 2.0 file (.glb): the same file a browser build reads.
// Only what the game's models use is taken: triangle primitives with float positions and
// normals (texture coordinates optional), unsigned indices, node transforms (matrix or
// translation/rotation/scale), base colour factors and the unlit extension. Anything else a
// file relies on, or any count, offset or index out of its bounds, refuses the file.
class Model {
public:
    // Caps that keep a hostile file from taking the memory.
    static constexpr size_t kMaxFileBytes = 16u << 20;
    static constexpr size_t kMaxVertices = 1u << 20;
    static constexpr int kMaxNodeDepth = 32;

    // False with the reason, and `out` left empty.
    static bool Parse(const uint8_t* data, size_t size, Model& out, std::string& why);
    static bool Load(const std::string& file, Model& out, std::string& why);

    const std::string& path() const { return path_; }
    const std::vector<ModelPart>& parts() const { return parts_; }
    bool empty() const { return parts_.empty(); }
    // Box round every vertex (zero for an empty model).
    glm::vec3 boundsMin() const { return min_; }
    glm::vec3 boundsMax() const { return max_; }

    void SetPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
    std::vector<ModelPart> parts_;
    glm::vec3 min_{0.0f}, max_{0.0f};
};

// One Model per path for each engine, read from its model folder (assets/models).
class ModelCache {
public:
    static void SetDirectory(const std::string& dir);
    static std::string Directory();
    static void Clear();
    // The model at `path`: a missing or refused file gives one error line naming it and why,
    // and an empty model that draws nothing (cached, so the line is written once).
    static std::shared_ptr<const Model> Get(const std::string& path);
    // Starts reading the model at `path` on a reader thread, if it is not read yet, so that a
    // later Get finds it (and waits for it if need be). Where threads can't be had, Get reads.
    static void Request(const std::string& path);
};

// "model:desk.glb" in scene files, relative to the model directory; null for none. Paths that
// leave the directory are refused (the scene does not load).
template <>
struct FieldCodec<std::shared_ptr<const Model>> {
    static constexpr bool supported = true;
    static bool Read(const Json& j, std::shared_ptr<const Model>& out, SceneObject* owner,
                     LoadContext& ctx);
};

}  // namespace bw
