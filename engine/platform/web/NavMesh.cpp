// The page's navigation mesh: the same service as on the desktop (NavMesh.h), built and queried
// by the kept wasm build of Recast/Detour that the page loads beside the game, through the
// bridge in bellwood_web.js. The colliders walked on are chosen exactly as on the desktop.
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

extern "C" {
int bw_nav_build(const float* verts, int vertCount, const int* tris, int triCount,
                 const float* config, char* error, int errorSize);
unsigned bw_nav_nearest(const float* p, const float* ext, float* out);
int bw_nav_path(const float* from, const float* to, const float* ext, float* out, int max,
                int* partial);
}

namespace bw {
namespace {

constexpr int kTileCells = 64;
constexpr int kMaxPolys = 512;
constexpr long long kMaxCells = 4096LL * 4096LL;

bool Walked(const Collider& c, int layerMask) {
    if (c.isTrigger || !c.isActiveAndEnabled()) return false;
    if (c.attachedRigidbody()) return false;
    SceneObject* o = c.gameObject();
    if (!o || o->layer < 0 || o->layer > 31 || !(layerMask & (1 << o->layer))) return false;
    // Characters and agents are not part of the ground they walk on.
    if (o->GetComponentInParent<CharacterController>() || o->GetComponentInParent<NavMeshAgent>())
        return false;
    return true;
}

}  // namespace

struct NavMesh::Impl {
    int polygons = 0;
};

NavMesh::NavMesh(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    engine.AddHook(Phase::SceneLoaded, [this] {
        dirty_ = true;
        // Build now only for a scene that walks; others build on first use.
        if (engine_.FindObjectOfType<NavMeshAgent>(true)) Build();
    });
}

NavMesh::~NavMesh() = default;

NavMesh& NavMesh::Current() {
    return Engine::Current().Service<NavMesh>();
}

void NavMesh::SetSettings(const Settings& s) {
    settings_ = s;
    dirty_ = true;
}

bool NavMesh::built() const {
    return impl_->polygons > 0;
}

int NavMesh::polygonCount() const {
    return impl_->polygons;
}

bool NavMesh::EnsureBuilt() {
    if (dirty_) Build();
    return built();
}

// The page's queries go through the bridge; there is no Detour object in this module.
dtNavMeshQuery* NavMesh::query() {
    return nullptr;
}

const dtQueryFilter* NavMesh::filter() const {
    return nullptr;
}

glm::vec3 NavMesh::searchExtents() const {
    float r = std::max(settings_.agentRadius, 0.1f);
    return {r * 2.0f + 1.0f, std::max(settings_.agentHeight, 0.5f) + 1.0f, r * 2.0f + 1.0f};
}

bool NavMesh::Build() {
    dirty_ = false;
    ++generation_;
    impl_->polygons = 0;
    source_ = Source::None;
    auto fail = [](const std::string& why) {
        Log::Error("navigation mesh: " + why);
        return false;
    };
    const Settings& s = settings_;
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (!positive(s.cellSize) || !positive(s.cellHeight) || !positive(s.agentHeight) ||
        !std::isfinite(s.agentRadius) || s.agentRadius < 0.0f || !std::isfinite(s.agentMaxClimb) ||
        s.agentMaxClimb < 0.0f || !std::isfinite(s.agentMaxSlope))
        return fail("the settings are not usable sizes");

    std::vector<glm::vec3> points;
    std::vector<int> tris;
    for (Collider* c : engine_.FindObjectsOfType<Collider>())
        if (Walked(*c, s.layerMask)) c->AppendWorldTriangles(points, tris);
    if (tris.empty()) return fail("there are no static colliders to walk on");
    std::vector<float> verts;
    verts.reserve(points.size() * 3);
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const auto& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return fail("a collider is not at a finite place");
        verts.insert(verts.end(), {p.x, p.y, p.z});
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    long long gw = static_cast<long long>((hi.x - lo.x) / s.cellSize + 0.5f);
    long long gh = static_cast<long long>((hi.z - lo.z) / s.cellSize + 0.5f);
    if (gw * gh > kMaxCells)
        return fail("the level is too large for a cell size of " + std::to_string(s.cellSize));

    // The same Recast settings as the desktop build.
    float cfg[16] = {};
    cfg[0] = s.cellSize;
    cfg[1] = s.cellHeight;
    cfg[2] = std::clamp(s.agentMaxSlope, 0.0f, 90.0f);
    cfg[3] = std::ceil(s.agentHeight / s.cellHeight);
    cfg[4] = std::floor(s.agentMaxClimb / s.cellHeight);
    cfg[5] = std::ceil(s.agentRadius / s.cellSize);
    cfg[6] = std::floor(12.0f / s.cellSize);
    cfg[7] = 1.3f;
    cfg[8] = 8 * 8;
    cfg[9] = 20 * 20;
    cfg[10] = 6;
    cfg[11] = s.cellSize * 6.0f;
    cfg[12] = s.cellHeight;
    cfg[13] = kTileCells;
    char error[256] = {};
    int polygons = bw_nav_build(verts.data(), static_cast<int>(points.size()), tris.data(),
                                static_cast<int>(tris.size() / 3), cfg, error, sizeof error);
    if (polygons <= 0) return fail(error[0] ? error : "nothing is walkable with these settings");
    impl_->polygons = polygons;
    source_ = Source::Built;
    return true;
}

// The page builds its mesh from the scene's colliders with the same settings; the desktop's
// bake file holds Detour tiles checked against a fingerprint of that geometry, which only the
// desktop builder computes, so the page neither reads nor writes one.
bool NavMesh::WriteBake(const std::string& path, std::string* error) const {
    if (error) *error = "the browser build cannot write " + path;
    return false;
}

std::string NavMesh::BakePath(const std::string& bakedFile) {
    return bakedFile;
}

std::vector<std::vector<glm::vec3>> NavMesh::Polygons() const {
    return {};
}

bool NavMesh::SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& out) {
    if (!EnsureBuilt() || !std::isfinite(maxDistance) || maxDistance < 0.0f) return false;
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    float nearest[3];
    if (!bw_nav_nearest(&position.x, ext, nearest)) return false;
    glm::vec3 p(nearest[0], nearest[1], nearest[2]);
    if (glm::distance(p, position) > maxDistance) return false;
    out = p;
    return true;
}

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                            std::vector<glm::vec3>& corners, bool* complete) {
    corners.clear();
    if (!EnsureBuilt()) return false;
    glm::vec3 ext = searchExtents();
    std::vector<float> straight(kMaxPolys * 3);
    int partial = 0;
    int n = bw_nav_path(&from.x, &to.x, &ext.x, straight.data(), kMaxPolys, &partial);
    if (n <= 0) return false;
    for (int i = 0; i < n; ++i)
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    if (complete) *complete = partial == 0;
    return true;
}

}  // namespace bw
