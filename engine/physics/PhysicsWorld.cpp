#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace bw {
namespace {

// A contact closer than this starts a collision; Bullet keeps points a little apart too.
constexpr float kContactEnter = 0.001f;
// A query shape touching within this counts as touching.
constexpr float kQueryTouch = 1e-4f;
constexpr float kDefaultFriction = 0.6f;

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

float DampingPerSecond(float drag) {
    if (!std::isfinite(drag) || drag <= 0.0f) return 0.0f;
    return std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f);
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

int GroupOf(ColliderRole role) {
    switch (role) {
        case ColliderRole::Static:
            return kGroupStatic;
        case ColliderRole::StaticTrigger:
            return kGroupStaticTrigger;
        case ColliderRole::MobileTrigger:
            return kGroupMobileTrigger;
        case ColliderRole::Attached:
            return kGroupAttached;
        case ColliderRole::Character:
            return kGroupCharacter;
        default:
            return 0;
    }
}

int MaskOf(ColliderRole role) {
    switch (role) {
        case ColliderRole::Static:
            return kGroupDynamic | kGroupKinematic | kGroupMobileTrigger;
        case ColliderRole::StaticTrigger:
            return kGroupDynamic | kGroupKinematic | kGroupCharacter | kGroupMobileTrigger |
                   kGroupAttached;
        case ColliderRole::MobileTrigger:
            return kGroupAll;
        case ColliderRole::Attached:
            return kGroupDynamic | kGroupStaticTrigger | kGroupMobileTrigger;
        case ColliderRole::Character:
            return kGroupStaticTrigger | kGroupDynamic | kGroupMobileTrigger;
        default:
            return 0;
    }
}

}  // namespace

// ---------------------------------------------------------------- poses

WorldPose WorldPose::Of(const Transform& t, size_t* chain) {
    WorldPose p{t.localPosition, t.localRotation, t.localScale};
    size_t h = reinterpret_cast<size_t>(&t);
    for (const Transform* a = t.parent(); a; a = a->parent()) {
        p.position = a->localPosition + a->localRotation * (a->localScale * p.position);
        p.rotation = a->localRotation * p.rotation;
        p.scale = a->localScale * p.scale;
        h = (h * 1000003u) ^ reinterpret_cast<size_t>(a);
    }
    if (chain) *chain = h;
    return p;
}

// ---------------------------------------------------------------- the vehicle's wheel rays

// Wheels see solid colliders other than their own car.
struct PhysicsWorld::Impl::VehicleRaycaster : btVehicleRaycaster {
    VehicleRaycaster(Impl& impl, Body& body) : impl(impl), body(body) {}

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& from, const btVector3& to, const Body& b)
            : ClosestRayResultCallback(from, to), body(b) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == body.rb.get()) return false;
            if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
            return o->getUserIndex2() != static_cast<int>(body.id);
        }
        const Body& body;
    };

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        Callback cb(from, to, body);
        impl.world->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.safeNormalize();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

    Impl& impl;
    Body& body;
};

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

void PhysicsWorld::Impl::TakeBodyOutOfWorld(Body& b) {
    if (b.vehicle) {
        world->removeAction(b.vehicle.get());
        b.vehicle.reset();
        b.raycaster.reset();
        for (auto* w : b.wheels)
            w->index = -1;
    }
    b.vehicleDirty = true;
    if (b.inWorld) {
        world->removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
    // The compound points at the parts' shapes: empty it before any of them changes.
    if (b.compound)
        while (b.compound->getNumChildShapes() > 0)
            b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    for (Entry* p : b.parts)
        p->child = -1;
    b.dirty = true;
    structureDirty = true;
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

void PhysicsWorld::Impl::RemovePairsOf(Entry& e, std::vector<ActivePair>& exits) {
    for (auto it = active.begin(); it != active.end();) {
        if (it->second.a == &e || it->second.b == &e) {
            if (it->second.trigger) exits.push_back(it->second);
            it = active.erase(it);
        } else {
            ++it;
        }
    }
}

bool PhysicsWorld::Impl::BuildShape(Entry& e) {
    e.shape.reset();
    e.mesh.reset();
    const Collider::Shape& s = e.shapeDesc;
    glm::vec3 k = glm::abs(e.shapeScale);
    auto bad = [](float v) { return !std::isfinite(v); };
    switch (s.kind) {
        case Collider::Shape::Kind::Box: {
            glm::vec3 half = glm::max(s.size * k * 0.5f, glm::vec3(1e-3f));
            if (bad(half.x) || bad(half.y) || bad(half.z)) return false;
            e.shape = std::make_unique<btBoxShape>(ToBt(half));
            break;
        }
        case Collider::Shape::Kind::Sphere: {
            float r = std::max(s.radius * std::max({k.x, k.y, k.z}), 1e-3f);
            if (bad(r)) return false;
            e.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case Collider::Shape::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            float across = axis == 0   ? std::max(k.y, k.z)
                           : axis == 1 ? std::max(k.x, k.z)
                                       : std::max(k.x, k.y);
            float r = std::max(s.radius * across, 1e-3f);
            float h = s.height * k[axis];
            if (bad(r) || bad(h)) return false;
            float cylinder = std::max(h - 2.0f * r, 0.0f);
            if (cylinder <= 0.0f)
                e.shape = std::make_unique<btSphereShape>(r);
            else if (axis == 0)
                e.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1)
                e.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                e.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            break;
        }
        case Collider::Shape::Kind::Mesh: {
            if (!s.mesh || s.mesh->triangleCount() == 0) return false;
            std::string why;
            if (!s.mesh->Valid(&why)) {
                if (!e.meshErrorLogged)
                    Log::Error("MeshCollider on " + e.comp->gameObject()->path() + ": " + why);
                e.meshErrorLogged = true;
                return false;
            }
            auto m = std::make_unique<MeshShape>();
            glm::vec3 sc = e.shapeScale;
            m->vertices.reserve(s.mesh->vertices.size() * 3);
            for (const auto& v : s.mesh->vertices) {
                glm::vec3 w = v * sc;
                m->vertices.insert(m->vertices.end(), {w.x, w.y, w.z});
            }
            m->indices = s.mesh->indices;
            // A mirrored object turns its triangles inside out.
            if (sc.x * sc.y * sc.z < 0.0f)
                for (size_t i = 0; i + 2 < m->indices.size(); i += 3)
                    std::swap(m->indices[i + 1], m->indices[i + 2]);
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(m->indices.size() / 3);
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m->indices.data());
            part.m_triangleIndexStride = 3 * sizeof(int);
            part.m_numVertices = static_cast<int>(s.mesh->vertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(m->vertices.data());
            part.m_vertexStride = 3 * sizeof(btScalar);
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            m->arrays = std::make_unique<btTriangleIndexVertexArray>();
            m->arrays->addIndexedMesh(part, PHY_INTEGER);
            m->shape = std::make_unique<btBvhTriangleMeshShape>(m->arrays.get(), true);
            e.mesh = std::move(m);
            break;
        }
    }
    return true;
}

btTransform PhysicsWorld::Impl::EntryTransform(const Entry& e) const {
    glm::vec3 pos = e.pose.position + e.pose.rotation * (e.shapeDesc.center * e.pose.scale);
    // A character capsule always stands upright.
    glm::quat rot = e.character ? glm::quat(1, 0, 0, 0) : e.pose.rotation;
    return btTransform(ToBt(rot), ToBt(pos));
}

btTransform PhysicsWorld::Impl::BodyFrame(const Body& b, const WorldPose& pose) const {
    glm::vec3 origin = pose.position + pose.rotation * (b.com * pose.scale);
    return btTransform(ToBt(pose.rotation), ToBt(origin));
}

btTransform PhysicsWorld::Impl::PartLocal(const Body& b, const Entry& part,
                                          const glm::vec3& bodyScale) const {
    const Transform* stop = &b.comp->transform();
    glm::vec3 p = part.shapeDesc.center;
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    for (const Transform* t = &part.comp->transform(); t && t != stop; t = t->parent()) {
        p = t->localPosition + t->localRotation * (t->localScale * p);
        q = t->localRotation * q;
    }
    return btTransform(ToBt(glm::normalize(q)), ToBt(bodyScale * (p - b.com)));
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
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    world->getBroadphase()->aabbTest(lo, hi, waker);
}

void PhysicsWorld::Impl::BuildEntryObject(Entry& e) {
    e.needsShape = false;
    if (e.role == ColliderRole::None || e.role == ColliderRole::BodyPart) return;
    if (e.inWorld && e.object) world->removeCollisionObject(e.object.get());
    e.inWorld = false;
    // A new object starts where its transform is now.
    e.pose = WorldPose::Of(e.comp->transform(), &e.chain);
    e.shapeDesc = e.comp->shape();
    e.shapeScale = e.pose.scale;
    if (!BuildShape(e)) {
        e.role = ColliderRole::None;
        return;
    }
    if (!e.object) e.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.bulletShape());
    int flags = 0;
    switch (e.role) {
        case ColliderRole::Static:
            flags = btCollisionObject::CF_STATIC_OBJECT;
            break;
        case ColliderRole::StaticTrigger:
            flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
            break;
        case ColliderRole::MobileTrigger:
            flags =
                btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
            break;
        default:
            flags = btCollisionObject::CF_KINEMATIC_OBJECT;
            break;
    }
    o.setCollisionFlags(flags);
    bool still = e.role == ColliderRole::Static || e.role == ColliderRole::StaticTrigger;
    o.forceActivationState(still ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    o.setUserIndex(kOwnerCollider);
    o.setUserPointer(&e);
    o.setUserIndex2(static_cast<int>(e.rootKey));
    o.setFriction(kDefaultFriction);
    o.setRestitution(0.0f);
    btTransform t = EntryTransform(e);
    o.setWorldTransform(t);
    o.setInterpolationWorldTransform(t);
    world->addCollisionObject(&o, GroupOf(e.role), MaskOf(e.role));
    e.inWorld = true;
    WakePartners(e);
}

void PhysicsWorld::Impl::RebuildBody(Body& b) {
    TakeBodyOutOfWorld(b);
    RigidBody& c = *b.comp;
    b.pose = WorldPose::Of(c.transform());
    b.kinematic = c.isKinematic;
    b.com = Finite(c.centerOfMass) ? c.centerOfMass : glm::vec3(0.0f);
    b.mass = c.mass;
    b.drag = c.drag;
    b.angularDrag = c.angularDrag;
    b.useGravity = c.useGravity;
    btTransform frame = BodyFrame(b, b.pose);
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>();
    b.layerMask = 0;
    for (Entry* p : b.parts) {
        p->pose = WorldPose::Of(p->comp->transform(), &p->chain);
        p->shapeDesc = p->comp->shape();
        p->shapeScale = p->pose.scale;
        p->needsShape = false;
        p->layer = p->comp->gameObject()->layer;
        if (!BuildShape(*p)) continue;
        p->partLocal = PartLocal(b, *p, b.pose.scale);
        p->child = b.compound->getNumChildShapes();
        b.compound->addChildShape(p->partLocal, p->bulletShape());
        b.layerMask |= 1 << std::clamp(p->layer, 0, 31);
    }
    bool hollow = b.compound->getNumChildShapes() == 0;
    if (hollow && !b.empty) b.empty = std::make_unique<btEmptyShape>();
    btCollisionShape* shape =
        hollow ? b.empty.get() : static_cast<btCollisionShape*>(b.compound.get());
    float mass = (std::isfinite(c.mass) && c.mass > 1e-4f) ? c.mass : 1e-4f;
    btVector3 inertia(0, 0, 0);
    if (b.kinematic) {
        mass = 0.0f;
    } else if (hollow) {
        float i = 0.1f * mass;
        inertia.setValue(i, i, i);
    } else {
        b.compound->calculateLocalInertia(mass, inertia);
    }
    if (!b.rb) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        b.rb = std::make_unique<btRigidBody>(ci);
    } else {
        b.rb->setCollisionShape(shape);
        b.rb->setMassProps(mass, inertia);
    }
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (hollow) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb.setCollisionFlags(flags);
    rb.setFriction(kDefaultFriction);
    rb.setRestitution(0.0f);
    rb.setDamping(DampingPerSecond(c.drag), DampingPerSecond(c.angularDrag));
    rb.setCenterOfMassTransform(frame);
    rb.setInterpolationWorldTransform(frame);
    rb.updateInertiaTensor();
    if (b.kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.setLinearVelocity(Finite(c.velocity) ? ToBt(c.velocity) : btVector3(0, 0, 0));
        rb.setAngularVelocity(Finite(c.angularVelocity) ? ToBt(c.angularVelocity)
                                                        : btVector3(0, 0, 0));
    }
    b.velocity = c.velocity;
    b.angularVelocity = c.angularVelocity;
    rb.setUserIndex(kOwnerBody);
    rb.setUserPointer(&b);
    rb.setUserIndex2(static_cast<int>(b.id));
    rb.setDeactivationTime(0.0f);
    rb.forceActivationState(b.kinematic || !b.wheels.empty() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    int group = hollow ? 0 : (b.kinematic ? kGroupKinematic : kGroupDynamic);
    int mask = hollow ? 0
               : b.kinematic
                   ? (kGroupStatic | kGroupStaticTrigger | kGroupDynamic | kGroupMobileTrigger)
                   : kGroupAll;
    world->addRigidBody(&rb, group, mask);
    if (b.useGravity && !b.kinematic) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(ToBt(gravity));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    b.inWorld = true;
    b.dirty = false;
    b.vehicleDirty = true;
}

btVector3 PhysicsWorld::Impl::WheelConnection(const Body& b, const Wheel& w) const {
    WorldPose p = WorldPose::Of(w.comp->transform());
    glm::vec3 point = p.position + p.rotation * (w.comp->center * p.scale);
    return b.rb->getCenterOfMassTransform().inverse() * ToBt(point);
}

void PhysicsWorld::Impl::RebuildVehicle(Body& b) {
    b.vehicleDirty = false;
    if (b.vehicle) {
        world->removeAction(b.vehicle.get());
        b.vehicle.reset();
        b.raycaster.reset();
    }
    for (Wheel* w : b.wheels)
        w->index = -1;
    if (b.wheels.empty() || !b.inWorld || b.kinematic) return;
    b.raycaster = std::make_unique<VehicleRaycaster>(*this, b);
    btRaycastVehicle::btVehicleTuning tuning;
    b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.rb.get(), b.raycaster.get());
    b.vehicle->setCoordinateSystem(0, 1, 2);
    for (size_t i = 0; i < b.wheels.size(); ++i) {
        Wheel& w = *b.wheels[i];
        b.vehicle->addWheel(WheelConnection(b, w), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                            std::max(w.comp->suspensionDistance, 0.0f),
                            std::max(w.comp->radius, 0.01f), tuning, false);
        w.index = static_cast<int>(i);
    }
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
    world->addAction(b.vehicle.get());
    b.vehicle->resetSuspension();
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

// ---------------------------------------------------------------- one step

void PhysicsWorld::Impl::Sync() {
    for (auto& up : entries) {
        Entry& e = *up;
        if (e.role == ColliderRole::BodyPart) continue;  // with its body below
        Collider& c = *e.comp;
        size_t chain;
        WorldPose p = WorldPose::Of(c.transform(), &chain);
        e.layer = c.gameObject()->layer;
        if (chain != e.chain || (!e.character && c.isTrigger != e.trigger)) {
            e.chain = chain;
            e.dirty = true;
            structureDirty = true;
        }
        Collider::Shape s = c.shape();
        if (!(s == e.shapeDesc) || glm::abs(p.scale) != glm::abs(e.shapeScale)) {
            // A new shape may also make a collider usable (or not): classify it again.
            e.pose = p;
            e.dirty = true;
            e.needsShape = true;
            structureDirty = true;
            continue;
        }
        if (p == e.pose) continue;
        e.pose = p;
        if (e.object && e.inWorld) {
            e.object->setWorldTransform(EntryTransform(e));
            world->updateSingleAabb(e.object.get());
            if (!e.object->isActive()) WakeAround(*e.object);
        }
    }
    for (auto& up : bodies) {
        Body& b = *up;
        if (!b.inWorld) continue;
        RigidBody& c = *b.comp;
        glm::vec3 com = Finite(c.centerOfMass) ? c.centerOfMass : glm::vec3(0.0f);
        if (c.isKinematic != b.kinematic || com != b.com || c.mass != b.mass) {
            b.dirty = true;
            structureDirty = true;
            continue;
        }
        WorldPose p = WorldPose::Of(c.transform());
        bool rebuild = false;
        for (Entry* e : b.parts) {
            size_t chain;
            WorldPose pp = WorldPose::Of(e->comp->transform(), &chain);
            e->layer = e->comp->gameObject()->layer;
            if (chain != e->chain || e->comp->isTrigger != e->trigger) {
                e->chain = chain;
                e->dirty = true;
                structureDirty = true;
            }
            Collider::Shape s = e->comp->shape();
            if (!(s == e->shapeDesc) || glm::abs(pp.scale) != glm::abs(e->shapeScale))
                rebuild = true;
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
        if (c.drag != b.drag || c.angularDrag != b.angularDrag) {
            b.drag = c.drag;
            b.angularDrag = c.angularDrag;
            b.rb->setDamping(DampingPerSecond(c.drag), DampingPerSecond(c.angularDrag));
        }
        if (c.useGravity != b.useGravity) {
            b.useGravity = c.useGravity;
            if (b.useGravity && !b.kinematic) {
                b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
                b.rb->setGravity(ToBt(gravity));
            } else {
                b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
                b.rb->setGravity(btVector3(0, 0, 0));
            }
            b.rb->activate(true);
        }
        if (p == b.pose) continue;
        b.pose = p;
        btTransform frame = BodyFrame(b, p);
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

void PhysicsWorld::Impl::ApplyBodyInputs() {
    for (auto& up : bodies) {
        Body& b = *up;
        RigidBody& c = *b.comp;
        RigidBody::Pending pend = c.pending();
        c.pending() = {};
        if (!b.inWorld || b.kinematic) continue;
        btRigidBody& rb = *b.rb;
        if (c.velocity != b.velocity) {
            b.velocity = c.velocity;
            if (Finite(c.velocity)) rb.setLinearVelocity(ToBt(c.velocity));
            rb.activate(true);
        }
        if (c.angularVelocity != b.angularVelocity) {
            b.angularVelocity = c.angularVelocity;
            if (Finite(c.angularVelocity)) rb.setAngularVelocity(ToBt(c.angularVelocity));
            rb.activate(true);
        }
        if (!pend.any()) continue;
        if (Finite(pend.force)) rb.applyCentralForce(ToBt(pend.force));
        if (Finite(pend.impulse)) rb.applyCentralImpulse(ToBt(pend.impulse));
        if (Finite(pend.torque)) rb.applyTorque(ToBt(pend.torque));
        if (Finite(pend.angularImpulse)) rb.applyTorqueImpulse(ToBt(pend.angularImpulse));
        // Angular accelerations and velocity changes don't depend on the inertia.
        btMatrix3x3 inertia = rb.getInvInertiaTensorWorld().inverse();
        if (Finite(pend.angularAcceleration) && pend.angularAcceleration != glm::vec3(0.0f))
            rb.applyTorque(inertia * ToBt(pend.angularAcceleration));
        if (Finite(pend.angularVelocityChange) && pend.angularVelocityChange != glm::vec3(0.0f))
            rb.applyTorqueImpulse(inertia * ToBt(pend.angularVelocityChange));
        rb.activate(true);
    }
}

void PhysicsWorld::Impl::ApplyVehicles(float dt) {
    for (auto& up : bodies) {
        Body& b = *up;
        if (!b.vehicle) continue;
        float chassisMass = std::max(b.comp->mass, 1e-3f);
        btVector3 velocity = b.rb->getLinearVelocity();
        btVector3 chassisForward = b.rb->getCenterOfMassTransform().getBasis().getColumn(2);
        for (Wheel* w : b.wheels) {
            if (w->index < 0) continue;
            WheelCollider& c = *w->comp;
            btWheelInfo& info = b.vehicle->getWheelInfo(w->index);
            float radius = std::max(std::isfinite(c.radius) ? c.radius : 0.5f, 0.01f);
            float travel =
                std::max(std::isfinite(c.suspensionDistance) ? c.suspensionDistance : 0.0f, 0.0f);
            info.m_chassisConnectionPointCS = WheelConnection(b, *w);
            info.m_wheelsRadius = radius;
            info.m_suspensionRestLength1 = travel;
            info.m_maxSuspensionTravelCm = travel * 100.0f;
            // Bullet's suspension constants are per unit of chassis mass.
            info.m_suspensionStiffness = std::max(c.suspensionSpring, 0.0f) / chassisMass;
            info.m_wheelsDampingCompression = std::max(c.suspensionDamper, 0.0f) / chassisMass;
            info.m_wheelsDampingRelaxation = info.m_wheelsDampingCompression;
            info.m_frictionSlip = std::max(c.friction, 0.0f);
            info.m_maxSuspensionForce = 1e7f;
            info.m_rollInfluence = 0.1f;
            float steer = std::isfinite(c.steerAngle) ? glm::radians(c.steerAngle) : 0.0f;
            b.vehicle->setSteeringValue(steer, w->index);

            float motor = std::isfinite(c.motorTorque) ? c.motorTorque / radius : 0.0f;
            float brake = std::isfinite(c.brakeTorque) ? std::fabs(c.brakeTorque) / radius : 0.0f;
            float rolling = std::max(c.rollingResistance, 0.0f) * info.m_wheelsSuspensionForce;
            // Bullet ignores the brake while the motor drives; the brake takes away from the
            // motor then, and holds the wheel once it is the stronger.
            float engineForce = 0.0f, brakeImpulse = 0.0f;
            if (brake > 0.0f && brake >= std::fabs(motor)) {
                brakeImpulse = (brake + rolling) * dt;
            } else if (motor != 0.0f) {
                // Which way the car rolls (the wheel's own frame spins with it).
                float v = velocity.dot(chassisForward);
                float sign =
                    std::fabs(v) > 0.05f ? (v > 0 ? 1.0f : -1.0f) : (motor > 0 ? 1.0f : -1.0f);
                engineForce = motor - sign * brake;
            } else {
                brakeImpulse = rolling * dt;
            }
            b.vehicle->applyEngineForce(engineForce, w->index);
            b.vehicle->setBrake(brakeImpulse, w->index);
        }
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& up : bodies) {
        Body& b = *up;
        if (!b.inWorld) continue;
        RigidBody& c = *b.comp;
        btRigidBody& rb = *b.rb;
        const btTransform& t = rb.getCenterOfMassTransform();
        btTransform before = BodyFrame(b, b.pose);
        btVector3 v = rb.getLinearVelocity();
        // A car's wheels push on it after it moved, for the next step: its motion in this step
        // is what it moved.
        if (b.vehicle && lastDt > 0.0f) v = (t.getOrigin() - before.getOrigin()) / lastDt;
        c.velocity = b.velocity = ToGlm(v);
        c.angularVelocity = b.angularVelocity = ToGlm(rb.getAngularVelocity());
        if (b.kinematic) continue;
        if (t == before) continue;
        glm::quat r = glm::normalize(ToGlm(t.getRotation()));
        glm::vec3 origin = ToGlm(t.getOrigin()) - r * (b.com * b.pose.scale);
        Transform& tr = c.transform();
        tr.setPosition(origin);
        tr.setRotation(r);
        b.pose = WorldPose::Of(tr);
    }
}

void PhysicsWorld::Impl::ProcessContacts() {
    struct Seen {
        uint64_t key;
        Entry* a;  // lower id
        Entry* b;
        float distance;
        bool trigger;
        btVector3 point;
        btVector3 normal;  // from b towards a
        float impulse;
    };
    std::vector<Seen> seen;
    int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Entry* e0 = EntryFor(o0, pt.m_index0);
            Entry* e1 = EntryFor(o1, pt.m_index1);
            if (!e0 || !e1 || e0 == e1) continue;
            if (e0->rootKey != 0 && e0->rootKey == e1->rootKey) continue;
            bool trigger = e0->isTrigger() || e1->isTrigger();
            if (!trigger) {
                if (e0->role != ColliderRole::BodyPart && e1->role != ColliderRole::BodyPart)
                    continue;
                if (e0->role == ColliderRole::Character || e1->role == ColliderRole::Character)
                    continue;
            }
            bool swap = e0->id > e1->id;
            Seen s{PairKey(e0->id, e1->id),
                   swap ? e1 : e0,
                   swap ? e0 : e1,
                   pt.getDistance(),
                   trigger,
                   pt.getPositionWorldOnB(),
                   swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB,
                   pt.getAppliedImpulse()};
            seen.push_back(s);
        }
    }
    std::sort(seen.begin(), seen.end(), [](const Seen& x, const Seen& y) {
        return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });
    // The deepest point of each pair decides. A solid pair starts touching once the solver
    // pushes on it (or, for bodies that don't respond, once it closes up).
    std::map<uint64_t, ActivePair> now;
    std::vector<Seen> entered;
    for (size_t i = 0; i < seen.size(); ++i) {
        const Seen& s = seen[i];
        bool first = i == 0 || seen[i - 1].key != s.key;
        if (!first) continue;
        bool pushed = false;
        for (size_t j = i; j < seen.size() && seen[j].key == s.key; ++j)
            pushed = pushed || seen[j].impulse > 0.0f;
        auto was = active.find(s.key);
        bool on = was != active.end() ||
                  (s.trigger ? s.distance < 0.0f : (pushed || s.distance <= kContactEnter));
        if (!on) continue;
        if (was != active.end()) {
            now.emplace(s.key, was->second);
        } else {
            now.emplace(s.key, ActivePair{s.a, s.b, s.trigger, false, false});
            entered.push_back(s);
        }
    }
    std::vector<std::pair<Collider*, Collider*>> exits;
    for (auto& [key, p] : active)
        if (!now.count(key)) OwedExits(p, exits);
    active = std::move(now);

    struct Enter {
        uint64_t key;
        bool trigger;
        Ref<Collider> a, b;
        Collision forA, forB;
    };
    std::vector<Enter> enters;
    for (const Seen& s : entered) {
        Enter ev{s.key, s.trigger, s.a->comp, s.b->comp, {}, {}};
        if (!s.trigger) {
            // As the bodies came in, before this step's contact changed their motion.
            auto velocityAt = [&](Entry* e) {
                if (!e->body || !e->body->inWorld) return btVector3(0, 0, 0);
                const Body& b = *e->body;
                return b.preVelocity + b.preAngular.cross(s.point - b.preCenter);
            };
            glm::vec3 va = ToGlm(velocityAt(s.a)), vb = ToGlm(velocityAt(s.b));
            auto fill = [&](Collision& c, Entry* other, glm::vec3 rel, glm::vec3 normal) {
                c.collider = other->comp;
                c.rigidbody = other->body ? other->body->comp : nullptr;
                c.gameObject = other->comp->gameObject();
                c.relativeVelocity = rel;
                c.point = ToGlm(s.point);
                c.normal = normal;
            };
            fill(ev.forA, s.b, va - vb, ToGlm(s.normal));
            fill(ev.forB, s.a, vb - va, -ToGlm(s.normal));
        }
        enters.push_back(std::move(ev));
    }

    for (auto& [self, other] : exits)
        DeliverTrigger(self, other, false);
    for (Enter& ev : enters) {
        // An earlier callback may have ended the overlap (deactivated one side, say), or
        // destroyed one of them.
        auto heard = [&](bool sideA) {
            auto it = active.find(ev.key);
            if (it == active.end()) return false;
            (sideA ? it->second.heardA : it->second.heardB) = true;
            return true;
        };
        if (ev.trigger) {
            if (!ev.a || !ev.b || !heard(true)) continue;
            DeliverTrigger(ev.a.get(), ev.b.get(), true);
            if (!ev.a || !ev.b || !heard(false)) continue;
            DeliverTrigger(ev.b.get(), ev.a.get(), true);
            continue;
        }
        auto deliver = [&](const Ref<Collider>& self, const Collision& info) {
            Collider* me = self.get();
            if (!me) return;
            for (auto& r : Receivers(*me)) {
                Component* comp = r.get();
                if (!comp || !comp->runnable() || !comp->engineState().awoken) continue;
                if (!info.collider) break;
                engine.Guard(comp, "OnCollisionEnter", [&] { comp->OnCollisionEnter(info); });
            }
        };
        if (!active.count(ev.key)) continue;
        deliver(ev.a, ev.forA);
        if (active.count(ev.key)) deliver(ev.b, ev.forB);
    }
}

// ---------------------------------------------------------------- callbacks

std::vector<Ref<Component>> PhysicsWorld::Impl::Receivers(Collider& c) {
    std::vector<Ref<Component>> out;
    SceneObject* own = c.gameObject();
    if (!own) return out;
    for (const auto& comp : own->components())
        if (!comp->engineState().destroyed) out.emplace_back(comp.get());
    // Like the collider's object, the body it belongs to hears about its contacts.
    if (RigidBody* rb = c.attachedRigidbody(); rb && rb->gameObject() != own)
        for (const auto& comp : rb->gameObject()->components())
            if (!comp->engineState().destroyed) out.emplace_back(comp.get());
    return out;
}

void PhysicsWorld::Impl::OwedExits(const ActivePair& p,
                                   std::vector<std::pair<Collider*, Collider*>>& out) {
    if (!p.trigger) return;
    if (p.heardA) out.emplace_back(p.a->comp, p.b->comp);
    if (p.heardB) out.emplace_back(p.b->comp, p.a->comp);
}

void PhysicsWorld::Impl::DeliverTrigger(Collider* self, Collider* other, bool enter) {
    if (!self || !other) return;
    for (auto& r : Receivers(*self)) {
        Component* comp = r.get();
        if (!comp || !comp->runnable() || !comp->engineState().awoken) continue;
        if (enter)
            engine.Guard(comp, "OnTriggerEnter", [&] { comp->OnTriggerEnter(*other); });
        else
            engine.Guard(comp, "OnTriggerExit", [&] { comp->OnTriggerExit(*other); });
    }
}

// ---------------------------------------------------------------- lookups

PhysicsWorld::Impl::Entry* PhysicsWorld::Impl::EntryFor(const btCollisionObject* o,
                                                        int childIndex) const {
    if (!o) return nullptr;
    switch (o->getUserIndex()) {
        case kOwnerCollider:
            return static_cast<Entry*>(o->getUserPointer());
        case kOwnerBody: {
            auto* b = static_cast<Body*>(o->getUserPointer());
            for (Entry* p : b->parts)
                if (p->child == childIndex) return p;
            return nullptr;
        }
        default:
            return nullptr;
    }
}

bool PhysicsWorld::Impl::Accepts(const Entry& e, int layerMask, QueryTriggerInteraction triggers) {
    if (e.role == ColliderRole::None) return false;
    if (triggers == QueryTriggerInteraction::Ignore && e.isTrigger()) return false;
    return e.layer >= 0 && e.layer < 32 && (layerMask & (1 << e.layer)) != 0;
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::Step(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) return;
    Impl& im = *impl_;
    im.lastDt = dt;
    im.Refresh();
    im.Sync();
    im.Refresh();
    im.ApplyBodyInputs();
    im.ApplyVehicles(dt);
    for (auto& b : im.bodies)
        if (b->inWorld) {
            b->preVelocity = b->rb->getLinearVelocity();
            b->preAngular = b->rb->getAngularVelocity();
            b->preCenter = b->rb->getCenterOfMassPosition();
        }
    im.world->stepSimulation(dt, 0, dt);
    im.WriteBack();
    im.ProcessContacts();
}

void PhysicsWorld::SyncTransforms() {
    impl_->Refresh();
    impl_->Sync();
    impl_->Refresh();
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

// ---------------------------------------------------------------- queries

namespace {

// Lets queries skip whole objects whose layers can't match.
bool ObjectMayMatch(const btCollisionObject* o, int layerMask, QueryTriggerInteraction triggers) {
    using Impl = PhysicsWorld::Impl;
    switch (o->getUserIndex()) {
        case kOwnerCollider:
            return Impl::Accepts(*static_cast<const Impl::Entry*>(o->getUserPointer()), layerMask,
                                 triggers);
        case kOwnerBody:
            return (static_cast<const Impl::Body*>(o->getUserPointer())->layerMask & layerMask) !=
                   0;
        default:
            return false;
    }
}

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
        if (cp.getDistance() > kQueryTouch) return 0;
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* o =
            probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        auto* e = impl.EntryFor(o, probeFirst ? i1 : i0);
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
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        auto* e = impl.EntryFor(r.m_collisionObject, child);
        if (!e || !PhysicsWorld::Impl::Accepts(*e, mask, triggers)) return m_closestHitFraction;
        entry = e;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    const PhysicsWorld::Impl& impl;
    int mask;
    QueryTriggerInteraction triggers;
    PhysicsWorld::Impl::Entry* entry = nullptr;
};

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   int layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) return out;
    impl_->Refresh();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(*impl_, &probe, layerMask, triggers);
    impl_->world->contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Impl::Entry* a, const Impl::Entry* b) { return a->id < b->id; });
    for (auto* e : cb.found)
        out.push_back(e->comp);
    return out;
}

bool PhysicsWorld::CheckSphere(const glm::vec3& center, float radius, int layerMask,
                               QueryTriggerInteraction triggers) {
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

bool PhysicsWorld::Raycast(const glm::vec3& from, const glm::vec3& to, RaycastHit* hit,
                           int layerMask, QueryTriggerInteraction triggers) {
    if (!Finite(from) || !Finite(to) || glm::length(to - from) < 1e-6f) return false;
    impl_->Refresh();
    btVector3 a = ToBt(from), b = ToBt(to);
    RayCallback cb(*impl_, a, b, layerMask, triggers);
    impl_->world->rayTest(a, b, cb);
    if (!cb.hasHit() || !cb.entry) return false;
    if (hit) {
        Impl::Entry* e = cb.entry;
        hit->collider = e->comp;
        hit->rigidbody = e->body ? e->body->comp : nullptr;
        hit->point = ToGlm(cb.m_hitPointWorld);
        hit->normal = ToGlm(cb.m_hitNormalWorld.safeNormalize());
        hit->distance = cb.m_closestHitFraction * glm::length(to - from);
    }
    return true;
}

// ---------------------------------------------------------------- characters and wheels

CollisionFlags PhysicsWorld::Move(CharacterController& cc, const glm::vec3& motion) {
    Impl& im = *impl_;
    im.Refresh();
    auto* e = static_cast<Impl::Entry*>(cc.entry_);
    if (!e || e->role != ColliderRole::Character) return CollisionFlags::None;
    // A move from inside a hit callback moves, but reports nothing more, to end the chain.
    if (cc.moveDepth_ > 0) {
        CharacterMover mover(im, cc, *e);
        return mover.Move(motion, nullptr);
    }
    std::vector<CharacterMover::Hit> hits;
    CollisionFlags flags;
    {
        CharacterMover mover(im, cc, *e);
        flags = mover.Move(motion, &hits);
    }
    if (hits.empty()) return flags;
    float length = glm::length(motion);
    glm::vec3 dir = length > 0.0f ? motion / length : glm::vec3(0.0f);
    std::vector<ControllerColliderHit> reports;
    for (auto& h : hits) {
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
    Ref<CharacterController> self = &cc;
    cc.moveDepth_++;
    for (auto& r : reports) {
        if (!self || !r.collider) continue;
        for (auto& rc : Impl::Receivers(cc)) {
            Component* comp = rc.get();
            if (!comp || !comp->runnable() || !comp->engineState().awoken) continue;
            if (!r.collider) break;
            im.engine.Guard(comp, "OnControllerColliderHit",
                            [&] { comp->OnControllerColliderHit(r); });
        }
    }
    if (self) cc.moveDepth_--;
    return flags;
}

void PhysicsWorld::WheelPose(const WheelCollider& w, glm::vec3& position, glm::quat& rotation) {
    impl_->Refresh();
    auto* wheel = static_cast<Impl::Wheel*>(w.entry_);
    if (wheel && wheel->body && wheel->body->vehicle && wheel->index >= 0) {
        btRaycastVehicle& v = *wheel->body->vehicle;
        // Bullet's pose refresh clears the wheel's contact flag until the next step's ray;
        // reading the pose must not make the wheel look airborne.
        auto& contact = v.getWheelInfo(wheel->index).m_raycastInfo.m_isInContact;
        const bool inContact = contact;
        v.updateWheelTransform(wheel->index, false);
        contact = inContact;
        const btTransform& t = v.getWheelTransformWS(wheel->index);
        position = ToGlm(t.getOrigin());
        rotation = glm::normalize(ToGlm(t.getRotation()));
        return;
    }
    // Not on a simulated car: the wheel hangs at full travel below its object.
    WorldPose p = WorldPose::Of(w.transform());
    glm::vec3 top = p.position + p.rotation * (w.center * p.scale);
    position = top - p.rotation * glm::vec3(0, std::max(w.suspensionDistance, 0.0f), 0);
    rotation =
        glm::normalize(p.rotation * glm::angleAxis(glm::radians(w.steerAngle), glm::vec3(0, 1, 0)));
}

bool PhysicsWorld::WheelGrounded(const WheelCollider& w) const {
    auto* wheel = static_cast<Impl::Wheel*>(w.entry_);
    if (!wheel || !wheel->body || !wheel->body->vehicle || wheel->index < 0) return false;
    return wheel->body->vehicle->getWheelInfo(wheel->index).m_raycastInfo.m_isInContact;
}

float PhysicsWorld::WheelRpm(const WheelCollider& w) const {
    auto* wheel = static_cast<Impl::Wheel*>(w.entry_);
    if (!wheel || !wheel->body || !wheel->body->vehicle || wheel->index < 0) return 0.0f;
    const btWheelInfo& info = wheel->body->vehicle->getWheelInfo(wheel->index);
    return info.m_deltaRotation / impl_->lastDt * 60.0f / (2.0f * glm::pi<float>());
}

bool PhysicsWorld::BodySleeping(const RigidBody& b) const {
    auto* body = static_cast<Impl::Body*>(b.entry_);
    if (!body || !body->inWorld) return false;
    return body->rb->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace bw
