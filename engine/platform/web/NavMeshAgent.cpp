// The page's navigation agent: the same walk as on the desktop (NavMeshAgent.h); its corridor
// (polygons, place, target) is kept by the bridge in bellwood_web.js, which runs Detour's own
// queries in the kept wasm build of the library.
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Reflection.h"

extern "C" {
// Ids returned here stay in use until bw_nav_corridor_free; each call below names its corridor by
// that id.
int bw_nav_corridor_new();
void bw_nav_corridor_free(int id);
int bw_nav_corridor_place(int id, const float* p, const float* ext, float* out);
// Callers read 0 as no plan, 1 as a path that reaches the destination and other values as a path
// that stops short of it.
int bw_nav_corridor_plan(int id, const float* dest, const float* ext);
int bw_nav_corridor_corners(int id, float* out, int max, int* end, float* pos, float* target);
int bw_nav_corridor_move(int id, const float* goal, float* out);
}

// The agent's handle on its corridor in the bridge.
class dtPathCorridor {
public:
    // Takes one corridor from the bridge and gives it back in the destructor; copying is deleted
    // so that no id is freed twice.
    dtPathCorridor() : id(bw_nav_corridor_new()) {}
    ~dtPathCorridor() { bw_nav_corridor_free(id); }
    dtPathCorridor(const dtPathCorridor&) = delete;
    dtPathCorridor& operator=(const dtPathCorridor&) = delete;
    const int id;
};

namespace bw {
namespace {

// Bounds both the corners fetched in one query and the moves made in one frame.
constexpr int kMaxCorners = 16;
// Closer than this to the stopping point counts as there (the mesh's heights are coarse).
constexpr float kArriveSlack = 0.01f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A snapshot of the corridor: only the first `n` triples of `v` are filled, and `end` false means
// the last of them is still short of `target`.
struct WayAhead {
    float v[kMaxCorners * 3];
    int n = 0;
    bool end = false;
    glm::vec3 pos{0.0f}, target{0.0f};
    glm::vec3 at(int i) const { return {v[i * 3], v[i * 3 + 1], v[i * 3 + 2]}; }
};

WayAhead FindCorners(const dtPathCorridor& c) {
    WayAhead k;
    int end = 0;
    k.n = bw_nav_corridor_corners(c.id, k.v, kMaxCorners, &end, &k.pos.x, &k.target.x);
    k.end = end != 0;
    return k;
}

}  // namespace

NavMeshAgent::NavMeshAgent() : corridor_(std::make_unique<dtPathCorridor>()) {}

// Defaulted here because dtPathCorridor is a complete type only in this file, and deleting it
// needs that.
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
    // The mesh service must exist before the scene finishes loading, to build with it.
    NavMesh::Current();
    // Makes the next Update or SetDestination put the agent on the mesh again.
    placed_ = false;
}

glm::vec3 NavMeshAgent::Feet() const {
    return transform().position() - glm::vec3(0.0f, baseOffset, 0.0f);
}

// Snaps the agent to the mesh point the bridge finds near its feet and starts the corridor there.
// On failure placed_ stays false, so the next Update tries again.
bool NavMeshAgent::Place() {
    placed_ = false;
    NavMesh& nav = NavMesh::Current();
    if (!nav.EnsureBuilt()) return false;
    // Read after EnsureBuilt, since a build raises the generation.
    generation_ = nav.generation();
    glm::vec3 feet = Feet();
    glm::vec3 ext = nav.searchExtents();
    float nearest[3];
    if (!bw_nav_corridor_place(corridor_->id, &feet.x, &ext.x, nearest)) return false;
    transform().setPosition(glm::vec3(nearest[0], nearest[1] + baseOffset, nearest[2]));
    // Read back from the transform, so that rounding in it is not later taken for a move made by
    // other code.
    written_ = transform().position();
    placed_ = true;
    return true;
}

// Plans from the corridor's place to destination_. A partial path is accepted and marked in
// complete_; on failure the path state is left as it was.
bool NavMeshAgent::Plan() {
    NavMesh& nav = NavMesh::Current();
    glm::vec3 ext = nav.searchExtents();
    int planned = bw_nav_corridor_plan(corridor_->id, &destination_.x, &ext.x);
    if (planned == 0) return false;
    complete_ = planned == 1;
    hasPath_ = true;
    arrived_ = false;
    remaining_ = Remaining();
    return true;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!Finite(target)) return false;
    NavMesh& nav = NavMesh::Current();
    // May rebuild the mesh, so it comes before the generation is compared.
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
        // Update replans to destination_ after a new placement, so a refused target must not stay
        // in it.
        destination_ = before;
        return false;
    }
    return true;
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    arrived_ = false;
    velocity_ = glm::vec3(0.0f);
    currentSpeed_ = 0.0f;
    remaining_ = 0.0f;
}

// The path is dropped before placing, so a warp that fails puts the position back but not the
// path.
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

// Sums the legs from the corridor's place through the corners: from (0,0,0) by (3,0,0) to (3,0,4)
// gives 3 + 4 = 7. Where the corners stop short of the target, the rest is counted as a straight
// line.
float NavMeshAgent::Remaining() {
    WayAhead k = FindCorners(*corridor_);
    glm::vec3 at = k.pos;
    if (k.n == 0) return glm::distance(at, k.target);
    float sum = 0.0f;
    for (int i = 0; i < k.n; ++i) {
        sum += glm::distance(at, k.at(i));
        at = k.at(i);
    }
    if (!k.end) sum += glm::distance(at, k.target);
    return sum;
}

void NavMeshAgent::Update() {
    NavMesh& nav = NavMesh::Current();
    if (!nav.EnsureBuilt()) return;
    bool stale = !placed_ || generation_ != nav.generation() ||
                 glm::distance(transform().position(), written_) > 1e-4f;
    if (stale) {
        if (!Place()) return;
        // Placing moved the corridor's start, so the way must be planned again from there.
        if (hasPath_ && !Plan()) ResetPath();
    }
    float dt = Engine::Current().deltaTime();
    // Written as !(dt > 0) so that NaN is caught too; the velocity below divides by dt. A stopped
    // agent keeps its path but gathers speed from zero afterwards.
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
    // The highest speed from which the agent can still brake in time, from v² = 2as: with
    // acceleration 8 and 1 unit left it is 4.
    if (autoBraking && accel > 0.0f)
        top = std::min(top, std::sqrt(2.0f * accel * std::max(remaining_ - stop, 0.0f)));
    // Speed changes by at most accel * dt and never passes `top`: at 8 and 0.1 s, by 0.8 a frame.
    // Without a positive acceleration it jumps to `top`.
    if (accel > 0.0f)
        currentSpeed_ = currentSpeed_ < top ? std::min(top, currentSpeed_ + accel * dt)
                                            : std::max(top, currentSpeed_ - accel * dt);
    else
        currentSpeed_ = top;
    // Capped so that the step ends at the stopping distance, not beyond it.
    float left = std::min(currentSpeed_ * dt, remaining_ - stop);

    const glm::vec3 start = FindCorners(*corridor_).pos;
    // Along the corners, turning as many as this frame's distance reaches.
    for (int guard = 0; guard < kMaxCorners && left > 1e-6f; ++guard) {
        WayAhead k = FindCorners(*corridor_);
        if (k.n == 0) break;
        glm::vec3 at = k.pos;
        glm::vec3 corner = k.at(0);
        float dist = glm::distance(at, corner);
        // With 0.5 left and the corner 2 away, the goal is a quarter of the way there. A zero
        // distance takes the corner itself, so nothing is divided by zero.
        glm::vec3 goal = dist <= left ? corner : at + (corner - at) / dist * left;
        glm::vec3 q(0.0f);
        bw_nav_corridor_move(corridor_->id, &goal.x, &q.x);
        // The mesh may hold the agent short of the goal, so the distance really covered is what
        // counts; no progress ends the loop.
        float moved = glm::distance(at, q);
        if (moved < 1e-6f) break;
        left -= moved;
    }
    const glm::vec3 now = FindCorners(*corridor_).pos;
    // Pressed against the end of the mesh within a hair of the goal: that is as close as it gets.
    if (glm::distance(now, start) < 1e-5f && remaining_ < stop + 0.05f) {
        arrive();
        return;
    }
    transform().setPosition(now + glm::vec3(0.0f, baseOffset, 0.0f));
    written_ = transform().position();
    // Taken from the way actually covered, so it can be lower than currentSpeed_.
    velocity_ = (now - start) / dt;

    glm::vec3 flat(velocity_.x, 0.0f, velocity_.z);
    if (updateRotation && glm::length(flat) > 1e-3f) {
        float want = glm::degrees(std::atan2(flat.x, flat.z));
        float have = transform().eulerAngles().y;
        // Wrapped to the shorter turn: wanting 170 from -170 gives 340, which becomes -20.
        float delta = std::remainder(want - have, 360.0f);
        float turn = std::max(std::isfinite(angularSpeed) ? angularSpeed : 0.0f, 0.0f) * dt;
        float yaw = have + std::clamp(delta, -turn, turn);
        // Sets yaw alone; any pitch or roll the transform had is lost.
        transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        written_ = transform().position();
    }
    // Measured again after the move, so arrival shows in the same frame.
    remaining_ = Remaining();
    if (remaining_ <= stop + kArriveSlack) arrive();
}

BW_REGISTER_COMPONENT(NavMeshAgent)

}  // namespace bw
