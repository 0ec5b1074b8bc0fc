// The closed-form ray test against Bullet's own, on the same world: same object, same part,
// same place and facing, for rays in every direction, from outside and from inside shapes.
#include "engine/physics/RayWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    btCollisionShape* Keep(btCollisionShape* s) {
        shapes.emplace_back(s);
        return s;
    }
    void Add(btCollisionShape* shape, const btTransform& where) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(where);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
};

struct Hit {
    bool hit = false;
    const btCollisionObject* object = nullptr;
    int part = -1;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
};

struct Closest : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int part = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, inWorld);
    }
    Hit result() const {
        return {hasHit(), m_collisionObject, part, m_closestHitFraction,
                m_hitNormalWorld.normalized()};
    }
};

// The hit part's shape and place in the world.
const btCollisionShape* PartOf(const Hit& h, btTransform& where) {
    const btCollisionShape* shape = h.object->getCollisionShape();
    where = h.object->getWorldTransform();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE && h.part >= 0) {
        auto* c = static_cast<const btCompoundShape*>(shape);
        where = where * c->getChildTransform(h.part);
        return c->getChildShape(h.part);
    }
    return shape;
}

bool Closed(const Hit& h) {
    btTransform where;
    int t = PartOf(h, where)->getShapeType();
    return t == BOX_SHAPE_PROXYTYPE || t == SPHERE_SHAPE_PROXYTYPE || t == CAPSULE_SHAPE_PROXYTYPE;
}

// How far a point is from the surface of the hit part, negative inside (-1 for other shapes).
float SurfaceDistance(const Hit& h, const btVector3& point) {
    btTransform where;
    const btCollisionShape* shape = PartOf(h, where);
    btVector3 p = where.inverse() * point;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btVector3 q =
            p.absolute() - static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        return std::max(q.x(), std::max(q.y(), q.z()));
    }
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        return p.length() - static_cast<const btSphereShape*>(shape)->getRadius();
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        auto* c = static_cast<const btCapsuleShape*>(shape);
        btVector3 core(0, 0, 0);
        core[c->getUpAxis()] =
            std::clamp(p[c->getUpAxis()], -c->getHalfHeight(), c->getHalfHeight());
        return (p - core).length() - c->getRadius();
    }
    return -1;
}

btTransform Random(std::mt19937& rng, float spread) {
    std::uniform_real_distribution<float> u(-1, 1);
    btQuaternion q(u(rng), u(rng), u(rng), u(rng) + 1.5f);
    q.normalize();
    return btTransform(q, btVector3(u(rng), u(rng) * 0.3f, u(rng)) * spread);
}

}  // namespace

TEST(RayWalkTest, AgreesWithBulletsOwnRayTest) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> size(0.2f, 2.0f), u(-1, 1);
    World w;
    for (int i = 0; i < 40; ++i)
        w.Add(w.Keep(new btBoxShape(btVector3(size(rng), size(rng), size(rng)))), Random(rng, 15));
    for (int i = 0; i < 15; ++i)
        w.Add(w.Keep(new btSphereShape(size(rng))), Random(rng, 15));
    for (int i = 0; i < 10; ++i) {  // compounds, as the physics groups still solids
        auto* c = static_cast<btCompoundShape*>(w.Keep(new btCompoundShape()));
        for (int k = 0; k < 4; ++k)
            c->addChildShape(
                Random(rng, 2),
                k % 2 ? w.Keep(new btSphereShape(size(rng)))
                      : w.Keep(new btBoxShape(btVector3(size(rng), size(rng), size(rng)))));
        w.Add(c, Random(rng, 15));
    }
    for (int i = 0; i < 10; ++i)
        w.Add(w.Keep(new btCapsuleShape(size(rng) * 0.5f, size(rng))), Random(rng, 15));
    w.Add(w.Keep(new btCapsuleShapeX(0.5f, 1.5f)), Random(rng, 10));
    // A shape left to Bullet's own test, alone and inside a compound.
    w.Add(w.Keep(new btCylinderShape(btVector3(0.5f, 1.0f, 0.5f))), Random(rng, 10));
    auto* mixed = static_cast<btCompoundShape*>(w.Keep(new btCompoundShape()));
    mixed->addChildShape(Random(rng, 1), w.Keep(new btCylinderShape(btVector3(0.4f, 1, 0.4f))));
    mixed->addChildShape(Random(rng, 1), w.Keep(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f))));
    w.Add(mixed, Random(rng, 10));
    w.world.updateAabbs();

    // Bullet's cast stops within about a centimetre of a surface and now and then reports a
    // hit well off any; the closed form is exact. So: every hit reported lies on the surface of
    // the part it names, and wherever Bullet's hit is a real one, the same part (or a nearer
    // one) is hit at the same place.
    int hits = 0, agreed = 0;
    for (int i = 0; i < 3000; ++i) {
        btVector3 from = btVector3(u(rng), u(rng) * 0.3f, u(rng)) * 18;
        btVector3 to = i % 3 == 0 ? btVector3(u(rng), u(rng), u(rng)) * 18
                                  : from + btVector3(u(rng), u(rng), u(rng)) * 6;
        const btScalar length = (to - from).length();
        Closest bullet(from, to), ours(from, to);
        w.world.rayTest(from, to, bullet);
        bw::ClosestRayTest(w.broadphase, from, to, ours);
        Hit a = bullet.result(), b = ours.result();
        if (b.hit) {
            ++hits;
            if (Closed(b)) {
                EXPECT_LT(std::fabs(SurfaceDistance(b, from.lerp(to, b.fraction))), 5e-3f)
                    << "ray " << i;
            }
        }
        // Rays that only graze a part or pass by its corner are where the centimetre matters;
        // they are left out: a real hit goes into the part a few centimetres further on.
        const btVector3 dir = (to - from) / length;
        if (!a.hit || SurfaceDistance(a, from.lerp(to, a.fraction)) > 0.01f ||
            SurfaceDistance(a, from + dir * (a.fraction * length + 0.03f)) >= 0 ||
            std::fabs(dir.dot(a.normal)) < 0.3f)
            continue;
        ASSERT_TRUE(b.hit) << "ray " << i;
        if (b.object == a.object && b.part == a.part) {
            ++agreed;
            EXPECT_NEAR(a.fraction * length, b.fraction * length, 0.05f) << "ray " << i;
            // Bullet's own test (the cylinders) gives its own answer back unchanged.
            if (!Closed(a)) {
                EXPECT_EQ(a.fraction, b.fraction) << "ray " << i;
            }
        } else {
            EXPECT_LT(b.fraction, a.fraction) << "ray " << i << ": another part, but not nearer";
        }
    }
    EXPECT_GT(agreed, 500) << "the rays should mostly meet something";
}
