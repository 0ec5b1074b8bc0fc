// One step: game-code changes to transforms handed to Bullet, the simulation, and the bodies'
// new places handed back.
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace bw {
using namespace physics_detail;

// ---------------------------------------------------------------- poses

WorldPose WorldPose::Of(const Transform& t, size_t* chain) {
    // Climbs from the transform to the root, applying each ancestor's scale, then rotation, then
    // offset: a child at (1,0,0) under an unturned parent at (10,0,0) with scale 2 ends at
    // (12,0,0). Scales multiply axis by axis, so the skew under a turned, unevenly scaled parent
    // is not represented.
    WorldPose p{t.localPosition(), t.localRotation(), t.localScale()};
    size_t h = reinterpret_cast<size_t>(&t);
    for (const Transform* a = t.parent(); a; a = a->parent()) {
        p.position = a->localPosition() + a->localRotation() * (a->localScale() * p.position);
        p.rotation = a->localRotation() * p.rotation;
        p.scale = a->localScale() * p.scale;
        // Mixes in each ancestor's address, order included, so the value stands for the parent
        // chain and stays the same when an ancestor merely moves.
        h = (h * 1000003u) ^ reinterpret_cast<size_t>(a);
    }
    if (chain) *chain = h;
    return p;
}

void PhysicsWorld::Impl::WakePartners(const Entry& e) {
    for (auto& [key, p] : active) {
        const Entry* other = p.a == &e ? p.b : p.b == &e ? p.a : nullptr;
        if (other && other->body && other->body->inWorld && !other->body->kinematic)
            other->body->rb->activate(true);
    }
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject& o) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (btRigidBody* rb = btRigidBody::upcast(other);
                rb && !rb->isStaticOrKinematicObject())
                rb->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    // The box is taken at the object's present world transform, so the object has to be moved
    // first, as SyncEntry does.
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    world->getBroadphase()->aabbTest(lo, hi, waker);
}

// ---------------------------------------------------------------- one step

namespace {

// Colliders whose settings are looked at in one step; a larger world takes turns.
constexpr size_t kSettingsPerStep = 256;

}  // namespace

bool PhysicsWorld::Impl::SettingsChanged(Entry& e) {
    Collider& c = *e.comp;
    e.layer = c.gameObject()->layer;
    // Bits are only added here, so the mask can keep a layer its entries have left. The clamp
    // keeps the shift inside 32 bits: layer 40 counts as 31. A new layer alone does not make this
    // method return true.
    if (e.chunk) e.chunk->layerMask |= 1 << std::clamp(e.layer, 0, 31);
    if (!e.character && c.isTrigger != e.trigger) return true;
    return !(c.shape() == e.shapeDesc);
}

void PhysicsWorld::Impl::CheckSettings() {
    const size_t n = entries.size();
    if (n == 0) return;
    // Entries are visited in a ring, so a changed setting can be noticed late in a big world: with
    // 1000 entries a full turn takes 4 syncs. Empty and removed slots use up budget too.
    size_t budget = std::min(n, kSettingsPerStep);
    if (settingsCursor >= n) settingsCursor = 0;
    for (size_t k = 0; k < budget; ++k) {
        Entry* e = entries[settingsCursor].get();
        if (++settingsCursor >= n) settingsCursor = 0;
        if (!e || e->removed || !SettingsChanged(*e)) continue;
        if (e->role == ColliderRole::BodyPart && e->body) {
            e->body->dirty = true;
            structureDirty = true;
        }
        e->needsShape = true;
        MarkEntry(*e);
    }
}

void PhysicsWorld::Impl::SyncEntry(Entry& e) {
    Collider& c = *e.comp;
    size_t chain;
    WorldPose p = WorldPose::Of(c.transform(), &chain);
    if (chain != e.chain) {
        // A new parent: it may belong to something else now.
        e.chain = chain;
        MarkEntry(e);
    }
    if (e.role == ColliderRole::BodyPart) {
        // The part's own pose stays as it was; the body loop in Sync works out the parts together
        // once this flag is up.
        if (e.body) e.body->partsMoved = true;
        return;
    }
    // Signs are ignored: a flip from 2 to -2 keeps the shape and goes on to the pose update.
    if (glm::abs(p.scale) != glm::abs(e.shapeScale)) {
        // A new size may also make a collider usable (or not): classify it again.
        e.pose = p;
        e.needsShape = true;
        MarkEntry(e);
        return;
    }
    if (p == e.pose) return;
    if (e.chunk) {
        // A still collider that moves gets its own object from now on.
        e.pose = p;
        e.loose = true;
        e.wakeAround = true;
        MarkEntry(e);
        return;
    }
    e.pose = p;
    if (e.object && e.inWorld) {
        e.object->setWorldTransform(EntryTransform(e));
        world->updateSingleAabb(e.object.get());
        if (!e.object->isActive()) WakeAround(*e.object);
    }
}

void PhysicsWorld::Impl::Sync() {
    // Only what moved since the last sync is looked at.
    synced = 0;
    // Moved entries come before the bodies because SyncEntry raises partsMoved, which the body
    // loop below reads. The moved flag is cleared for removed entries too, as the list is emptied
    // afterwards.
    for (size_t i = 0; i < movedEntries.size(); ++i) {
        Entry* e = movedEntries[i];
        e->moved = false;
        if (e->removed) continue;
        SyncEntry(*e);
        ++synced;
    }
    movedEntries.clear();
    CheckSettings();
    for (auto& up : bodies) {
        if (!up) continue;
        Body& b = *up;
        if (!b.inWorld) continue;
        RigidBody& c = *b.comp;
        // A NaN centre would differ from b.com on every sync and mark the body dirty each time, so
        // it is read as zero.
        glm::vec3 com = Finite(c.centerOfMass) ? c.centerOfMass : glm::vec3(0.0f);
        if (c.isKinematic != b.kinematic || com != b.com || c.mass != b.mass) {
            b.dirty = true;
            structureDirty = true;
            continue;
        }
        if (c.drag != b.drag || c.angularDrag != b.angularDrag) {
            b.drag = c.drag;
            b.angularDrag = c.angularDrag;
            b.rb->setDamping(DampingPerSecond(c.drag), DampingPerSecond(c.angularDrag));
        }
        if (c.useGravity != b.useGravity) {
            b.useGravity = c.useGravity;
            if (b.useGravity && !b.kinematic) {
                // The flag stops Bullet's world from handing its gravity to this body; the body's
                // own gravity is set beside it. The wake-up below matters because a sleeping body
                // would not start to fall.
                b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
                b.rb->setGravity(ToBt(gravity));
            } else {
                b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
                b.rb->setGravity(btVector3(0, 0, 0));
            }
            b.rb->activate(true);
        }
        if (!b.moved && !b.partsMoved) continue;
        ++synced;
        WorldPose p = WorldPose::Of(c.transform());
        // A new scale on the body shifts its parts even when none of them moved by itself.
        if (b.partsMoved || p.scale != b.pose.scale) {
            bool rebuild = false;
            for (Entry* e : b.parts) {
                WorldPose pp = WorldPose::Of(e->comp->transform());
                if (glm::abs(pp.scale) != glm::abs(e->shapeScale)) rebuild = true;
                e->pose = pp;
                // A part moved on its body (not with it).
                if (e->child >= 0) {
                    btTransform local = PartLocal(b, *e, p.scale);
                    if (!(local == e->partLocal)) {
                        e->partLocal = local;
                        b.compound->updateChildTransform(e->child, local, true);
                        b.rb->activate(true);
                    }
                }
            }
            if (rebuild) {
                b.dirty = true;
                structureDirty = true;
                continue;
            }
        }
        b.moved = b.partsMoved = false;
        if (p == b.pose) continue;
        b.pose = p;
        btTransform frame = BodyFrame(b, p);
        b.frame = frame;
        if (b.kinematic) {
            // Bullet derives the kinematic velocity from the previous pose.
            b.rb->setWorldTransform(frame);
        } else {
            // Game code moved a dynamic body: it jumps there, keeping its velocity.
            b.rb->setCenterOfMassTransform(frame);
            b.rb->setInterpolationWorldTransform(frame);
            b.rb->activate(true);
            world->updateSingleAabb(b.rb.get());
        }
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& up : bodies) {
        if (!up) continue;
        Body& b = *up;
        if (!b.inWorld) continue;
        RigidBody& c = *b.comp;
        btRigidBody& rb = *b.rb;
        const btTransform& t = rb.getCenterOfMassTransform();
        // Still the place from before the simulation, so it has to be used before b.frame is
        // renewed below. A vehicle that went 0.5 units in 0.02 s gets 25 units/s.
        const btTransform& before = b.frame;
        btVector3 v = rb.getLinearVelocity();
        // A car's wheels push on it after it moved, for the next step: its motion in this step
        // is what it moved.
        if (b.vehicle && lastDt > 0.0f) v = (t.getOrigin() - before.getOrigin()) / lastDt;
        c.velocity = b.velocity = ToGlm(v);
        c.angularVelocity = b.angularVelocity = ToGlm(rb.getAngularVelocity());
        if (b.kinematic) continue;
        // Exact equality: a body that did not move in the step leaves its transform untouched,
        // though its velocities were written above.
        if (t == before) continue;
        glm::quat r = glm::normalize(ToGlm(t.getRotation()));
        // Bullet's origin is the centre of mass, so the scaled offset is taken off: with com
        // (0,1,0), scale 2, no turn and Bullet at (0,5,0), the object goes to (0,3,0).
        glm::vec3 origin = ToGlm(t.getOrigin()) - r * (b.com * b.pose.scale);
        Transform& tr = c.transform();
        // Its own move is no news to the world; what rides on it hears of it.
        writingBack = &b;
        tr.SetPositionAndRotation(origin, r);
        writingBack = nullptr;
        // Reading the pose back, rather than keeping the values just set, takes in the rounding of
        // the trip through parent space; otherwise the next Sync could see a move that game code
        // never made.
        b.pose = WorldPose::Of(tr);
        b.frame = BodyFrame(b, b.pose);
    }
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::Step(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) return;
    Impl& im = *impl_;
    im.lastDt = dt;
    im.Refresh();
    im.Sync();
    // Sync raises needsShape and dirty marks, so Refresh runs again before inputs and simulation
    // use the bodies.
    im.Refresh();
    im.ApplyBodyInputs();
    im.ApplyVehicles(dt);
    for (auto& b : im.bodies)
        if (b && b->inWorld) {
            // Recorded after inputs and vehicles but before the simulation, which overwrites these
            // values.
            b->preVelocity = b->rb->getLinearVelocity();
            b->preAngular = b->rb->getAngularVelocity();
            b->preCenter = b->rb->getCenterOfMassPosition();
            // The turning term of a body that doesn't turn is zero: not worth working out.
            btRigidBody& rb = *b->rb;
            const int flags = rb.getFlags();
            const int want = b->preAngular.isZero()
                                 ? flags & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                                 : flags | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
            if (want != flags) rb.setFlags(want);
        }
    // With zero substeps Bullet advances once by exactly dt; with a substep limit it would bank
    // leftover time instead.
    im.world->stepSimulation(dt, 0, dt);
    im.WriteBack();
    im.ProcessContacts();
    im.Collect();
}

void PhysicsWorld::SyncTransforms() {
    // The syncing half of Step with no simulation, so moved colliders are in place for queries
    // made between steps.
    impl_->Refresh();
    impl_->Sync();
    impl_->Refresh();
}

}  // namespace bw
