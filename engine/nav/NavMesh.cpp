#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

namespace bw {
namespace {

constexpr int kMaxNodes = 4096;
// Tiles of this many cells a side: small enough to build side by side, big enough that their
// borders cost little.
constexpr int kTileCells = 64;
constexpr unsigned kMaxBuildThreads = 8;
constexpr int kMaxPolys = 512;
constexpr unsigned short kWalkable = 1;
// A grid past this many cells means the settings don't suit the level (a cell size far too
// small for its extent); refuse rather than exhaust memory.
constexpr long long kMaxCells = 4096LL * 4096LL;

template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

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
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygons = 0;

    ~Impl() { Clear(); }
    void Clear() {
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        polygons = 0;
    }
};

NavMesh::NavMesh(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    impl_->filter.setIncludeFlags(kWalkable);
    impl_->filter.setExcludeFlags(0);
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
    return impl_->query != nullptr;
}

int NavMesh::polygonCount() const {
    return impl_->polygons;
}

bool NavMesh::EnsureBuilt() {
    if (dirty_) Build();
    return built();
}

dtNavMeshQuery* NavMesh::query() {
    return impl_->query;
}

const dtQueryFilter* NavMesh::filter() const {
    return &impl_->filter;
}

glm::vec3 NavMesh::searchExtents() const {
    float r = std::max(settings_.agentRadius, 0.1f);
    return {r * 2.0f + 1.0f, std::max(settings_.agentHeight, 0.5f) + 1.0f, r * 2.0f + 1.0f};
}

namespace {

// An upright box: filled straight into the height field as solid columns, which is far
// quicker than rasterizing its faces and gives the same solid.
struct SolidBox {
    glm::vec2 center;  // x, z
    glm::vec2 u, v;    // its own x and z axes on the ground
    float halfU, halfV;
    float bottom, top;
    glm::vec4 bounds;  // min x, min z, max x, max z
    unsigned char area;
};

// Describes `c` as an upright box, if it is one.
bool AsUprightBox(const Collider& c, SolidBox& out) {
    Collider::Shape s = c.shape();
    if (s.kind != Collider::Shape::Kind::Box) return false;
    const Transform& t = c.transform();
    glm::quat rot = t.rotation();
    glm::vec3 up = rot * glm::vec3(0, 1, 0);
    if (up.y < 0.99999f) return false;
    glm::vec3 half = s.size * glm::abs(t.lossyScale()) * 0.5f;
    glm::vec3 mid = t.TransformPoint(s.center);
    glm::vec3 ax = rot * glm::vec3(1, 0, 0), az = rot * glm::vec3(0, 0, 1);
    out.center = {mid.x, mid.z};
    out.u = glm::normalize(glm::vec2(ax.x, ax.z));
    out.v = glm::normalize(glm::vec2(az.x, az.z));
    out.halfU = half.x;
    out.halfV = half.z;
    out.bottom = mid.y - half.y;
    out.top = mid.y + half.y;
    float ex = half.x * std::fabs(out.u.x) + half.z * std::fabs(out.v.x);
    float ez = half.x * std::fabs(out.u.y) + half.z * std::fabs(out.v.y);
    out.bounds = {mid.x - ex, mid.z - ez, mid.x + ex, mid.z + ez};
    out.area = RC_WALKABLE_AREA;
    for (float v : {mid.x, mid.y, mid.z, half.x, half.y, half.z})
        if (!std::isfinite(v)) return false;
    return true;
}

// Adds the columns of every cell the box's footprint touches (so obstacles never shrink).
bool FillBox(rcContext& ctx, rcHeightfield& hf, const SolidBox& b, int mergeClimb) {
    const float cs = hf.cs, ich = 1.0f / hf.ch;
    const float by = hf.bmax[1] - hf.bmin[1];
    float smin = b.bottom - hf.bmin[1], smax = b.top - hf.bmin[1];
    if (smax < 0.0f || smin > by) return true;
    auto ismin = static_cast<unsigned short>(
        std::clamp(static_cast<int>(std::floor(smin * ich)), 0, RC_SPAN_MAX_HEIGHT));
    auto ismax = static_cast<unsigned short>(std::clamp(
        static_cast<int>(std::ceil(smax * ich)), static_cast<int>(ismin) + 1, RC_SPAN_MAX_HEIGHT));
    int x0 = std::max(0, static_cast<int>(std::floor((b.bounds.x - hf.bmin[0]) / cs)));
    int z0 = std::max(0, static_cast<int>(std::floor((b.bounds.y - hf.bmin[2]) / cs)));
    int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((b.bounds.z - hf.bmin[0]) / cs)));
    int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((b.bounds.w - hf.bmin[2]) / cs)));
    float half = cs * 0.5f;
    float ru = half * (std::fabs(b.u.x) + std::fabs(b.u.y));
    float rv = half * (std::fabs(b.v.x) + std::fabs(b.v.y));
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            glm::vec2 cell(hf.bmin[0] + (x + 0.5f) * cs, hf.bmin[2] + (z + 0.5f) * cs);
            glm::vec2 d = cell - b.center;
            // The cell and the rotated footprint overlap unless an axis of either separates them.
            if (std::fabs(glm::dot(d, b.u)) > b.halfU + ru) continue;
            if (std::fabs(glm::dot(d, b.v)) > b.halfV + rv) continue;
            if (!rcAddSpan(&ctx, hf, x, z, ismin, ismax, b.area, mergeClimb)) return false;
        }
    }
    return true;
}

// The geometry shared by every tile, read-only while tiles build.
struct Input {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;  // walkable or not, per triangle
    std::vector<glm::vec4> bounds;     // per triangle: min x, min z, max x, max z
    std::vector<SolidBox> boxes;
    rcConfig base{};
    int tilesX = 0, tilesZ = 0;
    float tileWorld = 0.0f;
};

struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
    std::string error;
};

// One tile of the mesh, from rasterizing to Detour's packed data. Self-contained, so tiles can
// build side by side.
void BuildTile(const Input& in, int tx, int tz, TileData& out) {
    rcConfig cfg = in.base;
    cfg.tileSize = in.base.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    float pad = cfg.borderSize * cfg.cs;
    cfg.bmin[0] = in.base.bmin[0] + tx * in.tileWorld - pad;
    cfg.bmin[2] = in.base.bmin[2] + tz * in.tileWorld - pad;
    cfg.bmax[0] = in.base.bmin[0] + (tx + 1) * in.tileWorld + pad;
    cfg.bmax[2] = in.base.bmin[2] + (tz + 1) * in.tileWorld + pad;

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (size_t i = 0; i < in.bounds.size(); ++i) {
        const glm::vec4& b = in.bounds[i];
        if (b.z < cfg.bmin[0] || b.x > cfg.bmax[0] || b.w < cfg.bmin[2] || b.y > cfg.bmax[2])
            continue;
        tris.insert(tris.end(), {in.tris[i * 3], in.tris[i * 3 + 1], in.tris[i * 3 + 2]});
        areas.push_back(in.areas[i]);
    }
    std::vector<const SolidBox*> boxes;
    for (const SolidBox& b : in.boxes)
        if (!(b.bounds.z < cfg.bmin[0] || b.bounds.x > cfg.bmax[0] || b.bounds.w < cfg.bmin[2] ||
              b.bounds.y > cfg.bmax[2]))
            boxes.push_back(&b);
    if (tris.empty() && boxes.empty()) return;
    int nv = static_cast<int>(in.verts.size() / 3);
    int nt = static_cast<int>(tris.size() / 3);

    rcContext ctx(false);
    Heightfield hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                    cfg.ch)) {
        out.error = "out of memory for the height field";
        return;
    }
    if (nt > 0 && !rcRasterizeTriangles(&ctx, in.verts.data(), nv, tris.data(), areas.data(), nt,
                                        *hf, cfg.walkableClimb)) {
        out.error = "could not rasterize the colliders";
        return;
    }
    for (const SolidBox* b : boxes)
        if (!FillBox(ctx, *hf, *b, cfg.walkableClimb)) {
            out.error = "out of memory for the height field";
            return;
        }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    Compact chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        out.error = "could not build the compact height field";
        return;
    }
    hf.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        out.error = "could not keep the agent radius from walls";
        return;
    }
    // Layer partitioning: quick, and tidy polygons on tiles.
    if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) {
        out.error = "could not build regions";
        return;
    }
    Contours cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        out.error = "could not trace contours";
        return;
    }
    if (cset->nconts == 0) return;
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        out.error = "could not build polygons";
        return;
    }
    if (pmesh->npolys == 0) return;
    Detail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        out.error = "could not build the detail mesh";
        return;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkable : 0;
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = cfg.walkableHeight * cfg.ch;
    params.walkableRadius = cfg.walkableRadius * cfg.cs;
    params.walkableClimb = cfg.walkableClimb * cfg.ch;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        out.error = "could not pack the navigation data";
        out.data = nullptr;
    }
}

int Log2Ceil(unsigned v) {
    int r = 0;
    while ((1u << r) < v)
        ++r;
    return r;
}

}  // namespace

bool NavMesh::Build() {
    dirty_ = false;
    ++generation_;
    impl_->Clear();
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

    Input in;
    std::vector<glm::vec3> points;
    for (Collider* c : engine_.FindObjectsOfType<Collider>()) {
        if (!Walked(*c, s.layerMask)) continue;
        SolidBox box;
        if (AsUprightBox(*c, box))
            in.boxes.push_back(box);
        else
            c->AppendWorldTriangles(points, in.tris);
    }
    if (in.tris.empty() && in.boxes.empty())
        return fail("there are no static colliders to walk on");
    in.verts.reserve(points.size() * 3);
    for (const auto& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return fail("a collider is not at a finite place");
        in.verts.insert(in.verts.end(), {p.x, p.y, p.z});
    }
    int nv = static_cast<int>(points.size());
    int nt = static_cast<int>(in.tris.size() / 3);

    rcConfig& cfg = in.base;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.0f, 90.0f);
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.tileSize = kTileCells;
    if (nv > 0) {
        rcCalcBounds(in.verts.data(), nv, cfg.bmin, cfg.bmax);
    } else {
        for (int i = 0; i < 3; ++i) {
            cfg.bmin[i] = 1e30f;
            cfg.bmax[i] = -1e30f;
        }
    }
    for (const SolidBox& b : in.boxes) {
        cfg.bmin[0] = std::min(cfg.bmin[0], b.bounds.x);
        cfg.bmin[1] = std::min(cfg.bmin[1], b.bottom);
        cfg.bmin[2] = std::min(cfg.bmin[2], b.bounds.y);
        cfg.bmax[0] = std::max(cfg.bmax[0], b.bounds.z);
        cfg.bmax[1] = std::max(cfg.bmax[1], b.top);
        cfg.bmax[2] = std::max(cfg.bmax[2], b.bounds.w);
    }
    int gw = 0, gh = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
    if (static_cast<long long>(gw) * gh > kMaxCells || gw <= 0 || gh <= 0)
        return fail("the level is too large for a cell size of " + std::to_string(cfg.cs));
    in.tilesX = (gw + kTileCells - 1) / kTileCells;
    in.tilesZ = (gh + kTileCells - 1) / kTileCells;
    in.tileWorld = kTileCells * cfg.cs;

    in.areas.assign(nt, 0);
    rcContext ctx(false);
    if (nt > 0)
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts.data(), nv, in.tris.data(),
                                nt, in.areas.data());
    in.bounds.resize(nt);
    for (int i = 0; i < nt; ++i) {
        glm::vec4 b(1e30f, 1e30f, -1e30f, -1e30f);
        for (int k = 0; k < 3; ++k) {
            const float* v = &in.verts[in.tris[i * 3 + k] * 3];
            b.x = std::min(b.x, v[0]);
            b.y = std::min(b.y, v[2]);
            b.z = std::max(b.z, v[0]);
            b.w = std::max(b.w, v[2]);
        }
        in.bounds[i] = b;
    }

    // Tiles build side by side; each lands in its own slot, and they join the mesh in order,
    // so the result doesn't depend on which thread finished first.
    int tileCount = in.tilesX * in.tilesZ;
    std::vector<TileData> tiles(tileCount);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < tileCount; i = next++)
            BuildTile(in, i % in.tilesX, i / in.tilesX, tiles[i]);
    };
    unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    int workers = static_cast<int>(
        std::min<unsigned>({hw, kMaxBuildThreads, static_cast<unsigned>(tileCount)}));
    {
        std::vector<std::thread> pool;
        for (int i = 1; i < workers; ++i)
            pool.emplace_back(work);
        work();
        for (auto& t : pool)
            t.join();
    }
    auto release = [&tiles] {
        for (auto& t : tiles)
            if (t.data) dtFree(t.data);
    };
    for (auto& t : tiles)
        if (!t.error.empty()) {
            std::string why = t.error;
            release();
            return fail(why);
        }

    dtNavMeshParams params{};
    rcVcopy(params.orig, cfg.bmin);
    params.tileWidth = in.tileWorld;
    params.tileHeight = in.tileWorld;
    int tileBits = std::min(Log2Ceil(static_cast<unsigned>(tileCount)), 14);
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        release();
        if (mesh) dtFreeNavMesh(mesh);
        return fail("could not start the navigation data");
    }
    int polygons = 0;
    for (auto& t : tiles) {
        if (!t.data) continue;
        if (dtStatusFailed(mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(t.data);
        } else {
            polygons += reinterpret_cast<const dtMeshHeader*>(t.data)->polyCount;
        }
        t.data = nullptr;
    }
    if (polygons == 0) {
        dtFreeNavMesh(mesh);
        return fail("nothing is walkable with these settings");
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, kMaxNodes))) {
        if (query) dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        return fail("could not start path queries");
    }
    impl_->mesh = mesh;
    impl_->query = query;
    impl_->polygons = polygons;
    return true;
}

bool NavMesh::SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& out) {
    if (!EnsureBuilt() || !std::isfinite(maxDistance) || maxDistance < 0.0f) return false;
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    float nearest[3];
    dtPolyRef ref = 0;
    if (dtStatusFailed(
            impl_->query->findNearestPoly(&position.x, ext, &impl_->filter, &ref, nearest)) ||
        !ref)
        return false;
    glm::vec3 p(nearest[0], nearest[1], nearest[2]);
    if (glm::distance(p, position) > maxDistance) return false;
    out = p;
    return true;
}

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                            std::vector<glm::vec3>& corners, bool* complete) {
    corners.clear();
    if (!EnsureBuilt()) return false;
    dtNavMeshQuery& q = *impl_->query;
    glm::vec3 ext = searchExtents();
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(q.findNearestPoly(&from.x, &ext.x, &impl_->filter, &startRef, start)) ||
        !startRef)
        return false;
    if (dtStatusFailed(q.findNearestPoly(&to.x, &ext.x, &impl_->filter, &endRef, end)) || !endRef)
        return false;
    dtPolyRef path[kMaxPolys];
    int n = 0;
    dtStatus st = q.findPath(startRef, endRef, start, end, &impl_->filter, path, &n, kMaxPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || path[n - 1] != endRef;
    if (partial) q.closestPointOnPoly(path[n - 1], end, end, nullptr);
    float straight[kMaxPolys * 3];
    int ns = 0;
    if (dtStatusFailed(
            q.findStraightPath(start, end, path, n, straight, nullptr, nullptr, &ns, kMaxPolys)))
        return false;
    for (int i = 0; i < ns; ++i)
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    if (complete) *complete = !partial;
    return !corners.empty();
}

}  // namespace bw
