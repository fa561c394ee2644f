#pragma once

// Rays of one fan against one triangle mesh: the mesh's tree is searched once for the triangles near the
// whole fan, then each ray tests only those, with the culling and per-triangle test of Bullet's own
// mesh ray query, so that every ray finds exactly the triangle that query would report.

#include <btBulletCollisionCommon.h>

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
        int part;
        int triangleIndex;
        bool fetched;
        btVector3 triangle[3];  // read on first use
    };
    void Fetch(Leaf& leaf) const;

    const btCollisionObject* object_ = nullptr;
    const btBvhTriangleMeshShape* mesh_ = nullptr;
    const btQuantizedBvh* tree_ = nullptr;
    btTransform worldToObject_;
    bool haveStart_ = false;
    btVector3 start_;  // the last ray's start in world space and in the mesh's frame
    btVector3 localStart_;
    std::vector<Leaf> leaves_;  // in the tree's walk order
};

}  // namespace engine
