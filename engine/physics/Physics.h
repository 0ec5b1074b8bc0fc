#pragma once
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace bw {

class Collider;

// Whether a query counts trigger colliders.
enum class QueryTriggerInteraction { Collide, Ignore };

// Queries against the current engine's physics world. Static colliders and bodies are seen where
// the last physics step (or SyncTransforms) left them; character capsules where their last Move
// left them.
class Physics {
public:
    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& g);

    // True when any collider on the mask's layers touches the sphere.
    static bool CheckSphere(const glm::vec3& center, float radius,
                            int layerMask = LayerMask::kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Every collider on the mask's layers touching the sphere, in a stable order. The pointers
    // are for immediate use; keep a Ref to hold on to one.
    static std::vector<Collider*> OverlapSphere(
        const glm::vec3& center, float radius, int layerMask = LayerMask::kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // True when something on the mask's layers lies on the segment from `start` to `end`;
    // `hit` gets the first such collider. A collider the segment starts inside is not hit.
    static bool Linecast(const glm::vec3& start, const glm::vec3& end,
                         int layerMask = LayerMask::kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                         int layerMask = LayerMask::kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // An endless ray (the default distance) reaches 10 km.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // Pushes every transform change made by game code into the physics world now, instead of
    // at the next physics step.
    static void SyncTransforms();
};

}  // namespace bw
