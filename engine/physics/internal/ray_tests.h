#pragma once

// Ray tests object by object, in the same float operations as Bullet's world ray test, so that a query
// that picks its own candidates (a fan of rays sharing one broadphase search) finds exactly the hit the
// world ray test finds. Only engine/physics sources include this.

#include <btBulletCollisionCommon.h>

namespace engine {

// One ray as btCollisionWorld::rayTest sets it up for its broadphase walk.
struct RaySetup {
    btVector3 from;
    btVector3 to;
    // For the slab tests of the walk, made by PrepareWalk.
    bool walkReady = false;
    btVector3 inverseDirection;  // of the unit direction; BT_LARGE_FLOAT where a component is 0
    unsigned int signs[3] = {0, 0, 0};
    btScalar lambdaMax = 0;  // the ray's length along its unit direction

    RaySetup() = default;
    RaySetup(const btVector3& from, const btVector3& to) { Set(from, to); }
    void Set(const btVector3& rayFrom, const btVector3& rayTo) {
        from = rayFrom;
        to = rayTo;
        walkReady = false;
    }
    void PrepareWalk();

    // Whether the broadphase walk reaches a tree node of this volume (its slab test, no margin).
    bool Reaches(const btDbvtVolume& volume);
};

// Tests one collision object and reports a hit to the callback as the world ray test would, except for
// boxes: Bullet's convex cast stops short of a long box's face (by 5 cm on a 300 m box, more beyond), so
// boxes get an exact slab test. A ray that starts inside a box does not hit it.
void RayTestObject(const RaySetup& ray, const btCollisionObject* object,
                   btCollisionWorld::RayResultCallback& callback);

// btCollisionWorld::rayTest on the broadphase, each object it reaches tested by RayTestObject.
void WorldRayTest(btBroadphaseInterface& broadphase, RaySetup& ray,
                  btCollisionWorld::RayResultCallback& callback);

}  // namespace engine
