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
    // The same slab test of a box given by its corners, as a mesh tree's walk makes it.
    bool Reaches(const btVector3 bounds[2]);
};

// A tolerance on each axis above the rounding of a ray's slab tests, of its quantized box test and of a
// point interpolated along it: that rounding stays within about 28 float epsilons (2^-24 each) of the
// largest coordinate met on the axis (`scale`) and 7 of the ray's length (at most the sum of `span`, the
// extent of a box holding the ray); the tolerance is 67 of each, more than twice that. A segment meets a
// box it comes this far inside of, and misses one it stays this far outside of, whatever the rounding.
inline btVector3 RoundingSlack(const btVector3& scale, const btVector3& span) {
    return (scale + btVector3(1, 1, 1) * (span.x() + span.y() + span.z())) * btScalar(4e-6f);
}

// A box grown (and shrunk) by a slack: a segment whose box stays off `near` fails a slab test of the box,
// and one that has a point strictly inside `inner` passes it.
struct SlackBox {
    btVector3 nearLo, nearHi;
    btVector3 innerLo, innerHi;

    SlackBox() = default;
    SlackBox(const btVector3& lo, const btVector3& hi, const btVector3& slack)
        : nearLo(lo - slack), nearHi(hi + slack), innerLo(lo + slack), innerHi(hi - slack) {}
    // The box [lo, hi] met by rays that stay inside the fan's box [fanLo, fanHi]: the coordinates the
    // tests meet are the two boxes' own.
    static SlackBox Within(const btVector3& lo, const btVector3& hi, const btVector3& fanLo,
                           const btVector3& fanHi) {
        btVector3 scale = lo.absolute();
        scale.setMax(hi.absolute());
        scale.setMax(fanLo.absolute());
        scale.setMax(fanHi.absolute());
        return SlackBox(lo, hi, RoundingSlack(scale, fanHi - fanLo));
    }

    bool ClearlyMissedBy(const btVector3& segmentLo, const btVector3& segmentHi) const {
        return segmentHi.x() < nearLo.x() || segmentLo.x() > nearHi.x() || segmentHi.y() < nearLo.y() ||
               segmentLo.y() > nearHi.y() || segmentHi.z() < nearLo.z() || segmentLo.z() > nearHi.z();
    }
    bool WellInside(const btVector3& p) const {
        return p.x() > innerLo.x() && p.x() < innerHi.x() && p.y() > innerLo.y() && p.y() < innerHi.y() &&
               p.z() > innerLo.z() && p.z() < innerHi.z();
    }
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
