// The agent's corridor on the desktop: Detour's own, queried on the mesh the engine built.
#include "engine/nav/NavMeshAgent.h"

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <type_traits>

#include "engine/nav/NavMesh.h"
#include "engine/scene/Reflection.h"

namespace bw {
namespace {

constexpr int kMaxPath = 256;
constexpr int kMaxCorners = NavMeshAgent::Corners::kMax;
static_assert(std::is_same_v<dtPolyRef, unsigned int>);

}  // namespace

NavMeshAgent::NavMeshAgent() : corridor_(std::make_unique<dtPathCorridor>()) {
    corridor_->init(kMaxPath);
}

NavMeshAgent::~NavMeshAgent() = default;

bool NavMeshAgent::PlaceCorridor(const glm::vec3& feet, const glm::vec3& extents,
                                 glm::vec3& nearest) {
    NavMesh& nav = NavMesh::Current();
    dtPolyRef ref = 0;
    if (dtStatusFailed(
            nav.query()->findNearestPoly(&feet.x, &extents.x, nav.filter(), &ref, &nearest.x)) ||
        !ref)
        return false;
    corridor_->reset(ref, &nearest.x);
    cornersKnown_ = false;
    return true;
}

int NavMeshAgent::PlanCorridor(const glm::vec3& extents) {
    NavMesh& nav = NavMesh::Current();
    dtNavMeshQuery& q = *nav.query();
    dtPolyRef endRef = 0;
    float end[3];
    if (dtStatusFailed(
            q.findNearestPoly(&destination_.x, &extents.x, nav.filter(), &endRef, end)) ||
        !endRef)
        return 0;
    dtPolyRef path[kMaxPath];
    int n = 0;
    dtStatus st = q.findPath(corridor_->getFirstPoly(), endRef, corridor_->getPos(), end,
                             nav.filter(), path, &n, kMaxPath);
    if (dtStatusFailed(st) || n == 0) return 0;
    bool complete = !dtStatusDetail(st, DT_PARTIAL_RESULT) && path[n - 1] == endRef;
    // Unreachable: walk to the nearest point of the last polygon on the way.
    if (!complete) q.closestPointOnPoly(path[n - 1], end, end, nullptr);
    corridor_->setCorridor(end, path, n);
    cornersKnown_ = false;
    return complete ? 1 : 2;
}

float NavMeshAgent::Remaining() {
    // The corners stay the way ahead while the agent walks along them; they are found again
    // once passed, or when the way changed.
    if (!cornersKnown_ || cornerAt_ >= corners_.count) {
        NavMesh& nav = NavMesh::Current();
        corners_.count = corridor_->findCorners(corners_.points, corners_.flags, corners_.polys,
                                                kMaxCorners, nav.query(), nav.filter());
        cornerAt_ = 0;
        cornersKnown_ = true;
    }
    const float* p = corridor_->getPos();
    glm::vec3 at(p[0], p[1], p[2]);
    const float* t = corridor_->getTarget();
    glm::vec3 target(t[0], t[1], t[2]);
    if (corners_.count == 0) return glm::distance(at, target);
    float sum = 0.0f;
    for (int i = cornerAt_; i < corners_.count; ++i) {
        glm::vec3 corner(corners_.points[i * 3], corners_.points[i * 3 + 1],
                         corners_.points[i * 3 + 2]);
        sum += glm::distance(at, corner);
        at = corner;
    }
    if (!(corners_.flags[corners_.count - 1] & DT_STRAIGHTPATH_END))
        sum += glm::distance(at, target);
    return sum;
}

float NavMeshAgent::Stride(float distance, glm::vec3& start, glm::vec3& end) {
    NavMesh& nav = NavMesh::Current();
    const float* p0 = corridor_->getPos();
    start = glm::vec3(p0[0], p0[1], p0[2]);
    float left = distance;
    // Along the corners, turning as many as this frame's distance reaches.
    float travelled = 0.0f;
    while (cornerAt_ < corners_.count && left > 1e-6f) {
        const int i = cornerAt_;
        const float* p = corridor_->getPos();
        glm::vec3 at(p[0], p[1], p[2]);
        glm::vec3 corner(corners_.points[i * 3], corners_.points[i * 3 + 1],
                         corners_.points[i * 3 + 2]);
        float dist = glm::distance(at, corner);
        bool reaches = dist <= left;
        glm::vec3 goal = reaches ? corner : at + (corner - at) / dist * left;
        corridor_->movePosition(&goal.x, nav.query(), nav.filter());
        const float* q = corridor_->getPos();
        float moved = glm::distance(at, glm::vec3(q[0], q[1], q[2]));
        travelled += moved;
        left -= moved;
        // Held short (the mesh's edge): the way is looked for again next frame.
        if (moved < 1e-6f ||
            glm::distance(glm::vec2(q[0], q[2]), glm::vec2(goal.x, goal.z)) > 1e-3f) {
            cornersKnown_ = false;
            break;
        }
        if (!reaches) break;
        ++cornerAt_;
    }
    const float* p1 = corridor_->getPos();
    end = glm::vec3(p1[0], p1[1], p1[2]);
    return travelled;
}

float NavMeshAgent::RemainingAfter(float travelled) {
    // What was left less what was walked along it (the corners don't change on the way).
    return std::max(remaining_ - travelled, 0.0f);
}

BW_REGISTER_COMPONENT(NavMeshAgent)

}  // namespace bw
