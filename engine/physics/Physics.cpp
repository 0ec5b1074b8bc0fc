/*
 * Static front for the physics queries: each call goes to the current engine's PhysicsWorld, which
 * does the work. Raycast is the only one that prepares its input, turning a direction and a
 * distance into the segment that the world's own Raycast expects.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace bw {

glm::vec3 Physics::gravity() {
    return PhysicsWorld::Current().gravity();
}

void Physics::setGravity(const glm::vec3& g) {
    PhysicsWorld::Current().setGravity(g);
}

bool Physics::CheckSphere(const glm::vec3& center, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().CheckSphere(center, radius, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().OverlapSphere(center, radius, layerMask, triggers);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, int layerMask,
                       QueryTriggerInteraction triggers) {
    // The null hit asks only for a yes or no.
    return PhysicsWorld::Current().Raycast(start, end, nullptr, layerMask, triggers);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().Raycast(start, end, &hit, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is rejected too, along with a zero direction and
    // a zero or negative distance. `hit` is left untouched then.
    if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance > 0.0f)) return false;
    // An endless ray still needs an end: far beyond any level, near enough to keep the hit
    // distance precise in floats.
    float reach = std::isfinite(maxDistance) ? maxDistance : 1e4f;
    // Dividing by the length makes the distance independent of the direction's size: direction (0,
    // 0, 2) with distance 5 ends 5 units away, not 10.
    return PhysicsWorld::Current().Raycast(origin, origin + direction / len * reach, &hit,
                                           layerMask, triggers);
}

void Physics::SyncTransforms() {
    PhysicsWorld::Current().SyncTransforms();
}

}  // namespace bw
