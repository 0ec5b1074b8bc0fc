/*
 * Moves an upright capsule through the world within a single call. Move refreshes the collision
 * object and the scaled sizes, pushes the capsule out of overlaps with Recover, then has Try sweep
 * it up, sideways and down. When Try reports that the step would land badly, Move runs it again
 * from the same place without the step. Sweep and Try read the sizes and the outer capsule that
 * Move sets, so Move has to come first. Try works on its own copy of the position and gathers
 * touches in an Attempt; the object's transform and the controller's state change only in Move.
 */
#include "engine/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace bw {
namespace {

using Impl = PhysicsWorld::Impl;

// Distance kept back from a hit along the motion, against rounding.
constexpr float kBackoff = 1e-3f;
// Hits this close to tangent to the motion don't block it.
constexpr float kGrazing = 1e-3f;
// The way down looks this much further, to find the ground it stands on.
constexpr float kGroundProbe = 0.01f;
// The step lift clears a step of exactly the step offset by this much (Bullet's sweeps count
// shapes within 1 mm as touching).
constexpr float kStepClearance = 0.005f;

// Walks up the parents. `root` counts as under itself, which is how the owner's own colliders are
// left out; a null `o` is under nothing.
bool IsUnder(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// What the capsule collides with: solid colliders, except its own and those of its object's
// children (a carried item doesn't block its carrier). Recovery also leaves dynamic bodies to
// the solver.
bool Blocks(const btCollisionObject* o, const Impl::Entry& self, const SceneObject* owner,
            bool dynamicBodies) {
    if (o == self.object.get()) return false;
    // Bullet's mark for objects that report contacts but push nothing back, so a trigger never
    // stops a sweep.
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    if (o->getUserIndex2() == static_cast<int>(self.id)) return false;
    const SceneObject* so = nullptr;
    // The user index tells what the user pointer points at, so it has to be checked before either
    // cast.
    if (o->getUserIndex() == kOwnerCollider) {
        so = static_cast<const Impl::Entry*>(o->getUserPointer())->comp->gameObject();
    } else if (o->getUserIndex() == kOwnerChunk) {
        return true;  // still colliders are never below a character
    } else if (o->getUserIndex() == kOwnerBody) {
        so = static_cast<const Impl::Body*>(o->getUserPointer())->comp->gameObject();
        if (!dynamicBodies && !o->isStaticOrKinematicObject()) return false;
    } else {
        return false;
    }
    return !IsUnder(so, owner);
}

// Keeps the nearest blocking hit of a capsule sweep and the collider entry it belongs to.
// Returning the current closest fraction from addSingleResult discards a hit without shortening
// the sweep. On a level floor, walking along (1,0,0) against normal (0,1,0) gives a dot product of
// 0, which is above -0.001, so the floor doesn't stop the walk.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const Impl& im, const Impl::Entry& self, const SceneObject* owner,
                  const btVector3& from, const btVector3& to, const btVector3& dir)
        : ClosestConvexResultCallback(from, to), impl(im), self(self), owner(owner), dir(dir) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, owner,
                      true);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        // Moving away from (or along) a surface is never blocked by it.
        if (n.dot(dir) > -kGrazing) return m_closestHitFraction;
        // Tells EntryFor which part of the object was hit; -1 when Bullet supplies no shape info.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Impl::Entry* e = impl.EntryFor(r.m_hitCollisionObject, child);
        if (!e) return m_closestHitFraction;
        // Bullet reports only hits no farther than the closest so far, so the last entry stored
        // belongs to the closest hit.
        entry = e;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
    const Impl& impl;
    const Impl::Entry& self;
    const SceneObject* owner;
    btVector3 dir;
    Impl::Entry* entry = nullptr;
};

// The ray version of the sweep's filter, so that a probe starting near the capsule can't hit the
// character itself.
struct ProbeCallback : btCollisionWorld::ClosestRayResultCallback {
    ProbeCallback(const btVector3& from, const btVector3& to, const Impl::Entry& self,
                  const SceneObject* owner)
        : ClosestRayResultCallback(from, to), self(self), owner(owner) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, owner,
                      true);
    }
    const Impl::Entry& self;
    const SceneObject* owner;
};

// Finds the deepest overlap and the direction that leads out of it. Dynamic bodies are skipped
// here although they do block sweeps.
struct RecoverCallback : btCollisionWorld::ContactResultCallback {
    RecoverCallback(const Impl::Entry& self, const SceneObject* owner) : self(self), owner(owner) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self, owner,
                      false);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        // Bullet reports overlap as a negative distance; contacts with a gap left need no push.
        if (d >= 0.0f) return 0;
        bool meFirst = w0->getCollisionObject() == self.object.get();
        if (-d > depth) {
            depth = -d;
            // Bullet's normal points from B towards A, and the character may be either of them, so
            // it is flipped when the character is B.
            push = meFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
    const Impl::Entry& self;
    const SceneObject* owner;
    float depth = 0.0f;
    btVector3 push{0, 0, 0};
};

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

CharacterMover::CharacterMover(Impl& world, CharacterController& cc, Impl::Entry& entry)
    : world_(world), cc_(cc), entry_(entry) {}

CharacterMover::~CharacterMover() = default;

// Keeps the first touch of each entry, so sliding along one wall through several passes still
// yields a single hit for it.
void CharacterMover::Record(Attempt& a, const SweepHit& h) {
    if (!h.entry) return;
    for (const Touch& t : a.touched)
        if (t.entry == h.entry) return;
    a.touched.push_back({h.entry, h.point, h.normal});
}

// Sweeps the outer capsule, skin included, and returns true with `out` filled only on a blocking
// hit. Both transforms have identity rotation, which keeps the capsule upright however the object
// is turned. Moves shorter than 1e-7 count as free, which also avoids dividing by zero below.
bool CharacterMover::Sweep(const glm::vec3& from, const glm::vec3& to, SweepHit& out) {
    glm::vec3 d = to - from;
    float len = glm::length(d);
    if (len < 1e-7f) return false;
    btTransform a(btQuaternion::getIdentity(), ToBt(from));
    btTransform b(btQuaternion::getIdentity(), ToBt(to));
    SweepCallback cb(world_, entry_, cc_.gameObject(), a.getOrigin(), b.getOrigin(), ToBt(d / len));
    world_.world->convexSweepTest(outer_.get(), a, b, cb, 0.0f);
    if (!cb.hasHit() || !cb.entry) return false;
    out.fraction = std::clamp(static_cast<float>(cb.m_closestHitFraction), 0.0f, 1.0f);
    out.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    out.point = ToGlm(cb.m_hitPointWorld);
    out.entry = cb.entry;
    return true;
}

glm::vec3 CharacterMover::SurfaceNormal(const SweepHit& h, const glm::vec3& center) {
    // The capsule's round bottom meets a step's edge at a slant; the face beyond the edge is
    // what it would stand on.
    glm::vec3 out(h.point.x - center.x, 0.0f, h.point.z - center.z);
    float len = glm::length(out);
    glm::vec3 at = h.point + (len > 1e-4f ? out / len * 0.05f : glm::vec3(0.0f));
    // A short ray from 0.1 above to 0.2 below a point 0.05 beyond the edge. If it finds nothing,
    // the sweep's own normal stands.
    btVector3 from = ToBt(at + glm::vec3(0, 0.1f, 0)), to = ToBt(at - glm::vec3(0, 0.2f, 0));
    ProbeCallback cb(from, to, entry_, cc_.gameObject());
    world_.RayTest(from, to, cb);
    if (!cb.hasHit()) return h.normal;
    return glm::normalize(ToGlm(cb.m_hitNormalWorld));
}

// Each pass cures only the deepest overlap, since one push may cause or remove others: a depth of
// 0.05 moves the capsule 0.051. It gives up after four passes. The collision object is left at the
// last tested place, so Move has to set its transform again.
glm::vec3 CharacterMover::Recover(glm::vec3 pos) {
    btCollisionObject& obj = *entry_.object;
    for (int i = 0; i < 4; ++i) {
        obj.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
        RecoverCallback cb(entry_, cc_.gameObject());
        world_.world->contactTest(&obj, cb);
        if (cb.depth <= 1e-4f) break;
        pos += ToGlm(cb.push.safeNormalize()) * (cb.depth + kBackoff);
    }
    return pos;
}

// Computes a move without applying it, as three sweeps: up, sideways, down. With `step` the
// capsule is first raised by the step height, so low obstacles pass beneath it, and the down sweep
// takes that height back.
CharacterMover::Attempt CharacterMover::Try(glm::vec3 pos, const glm::vec3& motion, bool step) {
    Attempt a;
    const glm::vec3 start = pos;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    unsigned flags = 0;
    float rise = std::max(motion.y, 0.0f);
    float fall = std::max(-motion.y, 0.0f);
    glm::vec3 side(motion.x, 0.0f, motion.z);
    // Only a sideways move can climb. A stepOffset of 0.3 gives a lift of 0.305.
    float stepHeight = 0.0f;
    if (step && glm::length(side) > 1e-6f && std::isfinite(cc_.stepOffset))
        stepHeight = std::clamp(cc_.stepOffset, 0.0f, height_) + kStepClearance;

    // Up: the motion's rise, then the step.
    float lift = 0.0f;
    if (float dist = rise + stepHeight; dist > 0.0f) {
        SweepHit h;
        if (Sweep(pos, pos + up * dist, h)) {
            float travel = std::max(0.0f, h.fraction * dist - kBackoff);
            pos.y += travel;
            // A ceiling that cuts short only the step's share of the lift doesn't hinder the
            // requested motion, so it is neither flagged nor recorded.
            if (travel < rise) {
                flags |= static_cast<unsigned>(CollisionFlags::Above);
                Record(a, h);
            }
            lift = std::max(0.0f, travel - rise);
        } else {
            pos.y += dist;
            lift = stepHeight;
        }
    }

    // Sideways, sliding along what blocks the way.
    const float feet = start.y - height_ * 0.5f - skin_;
    const float stepTop = feet +
                          (std::isfinite(cc_.stepOffset) ? std::max(cc_.stepOffset, 0.0f) : 0.0f) +
                          kStepClearance;
    glm::vec3 remaining = side;
    glm::vec3 lastPlane(0.0f);
    bool havePlane = false;
    // Each pass moves up to one obstacle and turns the rest along it; what is left after six
    // passes is dropped.
    for (int i = 0; i < 6; ++i) {
        float len = glm::length(remaining);
        if (len < 1e-6f) break;
        SweepHit h;
        if (!Sweep(pos, pos + remaining, h)) {
            pos += remaining;
            break;
        }
        glm::vec3 dir = remaining / len;
        float travel = std::max(0.0f, h.fraction * len - kBackoff);
        pos += dir * travel;
        Record(a, h);
        glm::vec3 n = h.normal;
        // The round bottom meets the edge of anything higher than a step at a walkable slant:
        // such an edge is a wall all the same.
        bool walkable = n.y >= cosSlope_ && n.y > 0.0f && h.point.y <= stepTop;
        // Sliding along a walkable slope keeps its real normal, so the walk climbs with the
        // ground.
        glm::vec3 plane = n;
        if (!walkable) {
            flags |= static_cast<unsigned>(CollisionFlags::Sides);
            // A wall (or a slope too steep to walk) only deflects the walk sideways.
            glm::vec3 flat(n.x, 0.0f, n.z);
            if (glm::length(flat) > 1e-4f) plane = glm::normalize(flat);
        }
        glm::vec3 rest = dir * (len - travel);
        // Removes the part that heads into the surface: a rest of (0.3, 0, 0.4) against a wall
        // with normal (-1, 0, 0) becomes (0, 0, 0.4).
        rest -= plane * glm::dot(rest, plane);
        if (havePlane && glm::dot(rest, lastPlane) < 0.0f) {
            // Into a corner: only along the crease of the two surfaces.
            glm::vec3 crease = glm::cross(lastPlane, plane);
            // Two upright walls have a vertical crease, so a level rest shrinks to zero and the
            // walk ends in the corner. Nearly parallel planes have no usable crease.
            float cl = glm::length(crease);
            rest = cl > 1e-4f ? crease / cl * glm::dot(rest, crease / cl) : glm::vec3(0.0f);
        }
        lastPlane = plane;
        havePlane = true;
        if (glm::dot(rest, side) <= 0.0f) break;  // never walk back
        remaining = rest;
    }

    // Down: the step back, then the motion's fall.
    if (float dist = fall + lift; dist > 0.0f) {
        SweepHit h;
        // The extra reach only detects ground, since travel is clamped to `dist`. With dist 0.305
        // and ground met at 0.31, the capsule goes down 0.305 and still counts as standing.
        float probe = dist + kGroundProbe;
        if (Sweep(pos, pos - up * probe, h)) {
            float travel = std::clamp(h.fraction * probe - kBackoff, 0.0f, dist);
            // A step that lands higher than the step offset, or on a slope too steep to stand
            // on, is not taken.
            if (lift > 0.0f && pos.y - travel > start.y + 1e-3f &&
                (h.point.y > stepTop ||
                 (h.normal.y < cosSlope_ && SurfaceNormal(h, pos).y < cosSlope_))) {
                // Position and flags aren't filled in on this path; the caller must check `steep`
                // before using them.
                a.steep = true;
                return a;
            }
            pos.y -= travel;
            // Any surface facing even slightly upwards counts as ground, including slopes beyond
            // slopeLimit.
            if (h.normal.y > 1e-3f) flags |= static_cast<unsigned>(CollisionFlags::Below);
            Record(a, h);
        } else {
            pos.y -= dist;
        }
    }
    a.position = pos;
    a.flags = static_cast<CollisionFlags>(flags);
    return a;
}

CollisionFlags CharacterMover::Move(const glm::vec3& motion, std::vector<Hit>* hits) {
    Impl::Entry& e = entry_;
    Transform& tr = cc_.transform();
    WorldPose pose = WorldPose::Of(tr);
    e.pose = pose;
    // Rebuilds only when the shape or the size of the scale changed; a mere change of sign
    // (mirroring) keeps the object.
    if (!(cc_.shape() == e.shapeDesc) || glm::abs(pose.scale) != glm::abs(e.shapeScale))
        world_.BuildEntryObject(e);
    // Checked after the rebuild, which may change these. The controller's last flags and velocity
    // stay as they were.
    if (e.role != ColliderRole::Character || !e.object || !e.inWorld) return CollisionFlags::None;

    glm::vec3 k = glm::abs(pose.scale);
    auto finiteOr = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    // The wider horizontal scale sets the radius, and the height is never less than two radii:
    // scale (2, 1, 1) with radius 0.5 and height 2 gives a sphere of radius 1.
    radius_ = std::max(finiteOr(cc_.radius, 0.5f) * std::max(k.x, k.z), 1e-3f);
    height_ = std::max(finiteOr(cc_.height, 2.0f) * k.y, 2.0f * radius_);
    skin_ = std::clamp(finiteOr(cc_.skinWidth, 0.08f), 1e-3f, radius_);
    float slope = std::clamp(finiteOr(cc_.slopeLimit, 45.0f), 0.0f, 90.0f);
    // Comparing a normal's y with this cosine tests the slope without an arccosine: 45 degrees
    // gives about 0.707, and a flatter surface has a larger y.
    cosSlope_ = std::cos(glm::radians(slope));
    // btCapsuleShape takes the height between the cap centres, so the skin goes into the radius
    // alone. Radius 0.5, skin 0.08 and height 2 give a capsule 2.16 tall.
    outer_ = std::make_unique<btCapsuleShape>(radius_ + skin_, height_ - 2.0f * radius_);

    glm::vec3 offset = pose.rotation * (cc_.center * pose.scale);
    glm::vec3 pos = pose.position + offset;
    const glm::vec3 start = pos;
    // A motion that is not finite or is too short zeroes the velocity but keeps the grounded state
    // and flags of the last move.
    if (!Finite(motion) || glm::length(motion) < std::max(cc_.minMoveDistance, 0.0f)) {
        cc_.velocity_ = glm::vec3(0.0f);
        return CollisionFlags::None;
    }

    pos = Recover(pos);
    // Steps are climbed only if the last move ended on ground, so a character in the air can't
    // climb a ledge this way.
    Attempt a = Try(pos, motion, cc_.grounded_);
    if (a.steep) a = Try(pos, motion, false);

    // The sweeps tracked the capsule's centre; taking the offset away gives the object's own
    // position.
    tr.setPosition(a.position - offset);
    e.pose = WorldPose::Of(tr);
    e.object->setWorldTransform(world_.EntryTransform(e));
    // Without the new bounds, queries made before the next physics step would look for the
    // character at its old place.
    world_.world->updateSingleAabb(e.object.get());

    float dt = world_.engine.deltaTime();
    // `start` was taken before Recover, so the velocity includes any push out of an overlap. A
    // zero frame time gives zero.
    cc_.velocity_ = dt > 0.0f ? (a.position - start) / dt : glm::vec3(0.0f);
    cc_.grounded_ = Any(a.flags, CollisionFlags::Below);
    cc_.flags_ = a.flags;
    // The touches are handed to the caller rather than reported here, after the new state is
    // stored; `hits` may be null.
    if (hits)
        for (const Touch& t : a.touched)
            hits->push_back(
                {t.entry->comp, t.entry->body ? t.entry->body->comp : nullptr, t.point, t.normal});
    return a.flags;
}

}  // namespace bw
