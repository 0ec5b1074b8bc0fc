// What game code asks of the world: sphere overlaps, rays, and character moves.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RayWalk.h"

namespace bw {
using namespace physics_detail;

namespace {

// A query shape touching within this counts as touching.
constexpr float kQueryTouch = 1e-4f;

}  // namespace

// The exact filter for one collider, applied by the query callbacks after the coarser object test.
// A collider with no role never matches. The range check on the layer comes before the shift
// because shifting an int by a negative count or by 32 and more is undefined. Layer 3 matches a
// mask holding 8, for example.
bool PhysicsWorld::Impl::Accepts(const Entry& e, int layerMask, QueryTriggerInteraction triggers) {
    if (e.role == ColliderRole::None) return false;
    if (triggers == QueryTriggerInteraction::Ignore && e.isTrigger()) return false;
    return e.layer >= 0 && e.layer < 32 && (layerMask & (1 << e.layer)) != 0;
}

// ---------------------------------------------------------------- queries

namespace {

// Lets queries skip whole objects whose layers can't match.
bool ObjectMayMatch(const btCollisionObject* o, int layerMask, QueryTriggerInteraction triggers) {
    using Impl = PhysicsWorld::Impl;
    // For a collider's own object the answer is exact. For a chunk or a body it only says that
    // some child may match, since the mask there is the union of the children's layers, so callers
    // must still run Accepts on the child that was hit.
    switch (o->getUserIndex()) {
        case kOwnerCollider:
            return Impl::Accepts(*static_cast<const Impl::Entry*>(o->getUserPointer()), layerMask,
                                 triggers);
        case kOwnerChunk:
            return (static_cast<const Impl::Chunk*>(o->getUserPointer())->layerMask & layerMask) !=
                   0;
        case kOwnerBody:
            return (static_cast<const Impl::Body*>(o->getUserPointer())->layerMask & layerMask) !=
                   0;
        default:
            return false;
    }
}

// Gathers each matching collider once while contactTest runs the probe against the world. Whole
// objects are turned away in needsCollision, single children in addSingleResult.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorld::Impl& im, const btCollisionObject* probe, int mask,
                    QueryTriggerInteraction triggers)
        : impl(im), probe(probe), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && ObjectMayMatch(o, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // A positive distance is a gap. A contact point at 0.00005 still counts as touching, one
        // at 0.001 does not.
        if (cp.getDistance() > kQueryTouch) return 0;
        // Bullet may pass the probe as either side of the pair, so the object and its child index
        // have to be taken from the same, opposite side.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* o =
            probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        auto* e = impl.EntryFor(o, probeFirst ? i1 : i0);
        // One collider can yield several contact points, hence the search before adding. Accepts
        // is needed again because a chunk that holds layers 2 and 5 passes the object test for a
        // mask of layer 2 alone.
        if (e && PhysicsWorld::Impl::Accepts(*e, mask, triggers) &&
            std::find(found.begin(), found.end(), e) == found.end())
            found.push_back(e);
        return 0;
    }
    const PhysicsWorld::Impl& impl;
    const btCollisionObject* probe;
    int mask;
    QueryTriggerInteraction triggers;
    std::vector<PhysicsWorld::Impl::Entry*> found;
};

// Keeps the nearest hit and the collider it belongs to, which the base class alone can't tell for
// a child of a chunk or a body.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const PhysicsWorld::Impl& im, const btVector3& from, const btVector3& to, int mask,
                QueryTriggerInteraction triggers)
        : ClosestRayResultCallback(from, to), impl(im), mask(mask), triggers(triggers) {
        // Like solid geometry, a mesh is hit from its front side only.
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayMatch(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                              triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Shapes without parts come with no shape info, so they get -1. For a compound the child's
        // index travels in the triangle field.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        auto* e = impl.EntryFor(r.m_collisionObject, child);
        // Returning the fraction unchanged leaves the ray as long as it was, so a refused collider
        // doesn't hide an accepted one behind it.
        if (!e || !PhysicsWorld::Impl::Accepts(*e, mask, triggers)) return m_closestHitFraction;
        // The base class overwrites its stored hit without comparing, so hits must arrive only
        // when nearer than the closest so far. Under that rule `entry` and the stored point always
        // describe the same hit.
        entry = e;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    const PhysicsWorld::Impl& impl;
    int mask;
    QueryTriggerInteraction triggers;
    PhysicsWorld::Impl::Entry* entry = nullptr;
};

}  // namespace

void PhysicsWorld::Impl::RayTest(const btVector3& from, const btVector3& to,
                                 btCollisionWorld::RayResultCallback& cb) const {
    ClosestRayTest(*broadphase, from, to, cb);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    // Non-finite input or a negative radius finds nothing. A radius of zero is allowed and becomes
    // a tiny probe of 1e-4, which works as a point test.
    if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) return out;
    // Queued structural changes are applied first, so that the query doesn't run on colliders
    // still waiting to be classified or built.
    impl_->Refresh();
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe stays on the stack and is never added to the world, so nothing has to be removed
    // afterwards. Shape and probe need to live only until contactTest returns.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(*impl_, &probe, layerMask, triggers);
    impl_->world->contactTest(&probe, cb);
    // Contacts arrive in whatever order Bullet visits the objects. Sorting by id makes the result
    // independent of it.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Impl::Entry* a, const Impl::Entry* b) { return a->id < b->id; });
    for (auto* e : cb.found)
        out.push_back(e->comp);
    return out;
}

bool PhysicsWorld::CheckSphere(const glm::vec3& center, float radius, int layerMask,
                               QueryTriggerInteraction triggers) {
    // Costs as much as the full overlap query, as it doesn't stop at the first match. Bad input
    // gives false, because the list is then empty.
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

bool PhysicsWorld::Raycast(const glm::vec3& from, const glm::vec3& to, RaycastHit* hit,
                           int layerMask, QueryTriggerInteraction triggers) {
    // A segment shorter than 1e-6 has no usable direction and counts as a miss.
    if (!Finite(from) || !Finite(to) || glm::length(to - from) < 1e-6f) return false;
    impl_->Refresh();
    btVector3 a = ToBt(from), b = ToBt(to);
    RayCallback cb(*impl_, a, b, layerMask, triggers);
    impl_->RayTest(a, b, cb);
    if (!cb.hasHit() || !cb.entry) return false;
    // `hit` may be null when only the yes or no matters. On a miss it is left untouched.
    if (hit) {
        Impl::Entry* e = cb.entry;
        hit->collider = e->comp;
        // Null for colliders that belong to no body. A trigger riding on a body reports that body
        // as well.
        hit->rigidbody = e->body ? e->body->comp : nullptr;
        hit->point = ToGlm(cb.m_hitPointWorld);
        hit->normal = ToGlm(cb.m_hitNormalWorld.safeNormalize());
        // The fraction runs from 0 at `from` to 1 at `to`: on a ray 10 long, a hit at 0.25 is 2.5
        // away.
        hit->distance = cb.m_closestHitFraction * glm::length(to - from);
    }
    return true;
}

// ---------------------------------------------------------------- characters and wheels

CollisionFlags PhysicsWorld::Move(CharacterController& cc, const glm::vec3& motion) {
    Impl& im = *impl_;
    im.Refresh();
    auto* e = static_cast<Impl::Entry*>(cc.entry_);
    // The role is read after Refresh, which may have changed it. Without a working capsule the
    // character doesn't move at all.
    if (!e || e->role != ColliderRole::Character) return CollisionFlags::None;
    // A move from inside a hit callback moves, but reports nothing more, to end the chain.
    if (cc.moveDepth_ > 0) {
        CharacterMover mover(im, cc, *e);
        return mover.Move(motion, nullptr);
    }
    std::vector<CharacterMover::Hit> hits;
    CollisionFlags flags;
    {
        // The mover ends with this block, before any callback runs, since a callback may call Move
        // again and build its own.
        CharacterMover mover(im, cc, *e);
        flags = mover.Move(motion, &hits);
    }
    if (hits.empty()) return flags;
    float length = glm::length(motion);
    // A zero motion can still produce hits, and dividing by its length would give NaN.
    glm::vec3 dir = length > 0.0f ? motion / length : glm::vec3(0.0f);
    std::vector<ControllerColliderHit> reports;
    for (auto& h : hits) {
        // All reports are filled before the first callback, as a callback may destroy colliders
        // that later hits refer to.
        ControllerColliderHit r;
        r.controller = &cc;
        r.collider = h.collider;
        r.rigidbody = h.rigidbody;
        r.gameObject = h.collider->gameObject();
        r.point = h.point;
        r.normal = h.normal;
        r.moveDirection = dir;
        r.moveLength = length;
        reports.push_back(std::move(r));
    }
    // A callback may destroy the controller itself. The reference then turns null, which the loop
    // and the final decrement check before touching `cc`.
    Ref<CharacterController> self = &cc;
    // While this is above zero, nested moves take the silent path at the top. It must be balanced,
    // or later moves would report no hits.
    cc.moveDepth_++;
    for (auto& r : reports) {
        if (!self || !r.collider) continue;
        for (auto& rc : Impl::Receivers(cc)) {
            Component* comp = rc.get();
            // Tested right before each call, because an earlier receiver may have destroyed or
            // disabled this one.
            if (!comp || !comp->runnable() || !comp->engineState().awoken) continue;
            if (!r.collider) break;
            im.engine.Guard(comp, "OnControllerColliderHit",
                            [&] { comp->OnControllerColliderHit(r); });
        }
    }
    if (self) cc.moveDepth_--;
    return flags;
}

}  // namespace bw
