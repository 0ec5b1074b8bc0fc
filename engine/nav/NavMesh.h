#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/LayerMask.h"

class dtNavMeshQuery;
class dtQueryFilter;

namespace bw {

class Collider;

// The walkable surface of the loaded scene, built with Recast from its static solid colliders
// (not triggers, not colliders moving with a rigid body, a character or a navigation agent).
// An engine service: it is built when a scene with navigation agents has loaded, or on first
// use, and again after MarkDirty().
class NavMesh : public EngineService {
public:
    struct Settings {
        float agentRadius = 0.5f;                // kept away from walls
        float agentHeight = 2.0f;                // headroom needed
        float agentMaxClimb = 0.4f;              // highest ledge walked over
        float agentMaxSlope = 45.0f;             // steepest walkable slope, degrees
        float cellSize = 0.25f;                  // voxel size across; smaller is finer and slower
        float cellHeight = 0.1f;                 // voxel size up
        int layerMask = LayerMask::kEverything;  // layers whose colliders are walked on
        // The mesh baked ahead of time, a file under the assets folder ("navmesh/X.navmesh");
        // empty: built at load. A bake of other geometry or settings is not used.
        std::string bakedFile;
    };

    // Where the mesh in use came from.
    enum class Source { None, Built, Baked };

    explicit NavMesh(Engine& engine);
    ~NavMesh() override;

    static NavMesh& Current();

    const Settings& settings() const { return settings_; }
    // New settings take effect at the next build.
    void SetSettings(const Settings& s);

    // Builds from the colliders as they are now. False (and an error line) when there is
    // nothing to walk on or the settings can't make a mesh.
    bool Build();
    // Builds if the mesh is missing or out of date; true when there is a mesh.
    bool EnsureBuilt();
    void MarkDirty() { dirty_ = true; }
    bool built() const;
    // Changes with every build, so agents know to find their place again.
    unsigned generation() const { return generation_; }
    int polygonCount() const;
    Source source() const { return source_; }
    // A fingerprint of what the last build read: the settings and the static geometry.
    uint64_t geometryHash() const { return hash_; }

    // Writes the mesh in use as a bake file (format in assets/navmesh/README.md).
    bool WriteBake(const std::string& path, std::string* error) const;
    // The file a `bakedFile` setting names (under the assets folder unless absolute).
    static std::string BakePath(const std::string& bakedFile);

    // The nearest point of the mesh within `maxDistance` of `position`.
    bool SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& out);
    // The corners of the shortest walk from `from` to `to` (both ends included). False when
    // either end is off the mesh or no part of the way exists; a walk that can only get close
    // ends at the nearest reachable point and sets `complete` false.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                       bool* complete = nullptr);

    // The mesh's polygons, each as its corners in order (for tools that show or export it).
    std::vector<std::vector<glm::vec3>> Polygons() const;

    // ---- engine-internal: for navigation agents ----
    dtNavMeshQuery* query();
    const dtQueryFilter* filter() const;
    // How far around a point its polygon is looked for.
    glm::vec3 searchExtents() const;

private:
    // Builds again after every scene load (at once when the scene has agents).
    void WatchScenes();
    // Whether `c` is part of the ground: static, solid, and no character's or agent's.
    static bool Walked(const Collider& c, int layerMask);
    static bool UsableSettings(const Settings& s);
    // The mesh point nearest `position` within the box `extents`, in the build's library.
    bool NearestPoint(const glm::vec3& position, const glm::vec3& extents, glm::vec3& out);

    struct Impl;
    Engine& engine_;
    Settings settings_;
    std::unique_ptr<Impl> impl_;
    bool dirty_ = true;
    unsigned generation_ = 0;
    Source source_ = Source::None;
    uint64_t hash_ = 0;
};

}  // namespace bw
