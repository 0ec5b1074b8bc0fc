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
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        int k0 = o0->getUserIndex2(), k1 = o1->getUserIndex2();
        return !(k0 != 0 && k0 == k1);
    }
};

}  // namespace

// ---------------------------------------------------------------- construction

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                      solver.get(), config.get());
    world->setGravity(ToBt(gravity));
    // Static objects only get new bounds when we move them.
    world->setForceUpdateAllAabbs(false);
    filter = std::make_unique<PairFilter>();
    world->getPairCache()->setOverlapFilterCallback(filter.get());
}

PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) {
        TakeBodyOutOfWorld(*b);
        b->comp->entry_ = nullptr;
    }
    for (auto& e : entries) {
        if (e->inWorld && e->object) world->removeCollisionObject(e->object.get());
        e->inWorld = false;
        e->comp->entry_ = nullptr;
    }
    for (auto& w : wheels)
        w->comp->entry_ = nullptr;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    engine.AddHook(Phase::PhysicsStep, [this, &engine] { Step(engine.fixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() {
    return Engine::Current().Service<PhysicsWorld>();
}

glm::vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    if (!Finite(g)) return;
    impl_->gravity = g;
    impl_->world->setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b->rb && b->useGravity && !b->kinematic) b->rb->setGravity(ToBt(g));
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Add(Collider* c) {
    if (!c || c->entry_) return;
    auto e = std::make_unique<Impl::Entry>();
    e->id = impl_->nextId++;
    e->comp = c;
    e->character = dynamic_cast<CharacterController*>(c) != nullptr;
    e->pose = WorldPose::Of(c->transform(), &e->chain);
    e->layer = c->gameObject()->layer;
    // Colliders below a character follow it.
    if (e->character) impl_->classifyAll = true;
    c->entry_ = e.get();
    impl_->entries.push_back(std::move(e));
    impl_->structureDirty = true;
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
    if (e->character) im.classifyAll = true;
    im.DetachEntry(*e);
    c->entry_ = nullptr;
    std::erase_if(im.entries, [e](const auto& p) { return p.get() == e; });
    im.structureDirty = true;
    for (auto& [self, other] : exits)
        im.DeliverTrigger(self, other, false);
}

void PhysicsWorld::Add(RigidBody* b) {
    if (!b || b->entry_) return;
    auto body = std::make_unique<Impl::Body>();
    body->id = impl_->nextId++;
    body->comp = b;
    b->entry_ = body.get();
    impl_->bodies.push_back(std::move(body));
    impl_->classifyAll = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::Remove(RigidBody* b) {
    if (!b || !b->entry_) return;
    Impl& im = *impl_;
    auto* body = static_cast<Impl::Body*>(b->entry_);
    im.TakeBodyOutOfWorld(*body);
    for (auto& e : im.entries) {
        if (e->body != body) continue;
        e->body = nullptr;
        e->child = -1;
        if (e->role == ColliderRole::BodyPart) e->role = ColliderRole::None;
        e->dirty = true;
    }
    for (auto& w : im.wheels)
        if (w->body == body) {
            w->body = nullptr;
            w->index = -1;
        }
    b->entry_ = nullptr;
    std::erase_if(im.bodies, [body](const auto& p) { return p.get() == body; });
    im.classifyAll = true;
    im.structureDirty = true;
}

void PhysicsWorld::Add(WheelCollider* w) {
    if (!w || w->entry_) return;
    auto wheel = std::make_unique<Impl::Wheel>();
    wheel->id = impl_->nextId++;
    wheel->comp = w;
    w->entry_ = wheel.get();
    impl_->wheels.push_back(std::move(wheel));
    impl_->structureDirty = true;
}

void PhysicsWorld::Remove(WheelCollider* w) {
    if (!w || !w->entry_) return;
    Impl& im = *impl_;
    auto* wheel = static_cast<Impl::Wheel*>(w->entry_);
    if (Impl::Body* b = wheel->body) {
        if (b->vehicle) {
            im.world->removeAction(b->vehicle.get());
            b->vehicle.reset();
            b->raycaster.reset();
        }
        std::erase(b->wheels, wheel);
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
        rootKey = e.id;
        return;
    }
    bool underCharacter = false;
    for (SceneObject* a = e.comp->gameObject(); a && !body && !underCharacter; a = a->parent()) {
        for (const auto& c : a->components()) {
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
            role = ColliderRole::None;
            body = nullptr;
        } else {
            role = ColliderRole::BodyPart;
        }
    } else if (underCharacter) {
        role = trigger ? ColliderRole::MobileTrigger : ColliderRole::Attached;
    } else {
        role = trigger ? ColliderRole::StaticTrigger : ColliderRole::Static;
    }
}

void PhysicsWorld::Impl::DetachEntry(Entry& e) {
    if (e.inWorld && e.object) world->removeCollisionObject(e.object.get());
    e.inWorld = false;
    if (e.role == ColliderRole::BodyPart && e.body) {
        Body& b = *e.body;
        TakeBodyOutOfWorld(b);
        std::erase(b.parts, &e);
    }
    e.body = nullptr;
    e.child = -1;
}

void PhysicsWorld::Impl::Refresh() {
    int rounds = 0;
    while (structureDirty && rounds++ < 8) {
        structureDirty = false;
        bool all = classifyAll;
        classifyAll = false;
        for (auto& w : wheels) {
            if (w->body) continue;
            for (SceneObject* a = w->comp->gameObject(); a && !w->body; a = a->parent())
                for (const auto& c : a->components())
                    if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->entry_) {
                        Body* b = static_cast<Body*>(rb->entry_);
                        w->body = b;
                        auto at = std::lower_bound(
                            b->wheels.begin(), b->wheels.end(), w.get(),
                            [](const Wheel* x, const Wheel* y) { return x->id < y->id; });
                        b->wheels.insert(at, w.get());
                        b->vehicleDirty = true;
                        break;
                    }
        }
        for (auto& up : entries) {
            Entry& e = *up;
            if (!all && !e.dirty) continue;
            ColliderRole role;
            Body* body;
            uint32_t root;
            Classify(e, role, body, root);
            bool trigger = !e.character && e.comp->isTrigger;
            if (e.dirty || role != e.role || body != e.body || root != e.rootKey ||
                trigger != e.trigger) {
                DetachEntry(e);
                e.role = role;
                e.body = body;
                e.rootKey = root;
                e.trigger = trigger;
                e.needsShape = true;
                if (role == ColliderRole::BodyPart) {
                    auto at = std::lower_bound(
                        body->parts.begin(), body->parts.end(), &e,
                        [](const Entry* x, const Entry* y) { return x->id < y->id; });
                    body->parts.insert(at, &e);
                    body->dirty = true;
                }
            }
            e.dirty = false;
        }
        for (auto& b : bodies)
            if (b->dirty) RebuildBody(*b);
        for (auto& e : entries)
            if (e->needsShape && e->role != ColliderRole::BodyPart) BuildEntryObject(*e);
        for (auto& b : bodies)
            if (b->vehicleDirty) RebuildVehicle(*b);
    }
    // An empty world forgets its history, so a new scene steps exactly like a fresh world.
    if (entries.empty() && bodies.empty() && world->getNumCollisionObjects() == 0) {
        broadphase->resetPool(dispatcher.get());
        solver->reset();
    }
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    s.colliders = static_cast<int>(impl_->entries.size());
    s.bodies = static_cast<int>(impl_->bodies.size());
    s.wheels = static_cast<int>(impl_->wheels.size());
    for (auto& [key, p] : impl_->active)
        (p.trigger ? s.triggerPairs : s.contactPairs)++;
    return s;
}

}  // namespace bw
