#pragma once
#include <btBulletCollisionCommon.h>

namespace bw {

// Bullet's ray test over a broadphase, reporting to `cb` exactly as
// btCollisionWorld::rayTest does, but with boxes, spheres and compounds of them hit in closed
// form instead of by Bullet's general convex cast (most of a frame's ray cost in a world of
// boxes). Other shapes go through Bullet's own test.
void ClosestRayTest(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& cb);

}  // namespace bw
