/*
 * Turns the scene's static colliders into a Detour navigation mesh and finds paths on it. Build()
 * gathers the geometry, fingerprints it together with the settings, and then either loads a bake
 * with the same fingerprint or builds the tiles on several threads. Both ways leave a layout and
 * packed tiles in Impl, from which Assemble() makes the mesh and its query; WriteBake() saves
 * those same tiles, so it needs a finished build. CalculatePath() sees to it that a mesh exists,
 * while NearestPoint() expects one.
 */
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace bw {
namespace {

// Size of the query's search node pool. A search that runs out of nodes ends with the best partial
// path it has.
constexpr int kMaxNodes = 4096;
// Tiles of this many cells a side: small enough to build side by side, big enough that their
// borders cost little.
constexpr int kTileCells = 64;
// Counts the calling thread too, since it builds tiles alongside the pool.
constexpr unsigned kMaxBuildThreads = 8;
// Limits both the polygons in a path and its corners, and sizes the stack arrays in
// CalculatePath().
constexpr int kMaxPolys = 512;
// The flag bit BuildTile() puts on walkable polygons and the query filter asks for; the two must
// agree.
constexpr unsigned short kWalkable = 1;
// A grid past this many cells means the settings don't suit the level (a cell size far too
// small for its extent); refuse rather than exhaust memory.
constexpr long long kMaxCells = 4096LL * 4096LL;

// Makes a Recast free function usable as a unique_ptr deleter, so that each early return in
// BuildTile() releases what was allocated so far.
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

}  // namespace

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    // Set once in the NavMesh constructor and left alone by Clear(), so it outlasts rebuilds.
    dtQueryFilter filter;
    int polygons = 0;
    // The mesh's layout and its tiles as packed, before Detour links them up: what a bake holds.
    dtNavMeshParams params{};
    std::vector<std::vector<unsigned char>> tiles;

    ~Impl() { Clear(); }
    // The query goes first because it points into the mesh. The layout in `params` is left as it
    // is, since both ways of building fill it again before Assemble().
    void Clear() {
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        polygons = 0;
        tiles.clear();
    }
    // Makes the mesh and its query from `params` and `tiles`; an error text, or empty.
    std::string Assemble();
};

NavMesh::NavMesh(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    impl_->filter.setIncludeFlags(kWalkable);
    impl_->filter.setExcludeFlags(0);
    WatchScenes();
}

NavMesh::~NavMesh() = default;

bool NavMesh::built() const {
    // Assemble() stores the query only once everything has succeeded, so its presence means the
    // mesh is ready as well.
    return impl_->query != nullptr;
}

int NavMesh::polygonCount() const {
    return impl_->polygons;
}

dtNavMeshQuery* NavMesh::query() {
    return impl_->query;
}

const dtQueryFilter* NavMesh::filter() const {
    return &impl_->filter;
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
    // Allows a tilt of about a quarter of a degree. A box turned about the vertical passes; a
    // tilted or upside-down one is refused, and the caller takes its triangles instead.
    if (up.y < 0.99999f) return false;
    // The absolute scale keeps the half sizes positive when an object is mirrored by a negative
    // scale.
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
    // Half the width of the turned footprint along world x, then z. With halves 2 and 1 turned by
    // 45 degrees, ex is 2 * 0.707 + 1 * 0.707, about 2.12.
    float ex = half.x * std::fabs(out.u.x) + half.z * std::fabs(out.v.x);
    float ez = half.x * std::fabs(out.u.y) + half.z * std::fabs(out.v.y);
    out.bounds = {mid.x - ex, mid.z - ez, mid.x + ex, mid.z + ez};
    out.area = RC_WALKABLE_AREA;
    // A box with an infinite or NaN place or size is turned down here. Build() then asks for its
    // triangles, and its check on the points reports the collider.
    for (float v : {mid.x, mid.y, mid.z, half.x, half.y, half.z})
        if (!std::isfinite(v)) return false;
    return true;
}

// Adds the columns of every cell the box's footprint touches (so obstacles never shrink).
bool FillBox(rcContext& ctx, rcHeightfield& hf, const SolidBox& b, int mergeClimb) {
    // Works in the field's own units: heights count from its floor in steps of `ch`, columns from
    // its low corner in steps of `cs`. A box wholly above or below the field adds nothing and
    // still counts as success.
    const float cs = hf.cs, ich = 1.0f / hf.ch;
    const float by = hf.bmax[1] - hf.bmin[1];
    float smin = b.bottom - hf.bmin[1], smax = b.top - hf.bmin[1];
    if (smax < 0.0f || smin > by) return true;
    // The bottom rounds down and the top up, with at least one step between, so a thin box doesn't
    // vanish. With ch 0.2, heights 0.5 to 0.9 become steps 2 to 5.
    auto ismin = static_cast<unsigned short>(
        std::clamp(static_cast<int>(std::floor(smin * ich)), 0, RC_SPAN_MAX_HEIGHT));
    auto ismax = static_cast<unsigned short>(std::clamp(
        static_cast<int>(std::ceil(smax * ich)), static_cast<int>(ismin) + 1, RC_SPAN_MAX_HEIGHT));
    // Clamped to this tile's grid, so a box lying across several tiles gives each one just its own
    // part.
    int x0 = std::max(0, static_cast<int>(std::floor((b.bounds.x - hf.bmin[0]) / cs)));
    int z0 = std::max(0, static_cast<int>(std::floor((b.bounds.y - hf.bmin[2]) / cs)));
    int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((b.bounds.z - hf.bmin[0]) / cs)));
    int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((b.bounds.w - hf.bmin[2]) / cs)));
    float half = cs * 0.5f;
    // How far a square cell reaches along each of the box's axes. For a 0.3 cell and an axis at 45
    // degrees that is 0.15 * (0.707 + 0.707), about 0.21.
    float ru = half * (std::fabs(b.u.x) + std::fabs(b.u.y));
    float rv = half * (std::fabs(b.v.x) + std::fabs(b.v.y));
    // Walking just the bounding rectangle already settles the cell's own two axes, so only the
    // box's axes are left to test.
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            glm::vec2 cell(hf.bmin[0] + (x + 0.5f) * cs, hf.bmin[2] + (z + 0.5f) * cs);
            glm::vec2 d = cell - b.center;
            // The cell and the rotated footprint overlap unless an axis of either separates them.
            if (std::fabs(glm::dot(d, b.u)) > b.halfU + ru) continue;
            if (std::fabs(glm::dot(d, b.v)) > b.halfV + rv) continue;
            // Overlapping spans merge. When their tops differ by no more than mergeClimb the
            // walkable mark survives, so a box sunk slightly into a floor doesn't spoil it.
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
    // Covers the whole level. BuildTile() works on a copy and narrows its size and bounds to one
    // tile.
    rcConfig base{};
    int tilesX = 0, tilesZ = 0;
    float tileWorld = 0.0f;
};

// What one tile's build hands back. No data and no error means that nothing there can be walked
// on. The data comes from Detour's allocator, so it must be released with dtFree.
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
    // Tiles are built with a margin, so that eroding by the radius and forming regions at the edge
    // take account of what stands next door. A radius of 2 cells gives a border of 5 and a grid of
    // 64 + 10 = 74 cells a side.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    float pad = cfg.borderSize * cfg.cs;
    // Only x and z are narrowed. The vertical range stays the level's, so that height steps mean
    // the same in neighbouring tiles and their edges can meet.
    cfg.bmin[0] = in.base.bmin[0] + tx * in.tileWorld - pad;
    cfg.bmin[2] = in.base.bmin[2] + tz * in.tileWorld - pad;
    cfg.bmax[0] = in.base.bmin[0] + (tx + 1) * in.tileWorld + pad;
    cfg.bmax[2] = in.base.bmin[2] + (tz + 1) * in.tileWorld + pad;

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (size_t i = 0; i < in.bounds.size(); ++i) {
        const glm::vec4& b = in.bounds[i];
        // Tested against the padded bounds, so a triangle near a border goes into more than one
        // tile.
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
    // The picked triangles keep their indices into the shared vertex array, so the count passed
    // along is that of the whole level, not of this tile.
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
    // This filter can mark a low obstacle walkable again, so it runs before the two that take the
    // mark away from ledges and from places without headroom. In another order it could undo their
    // work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    Compact chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        out.error = "could not build the compact height field";
        return;
    }
    // The compact field holds all that the later steps read, so the larger one is released early;
    // several tiles may be in memory at once.
    hf.reset();
    // Shrinks the walkable area by the agent's radius. Paths are then found for a point, and the
    // body around that point still clears the walls.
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
    // Everything may have been filtered or eroded away. That is an empty tile, not an error.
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
    // The filter looks at flags, not areas, so without this no polygon would be found. The flag is
    // set first because the next line replaces the area it is read from.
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
    // Cells go back to world units, so Detour gets the rounded sizes the tile was really built
    // with. A height of 2.0 with ch 0.3 became 7 cells and is stored as 2.1.
    params.walkableHeight = cfg.walkableHeight * cfg.ch;
    params.walkableRadius = cfg.walkableRadius * cfg.cs;
    params.walkableClimb = cfg.walkableClimb * cfg.ch;
    params.tileX = tx;
    // Detour calls the second ground direction y, which is the world's z here.
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast took the border off when it traced the contours, so these are the bounds of the tile
    // proper, which have to line up with the neighbours.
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

// The smallest r for which 2 to the power r is at least v: 1 gives 0, 5 gives 3 and 64 gives 6.
int Log2Ceil(unsigned v) {
    int r = 0;
    while ((1u << r) < v)
        ++r;
    return r;
}

// ---- bakes

constexpr char kBakeMagic[8] = {'B', 'W', 'N', 'A', 'V', 'M', 'S', 'H'};
// Number of the file layout. ReadBake() refuses any other, so it has to change along with the
// order or size of what WriteBake() puts out.
constexpr uint32_t kBakeFormat = 1;
// Part of every fingerprint: raise it when the way tiles are built changes, so that bakes made
// the old way are no longer taken for current.
constexpr uint32_t kRecipe = 1;

// FNV-1a, 64 bits: the same on every machine for the same bytes.
struct Fnv {
    // The running state: each byte is mixed into what came before, so order matters. Add() takes
    // an object's raw bytes, padding included, which is why structs are fed to it field by field.
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
};

// Covers what decides the mesh: settings, bounds, boxes, vertices and triangles. Per-triangle
// areas and bounds follow from these and are not filled in yet when this runs. Colliders found in
// another order give another value, so a bake from the same scene is then refused.
uint64_t Fingerprint(const Input& in) {
    Fnv f;
    const rcConfig& c = in.base;
    f.Add(kRecipe);
    f.Add(kTileCells);
    for (float v :
         {c.cs, c.ch, c.walkableSlopeAngle, c.maxSimplificationError, c.detailSampleDist,
          c.detailSampleMaxError, c.bmin[0], c.bmin[1], c.bmin[2], c.bmax[0], c.bmax[1], c.bmax[2]})
        f.Add(v);
    for (int v : {c.walkableHeight, c.walkableClimb, c.walkableRadius, c.maxEdgeLen,
                  c.minRegionArea, c.mergeRegionArea, c.maxVertsPerPoly, c.tileSize})
        f.Add(v);
    // Counts go in ahead of the contents, so that values can't slide from one list into the next
    // and give the same hash.
    f.Add(in.boxes.size());
    for (const SolidBox& b : in.boxes) {
        for (float v : {b.center.x, b.center.y, b.u.x, b.u.y, b.v.x, b.v.y, b.halfU, b.halfV,
                        b.bottom, b.top})
            f.Add(v);
        f.Add(b.area);
    }
    f.Add(in.verts.size());
    f.Bytes(in.verts.data(), in.verts.size() * sizeof(float));
    f.Add(in.tris.size());
    f.Bytes(in.tris.data(), in.tris.size() * sizeof(int));
    return f.h;
}

// How long Detour's packed tile is from the counts in its header: a tile whose length
// disagrees is not handed to Detour.
size_t PackedTileSize(const dtMeshHeader& h) {
    // Each block of a packed tile is padded to a multiple of four bytes: 10 becomes 12, and 12
    // stays 12.
    auto a4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
    return a4(sizeof(dtMeshHeader)) + a4(sizeof(float) * 3 * h.vertCount) +
           a4(sizeof(dtPoly) * h.polyCount) + a4(sizeof(dtLink) * h.maxLinkCount) +
           a4(sizeof(dtPolyDetail) * h.detailMeshCount) +
           a4(sizeof(float) * 3 * h.detailVertCount) + a4(4 * h.detailTriCount) +
           a4(sizeof(dtBVNode) * h.bvNodeCount) +
           a4(sizeof(dtOffMeshConnection) * h.offMeshConCount);
}

// Lengths are hashed too, so the same bytes divided differently, {1, 2} {3} against {1} {2, 3},
// give different sums.
uint64_t TilesChecksum(const std::vector<std::vector<unsigned char>>& tiles) {
    Fnv f;
    for (const auto& t : tiles) {
        f.Add(static_cast<uint32_t>(t.size()));
        f.Bytes(t.data(), t.size());
    }
    return f.h;
}

// Reads values one after another from a byte buffer that must outlive it. After the first short
// read `ok` stays false and each further Get() returns zero, so a caller can read several fields
// and check once. `at` must not pass the end, or the subtraction in Get() would wrap.
struct Reader {
    const std::vector<unsigned char>& bytes;
    size_t at = 0;
    bool ok = true;
    template <class T>
    T Get() {
        T v{};
        if (!ok || bytes.size() - at < sizeof v) {
            ok = false;
            return v;
        }
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return v;
    }
};

// The writing side of Reader::Get(): raw bytes in the machine's own order. Callers cast to
// fixed-width types so that both sides agree on each field's size.
template <class T>
void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads a bake made from geometry with fingerprint `hash`: its layout and tiles, or why not.
std::string ReadBake(const std::string& path, uint64_t hash, dtNavMeshParams& params,
                     std::vector<std::vector<unsigned char>>& tiles) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "there is no baked mesh " + path;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    Reader r{bytes};
    char magic[8];
    for (char& c : magic)
        c = r.Get<char>();
    if (!r.ok || std::memcmp(magic, kBakeMagic, sizeof magic) != 0)
        return path + " is not a baked mesh";
    // The fields have to be read in the order WriteBake() puts them. Version and fingerprint come
    // before the layout, so a stale bake is turned away before any tile is read.
    uint32_t format = r.Get<uint32_t>();
    int32_t detour = r.Get<int32_t>();
    uint64_t made = r.Get<uint64_t>();
    if (!r.ok || format != kBakeFormat || detour != DT_NAVMESH_VERSION)
        return path + " is of another version";
    if (made != hash) return path + " was baked from other geometry or settings";
    for (float& v : params.orig)
        v = r.Get<float>();
    params.tileWidth = r.Get<float>();
    params.tileHeight = r.Get<float>();
    params.maxTiles = r.Get<int32_t>();
    params.maxPolys = r.Get<int32_t>();
    uint32_t count = r.Get<uint32_t>();
    uint64_t checksum = r.Get<uint64_t>();
    // A negative maxTiles is raised to 0 first; converted straight to unsigned it would become a
    // huge limit.
    if (!r.ok || count > static_cast<uint32_t>(std::max(params.maxTiles, 0)))
        return path + " is damaged";
    tiles.clear();
    for (uint32_t i = 0; i < count && r.ok; ++i) {
        uint32_t size = r.Get<uint32_t>();
        // Compares with the bytes left rather than adding size to the position, so a large size
        // can't overflow the sum.
        if (!r.ok || size < sizeof(dtMeshHeader) || bytes.size() - r.at < size) {
            r.ok = false;
            break;
        }
        tiles.emplace_back(bytes.begin() + static_cast<long>(r.at),
                           bytes.begin() + static_cast<long>(r.at + size));
        r.at += size;
        dtMeshHeader h;
        // Copied into a local header, because the byte buffer isn't one as far as the language is
        // concerned.
        std::memcpy(&h, tiles.back().data(), sizeof h);
        if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION || h.vertCount < 0 ||
            h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 ||
            h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 ||
            h.offMeshConCount < 0 || PackedTileSize(h) != size)
            r.ok = false;
    }
    // Leftover bytes count as damage too. The tiles are emptied, so the caller isn't left with
    // part of a bake.
    if (!r.ok || r.at != bytes.size() || TilesChecksum(tiles) != checksum) {
        tiles.clear();
        return path + " is damaged";
    }
    return {};
}

}  // namespace

// Works on local pointers and stores them at the very end, so a failure leaves no half-made mesh
// behind. Detour gets a copy of each tile because it writes links into the data, while `tiles`
// must stay as packed for WriteBake().
std::string NavMesh::Impl::Assemble() {
    dtNavMesh* m = dtAllocNavMesh();
    if (!m || dtStatusFailed(m->init(&params))) {
        if (m) dtFreeNavMesh(m);
        return "could not start the navigation data";
    }
    int count = 0;
    for (const auto& t : tiles) {
        auto* data =
            static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.size()), DT_ALLOC_PERM));
        if (!data) continue;
        std::memcpy(data, t.data(), t.size());
        // With this flag the mesh frees the data itself, but only once it has accepted the tile. A
        // refused tile is still ours to free.
        if (dtStatusFailed(
                m->addTile(data, static_cast<int>(t.size()), DT_TILE_FREE_DATA, 0, nullptr)))
            dtFree(data);
        else
            count += reinterpret_cast<const dtMeshHeader*>(data)->polyCount;
    }
    if (count == 0) {
        dtFreeNavMesh(m);
        return "nothing is walkable with these settings";
    }
    dtNavMeshQuery* q = dtAllocNavMeshQuery();
    if (!q || dtStatusFailed(q->init(m, kMaxNodes))) {
        if (q) dtFreeNavMeshQuery(q);
        dtFreeNavMesh(m);
        return "could not start path queries";
    }
    mesh = m;
    query = q;
    polygons = count;
    return {};
}

std::string NavMesh::BakePath(const std::string& bakedFile) {
    // An absolute path is used unchanged; any other is taken from the asset root, so "nav/a.bin"
    // becomes root + "/nav/a.bin".
    if (!bakedFile.empty() && bakedFile.front() == '/') return bakedFile;
    return AssetPaths::Get().root() + "/" + bakedFile;
}

// Saves the mesh in use, whether it was built or loaded, under the fingerprint of the last
// Build(). On failure it returns false and puts the reason in `error`, if one was given.
bool NavMesh::WriteBake(const std::string& path, std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!impl_->query) return fail("there is no navigation mesh to bake");
    const dtNavMeshParams& p = impl_->params;
    // The length is passed because the magic has no terminating zero.
    std::string out(kBakeMagic, sizeof kBakeMagic);
    Put(out, kBakeFormat);
    Put(out, static_cast<int32_t>(DT_NAVMESH_VERSION));
    Put(out, hash_);
    for (float v : p.orig)
        Put(out, v);
    Put(out, p.tileWidth);
    Put(out, p.tileHeight);
    Put(out, static_cast<int32_t>(p.maxTiles));
    Put(out, static_cast<int32_t>(p.maxPolys));
    Put(out, static_cast<uint32_t>(impl_->tiles.size()));
    Put(out, TilesChecksum(impl_->tiles));
    for (const auto& t : impl_->tiles) {
        Put(out, static_cast<uint32_t>(t.size()));
        out.append(reinterpret_cast<const char*>(t.data()), t.size());
    }
    // Written beside and moved over, so a reader never meets half a file.
    const std::string temp = path + ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) return fail("cannot write " + temp);
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        // Flushing brings out write errors, such as a full disk, before the old file is replaced.
        // The end of this block closes the stream ahead of the rename.
        if (!f.flush()) return fail("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return fail("cannot replace " + path);
    }
    return true;
}

bool NavMesh::Build() {
    // Done before anything can fail, so a failed build also counts as a new generation, drops the
    // old mesh and leaves the dirty flag down.
    dirty_ = false;
    ++generation_;
    impl_->Clear();
    source_ = Source::None;
    auto fail = [](const std::string& why) {
        Log::Error("navigation mesh: " + why);
        return false;
    };
    const Settings& s = settings_;
    if (!UsableSettings(s)) return fail("the settings are not usable sizes");

    Input in;
    std::vector<glm::vec3> points;
    for (Collider* c : engine_.FindObjectsOfType<Collider>()) {
        if (!Walked(*c, s.layerMask)) continue;
        SolidBox box;
        // Upright boxes skip triangles altogether; other shapes add theirs to one list shared by
        // all colliders.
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
    // Height and radius round up and climb rounds down, so the agent isn't credited with fitting
    // or stepping where it can't. With ch 0.2, a height of 1.9 becomes 10 cells and a climb of 0.5
    // becomes 2; with cs 0.3, a radius of 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Counted in cells, not world units: regions under 64 cells are dropped as too small to
    // matter, which at a 0.3 cell size is about 5.8 square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.tileSize = kTileCells;
    if (nv > 0) {
        rcCalcBounds(in.verts.data(), nv, cfg.bmin, cfg.bmax);
    } else {
        // Bounds turned inside out, so that the first box below replaces each of them.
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
    // Widened before multiplying: 100000 by 100000 cells is past what an int can hold and could
    // slip under the limit.
    if (static_cast<long long>(gw) * gh > kMaxCells || gw <= 0 || gh <= 0)
        return fail("the level is too large for a cell size of " + std::to_string(cfg.cs));
    // Rounded up so the last, partly filled tile is kept: 130 cells need (130 + 63) / 64 = 3
    // tiles.
    in.tilesX = (gw + kTileCells - 1) / kTileCells;
    in.tilesZ = (gh + kTileCells - 1) / kTileCells;
    in.tileWorld = kTileCells * cfg.cs;
    hash_ = Fingerprint(in);

    // A bake of exactly this geometry and these settings is the mesh a build would make.
    if (!s.bakedFile.empty()) {
        std::string why = ReadBake(BakePath(s.bakedFile), hash_, impl_->params, impl_->tiles);
        if (why.empty()) why = impl_->Assemble();
        if (why.empty()) {
            source_ = Source::Baked;
            return true;
        }
        // Drops whatever the refused bake left, since the build below appends its tiles to the
        // same list.
        impl_->Clear();
        Log::Info("navigation mesh: warning: " + why + "; building it instead");
    }

    // Zero is Recast's mark for not walkable. The call below raises only the triangles no steeper
    // than the slope limit.
    in.areas.assign(nt, 0);
    rcContext ctx(false);
    if (nt > 0)
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts.data(), nv, in.tris.data(),
                                nt, in.areas.data());
    in.bounds.resize(nt);
    for (int i = 0; i < nt; ++i) {
        // Order is min x, min z, max x, max z, as BuildTile() reads it, so `y` and `w` here hold
        // world z.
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
        // Each thread takes the next free number until none are left, so slow tiles don't hold up
        // the rest. Numbers run along x first: with 3 tiles across, 7 is column 1, row 2.
        for (int i = next++; i < tileCount; i = next++)
            BuildTile(in, i % in.tilesX, i / in.tilesX, tiles[i]);
    };
    // The library may answer 0 when it can't tell, hence the floor of one.
    unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    int workers = static_cast<int>(
        std::min<unsigned>({hw, kMaxBuildThreads, static_cast<unsigned>(tileCount)}));
    {
        std::vector<std::thread> pool;
        // Starts at 1 because the calling thread is a worker too; with one worker no thread is
        // started.
        for (int i = 1; i < workers; ++i)
            pool.emplace_back(work);
        work();
        for (auto& t : pool)
            t.join();
    }
    std::string error;
    // Goes through all the tiles even after an error, because each one's data must be freed. The
    // error kept is the first in tile order, whichever thread failed first.
    for (auto& t : tiles) {
        if (error.empty() && !t.error.empty()) error = t.error;
        if (t.data) impl_->tiles.emplace_back(t.data, t.data + t.size);
        if (t.data) dtFree(t.data);
        t.data = nullptr;
    }
    if (!error.empty()) {
        impl_->tiles.clear();
        return fail(error);
    }

    dtNavMeshParams& params = impl_->params;
    params = dtNavMeshParams{};
    // The same corner BuildTile() counts tile positions from. Another origin would put tiles in
    // the wrong grid squares.
    rcVcopy(params.orig, cfg.bmin);
    params.tileWidth = in.tileWorld;
    params.tileHeight = in.tileWorld;
    // Tile and polygon numbers share 22 bits of Detour's 32-bit reference, leaving 10 for its
    // salt. Twelve tiles take 4 bits, so there is room for 16 tiles of up to 262144 polygons. The
    // cap of 14 leaves at least 8 bits, or 256 polygons a tile.
    int tileBits = std::min(Log2Ceil(static_cast<unsigned>(tileCount)), 14);
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    if (std::string why = impl_->Assemble(); !why.empty()) {
        impl_->Clear();
        return fail(why);
    }
    source_ = Source::Built;
    return true;
}

std::vector<std::vector<glm::vec3>> NavMesh::Polygons() const {
    std::vector<std::vector<glm::vec3>> out;
    const dtNavMesh* m = impl_->mesh;
    if (!m) return out;
    // Goes over slots, not tiles: the layout has room for a power of two, so some may be empty.
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (!t || !t->header) continue;
        for (int p = 0; p < t->header->polyCount; ++p) {
            const dtPoly& poly = t->polys[p];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            std::vector<glm::vec3> corners;
            for (int k = 0; k < poly.vertCount; ++k) {
                // Corners of the coarse polygons, in world units. The finer heights of the detail
                // mesh are not part of this.
                const float* v = &t->verts[poly.verts[k] * 3];
                corners.emplace_back(v[0], v[1], v[2]);
            }
            out.push_back(std::move(corners));
        }
    }
    return out;
}

bool NavMesh::NearestPoint(const glm::vec3& position, const glm::vec3& extents, glm::vec3& out) {
    dtPolyRef ref = 0;
    // Detour reports success even when no polygon lies within the extents and leaves the reference
    // at zero, so both are checked. The mesh must be built already, as the query is used directly.
    return !dtStatusFailed(impl_->query->findNearestPoly(&position.x, &extents.x, &impl_->filter,
                                                         &ref, &out.x)) &&
           ref;
}

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                            std::vector<glm::vec3>& corners, bool* complete) {
    // A failure returns false with no corners and leaves `complete` untouched, so callers should
    // read that only after true.
    corners.clear();
    if (!EnsureBuilt()) return false;
    dtNavMeshQuery& q = *impl_->query;
    glm::vec3 ext = searchExtents();
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // Both ends are moved onto the mesh first, and the path runs between those points, not between
    // the positions given.
    if (dtStatusFailed(q.findNearestPoly(&from.x, &ext.x, &impl_->filter, &startRef, start)) ||
        !startRef)
        return false;
    if (dtStatusFailed(q.findNearestPoly(&to.x, &ext.x, &impl_->filter, &endRef, end)) || !endRef)
        return false;
    dtPolyRef path[kMaxPolys];
    int n = 0;
    dtStatus st = q.findPath(startRef, endRef, start, end, &impl_->filter, path, &n, kMaxPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    // The path may stop short because the goal is cut off, or because the search ran out of nodes
    // or the path out of room. It is still returned, ending at the last polygon reached.
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || path[n - 1] != endRef;
    // Moves the end to the spot on that polygon nearest the goal, so the last corner is a place
    // the path really gets to.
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
