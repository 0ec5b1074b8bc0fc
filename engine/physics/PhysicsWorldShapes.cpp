// Bullet shapes and collision objects of single colliders.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace bw {
using namespace physics_detail;

namespace {

// Zero is for None and BodyPart, which get no object of their own: BuildEntryObject returns before
// asking for their group.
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

// The masks agree from both sides: StaticTrigger and Character name each other, while Static and
// Character both leave the other out. Bullet's usual filter wants both sides to accept, so change
// them in pairs.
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

// Builds from `shapeDesc` and `shapeScale`, which the caller must have set. The old shape is freed
// first, so no collision object in the world and no chunk may still use it. On false the entry is
// left without a shape.
bool PhysicsWorld::Impl::BuildShape(Entry& e) {
    e.shape.reset();
    e.mesh.reset();
    const Collider::Shape& s = e.shapeDesc;
    // Primitive shapes ignore mirroring, so only the size of the scale counts. Meshes below use
    // the signed scale instead.
    glm::vec3 k = glm::abs(e.shapeScale);
    auto bad = [](float v) { return !std::isfinite(v); };
    switch (s.kind) {
        case Collider::Shape::Kind::Box: {
            // Flat boxes keep a little thickness: size (2, 0, 2) at scale 1 gives half extents (1,
            // 0.001, 1). Checking after the multiplication catches bad sizes, bad scales and
            // overflow alike.
            glm::vec3 half = glm::max(s.size * k * 0.5f, glm::vec3(1e-3f));
            if (bad(half.x) || bad(half.y) || bad(half.z)) return false;
            e.shape = std::make_unique<btBoxShape>(ToBt(half));
            break;
        }
        case Collider::Shape::Kind::Sphere: {
            // A sphere can't be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 3)
            // becomes 1.5.
            float r = std::max(s.radius * std::max({k.x, k.y, k.z}), 1e-3f);
            if (bad(r)) return false;
            e.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case Collider::Shape::Kind::Capsule: {
            // The clamp also keeps `k[axis]` in range; a direction of 7 is taken as 2, the z axis.
            int axis = std::clamp(s.direction, 0, 2);
            float across = axis == 0   ? std::max(k.y, k.z)
                           : axis == 1 ? std::max(k.x, k.z)
                                       : std::max(k.x, k.y);
            float r = std::max(s.radius * across, 1e-3f);
            float h = s.height * k[axis];
            if (bad(r) || bad(h)) return false;
            // Bullet's capsule height is the distance between the cap centres, without the caps.
            // Height 2 and radius 0.5 leave a cylinder of 1; height 1 leaves none, and the capsule
            // becomes a sphere.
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
                // A bad mesh is looked at again on every rebuild, so the flag keeps it from
                // filling the log.
                if (!e.meshErrorLogged)
                    Log::Error("MeshCollider on " + e.comp->gameObject()->path() + ": " + why);
                e.meshErrorLogged = true;
                return false;
            }
            auto m = std::make_unique<MeshShape>();
            // The scale is baked into the vertices, sign included, so a new scale needs a new
            // shape.
            glm::vec3 sc = e.shapeScale;
            m->vertices.reserve(s.mesh->vertices.size() * 3);
            for (const auto& v : s.mesh->vertices) {
                glm::vec3 w = v * sc;
                m->vertices.insert(m->vertices.end(), {w.x, w.y, w.z});
            }
            // A copy, because the winding may be flipped next. Scale (-1, 1, 1) has a negative
            // product and turns triangle 0, 1, 2 into 0, 2, 1; two mirrored axes cancel out and
            // change nothing.
            m->indices = s.mesh->indices;
            // A mirrored object turns its triangles inside out.
            if (sc.x * sc.y * sc.z < 0.0f)
                for (size_t i = 0; i + 2 < m->indices.size(); i += 3)
                    std::swap(m->indices[i + 1], m->indices[i + 2]);
            // Bullet keeps these raw pointers and doesn't copy the data, so both vectors must not
            // grow or be reassigned from here on. Moving the owning pointer into the entry leaves
            // their buffers in place.
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(m->indices.size() / 3);
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m->indices.data());
            part.m_triangleIndexStride = 3 * sizeof(int);
            part.m_numVertices = static_cast<int>(s.mesh->vertices.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(m->vertices.data());
            part.m_vertexStride = 3 * sizeof(btScalar);
            part.m_indexType = PHY_INTEGER;
            // Holds only while btScalar is a float, as the vertices are stored as btScalar.
            part.m_vertexType = PHY_FLOAT;
            m->arrays = std::make_unique<btTriangleIndexVertexArray>();
            m->arrays->addIndexedMesh(part, PHY_INTEGER);
            // The constructor builds the tree from the arrays at once, so they must be complete by
            // now.
            m->shape = std::make_unique<btBvhTriangleMeshShape>(m->arrays.get(), true);
            e.mesh = std::move(m);
            break;
        }
    }
    return true;
}

btTransform PhysicsWorld::Impl::EntryTransform(const Entry& e) const {
    // The centre is scaled in local space, then rotated, then moved. With position (10, 0, 0),
    // centre (1, 0, 0), scale 2 and a quarter turn about y, it lands at (10, 0, -2). A character's
    // centre turns with its object too, even though its capsule doesn't tilt.
    glm::vec3 pos = e.pose.position + e.pose.rotation * (e.shapeDesc.center * e.pose.scale);
    // A character capsule always stands upright.
    glm::quat rot = e.character ? glm::quat(1, 0, 0, 0) : e.pose.rotation;
    return btTransform(ToBt(rot), ToBt(pos));
}

namespace {

constexpr float kChunkCell = 32.0f;  // metres, along x and z
constexpr size_t kChunkSize = 32;    // colliders in one chunk at most

}  // namespace

bool PhysicsWorld::Impl::Chunkable(const Entry& e) const {
    // Testing the role first also protects the shape access below: this must be called only after
    // BuildShape succeeded.
    if (e.role != ColliderRole::Static || e.loose || e.mesh) return false;
    // Something as large as a chunk (a floor, a long wall) meets everything anyway: it keeps
    // its own object, which is cheaper to test against than a chunk around it.
    btVector3 lo, hi;
    // The extent is that of the world-aligned box and height doesn't count. A thin wall 40 long is
    // too large along x, but turned by 45 degrees it spans about 28 each way and fits.
    e.bulletShape()->getAabb(EntryTransform(e), lo, hi);
    return hi.x() - lo.x() <= kChunkCell && hi.z() - lo.z() <= kChunkCell;
}

void PhysicsWorld::Impl::AddToChunk(Entry& e) {
    btTransform t = EntryTransform(e);
    // Floor rather than truncation, so that -5 falls in cell -1 and 5 in cell 0. Going through
    // uint32_t keeps a negative z from spreading its sign bits over the x half of the key.
    auto cell = [](float v) {
        return static_cast<uint32_t>(static_cast<int32_t>(std::floor(v / kChunkCell)));
    };
    uint64_t key = (static_cast<uint64_t>(cell(t.getOrigin().x())) << 32) | cell(t.getOrigin().z());
    // A reference into the map: assigning it below replaces the cell's open chunk. The full one
    // stays alive in `chunks`, so the 33rd collider of a cell starts a second chunk.
    Chunk*& open = openChunks[key];
    if (!open || open->children.size() >= kChunkSize) {
        auto c = std::make_unique<Chunk>();
        c->shape = std::make_unique<btCompoundShape>(true, static_cast<int>(kChunkSize));
        c->object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c->object;
        o.setCollisionShape(c->shape.get());
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o.forceActivationState(ISLAND_SLEEPING);
        o.setUserIndex(kOwnerChunk);
        o.setUserPointer(c.get());
        // Zero matches no body's id, as ids start at 1, so wheel rays never take a chunk for part
        // of their own car.
        o.setUserIndex2(0);
        o.setFriction(kDefaultFriction);
        o.setRestitution(0.0f);
        open = c.get();
        chunks.push_back(std::move(c));
    }
    Chunk& c = *open;
    e.chunk = &c;
    // Taken before the push, so it equals the index that addChildShape gives the new child.
    // RemoveFromChunk depends on the two lists staying in step.
    e.child = static_cast<int>(c.children.size());
    c.children.push_back(&e);
    // The child's transform is its world transform, because the chunk's object sits at the
    // identity.
    c.shape->addChildShape(t, e.bulletShape());
    // Bits are only ever added, not cleared when a child leaves. A leftover bit merely costs a
    // query a closer look, since Accepts decides per collider.
    c.layerMask |= 1 << std::clamp(e.layer, 0, 31);
    // The flag keeps a chunk from being queued twice. The chunk's box, and for a new chunk its
    // entry into the world, wait for UpdateChunkBounds.
    if (!c.boundsDirty) changedChunks.push_back(&c);
    c.boundsDirty = true;
}

void PhysicsWorld::Impl::RemoveFromChunk(Entry& e) {
    Chunk& c = *e.chunk;
    const int i = e.child;
    // Bullet moves the last child into the hole; so do we.
    c.shape->removeChildShapeByIndex(i);
    // Removing index 1 from A, B, C, D leaves A, D, C, with D's index now 1. If `e` is itself the
    // last child, it is written back to its own place, which is why its fields are reset only
    // afterwards.
    Entry* last = c.children.back();
    c.children[i] = last;
    last->child = i;
    c.children.pop_back();
    e.chunk = nullptr;
    e.child = -1;
    // An emptied chunk leaves the world but stays allocated. If it is still the cell's open chunk,
    // AddToChunk fills it again and UpdateChunkBounds puts it back.
    if (c.children.empty() && c.inWorld) {
        world->removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
}

void PhysicsWorld::Impl::UpdateChunkBounds() {
    for (Chunk* c : changedChunks) {
        c->boundsDirty = false;
        // It was emptied after being queued, so RemoveFromChunk has already taken it out of the
        // world if it was there.
        if (c->children.empty()) continue;
        c->shape->recalculateLocalAabb();
        if (!c->inWorld) {
            c->object->setWorldTransform(btTransform::getIdentity());
            world->addCollisionObject(c->object.get(), GroupOf(ColliderRole::Static),
                                      MaskOf(ColliderRole::Static));
            c->inWorld = true;
        } else {
            // The object never moves, but its shape has grown, so the broadphase has to be told of
            // the larger box.
            world->updateSingleAabb(c->object.get());
        }
    }
    changedChunks.clear();
}

void PhysicsWorld::Impl::BuildEntryObject(Entry& e) {
    // Cleared before any return, so a collider whose shape fails isn't tried again until something
    // marks it.
    e.needsShape = false;
    if (e.role == ColliderRole::None || e.role == ColliderRole::BodyPart) return;
    // The old object and chunk place must go before BuildShape frees the shape they point to.
    if (e.inWorld && e.object) world->removeCollisionObject(e.object.get());
    if (e.chunk) RemoveFromChunk(e);
    e.inWorld = false;
    // A new object starts where its transform is now.
    e.pose = WorldPose::Of(e.comp->transform(), &e.chain);
    e.shapeDesc = e.comp->shape();
    e.shapeScale = e.pose.scale;
    if (!BuildShape(e)) {
        // Without a role the collider is out of the world and invisible to queries.
        e.role = ColliderRole::None;
        return;
    }
    if (Chunkable(e)) {
        AddToChunk(e);
        // Set even though a new chunk joins the world only in UpdateChunkBounds.
        e.inWorld = true;
        WakePartners(e);
        return;
    }
    if (!e.object) e.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.bulletShape());
    // Triggers get the no-response flag: their overlaps are still found, but they push nothing.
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
    // The object may be reused from an earlier role, and plain setActivationState can't leave
    // DISABLE_DEACTIVATION, so the state is forced.
    o.forceActivationState(still ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    o.setUserIndex(kOwnerCollider);
    o.setUserPointer(&e);
    o.setUserIndex2(static_cast<int>(e.rootKey));
    o.setFriction(kDefaultFriction);
    o.setRestitution(0.0f);
    btTransform t = EntryTransform(e);
    o.setWorldTransform(t);
    o.setInterpolationWorldTransform(t);
    // Shape, flags and transform must be set by now, because adding computes the broadphase box
    // from them.
    world->addCollisionObject(&o, GroupOf(e.role), MaskOf(e.role));
    e.inWorld = true;
    WakePartners(e);
    if (e.wakeAround) WakeAround(o);
    e.wakeAround = false;
}

}  // namespace bw
