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

    // The coordinates the walk's tests meet: the fan's, and those of the tree's box holding every leaf.
    const unsigned short treeCorners[2][3] = {{0, 0, 0}, {0xffff, 0xffff, 0xffff}};
    btVector3 scale = tree_->unQuantize(treeCorners[0]).absolute();
    scale.setMax(tree_->unQuantize(treeCorners[1]).absolute());
    scale.setMax(localLo.absolute());
    scale.setMax(localHi.absolute());
    const btVector3 slack = RoundingSlack(scale, localHi - localLo);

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
        leaf.box = SlackBox(leaf.bounds[0], leaf.bounds[1], slack);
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

bool MeshRayFan::WalkReaches(const Leaf& leaf, const btVector3& point, LocalRay& ray) const {
    // A hit well inside the leaf's box: the box tests pass.
    if (leaf.box.WellInside(point)) return true;
    if (!ray.quantized) {
        tree_->quantizeWithClamp(ray.qlo, ray.lo, 0);
        tree_->quantizeWithClamp(ray.qhi, ray.hi, 1);
        ray.quantized = true;
    }
    return testQuantizedAabbAgainstQuantizedAabb(ray.qlo, ray.qhi, leaf.quantizedMin, leaf.quantizedMax) &&
           ray.segment.Reaches(leaf.bounds);
}

btScalar MeshRayFan::HitTriangle(const Leaf& leaf, LocalRay& ray, btScalar endSide, btScalar closest,
                                 btCollisionWorld::RayResultCallback& callback) const {
    const btScalar startSide = leaf.startSide;
    const unsigned int flags = callback.m_flags;
    if ((flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0 && startSide <= btScalar(0.0))
        return closest;
    const btScalar distance = startSide / (startSide - endSide);
    if (!(distance < closest)) return closest;
    btVector3 point;
    point.setInterpolate3(ray.segment.from, ray.segment.to, distance);
    const btVector3 v0p = leaf.triangle[0] - point;
    const btVector3 v1p = leaf.triangle[1] - point;
    if (!(v0p.cross(v1p).dot(leaf.normal) >= leaf.tolerance)) return closest;
    const btVector3 v2p = leaf.triangle[2] - point;
    if (!(v1p.cross(v2p).dot(leaf.normal) >= leaf.tolerance)) return closest;
    if (!(v2p.cross(v0p).dot(leaf.normal) >= leaf.tolerance)) return closest;
    if (!WalkReaches(leaf, point, ray)) return closest;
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
    LocalRay local;
    local.segment.Set(localStart_, worldToObject_ * ray.to);
    const btVector3& from = local.segment.from;
    const btVector3& to = local.segment.to;
    // Too short for the mesh's walk to reach anything, as in the world's.
    if ((to - from).length2() == btScalar(0.0)) return;
    local.lo = from;
    local.lo.setMin(to);
    local.hi = from;
    local.hi.setMax(to);

    // Leaves in the tree's walk order, so that of two hits at one distance the walk's first is kept.
    btScalar closest = callback.m_closestHitFraction;
    for (Leaf& leaf : leaves_) {
        // A box clearly off the segment fails the walk's slab test.
        if (leaf.box.ClearlyMissedBy(local.lo, local.hi)) continue;
        if (!leaf.fetched) Fetch(leaf);
        if (leaf.sideStamp != startStamp_) {
            leaf.startSide = leaf.normal.dot(from);
            leaf.startSide -= leaf.offset;
            leaf.sideStamp = startStamp_;
        }
        btScalar endSide = leaf.normal.dot(to);
        endSide -= leaf.offset;
        if (leaf.startSide * endSide >= btScalar(0.0)) continue;  // both ends on one side
        closest = HitTriangle(leaf, local, endSide, closest, callback);
    }
}

}  // namespace engine
