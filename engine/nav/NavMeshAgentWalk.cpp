// The agent's walk, the same in every build: when to find its place again, how fast it goes,
// when it has arrived and how it turns. Each build's NavMeshAgent.cpp keeps the corridor (the
// polygons it walks through) and its queries.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace bw {
namespace {

// Closer than this to the stopping point counts as there (the mesh's heights are coarse).
constexpr float kArriveSlack = 0.01f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void NavMeshAgent::OnEnable() {
    // The mesh service must exist before the scene finishes loading, to build with it.
    NavMesh::Current();
    // Only the place is dropped; a path kept from before is planned again by the next Update, once
    // Place succeeds.
    placed_ = false;
}

glm::vec3 NavMeshAgent::Feet() const {
    return transform().position() - glm::vec3(0.0f, baseOffset, 0.0f);
}

// Snaps the object to the mesh point nearest its feet and starts the corridor there. On failure
// placed_ stays false, so the next Update tries again.
bool NavMeshAgent::Place() {
    placed_ = false;
    NavMesh& nav = NavMesh::Current();
    if (!nav.EnsureBuilt()) return false;
    generation_ = nav.generation();
    glm::vec3 nearest;
    if (!PlaceCorridor(Feet(), nav.searchExtents(), nearest)) return false;
    transform().setPosition(nearest + glm::vec3(0.0f, baseOffset, 0.0f));
    // Read back from the transform, because later frames compare its position with this value to
    // notice a move by game code.
    written_ = transform().position();
    placed_ = true;
    return true;
}

// Needs a corridor already started by Place. When there is no way, the path state is left as it
// was.
bool NavMeshAgent::Plan() {
    int planned = PlanCorridor(NavMesh::Current().searchExtents());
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
    nav.EnsureBuilt();
    // The corridor is of no use if it was never placed, belongs to an earlier build, or the object
    // was moved by something else.
    bool stale = !placed_ || generation_ != nav.generation() ||
                 glm::distance(transform().position(), written_) > 1e-4f;
    if ((stale || !nav.built()) && !Place()) {
        Log::Error("NavMeshAgent on " + gameObject()->path() +
                   ": SetDestination needs the agent on a navigation mesh");
        return false;
    }
    glm::vec3 before = destination_;
    // PlanCorridor reads destination_, so it is set before planning and put back if that fails.
    destination_ = target;
    if (!Plan()) {
        destination_ = before;
        return false;
    }
    return true;
}

void NavMeshAgent::ResetPath() {
    cornersKnown_ = false;
    cornerAt_ = 0;
    hasPath_ = false;
    arrived_ = false;
    velocity_ = glm::vec3(0.0f);
    currentSpeed_ = 0.0f;
    remaining_ = 0.0f;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!Finite(position)) return false;
    glm::vec3 keep = transform().position();
    // Place looks from Feet(), which takes baseOffset off again.
    transform().setPosition(position + glm::vec3(0.0f, baseOffset, 0.0f));
    ResetPath();
    if (!Place()) {
        transform().setPosition(keep);
        return false;
    }
    return true;
}

void NavMeshAgent::Update() {
    NavMesh& nav = NavMesh::Current();
    if (!nav.EnsureBuilt()) return;
    bool stale = !placed_ || generation_ != nav.generation() ||
                 glm::distance(transform().position(), written_) > 1e-4f;
    if (stale) {
        if (!Place()) return;
        // Place leaves the corridor without a way ahead, so a walk under way is planned anew from
        // here.
        if (hasPath_ && !Plan()) ResetPath();
    }
    float dt = Engine::Current().deltaTime();
    // Written so that a NaN dt stops here too; velocity_ is divided by dt below. A pause also
    // drops the speed, so the walk resumes from rest.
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
    // The length is measured to the corridor's end, so a partial path also arrives, at its nearest
    // reachable point.
    if (remaining_ <= stop + kArriveSlack) {
        arrive();
        return;
    }

    float top = std::max(std::isfinite(speed) ? speed : 0.0f, 0.0f);
    float accel = std::isfinite(acceleration) ? acceleration : 0.0f;
    // The highest speed that can still brake to zero in the distance left, v = sqrt(2ad): at
    // acceleration 8 with 0.25 left, that is 2.
    if (autoBraking && accel > 0.0f)
        top = std::min(top, std::sqrt(2.0f * accel * std::max(remaining_ - stop, 0.0f)));
    if (accel > 0.0f)
        currentSpeed_ = currentSpeed_ < top ? std::min(top, currentSpeed_ + accel * dt)
                                            : std::max(top, currentSpeed_ - accel * dt);
    else
        currentSpeed_ = top;

    glm::vec3 start, now;
    // Capped so that a long frame can't carry the agent past the stopping point.
    float travelled = Stride(std::min(currentSpeed_ * dt, remaining_ - stop), start, now);
    // Pressed against the end of the mesh within a hair of the goal: that is as close as it gets.
    if (glm::distance(now, start) < 1e-5f && remaining_ < stop + 0.05f) {
        arrive();
        return;
    }
    transform().setPosition(now + glm::vec3(0.0f, baseOffset, 0.0f));
    written_ = transform().position();
    // Taken from the ground really covered, so it falls below currentSpeed_ when the mesh's edge
    // holds the agent.
    velocity_ = (now - start) / dt;

    glm::vec3 flat(velocity_.x, 0.0f, velocity_.z);
    if (updateRotation && glm::length(flat) > 1e-3f) {
        float want = glm::degrees(std::atan2(flat.x, flat.z));
        float have = transform().eulerAngles().y;
        // The short way round: from -170 to 170 the difference of 340 becomes -20.
        float delta = std::remainder(want - have, 360.0f);
        float turn = std::max(std::isfinite(angularSpeed) ? angularSpeed : 0.0f, 0.0f) * dt;
        float yaw = have + std::clamp(delta, -turn, turn);
        transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        written_ = transform().position();
    }
    remaining_ = RemainingAfter(travelled);
    if (remaining_ <= stop + kArriveSlack) arrive();
}

}  // namespace bw
