// The parts of the navigation mesh service that every build shares: which colliders are walked
// on, which settings can make a mesh, and when to build. Each build's NavMesh.cpp builds and
// queries the mesh with its own navigation library.
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

namespace bw {

void NavMesh::WatchScenes() {
    engine_.AddHook(Phase::SceneLoaded, [this] {
        dirty_ = true;
        // Build now only for a scene that walks; others build on first use.
        if (engine_.FindObjectOfType<NavMeshAgent>(true)) Build();
    });
}

bool NavMesh::Walked(const Collider& c, int layerMask) {
    if (c.isTrigger || !c.isActiveAndEnabled()) return false;
    if (c.attachedRigidbody()) return false;
    SceneObject* o = c.gameObject();
    if (!o || o->layer < 0 || o->layer > 31 || !(layerMask & (1 << o->layer))) return false;
    // Characters and agents are not part of the ground they walk on.
    if (o->GetComponentInParent<CharacterController>() || o->GetComponentInParent<NavMeshAgent>())
        return false;
    return true;
}

bool NavMesh::UsableSettings(const Settings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    return positive(s.cellSize) && positive(s.cellHeight) && positive(s.agentHeight) &&
           std::isfinite(s.agentRadius) && s.agentRadius >= 0.0f &&
           std::isfinite(s.agentMaxClimb) && s.agentMaxClimb >= 0.0f &&
           std::isfinite(s.agentMaxSlope);
}

NavMesh& NavMesh::Current() {
    return Engine::Current().Service<NavMesh>();
}

void NavMesh::SetSettings(const Settings& s) {
    settings_ = s;
    dirty_ = true;
}

bool NavMesh::EnsureBuilt() {
    if (dirty_) Build();
    return built();
}

bool NavMesh::SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& out) {
    if (!EnsureBuilt() || !std::isfinite(maxDistance) || maxDistance < 0.0f) return false;
    glm::vec3 p;
    if (!NearestPoint(position, glm::vec3(maxDistance), p)) return false;
    if (glm::distance(p, position) > maxDistance) return false;
    out = p;
    return true;
}

glm::vec3 NavMesh::searchExtents() const {
    float r = std::max(settings_.agentRadius, 0.1f);
    return {r * 2.0f + 1.0f, std::max(settings_.agentHeight, 0.5f) + 1.0f, r * 2.0f + 1.0f};
}

}  // namespace bw
