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
    // The fan's rays in world space (null entries are skipped) against a mesh object.
    MeshRayFan(const btCollisionObject* object, const std::vector<const RaySetup*>& rays);

    // Ray `index` against the gathered triangles; hits go to the callback as the world ray test's would.
    void Test(std::size_t index, btCollisionWorld::RayResultCallback& callback) const;

private:
    struct Leaf {
        unsigned short quantizedMin[3];
        unsigned short quantizedMax[3];
        btVector3 bounds[2];
        btVector3 triangle[3];
        int part;
        int triangleIndex;
    };
    struct LocalRay {
        bool used = false;
        btVector3 from;
        btVector3 to;
    };

    const btCollisionObject* object_;
    const btBvhTriangleMeshShape* mesh_;
    const btQuantizedBvh* tree_;
    std::vector<LocalRay> rays_;
    std::vector<Leaf> leaves_;  // in the tree's walk order
};

}  // namespace engine
