#pragma once
// Engine-internal: the Bullet side of the physics world. Only sources in engine/physics include
// this header; nothing above the engine sees Bullet.
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace bw {

inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

// Small helpers the world's sources share.
namespace physics_detail {

constexpr float kDefaultFriction = 0.6f;

inline float DampingPerSecond(float drag) {
    if (!std::isfinite(drag) || drag <= 0.0f) return 0.0f;
    return std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f);
}

inline bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace physics_detail

// Position, rotation and scale of an object in the world, computed from the local values of the
// object and its ancestors.
struct WorldPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    bool operator==(const WorldPose&) const = default;

    // `chain` gets a fingerprint of the object's ancestry, to notice a new parent.
    static WorldPose Of(const Transform& t, size_t* chain = nullptr);
};

// What a collider is to the simulation.
enum class ColliderRole : uint8_t {
    None,           // not simulated (no usable shape)
    Static,         // solid, no body above it
    StaticTrigger,  // trigger, nothing moving above it
    MobileTrigger,  // trigger on or under a body or a character
    BodyPart,       // solid, part of a rigid body's compound shape
    Attached,       // solid under a character capsule: follows its object
    Character,      // a character controller's capsule
};

// Broadphase groups. Pairs that can never matter (static against static, kinematic against
// kinematic, a capsule against static geometry it sweeps itself) are never formed.
enum : int {
    kGroupStatic = 1,
    kGroupStaticTrigger = 2,
    kGroupDynamic = 4,
    kGroupKinematic = 8,
    kGroupCharacter = 16,
    kGroupMobileTrigger = 32,
    kGroupAttached = 64,
    kGroupAll = 127,
};

// User index of Bullet objects: what the user pointer points at.
enum : int { kOwnerNone = 0, kOwnerCollider = 1, kOwnerBody = 2, kOwnerChunk = 3 };

struct PhysicsWorld::Impl {
    struct Body;
    struct Entry;

    // Still solid colliders that have never moved, gathered by place into one Bullet object
    // each: a town of them then costs the step a few objects instead of thousands.
    struct Chunk {
        std::unique_ptr<btCompoundShape> shape;
        std::unique_ptr<btCollisionObject> object;
        std::vector<Entry*> children;  // as the compound's children
        int layerMask = 0;
        bool inWorld = false;
        bool boundsDirty = false;
    };

    // What the world keeps on one watched transform: the colliders and the body on its object.
    // Told of every move of the transform or of one above it.
    struct Watch final : TransformWatcher {
        Impl* impl = nullptr;
        Transform* transform = nullptr;
        std::vector<Entry*> entries;
        Body* body = nullptr;
        void TransformChanged(Transform&) override;
    };

    // Bullet's triangle-mesh shape and the arrays it reads from (which must outlive it).
    struct MeshShape {
        std::vector<btScalar> vertices;
        std::vector<int> indices;
        std::unique_ptr<btTriangleIndexVertexArray> arrays;
        std::unique_ptr<btBvhTriangleMeshShape> shape;
    };

    struct Entry {
        uint32_t id = 0;
        Collider* comp = nullptr;
        bool character = false;
        ColliderRole role = ColliderRole::None;
        Body* body = nullptr;  // the body it is part of, or that a trigger rides on
        uint32_t rootKey = 0;  // colliders sharing a non-zero key never meet
        int child = -1;        // index in the body's compound shape
        int layer = 0;
        bool trigger = false;
        bool dirty = true;       // classify again
        bool needsShape = true;  // build the shape (and object) again
        Collider::Shape shapeDesc;
        glm::vec3 shapeScale{1.0f};
        std::unique_ptr<MeshShape> mesh;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // own object (not for body parts)
        bool inWorld = false;
        WorldPose pose;
        size_t chain = 0;
        btTransform partLocal = btTransform::getIdentity();
        bool meshErrorLogged = false;
        size_t slot = 0;          // index in `entries`
        bool moved = false;       // in `movedEntries`: its transform changed since the last sync
        bool pending = false;     // in `pending`: to classify or build again
        bool removed = false;     // unregistered; freed once no list holds it
        Chunk* chunk = nullptr;   // the chunk it is part of (`child` is its index there)
        bool loose = false;       // moved by game code once: has its own object from then on
        bool wakeAround = false;  // wake what sleeps around it once it is in the world again

        bool isTrigger() const {
            return role == ColliderRole::StaticTrigger || role == ColliderRole::MobileTrigger;
        }
        btCollisionShape* bulletShape() const {
            return mesh ? static_cast<btCollisionShape*>(mesh->shape.get()) : shape.get();
        }
    };

    struct Wheel {
        uint32_t id = 0;
        WheelCollider* comp = nullptr;
        Body* body = nullptr;
        int index = -1;
    };

    struct VehicleRaycaster;

    struct Body {
        uint32_t id = 0;
        RigidBody* comp = nullptr;
        std::unique_ptr<btRigidBody> rb;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btCollisionShape> empty;
        std::vector<Entry*> parts;   // in id order, as the compound's children
        std::vector<Wheel*> wheels;  // in id order, as the vehicle's wheels
        std::vector<Entry*> riders;  // triggers that ride on it
        size_t slot = 0;             // index in `bodies`
        bool moved = true;           // its transform changed since the last sync
        bool partsMoved = true;      // one of its parts' transforms did
        bool inWorld = false;
        bool dirty = true;
        bool vehicleDirty = true;
        bool kinematic = false;
        int layerMask = 0;  // layers of its parts
        // What the body was last given, to notice game-code changes.
        float mass = 0.0f, drag = 0.0f, angularDrag = 0.0f;
        bool useGravity = true;
        glm::vec3 com{0.0f};
        glm::vec3 velocity{0.0f}, angularVelocity{0.0f};
        WorldPose pose;
        btTransform frame = btTransform::getIdentity();  // BodyFrame of `pose`
        // Velocities before the current step: what a new contact reports.
        btVector3 preVelocity{0, 0, 0}, preAngular{0, 0, 0}, preCenter{0, 0, 0};
        std::unique_ptr<VehicleRaycaster> raycaster;
        std::unique_ptr<btRaycastVehicle> vehicle;
    };

    struct ActivePair {
        Entry* a = nullptr;  // lower id
        Entry* b = nullptr;
        bool trigger = false;
        // Which sides have been told of the enter (and so are owed the exit).
        bool heardA = false, heardB = false;
    };

    explicit Impl(Engine& e);
    ~Impl();

    // ---- structure ----
    void Refresh();
    // Queues a collider to be classified again at the next refresh; `rebuild` builds it anew
    // even if it is still the same to the simulation.
    void MarkEntry(Entry& e, bool rebuild = true);
    // Every collider at or below `o` is classified again (a body or a character came or went).
    void MarkSubtree(SceneObject* o);
    void MarkAll();
    void WatchEntry(Entry& e);
    void UnwatchEntry(Entry& e);
    void WatchBody(Body& b);
    void UnwatchBody(Body& b);
    Watch& WatchOf(Transform& t);
    void DropWatchIfUnused(Transform& t);
    void EntryMoved(Entry& e);
    // Frees removed records that no list holds any more; compacts the id-ordered lists.
    void Collect();
    void Classify(Entry& e, ColliderRole& role, Body*& body, uint32_t& rootKey);
    void DetachEntry(Entry& e);
    bool BuildShape(Entry& e);
    void BuildEntryObject(Entry& e);
    void RebuildBody(Body& b);
    void TakeBodyOutOfWorld(Body& b);
    void RebuildVehicle(Body& b);
    void RemovePairsOf(Entry& e, std::vector<ActivePair>& exits);
    bool Chunkable(const Entry& e) const;
    void AddToChunk(Entry& e);
    void RemoveFromChunk(Entry& e);
    void UpdateChunkBounds();

    // ---- per step ----
    void Sync();
    void SyncEntry(Entry& e);
    // Checks the settings game code may change without moving anything (shape, trigger flag,
    // layer) on a bounded number of colliders a step, in turn.
    void CheckSettings();
    bool SettingsChanged(Entry& e);
    void ApplyBodyInputs();
    void ApplyVehicles(float dt);
    void WriteBack();
    void ProcessContacts();

    // ---- helpers ----
    btTransform EntryTransform(const Entry& e) const;
    btTransform BodyFrame(const Body& b, const WorldPose& pose) const;
    // A part's place in its body's frame, from local transforms only (so it stays exact while
    // the body moves).
    btTransform PartLocal(const Body& b, const Entry& part, const glm::vec3& bodyScale) const;
    // Wakes the sleeping bodies that `e` overlaps, so that they notice it changed.
    void WakePartners(const Entry& e);
    // Wakes the sleeping bodies near `o` (a static object game code just moved).
    void WakeAround(const btCollisionObject& o);
    btVector3 WheelConnection(const Body& b, const Wheel& w) const;
    Entry* EntryFor(const btCollisionObject* o, int childIndex) const;
    // Bullet's closest-hit ray test over the world, with boxes and spheres in closed form.
    void RayTest(const btVector3& from, const btVector3& to,
                 btCollisionWorld::RayResultCallback& cb) const;
    // Whether a query with this mask and trigger rule may see the collider.
    static bool Accepts(const Entry& e, int layerMask, QueryTriggerInteraction triggers);
    // Tells the components of `self` (and of its body's object) that `other` entered or left.
    // Both colliders must still be in memory; a destroyed one is fine.
    void DeliverTrigger(Collider* self, Collider* other, bool enter);
    // The exits a pair owes, as (listener, other) pairs.
    static void OwedExits(const ActivePair& p, std::vector<std::pair<Collider*, Collider*>>& out);
    static std::vector<Ref<Component>> Receivers(Collider& c);

    Engine& engine;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    // In id order; removed records leave a hole until the next compaction.
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<Wheel>> wheels;  // in id order
    size_t entryCount = 0, entryHoles = 0;
    size_t bodyCount = 0, bodyHoles = 0;
    std::vector<std::unique_ptr<Entry>> removedEntries;
    std::vector<std::unique_ptr<Chunk>> chunks;
    std::unordered_map<uint64_t, Chunk*> openChunks;  // by cell: the chunk taking new colliders
    std::vector<Chunk*> changedChunks;
    std::vector<Entry*> pending;       // to classify or build again
    std::vector<Entry*> movedEntries;  // transform changed since the last sync
    std::unordered_map<const Transform*, std::unique_ptr<Watch>> watches;
    Body* writingBack = nullptr;  // the body whose new place is being written to its transform
    size_t settingsCursor = 0;
    int synced = 0;  // places looked at by the last sync
    uint32_t nextId = 1;
    bool structureDirty = false;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float lastDt = 0.02f;
    std::map<uint64_t, ActivePair> active;  // reported overlaps and contacts, by pair key
};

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

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

}  // namespace bw
