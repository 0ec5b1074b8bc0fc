// The world itself: Bullet set up, colliders, bodies and wheels registered, and what each
// collider is to the simulation worked out again when the scene's structure changes.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace bw {
using namespace physics_detail;

namespace {

// Never pairs colliders of the same body or character, on top of the group masks.
struct PairFilter : btOverlapFilterCallback {
    // Replaces Bullet's default group test, so that test has to be repeated here: each side's
    // group must be in the other's mask.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        int k0 = o0->getUserIndex2(), k1 = o1->getUserIndex2();
        // Key 0 means no owner, so two objects with key 0 still pair; only equal non-zero keys are
        // kept apart.
        return !(k0 != 0 && k0 == k1);
    }
};

}  // namespace

// ---------------------------------------------------------------- construction

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
    // The world keeps raw pointers to the dispatcher, broadphase, solver and configuration, so
    // they are made first and must outlive it.
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    // The tree of still objects is not reshaped a little every step: in a large static world
    // that pass alone costs more than the rest of the step.
    broadphase->m_fupdates = 0;
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                      solver.get(), config.get());
    world->setGravity(ToBt(gravity));
    // Static objects only get new bounds when we move them.
    world->setForceUpdateAllAabbs(false);
    // The pair cache doesn't own the callback, so Impl holds it for as long as the world uses it.
    filter = std::make_unique<PairFilter>();
    world->getPairCache()->setOverlapFilterCallback(filter.get());
}

// Components can outlive the world, so each one's entry_ is cleared; a later destructor would
// otherwise hand a freed record to Remove. Objects leave the Bullet world before their owners free
// them.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) {
        if (!b) continue;
        TakeBodyOutOfWorld(*b);
        b->comp->entry_ = nullptr;
    }
    for (auto& e : entries) {
        if (!e) continue;
        if (e->inWorld && e->object) world->removeCollisionObject(e->object.get());
        e->inWorld = false;
        e->comp->entry_ = nullptr;
    }
    for (auto& c : chunks)
        if (c->inWorld) world->removeCollisionObject(c->object.get());
    for (auto& w : wheels)
        w->comp->entry_ = nullptr;
    // The transforms would otherwise keep calling watchers that are freed with this object.
    for (auto& [t, w] : watches)
        w->transform->SetWatcher(nullptr);
}

// ---------------------------------------------------------------- watching transforms

void PhysicsWorld::Impl::Watch::TransformChanged(Transform&) {
    for (Entry* e : entries)
        impl->EntryMoved(*e);
    // The change the step itself makes when writing a body's pose back must not count as a move by
    // game code.
    if (body && body != impl->writingBack) body->moved = true;
}

void PhysicsWorld::Impl::EntryMoved(Entry& e) {
    // A body's own parts ride along when the step writes its new place.
    if (writingBack && e.role == ColliderRole::BodyPart && e.body == writingBack) return;
    // The flag keeps an entry in movedEntries at most once, however often its transform changes.
    if (e.moved || e.removed) return;
    e.moved = true;
    movedEntries.push_back(&e);
}

// One transform has one watcher, shared by all colliders on the object and its body; it is made on
// first use and dropped by DropWatchIfUnused when the last of them leaves.
PhysicsWorld::Impl::Watch& PhysicsWorld::Impl::WatchOf(Transform& t) {
    auto& w = watches[&t];
    if (!w) {
        w = std::make_unique<Watch>();
        w->impl = this;
        w->transform = &t;
        t.SetWatcher(w.get());
    }
    return *w;
}

void PhysicsWorld::Impl::DropWatchIfUnused(Transform& t) {
    auto it = watches.find(&t);
    if (it == watches.end() || !it->second->entries.empty() || it->second->body) return;
    // Cleared before the erase, which frees the watch the transform points to.
    t.SetWatcher(nullptr);
    watches.erase(it);
}

void PhysicsWorld::Impl::WatchEntry(Entry& e) {
    WatchOf(e.comp->transform()).entries.push_back(&e);
}

void PhysicsWorld::Impl::UnwatchEntry(Entry& e) {
    Transform& t = e.comp->transform();
    auto it = watches.find(&t);
    if (it == watches.end()) return;
    std::erase(it->second->entries, &e);
    DropWatchIfUnused(t);
}

void PhysicsWorld::Impl::WatchBody(Body& b) {
    WatchOf(b.comp->transform()).body = &b;
}

void PhysicsWorld::Impl::UnwatchBody(Body& b) {
    Transform& t = b.comp->transform();
    auto it = watches.find(&t);
    if (it == watches.end()) return;
    // Another body on the same object may have taken the place since, and then its registration
    // must stay.
    if (it->second->body == &b) it->second->body = nullptr;
    DropWatchIfUnused(t);
}

void PhysicsWorld::Impl::MarkEntry(Entry& e, bool rebuild) {
    if (e.removed) return;
    // Set before the pending check, so a rebuild asked for an entry that is already queued isn't
    // lost. Without `rebuild`, Refresh rebuilds the entry only if its classification has changed.
    if (rebuild) e.dirty = true;
    structureDirty = true;
    if (e.pending) return;
    e.pending = true;
    pending.push_back(&e);
}

void PhysicsWorld::Impl::MarkSubtree(SceneObject* o) {
    // Walks the object and everything below it with its own stack instead of recursion, so a deep
    // hierarchy can't exhaust the call stack. Colliders that aren't registered are skipped.
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* s = stack.back();
        stack.pop_back();
        for (const auto& c : s->components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->entry_)
                MarkEntry(*static_cast<Entry*>(col->entry_), false);
        for (const auto& ch : s->children())
            stack.push_back(ch.get());
    }
}

void PhysicsWorld::Impl::MarkAll() {
    for (auto& e : entries)
        if (e) MarkEntry(*e, false);
}

void PhysicsWorld::Impl::Collect() {
    // Removed entries may still be named by raw pointers in these two lists, so they are freed
    // only once both are empty.
    if (!removedEntries.empty() && movedEntries.empty() && pending.empty()) removedEntries.clear();
    // Holes are squeezed out once they are half the list, so removals stay cheap.
    if (entryHoles > 16 && entryHoles * 2 > entries.size()) {
        std::erase(entries, nullptr);
        // Remove finds an entry in the list by its slot, so the slots must follow the new
        // positions.
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i]->slot = i;
        entryHoles = 0;
    }
    if (bodyHoles > 16 && bodyHoles * 2 > bodies.size()) {
        std::erase(bodies, nullptr);
        for (size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->slot = i;
        bodyHoles = 0;
    }
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    // Each physics phase of the engine advances the world by one fixed time step.
    engine.AddHook(Phase::PhysicsStep, [this, &engine] { Step(engine.fixedDeltaTime()); });
}

// Defined here because destroying impl_ needs the full Impl type.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() {
    return Engine::Current().Service<PhysicsWorld>();
}

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    // A NaN or infinite value would spread into every body's motion, so it is ignored and the old
    // gravity stays.
    if (!Finite(g)) return;
    impl_->gravity = g;
    impl_->world->setGravity(ToBt(g));
    // A Bullet body carries its own gravity, and the world's setter passes over sleeping bodies,
    // so those that use gravity are given the new value directly.
    for (auto& b : impl_->bodies)
        if (b && b->rb && b->useGravity && !b->kinematic) b->rb->setGravity(ToBt(g));
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Add(Collider* c) {
    if (!c || c->entry_) return;
    Impl& im = *impl_;
    auto e = std::make_unique<Impl::Entry>();
    // Stays valid after the move below: only the owning pointer moves, not the entry.
    Impl::Entry& entry = *e;
    e->id = im.nextId++;
    e->comp = c;
    e->character = dynamic_cast<CharacterController*>(c) != nullptr;
    e->pose = WorldPose::Of(c->transform(), &e->chain);
    e->layer = c->gameObject()->layer;
    e->slot = im.entries.size();
    c->entry_ = e.get();
    im.entries.push_back(std::move(e));
    ++im.entryCount;
    im.WatchEntry(entry);
    // Only queues the entry. Its role is worked out and its Bullet object built in the next
    // Refresh.
    im.MarkEntry(entry);
    // Colliders below a character follow it.
    if (entry.character) im.MarkSubtree(c->gameObject());
}

void PhysicsWorld::Remove(Collider* c, bool deliverExits) {
    if (!c || !c->entry_) return;
    Impl& im = *impl_;
    auto* e = static_cast<Impl::Entry*>(c->entry_);
    std::vector<Impl::ActivePair> pairs;
    im.RemovePairsOf(*e, pairs);
    // Colliders, not entries: the entry goes away below. Components stay in memory until the
    // end of the frame, destroyed or not.
    std::vector<std::pair<Collider*, Collider*>> exits;
    if (deliverExits)
        for (auto& p : pairs)
            Impl::OwedExits(p, exits);
    im.WakePartners(*e);
    im.DetachEntry(*e);
    im.UnwatchEntry(*e);
    c->entry_ = nullptr;
    e->removed = true;
    // Moved aside rather than freed, because the pending and moved lists may still point to it.
    // Refresh skips it by its `removed` flag and Collect frees it later. The null left behind
    // keeps the other slots valid.
    im.removedEntries.push_back(std::move(im.entries[e->slot]));
    ++im.entryHoles;
    --im.entryCount;
    if (e->character) {
        // What rode on it is found again; a collider freed without being disabled can't look
        // at its object's tree any more.
        if (deliverExits)
            im.MarkSubtree(c->gameObject());
        else
            im.MarkAll();
    }
    im.structureDirty = true;
    // Delivered last, when the records are consistent again, and through the collider pointers
    // gathered above.
    for (auto& [self, other] : exits)
        im.DeliverTrigger(self, other, false);
}

void PhysicsWorld::Add(RigidBody* b) {
    if (!b || b->entry_) return;
    Impl& im = *impl_;
    auto body = std::make_unique<Impl::Body>();
    body->id = im.nextId++;
    body->comp = b;
    body->slot = im.bodies.size();
    b->entry_ = body.get();
    im.WatchBody(*body);
    im.bodies.push_back(std::move(body));
    ++im.bodyCount;
    // Colliders on or below this object may now belong to the new body instead of standing alone
    // or following one further up.
    im.MarkSubtree(b->gameObject());
    // Set here as well because the subtree may hold no collider, and wheels still have to look for
    // their body.
    im.structureDirty = true;
}

void PhysicsWorld::Remove(RigidBody* b) {
    if (!b || !b->entry_) return;
    Impl& im = *impl_;
    auto* body = static_cast<Impl::Body*>(b->entry_);
    im.TakeBodyOutOfWorld(*body);
    // Its parts and riders are the colliders that named it.
    std::vector<Impl::Entry*> named = body->parts;
    named.insert(named.end(), body->riders.begin(), body->riders.end());
    for (Impl::Entry* e : named) {
        e->body = nullptr;
        e->child = -1;
        if (e->role == ColliderRole::BodyPart) e->role = ColliderRole::None;
        im.MarkEntry(*e);
    }
    body->parts.clear();
    body->riders.clear();
    for (auto& w : im.wheels)
        if (w->body == body) {
            // A wheel without a body searches upwards again in the next Refresh and may find
            // another one.
            w->body = nullptr;
            w->index = -1;
        }
    b->entry_ = nullptr;
    im.UnwatchBody(*body);
    if (im.writingBack == body) im.writingBack = nullptr;
    // Leaves a hole so that the other bodies keep their slots; Collect closes it later.
    im.bodies[body->slot].reset();
    ++im.bodyHoles;
    --im.bodyCount;
    im.structureDirty = true;
}

void PhysicsWorld::Add(WheelCollider* w) {
    if (!w || w->entry_) return;
    auto wheel = std::make_unique<Impl::Wheel>();
    wheel->id = impl_->nextId++;
    wheel->comp = w;
    w->entry_ = wheel.get();
    impl_->wheels.push_back(std::move(wheel));
    // The wheel's body is looked up in Refresh, so the wheel may be added before the body is.
    impl_->structureDirty = true;
}

void PhysicsWorld::Remove(WheelCollider* w) {
    if (!w || !w->entry_) return;
    Impl& im = *impl_;
    auto* wheel = static_cast<Impl::Wheel*>(w->entry_);
    if (Impl::Body* b = wheel->body) {
        if (b->vehicle) {
            // The world holds the vehicle by raw pointer, so it is taken out first; the raycaster
            // goes last because the vehicle refers to it.
            im.world->removeAction(b->vehicle.get());
            b->vehicle.reset();
            b->raycaster.reset();
        }
        std::erase(b->wheels, wheel);
        // Removing one wheel drops the whole vehicle, so the remaining wheels lose their index
        // until it is rebuilt.
        for (auto* other : b->wheels)
            other->index = -1;
        b->vehicleDirty = true;
    }
    w->entry_ = nullptr;
    std::erase_if(im.wheels, [wheel](const auto& p) { return p.get() == wheel; });
    im.structureDirty = true;
}

// ---------------------------------------------------------------- structure

void PhysicsWorld::Impl::Classify(Entry& e, ColliderRole& role, Body*& body, uint32_t& rootKey) {
    body = nullptr;
    rootKey = 0;
    if (e.character) {
        role = ColliderRole::Character;
        // Entries and bodies draw their ids from the same counter, so a character's key can't
        // equal a body's.
        rootKey = e.id;
        return;
    }
    bool underCharacter = false;
    // The nearest owner wins: a collider on a body that itself sits under a character belongs to
    // the body. When one object has both, the order of its components decides.
    for (SceneObject* a = e.comp->gameObject(); a && !body && !underCharacter; a = a->parent()) {
        for (const auto& c : a->components()) {
            // A destroyed component is still in the list until the end of the frame but must not
            // claim colliders.
            if (c->engineState().destroyed) continue;
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->entry_) {
                body = static_cast<Body*>(rb->entry_);
                break;
            }
            if (auto* cc = dynamic_cast<CharacterController*>(c.get()); cc && cc->entry_) {
                rootKey = static_cast<Entry*>(cc->entry_)->id;
                underCharacter = true;
                break;
            }
        }
    }
    bool trigger = e.comp->isTrigger;
    bool mesh = e.comp->shape().kind == Collider::Shape::Kind::Mesh;
    if (body) {
        rootKey = body->id;
        if (trigger) {
            role = ColliderRole::MobileTrigger;
        } else if (mesh) {
            // Bullet's triangle meshes can't move with a body.
            if (!e.meshErrorLogged)
                Log::Error("MeshCollider on " + e.comp->gameObject()->path() +
                           ": a mesh collider can't be part of a rigid body; it is ignored");
            e.meshErrorLogged = true;
            // Kept as named by the body, so that it stands on its own when the body goes.
            role = ColliderRole::None;
        } else {
            role = ColliderRole::BodyPart;
        }
    } else if (underCharacter) {
        role = trigger ? ColliderRole::MobileTrigger : ColliderRole::Attached;
    } else {
        role = trigger ? ColliderRole::StaticTrigger : ColliderRole::Static;
    }
}

// Undoes whatever the entry's present role put in place, so it must run while role and body still
// hold their old values.
void PhysicsWorld::Impl::DetachEntry(Entry& e) {
    if (e.inWorld && e.object) world->removeCollisionObject(e.object.get());
    if (e.chunk) RemoveFromChunk(e);
    e.inWorld = false;
    if (e.role == ColliderRole::BodyPart && e.body) {
        Body& b = *e.body;
        // A part has no Bullet object of its own; its shape is inside the body's, so the body as a
        // whole has to come out.
        TakeBodyOutOfWorld(b);
        std::erase(b.parts, &e);
    } else if (e.body) {
        std::erase(e.body->riders, &e);
    }
    e.body = nullptr;
    e.child = -1;
}

void PhysicsWorld::Impl::Refresh() {
    int rounds = 0;
    // Work in one round may mark more entries, so it repeats until nothing is left. The cap of 8
    // prevents an endless loop; if it is reached, the flag stays set and the next Refresh goes on.
    while (structureDirty && rounds++ < 8) {
        structureDirty = false;
        for (auto& w : wheels) {
            // A wheel that has a body keeps it; removing that body is what sets it free to search
            // again.
            if (w->body) continue;
            for (SceneObject* a = w->comp->gameObject(); a && !w->body; a = a->parent())
                for (const auto& c : a->components())
                    if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->entry_) {
                        Body* b = static_cast<Body*>(rb->entry_);
                        w->body = b;
                        // Kept sorted by id, so the order of the wheels doesn't depend on when
                        // each one found its body.
                        auto at = std::lower_bound(
                            b->wheels.begin(), b->wheels.end(), w.get(),
                            [](const Wheel* x, const Wheel* y) { return x->id < y->id; });
                        b->wheels.insert(at, w.get());
                        b->vehicleDirty = true;
                        break;
                    }
        }
        // In id order, as if the whole list were walked.
        std::vector<Entry*> work = std::move(pending);
        pending.clear();
        std::erase_if(work, [](Entry* e) { return e->removed; });
        std::sort(work.begin(), work.end(),
                  [](const Entry* a, const Entry* b) { return a->id < b->id; });
        // Cleared before any work, or MarkEntry would take an entry marked again in this round for
        // one already queued.
        for (Entry* e : work)
            e->pending = false;
        for (Entry* ep : work) {
            Entry& e = *ep;
            ColliderRole role;
            Body* body;
            uint32_t root;
            Classify(e, role, body, root);
            bool trigger = !e.character && e.comp->isTrigger;
            // Marking is generous (whole subtrees), so most of the cost is saved here: an entry
            // whose role, body, key and trigger state are unchanged keeps its object.
            if (e.dirty || role != e.role || body != e.body || root != e.rootKey ||
                trigger != e.trigger) {
                DetachEntry(e);
                e.role = role;
                e.body = body;
                e.rootKey = root;
                e.trigger = trigger;
                e.needsShape = true;
                if (role == ColliderRole::BodyPart) {
                    // Parts are kept in id order, so a body is put together the same way whatever
                    // order its colliders joined in.
                    auto at = std::lower_bound(
                        body->parts.begin(), body->parts.end(), &e,
                        [](const Entry* x, const Entry* y) { return x->id < y->id; });
                    body->parts.insert(at, &e);
                    body->dirty = true;
                } else if (body) {
                    body->riders.push_back(&e);
                }
            }
            e.dirty = false;
        }
        // Bodies come before vehicles, since a vehicle is built on its body's finished rigid body.
        // Other colliders get objects of their own in between; parts are covered by RebuildBody.
        for (auto& b : bodies)
            if (b && b->dirty) RebuildBody(*b);
        for (Entry* e : work)
            if (e->needsShape && e->role != ColliderRole::BodyPart) BuildEntryObject(*e);
        for (auto& b : bodies)
            if (b && b->vehicleDirty) RebuildVehicle(*b);
        UpdateChunkBounds();
    }
    Collect();
    // An empty world forgets its history, so a new scene steps exactly like a fresh world.
    if (entryCount == 0 && bodyCount == 0 && world->getNumCollisionObjects() == 0) {
        broadphase->resetPool(dispatcher.get());
        solver->reset();
    }
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    // The counters are used because the lists may contain holes: 10 slots with 3 removed count as
    // 7.
    s.colliders = static_cast<int>(impl_->entryCount);
    s.bodies = static_cast<int>(impl_->bodyCount);
    s.wheels = static_cast<int>(impl_->wheels.size());
    s.synced = impl_->synced;
    for (auto& [key, p] : impl_->active)
        (p.trigger ? s.triggerPairs : s.contactPairs)++;
    return s;
}

}  // namespace bw
