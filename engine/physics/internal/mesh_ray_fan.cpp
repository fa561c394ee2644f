#include "engine/physics/internal/mesh_ray_fan.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <cstring>

namespace engine {

void MeshRayFan::Reset(const btCollisionObject* object, const btVector3& lo, const btVector3& hi) {
    object_ = object;
    mesh_ = static_cast<const btBvhTriangleMeshShape*>(object->getCollisionShape());
    tree_ = const_cast<btBvhTriangleMeshShape*>(mesh_)->getOptimizedBvh();
    leaves_.clear();
    haveStart_ = false;
    // What the world ray test turns each ray by into the mesh's frame.
    worldToObject_ = object->getWorldTransform().inverse();
    if (tree_ == nullptr || !const_cast<btQuantizedBvh*>(tree_)->isQuantized()) {
        tree_ = nullptr;
        return;
    }

    // The fan's box in the mesh's frame (its centre turned, its half size through the turn's absolute
    // values), padded for the rounding of the turn.
    const btVector3 centre = worldToObject_ * ((lo + hi) * btScalar(0.5));
    const btVector3 half = (hi - lo) * btScalar(0.5);
    const btMatrix3x3 turn = worldToObject_.getBasis().absolute();
    const btVector3 reach(turn[0].dot(half), turn[1].dot(half), turn[2].dot(half));
    btVector3 localLo = centre - reach;
    btVector3 localHi = centre + reach;
    btVector3 extent = localLo.absolute();
    extent.setMax(localHi.absolute());
    const btScalar pad = 1e-3f + 1e-5f * extent[extent.maxAxis()];
    localLo -= btVector3(pad, pad, pad);
    localHi += btVector3(pad, pad, pad);

    // Every node a ray's own walk could enter overlaps this quantized box, since quantizing keeps order.
    unsigned short qlo[3];
    unsigned short qhi[3];
    tree_->quantizeWithClamp(qlo, localLo, 0);
    tree_->quantizeWithClamp(qhi, localHi, 1);
    const auto& nodes = const_cast<btQuantizedBvh*>(tree_)->getQuantizedNodeArray();
    if (nodes.size() == 0) return;
    const int end = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    for (int i = 0; i < end;) {
        const btQuantizedBvhNode& node = nodes[i];
        const bool overlap =
            testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, node.m_quantizedAabbMin, node.m_quantizedAabbMax);
        if (!node.isLeafNode()) {
            i += overlap ? 1 : node.getEscapeIndex();
            continue;
        }
        ++i;
        if (!overlap) continue;
        Leaf& leaf = leaves_.emplace_back();
        for (int k = 0; k < 3; ++k) {
            leaf.quantizedMin[k] = node.m_quantizedAabbMin[k];
            leaf.quantizedMax[k] = node.m_quantizedAabbMax[k];
        }
        leaf.bounds[0] = tree_->unQuantize(node.m_quantizedAabbMin);
        leaf.bounds[1] = tree_->unQuantize(node.m_quantizedAabbMax);
        leaf.part = node.getPartId();
        leaf.triangleIndex = node.getTriangleIndex();
        leaf.fetched = false;
    }
}

// The triangle as the mesh's own ray query reads it.
void MeshRayFan::Fetch(Leaf& leaf) const {
    const btStridingMeshInterface* meshData = mesh_->getMeshInterface();
    const btVector3& scaling = meshData->getScaling();
    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
    PHY_ScalarType vertexType = PHY_FLOAT;
    PHY_ScalarType indexType = PHY_INTEGER;
    meshData->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase,
                                               indexStride, faceCount, indexType, leaf.part);
    const auto* indices = reinterpret_cast<const unsigned int*>(indexBase + leaf.triangleIndex * indexStride);
    for (int j = 2; j >= 0; --j) {
        const int index = indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(indices)[j]
                                                 : static_cast<int>(indices[j]);
        if (vertexType == PHY_FLOAT) {
            const auto* v = reinterpret_cast<const float*>(vertexBase + index * vertexStride);
            leaf.triangle[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
        } else {
            const auto* v = reinterpret_cast<const double*>(vertexBase + index * vertexStride);
            leaf.triangle[j] = btVector3(btScalar(v[0]) * scaling.getX(), btScalar(v[1]) * scaling.getY(),
                                         btScalar(v[2]) * scaling.getZ());
        }
    }
    meshData->unLockReadOnlyVertexBase(leaf.part);
    const btVector3 v10 = leaf.triangle[1] - leaf.triangle[0];
    const btVector3 v20 = leaf.triangle[2] - leaf.triangle[0];
    leaf.normal = v10.cross(v20);
    leaf.offset = leaf.triangle[0].dot(leaf.normal);
    // Bullet's tolerance for a ray through an edge, scaled to the triangle.
    leaf.tolerance = leaf.normal.length2();
    leaf.tolerance *= btScalar(-0.0001);
    btVector3 unit = leaf.normal;
    unit.normalize();
    const btMatrix3x3& basis = object_->getWorldTransform().getBasis();
    leaf.worldNormal[0] = basis * unit;
    leaf.worldNormal[1] = basis * -unit;
    leaf.sideStamp = 0;
    leaf.fetched = true;
}

btScalar MeshRayFan::HitTriangle(const Leaf& leaf, const btVector3& from, const btVector3& to,
                                 btScalar endSide, btScalar closest,
                                 btCollisionWorld::RayResultCallback& callback) const {
    const btScalar startSide = leaf.startSide;
    const unsigned int flags = callback.m_flags;
    if ((flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0 && startSide <= btScalar(0.0))
        return closest;
    const btScalar distance = startSide / (startSide - endSide);
    if (!(distance < closest)) return closest;
    btVector3 point;
    point.setInterpolate3(from, to, distance);
    const btVector3 v0p = leaf.triangle[0] - point;
    const btVector3 v1p = leaf.triangle[1] - point;
    if (!(v0p.cross(v1p).dot(leaf.normal) >= leaf.tolerance)) return closest;
    const btVector3 v2p = leaf.triangle[2] - point;
    if (!(v1p.cross(v2p).dot(leaf.normal) >= leaf.tolerance)) return closest;
    if (!(v2p.cross(v0p).dot(leaf.normal) >= leaf.tolerance)) return closest;
    // Hit from behind: the normal faces the ray unless the caller keeps it as the triangle has it.
    const bool flip =
        (flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) == 0 && startSide <= btScalar(0.0);
    // What the world ray test's bridge reports: the normal in world space, the triangle in the shape info.
    btCollisionWorld::LocalShapeInfo shapeInfo;
    shapeInfo.m_shapePart = leaf.part;
    shapeInfo.m_triangleIndex = leaf.triangleIndex;
    btCollisionWorld::LocalRayResult result(object_, &shapeInfo, leaf.worldNormal[flip ? 1 : 0], distance);
    return callback.addSingleResult(result, true);
}

void MeshRayFan::Test(const RaySetup& ray, btCollisionWorld::RayResultCallback& callback) {
    if (tree_ == nullptr || leaves_.empty()) return;
    // The ray in the mesh's frame, as the world ray test computes it; the rays of a fan share their start.
    if (!haveStart_ || std::memcmp(&start_, &ray.from, sizeof(btVector3)) != 0) {
        start_ = ray.from;
        localStart_ = worldToObject_ * ray.from;
        haveStart_ = true;
        ++startStamp_;
    }
    const btVector3& from = localStart_;
    const btVector3 to = worldToObject_ * ray.to;

    // The mesh tree's own ray walk: the ray's quantized box, then the slab test of each node it keeps.
    // The slab test's inverse direction waits for the first leaf whose plane the ray crosses.
    btVector3 inverse;
    btScalar lambdaMax = 0;
    unsigned int sign[3] = {0, 0, 0};
    bool slabReady = false;
    btVector3 lo = from;
    lo.setMin(to);
    btVector3 hi = from;
    hi.setMax(to);
    unsigned short qlo[3];
    unsigned short qhi[3];
    tree_->quantizeWithClamp(qlo, lo, 0);
    tree_->quantizeWithClamp(qhi, hi, 1);
    // Rejections need no order: the plane test, which most leaves fail, comes before the slab test.
    btScalar closest = callback.m_closestHitFraction;
    for (Leaf& leaf : leaves_) {
        if (!testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, leaf.quantizedMin, leaf.quantizedMax)) continue;
        if (!leaf.fetched) Fetch(leaf);
        if (leaf.sideStamp != startStamp_) {
            leaf.startSide = leaf.normal.dot(from);
            leaf.startSide -= leaf.offset;
            leaf.sideStamp = startStamp_;
        }
        btScalar endSide = leaf.normal.dot(to);
        endSide -= leaf.offset;
        if (leaf.startSide * endSide >= btScalar(0.0)) continue;  // both ends on one side
        if (!slabReady) {
            inverse = to - from;
            inverse.normalize();
            lambdaMax = inverse.dot(to - from);
            for (int i = 0; i < 3; ++i) {
                inverse[i] =
                    inverse[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / inverse[i];
                sign[i] = inverse[i] < 0.0;
            }
            slabReady = true;
        }
        btScalar param = 1.0;
        if (!btRayAabb2(from, inverse, sign, leaf.bounds, param, 0.0f, lambdaMax)) continue;
        closest = HitTriangle(leaf, from, to, endSide, closest, callback);
    }
}

}  // namespace engine
