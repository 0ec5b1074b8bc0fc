#include "engine/nav/NavMeshAgent.h"

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Reflection.h"

namespace bw {
namespace {

constexpr int kMaxPath = 256;
constexpr int kMaxCorners = NavMeshAgent::Corners::kMax;
static_assert(std::is_same_v<dtPolyRef, unsigned int>);
// Closer than this to the stopping point counts as there (the mesh's heights are coarse).
constexpr float kArriveSlack = 0.01f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

NavMeshAgent::NavMeshAgent() : corridor_(std::make_unique<dtPathCorridor>()) {
    corridor_->init(kMaxPath);
}

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
    // The mesh service must exist before the scene finishes loading, to build with it.
    NavMesh::Current();
    placed_ = false;
}

glm::vec3 NavMeshAgent::Feet() const {
    return transform().position() - glm::vec3(0.0f, baseOffset, 0.0f);
}

bool NavMeshAgent::Place() {
    placed_ = false;
    NavMesh& nav = NavMesh::Current();
    if (!nav.EnsureBuilt()) return false;
    generation_ = nav.generation();
    glm::vec3 feet = Feet();
    glm::vec3 ext = nav.searchExtents();
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(
            nav.query()->findNearestPoly(&feet.x, &ext.x, nav.filter(), &ref, nearest)) ||
        !ref)
        return false;
    corridor_->reset(ref, nearest);
    cornersKnown_ = false;
    transform().setPosition(glm::vec3(nearest[0], nearest[1] + baseOffset, nearest[2]));
    written_ = transform().position();
    placed_ = true;
    return true;
}

bool NavMeshAgent::Plan() {
    NavMesh& nav = NavMesh::Current();
    dtNavMeshQuery& q = *nav.query();
    glm::vec3 ext = nav.searchExtents();
    dtPolyRef endRef = 0;
    float end[3];
    if (dtStatusFailed(q.findNearestPoly(&destination_.x, &ext.x, nav.filter(), &endRef, end)) ||
        !endRef)
        return false;
    dtPolyRef path[kMaxPath];
    int n = 0;
    dtStatus st = q.findPath(corridor_->getFirstPoly(), endRef, corridor_->getPos(), end,
                             nav.filter(), path, &n, kMaxPath);
    if (dtStatusFailed(st) || n == 0) return false;
    complete_ = !dtStatusDetail(st, DT_PARTIAL_RESULT) && path[n - 1] == endRef;
    // Unreachable: walk to the nearest point of the last polygon on the way.
    if (!complete_) q.closestPointOnPoly(path[n - 1], end, end, nullptr);
    corridor_->setCorridor(end, path, n);
    cornersKnown_ = false;
    hasPath_ = true;
    arrived_ = false;
    remaining_ = Remaining();
    return true;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!Finite(target)) return false;
    NavMesh& nav = NavMesh::Current();
    nav.EnsureBuilt();
    bool stale = !placed_ || generation_ != nav.generation() ||
                 glm::distance(transform().position(), written_) > 1e-4f;
    if ((stale || !nav.built()) && !Place()) {
        Log::Error("NavMeshAgent on " + gameObject()->path() +
                   ": SetDestination needs the agent on a navigation mesh");
        return false;
    }
    glm::vec3 before = destination_;
    destination_ = target;
    if (!Plan()) {
        destination_ = before;
        return false;
    }
    return true;
}

void NavMeshAgent::ResetPath() {
    cornersKnown_ = false;
    hasPath_ = false;
    arrived_ = false;
    velocity_ = glm::vec3(0.0f);
    currentSpeed_ = 0.0f;
    remaining_ = 0.0f;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!Finite(position)) return false;
    glm::vec3 keep = transform().position();
    transform().setPosition(position + glm::vec3(0.0f, baseOffset, 0.0f));
    ResetPath();
    if (!Place()) {
        transform().setPosition(keep);
        return false;
    }
    return true;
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

void NavMeshAgent::Update() {
    NavMesh& nav = NavMesh::Current();
    if (!nav.EnsureBuilt()) return;
    bool stale = !placed_ || generation_ != nav.generation() ||
                 glm::distance(transform().position(), written_) > 1e-4f;
    if (stale) {
        if (!Place()) return;
        if (hasPath_ && !Plan()) ResetPath();
    }
    float dt = Engine::Current().deltaTime();
    if (!hasPath_ || isStopped || !(dt > 0.0f)) {
        velocity_ = glm::vec3(0.0f);
        if (isStopped) currentSpeed_ = 0.0f;
        return;
    }
    auto arrive = [this] {
        arrived_ = true;
        hasPath_ = false;
        velocity_ = glm::vec3(0.0f);
        currentSpeed_ = 0.0f;
    };
    float stop = std::max(std::isfinite(stoppingDistance) ? stoppingDistance : 0.0f, 0.0f);
    remaining_ = Remaining();
    if (remaining_ <= stop + kArriveSlack) {
        arrive();
        return;
    }

    float top = std::max(std::isfinite(speed) ? speed : 0.0f, 0.0f);
    float accel = std::isfinite(acceleration) ? acceleration : 0.0f;
    if (autoBraking && accel > 0.0f)
        top = std::min(top, std::sqrt(2.0f * accel * std::max(remaining_ - stop, 0.0f)));
    if (accel > 0.0f)
        currentSpeed_ = currentSpeed_ < top ? std::min(top, currentSpeed_ + accel * dt)
                                            : std::max(top, currentSpeed_ - accel * dt);
    else
        currentSpeed_ = top;
    float left = std::min(currentSpeed_ * dt, remaining_ - stop);

    const float* p0 = corridor_->getPos();
    const glm::vec3 start(p0[0], p0[1], p0[2]);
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
    glm::vec3 now(p1[0], p1[1], p1[2]);
    // Pressed against the end of the mesh within a hair of the goal: that is as close as it gets.
    if (glm::distance(now, start) < 1e-5f && remaining_ < stop + 0.05f) {
        arrive();
        return;
    }
    transform().setPosition(now + glm::vec3(0.0f, baseOffset, 0.0f));
    written_ = transform().position();
    velocity_ = (now - start) / dt;

    glm::vec3 flat(velocity_.x, 0.0f, velocity_.z);
    if (updateRotation && glm::length(flat) > 1e-3f) {
        float want = glm::degrees(std::atan2(flat.x, flat.z));
        float have = transform().eulerAngles().y;
        float delta = std::remainder(want - have, 360.0f);
        float turn = std::max(std::isfinite(angularSpeed) ? angularSpeed : 0.0f, 0.0f) * dt;
        float yaw = have + std::clamp(delta, -turn, turn);
        transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        written_ = transform().position();
    }
    // What was left less what was walked along it (the corners don't change on the way).
    remaining_ = std::max(remaining_ - travelled, 0.0f);
    if (remaining_ <= stop + kArriveSlack) arrive();
}

BW_REGISTER_COMPONENT(NavMeshAgent)

}  // namespace bw
