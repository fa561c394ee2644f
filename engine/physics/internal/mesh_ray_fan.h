#pragma once

// Rays of one fan against one triangle mesh: the mesh's tree is searched once for the triangles near the
// whole fan, then each ray tests only those, with the culling and per-triangle test of Bullet's own
// mesh ray query, so that every ray finds exactly the triangle that query would report. The triangle test
// is Bullet's, in the same float operations, with what does not depend on the ray (the plane, and the
// start's side of it) worked out once per fan. The culling is a yes or no per ray and triangle, so it is
// made only for a triangle the ray hits, and skipped where the hit lies well inside the triangle's box.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "engine/physics/internal/ray_tests.h"

namespace engine {

class MeshRayFan {
public:
    // A mesh object and a world-space box holding every ray of the fan. A fan object is reused from
    // query to query, keeping its buffers.
    void Reset(const btCollisionObject* object, const btVector3& lo, const btVector3& hi);

    // One ray of the fan against the gathered triangles; hits go to the callback as the world ray test's
    // would.
    void Test(const RaySetup& ray, btCollisionWorld::RayResultCallback& callback);

private:
    struct Leaf {
        unsigned short quantizedMin[3];
        unsigned short quantizedMax[3];
        btVector3 bounds[2];
        SlackBox box;  // the bounds with the rounding slack of the walk's tests
        int part;
        int triangleIndex;
        bool fetched;
        // Read on first use: the corners, the unnormalised normal and the plane's offset along it, the
        // edge tolerance, and the hit normal in world space as seen from the front and from behind.
        btVector3 triangle[3];
        btVector3 normal;
        btScalar offset;
        btScalar tolerance;
        btVector3 worldNormal[2];
        btScalar startSide;       // the start's signed distance to the plane, as Bullet's test has it
        std::uint64_t sideStamp;  // the start startSide belongs to
    };
    // One ray in the mesh's frame, with what the tree's culling needs of it made on first use.
    struct LocalRay {
        RaySetup segment;
        btVector3 lo;  // the segment's box
        btVector3 hi;
        bool quantized = false;
        unsigned short qlo[3];
        unsigned short qhi[3];
    };
    void Fetch(Leaf& leaf) const;
    // Whether the tree's own walk reaches the leaf for this ray: its quantized box test, then the slab
    // test of the leaf's box.
    bool WalkReaches(const Leaf& leaf, const btVector3& point, LocalRay& ray) const;
    // Bullet's triangle test of one ray against a leaf; a hit the walk reaches goes to the callback and
    // returns the new closest fraction.
    btScalar HitTriangle(const Leaf& leaf, LocalRay& ray, btScalar endSide, btScalar closest,
                         btCollisionWorld::RayResultCallback& callback) const;

    const btCollisionObject* object_ = nullptr;
    const btBvhTriangleMeshShape* mesh_ = nullptr;
    const btQuantizedBvh* tree_ = nullptr;
    btTransform worldToObject_;
    bool haveStart_ = false;
    btVector3 start_;  // the last ray's start in world space and in the mesh's frame
    btVector3 localStart_;
    // Counts the starts seen, so that a leaf knows whether its side is current.
    std::uint64_t startStamp_ = 0;
    std::vector<Leaf> leaves_;  // in the tree's walk order
};

}  // namespace engine
