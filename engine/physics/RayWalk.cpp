/*
 * Casts a ray through a Bullet broadphase and works out hits on boxes, spheres and capsules by
 * formula. ClosestRayTest starts the walk; the broadphase hands the objects it finds along the ray
 * to RayWalk::process, which filters them and picks either Bullet's own test or RayPart. RayPart
 * carries the ray into the part's space, solves it there and reports a hit only when it is nearer
 * than the callback's closest fraction. That callback is the state shared between objects: as it
 * lowers its fraction, farther hits are dropped.
 */
#include "engine/physics/RayWalk.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bw {
namespace {

// Starting inside a shape is not a hit, as with Bullet's cast. Fractions run 0..1 from
// `from` to `to`, in the shape's space.
bool RayBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction,
            btVector3& normal) {
    const btVector3 d = to - from;
    // These bound the stretch of the ray inside the slabs handled so far; starting at 0 and 1
    // rules out boxes behind the start or past the end. From x = -3 to 1 with half 1, the x slab
    // spans 0.5 to 1: a hit at 0.5 with normal -X.
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the ray either stays between
        // them or misses.
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - from[i]) / d[i], t1 = (half[i] - from[i]) / d[i];
        btScalar s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // Strictly greater, so a ray that starts on the box's surface and heads in sets no axis
        // and counts as begun inside.
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // began inside
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[axis] = sign;
    return true;
}

bool RaySphere(const btVector3& from, const btVector3& to, btScalar radius, btScalar& fraction,
               btVector3& normal) {
    const btVector3 d = to - from;
    const btScalar a = d.length2(), b = from.dot(d), c = from.length2() - radius * radius;
    if (c <= 0 || a <= 0) return false;  // began inside
    // The quadratic with b halved. The smaller root is the entry, since the start is outside. From
    // (-3,0,0) to (1,0,0) with radius 1: a 16, b -12, c 8, disc 16, t 0.5.
    const btScalar disc = b * b - a * c;
    if (disc < 0) return false;
    const btScalar t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    fraction = t;
    normal = (from + d * t).normalized();
    return true;
}

// A capsule along its local axis `up` (Bullet's capsules stand on Y unless made otherwise).
bool RayCapsule(const btVector3& from, const btVector3& to, int up, btScalar radius, btScalar half,
                btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from;
    // Distance from a point to the core segment, to tell whether the ray began inside.
    auto core = [&](const btVector3& p) {
        btVector3 c(0, 0, 0);
        c[up] = std::clamp(p[up], -half, half);
        return c;
    };
    if ((from - core(from)).length2() <= radius * radius) return false;
    btScalar best = 2;
    btVector3 bestNormal;
    // The side: the infinite cylinder round the axis, where the hit lies within the core.
    btVector3 dp = d, fp = from;
    dp[up] = 0;
    fp[up] = 0;
    const btScalar a = dp.length2();
    // A ray running along the axis cannot cross the side, so it is left to the round ends.
    if (a > btScalar(1e-12)) {
        const btScalar b = fp.dot(dp), c = fp.length2() - radius * radius;
        const btScalar disc = b * b - a * c;
        if (disc >= 0) {
            const btScalar t = (-b - std::sqrt(disc)) / a;
            const btScalar along = from[up] + d[up] * t;
            if (t >= 0 && t <= 1 && along >= -half && along <= half) {
                best = t;
                bestNormal = (fp + dp * t).normalized();
            }
        }
    }
    // The two round ends.
    for (btScalar end : {-half, half}) {
        btVector3 centre(0, 0, 0);
        centre[up] = end;
        btScalar t;
        btVector3 n;
        if (RaySphere(from - centre, to - centre, radius, t, n) && t < best) {
            best = t;
            bestNormal = n;
        }
    }
    if (best > 1) return false;
    fraction = best;
    normal = bestNormal;
    return true;
}

// Whether a shape takes the closed form (a compound only when all its parts do).
bool ClosedForm(const btCollisionShape* shape) {
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
        case SPHERE_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE:
            return true;
        case COMPOUND_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < c->getNumChildShapes(); ++i) {
                int t = c->getChildShape(i)->getShapeType();
                // A compound inside a compound answers false too, because RayPart treats whatever
                // is neither box nor sphere as a capsule.
                if (t != BOX_SHAPE_PROXYTYPE && t != SPHERE_SHAPE_PROXYTYPE &&
                    t != CAPSULE_SHAPE_PROXYTYPE)
                    return false;
            }
            return true;
        }
        default:
            return false;
    }
}

// One convex part at `where`; reports to the callback like Bullet's own ray test does.
void RayPart(const btCollisionObject* object, const btCollisionShape* shape,
             const btTransform& where, int child, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& cb) {
    // The transform only turns and shifts, so a fraction found in the part's space holds along the
    // world ray as well.
    const btTransform inv = where.inverse();
    const btVector3 a = inv * from, b = inv * to;
    btScalar fraction = 1;
    btVector3 normal;
    bool hit = false;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
        hit = RayBox(a, b, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(),
                     fraction, normal);
    else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        hit = RaySphere(a, b, static_cast<const btSphereShape*>(shape)->getRadius(), fraction,
                        normal);
    else {
        auto* c = static_cast<const btCapsuleShape*>(shape);
        hit =
            RayCapsule(a, b, c->getUpAxis(), c->getRadius(), c->getHalfHeight(), fraction, normal);
    }
    if (!hit || fraction >= cb.m_closestHitFraction) return;
    btCollisionWorld::LocalShapeInfo info;
    // The part number goes out in m_triangleIndex, so a callback can tell which child of a
    // compound was hit; a plain shape passes null instead.
    info.m_shapePart = -1;
    info.m_triangleIndex = child;
    btCollisionWorld::LocalRayResult r(object, child >= 0 ? &info : nullptr,
                                       where.getBasis() * normal, fraction);
    cb.addSingleResult(r, true);
}

// The broadphase walk of Bullet's ray test, with the closed forms where they apply.
struct RayWalk : btBroadphaseRayCallback {
    RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb)
        : from(from), to(to), cb(cb) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // The broadphase reads these fields for its box tests. A zero component gets a huge
            // inverse in place of a division by zero; from and to have to differ, or there is no
            // direction to normalise.
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than fraction 0, so the objects that follow are not tested.
        if (cb.m_closestHitFraction == btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& where = object->getWorldTransform();
        if (!ClosedForm(shape)) {
            btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                            btTransform(btMatrix3x3::getIdentity(), to), object,
                                            shape, where, cb);
        } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* c = static_cast<const btCompoundShape*>(shape);
            auto part = [&](int i) {
                RayPart(object, c->getChildShape(i), where * c->getChildTransform(i), i, from, to,
                        cb);
            };
            // The parts the ray's line passes through the boxes of, as Bullet's own test finds.
            if (const btDbvt* tree = c->getDynamicAabbTree(); tree && tree->m_root) {
                struct Parts : btDbvt::ICollide {
                    decltype(part)& visit;
                    explicit Parts(decltype(part)& v) : visit(v) {}
                    // Bullet keeps the child's index in each leaf of a compound's tree.
                    void Process(const btDbvtNode* leaf) override { visit(leaf->dataAsInt); }
                } parts(part);
                btDbvt::rayTest(tree->m_root, where.invXform(from), where.invXform(to), parts);
            } else {
                for (int i = 0; i < c->getNumChildShapes(); ++i)
                    part(i);
            }
        } else {
            RayPart(object, shape, where, -1, from, to, cb);
        }
        return true;
    }
    btVector3 from, to;
    btCollisionWorld::RayResultCallback& cb;
};

}  // namespace

void ClosestRayTest(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& cb) {
    // The walk lasts for one call and results leave only through cb, so the closest fraction cb
    // comes in with already limits which hits count.
    RayWalk walk(from, to, cb);
    broadphase.rayTest(from, to, walk);
}

}  // namespace bw
