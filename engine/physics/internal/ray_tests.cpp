/*
 * Tests a ray segment against bounding boxes, single collision objects and the whole broadphase.
 * WorldRayTest readies the ray's cached slab values and walks the broadphase with a tester, which
 * passes each object the callback accepts to RayTestObject. Boxes are intersected here by
 * SlabTest, while other shapes go through Bullet's own single-object test. Hits are fractions of
 * the segment, and the callback's closest fraction, shared by the whole walk, rejects farther box
 * hits.
 */
#include "engine/physics/internal/ray_tests.h"

#include <LinearMath/btAabbUtil2.h>

#include <limits>
#include <utility>

namespace engine {

// The two ends must differ, because their difference is normalised.
void RaySetup::PrepareWalk() {
    walkReady = true;
    btVector3 direction = to - from;
    direction.normalize();
    for (int i = 0; i < 3; ++i) {
        inverseDirection[i] =
            direction[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[i];
        // Picks the corner whose plane is met first on this axis: 0 for the minimum, 1 for the
        // maximum.
        signs[i] = inverseDirection[i] < 0.0;
    }
    // The segment's length, since direction is unit: from the origin to (3, 4, 0) it is 1.8 + 3.2
    // = 5.
    lambdaMax = direction.dot(to - from);
}

bool RaySetup::Reaches(const btDbvtVolume& volume) {
    const btVector3 bounds[2] = {volume.Mins(), volume.Maxs()};
    return Reaches(bounds);
}

bool RaySetup::Reaches(const btVector3 bounds[2]) {
    if (!walkReady) PrepareWalk();
    btScalar tmin = 1.0f;
    return btRayAabb2(from, inverseDirection, signs, bounds, tmin, 0.0f, lambdaMax);
}

namespace {

// Entry fraction and face normal of the segment into the box, in the box's frame; false when it misses
// or starts inside.
bool SlabTest(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction,
              btVector3& normal) {
    const btVector3 d = to - from;
    btScalar enter = -std::numeric_limits<btScalar>::infinity();
    btScalar leave = std::numeric_limits<btScalar>::infinity();
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        // A parallel ray never crosses this pair of faces, so it either misses outright or the
        // axis sets no limit.
        if (d[i] == 0) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        const btScalar inverse = btScalar(1.0) / d[i];
        btScalar near = (-half[i] - from[i]) * inverse;
        btScalar far = (half[i] - from[i]) * inverse;
        btScalar face = -1;  // moving toward +i enters through the -i face
        if (near > far) {
            std::swap(near, far);
            face = 1;
        }
        // With half extents of 1, a ray from x = -3 to x = 1 along the axis enters at 2/4 = 0.5
        // with normal -x. On a tie the lower axis keeps the face.
        if (near > enter) {
            enter = near;
            axis = i;
            side = face;
        }
        if (far < leave) leave = far;
    }
    // No axis is set when the segment has no length; a negative entry means a start inside or past
    // the box.
    if (axis < 0 || enter < 0 || enter > leave || enter > 1) return false;
    fraction = enter;
    normal.setZero();
    normal[axis] = side;
    return true;
}

}  // namespace

void RayTestObject(const RaySetup& ray, const btCollisionObject* object,
                   btCollisionWorld::RayResultCallback& callback) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
        // The world ray test's own transforms of the ray's ends.
        btTransform fromTransform;
        fromTransform.setIdentity();
        fromTransform.setOrigin(ray.from);
        btTransform toTransform;
        toTransform.setIdentity();
        toTransform.setOrigin(ray.to);
        btCollisionWorld::rayTestSingle(fromTransform, toTransform, const_cast<btCollisionObject*>(object),
                                        shape, object->getWorldTransform(), callback);
        return;
    }
    const auto* box = static_cast<const btBoxShape*>(shape);
    const btTransform& t = object->getWorldTransform();
    btScalar fraction = 0;
    btVector3 normal;
    // A rigid transform keeps fractions along the segment, so the result needs no conversion back.
    if (!SlabTest(t.invXform(ray.from), t.invXform(ray.to), box->getHalfExtentsWithMargin(), fraction,
                  normal))
        return;
    if (!(fraction < callback.m_closestHitFraction)) return;
    btCollisionWorld::LocalRayResult result(object, nullptr, t.getBasis() * normal, fraction);
    callback.addSingleResult(result, true);
}

namespace {

class BroadphaseRayTester : public btBroadphaseRayCallback {
public:
    BroadphaseRayTester(const RaySetup& ray, btCollisionWorld::RayResultCallback& callback)
        : ray_(ray), callback_(callback) {
        // The broadphase reads these inherited fields during its walk, so they are filled before
        // rayTest.
        m_rayDirectionInverse = ray.inverseDirection;
        for (int i = 0; i < 3; ++i)
            m_signs[i] = ray.signs[i];
        m_lambda_max = ray.lambdaMax;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can come closer than a hit at the start.
        if (callback_.m_closestHitFraction == btScalar(0.f)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (callback_.needsCollision(const_cast<btCollisionObject*>(object)->getBroadphaseHandle()))
            RayTestObject(ray_, object, callback_);
        return true;
    }

private:
    const RaySetup& ray_;
    btCollisionWorld::RayResultCallback& callback_;
};

}  // namespace

void WorldRayTest(btBroadphaseInterface& broadphase, RaySetup& ray,
                  btCollisionWorld::RayResultCallback& callback) {
    // Must come before the tester, whose constructor copies these values.
    if (!ray.walkReady) ray.PrepareWalk();
    BroadphaseRayTester tester(ray, callback);
    broadphase.rayTest(ray.from, ray.to, tester);
}

}  // namespace engine
