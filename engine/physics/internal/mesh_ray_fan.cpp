#include "engine/physics/internal/mesh_ray_fan.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine {

namespace {

// What the world ray test's bridge does with a triangle hit: the normal into world space, the triangle
// named in the shape info.
class BridgeCallback : public btTriangleRaycastCallback {
public:
    BridgeCallback(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback* result,
                   const btCollisionObject* object, const btTransform& objectWorld)
        : btTriangleRaycastCallback(from, to, result->m_flags),
          result_(result),
          object_(object),
          objectWorld_(objectWorld) {}

    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId,
                       int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = partId;
        shapeInfo.m_triangleIndex = triangleIndex;
        const btVector3 hitNormalWorld = objectWorld_.getBasis() * hitNormalLocal;
        btCollisionWorld::LocalRayResult rayResult(object_, &shapeInfo, hitNormalWorld, hitFraction);
        return result_->addSingleResult(rayResult, true);
    }

private:
    btCollisionWorld::RayResultCallback* result_;
    const btCollisionObject* object_;
    btTransform objectWorld_;
};

}  // namespace

MeshRayFan::MeshRayFan(const btCollisionObject* object, const std::vector<const RaySetup*>& rays)
    : object_(object),
      mesh_(static_cast<const btBvhTriangleMeshShape*>(object->getCollisionShape())),
      tree_(const_cast<btBvhTriangleMeshShape*>(mesh_)->getOptimizedBvh()) {
    // The ray in the mesh's frame, as the world ray test computes it.
    const btTransform worldToObject = object->getWorldTransform().inverse();
    rays_.resize(rays.size());
    btVector3 lo(0, 0, 0);
    btVector3 hi(0, 0, 0);
    bool any = false;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        if (rays[i] == nullptr) continue;
        LocalRay& r = rays_[i];
        r.used = true;
        r.from = worldToObject * rays[i]->fromTransform.getOrigin();
        r.to = worldToObject * rays[i]->toTransform.getOrigin();
        if (!any) lo = hi = r.from;
        any = true;
        lo.setMin(r.from);
        lo.setMin(r.to);
        hi.setMax(r.from);
        hi.setMax(r.to);
    }
    if (!any || tree_ == nullptr || !const_cast<btQuantizedBvh*>(tree_)->isQuantized()) return;

    // Every node a ray's own walk could enter overlaps the fan's quantized box, since quantizing keeps order.
    unsigned short qlo[3];
    unsigned short qhi[3];
    tree_->quantizeWithClamp(qlo, lo, 0);
    tree_->quantizeWithClamp(qhi, hi, 1);
    const auto& nodes = const_cast<btQuantizedBvh*>(tree_)->getQuantizedNodeArray();
    if (nodes.size() == 0) return;
    const int end = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    const btStridingMeshInterface* meshData = mesh_->getMeshInterface();
    const btVector3& scaling = meshData->getScaling();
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
        Leaf leaf;
        for (int k = 0; k < 3; ++k) {
            leaf.quantizedMin[k] = node.m_quantizedAabbMin[k];
            leaf.quantizedMax[k] = node.m_quantizedAabbMax[k];
        }
        leaf.bounds[0] = tree_->unQuantize(node.m_quantizedAabbMin);
        leaf.bounds[1] = tree_->unQuantize(node.m_quantizedAabbMax);
        leaf.part = node.getPartId();
        leaf.triangleIndex = node.getTriangleIndex();
        // The triangle as the mesh's own ray query reads it.
        const unsigned char* vertexBase = nullptr;
        const unsigned char* indexBase = nullptr;
        int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
        PHY_ScalarType vertexType = PHY_FLOAT;
        PHY_ScalarType indexType = PHY_INTEGER;
        meshData->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride,
                                                   &indexBase, indexStride, faceCount, indexType, leaf.part);
        const auto* indices =
            reinterpret_cast<const unsigned int*>(indexBase + leaf.triangleIndex * indexStride);
        for (int j = 2; j >= 0; --j) {
            const int index = indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(indices)[j]
                                                     : static_cast<int>(indices[j]);
            if (vertexType == PHY_FLOAT) {
                const auto* v = reinterpret_cast<const float*>(vertexBase + index * vertexStride);
                leaf.triangle[j] =
                    btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
            } else {
                const auto* v = reinterpret_cast<const double*>(vertexBase + index * vertexStride);
                leaf.triangle[j] = btVector3(btScalar(v[0]) * scaling.getX(), btScalar(v[1]) * scaling.getY(),
                                             btScalar(v[2]) * scaling.getZ());
            }
        }
        meshData->unLockReadOnlyVertexBase(leaf.part);
        leaves_.push_back(leaf);
    }
}

void MeshRayFan::Test(std::size_t index, btCollisionWorld::RayResultCallback& callback) const {
    if (index >= rays_.size() || !rays_[index].used || tree_ == nullptr) return;
    const LocalRay& r = rays_[index];
    BridgeCallback bridge(r.from, r.to, &callback, object_, object_->getWorldTransform());
    bridge.m_hitFraction = callback.m_closestHitFraction;

    // The mesh tree's own ray walk: the ray's quantized box, then the slab test of each node it keeps.
    btVector3 inverse = r.to - r.from;
    inverse.normalize();
    const btScalar lambdaMax = inverse.dot(r.to - r.from);
    for (int i = 0; i < 3; ++i)
        inverse[i] = inverse[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / inverse[i];
    const unsigned int sign[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
    btVector3 lo = r.from;
    lo.setMin(r.to);
    btVector3 hi = r.from;
    hi.setMax(r.to);
    unsigned short qlo[3];
    unsigned short qhi[3];
    tree_->quantizeWithClamp(qlo, lo, 0);
    tree_->quantizeWithClamp(qhi, hi, 1);
    for (const Leaf& leaf : leaves_) {
        if (!testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, leaf.quantizedMin, leaf.quantizedMax)) continue;
        btScalar param = 1.0;
        if (!btRayAabb2(r.from, inverse, sign, leaf.bounds, param, 0.0f, lambdaMax)) continue;
        btVector3 triangle[3] = {leaf.triangle[0], leaf.triangle[1], leaf.triangle[2]};
        bridge.processTriangle(triangle, leaf.part, leaf.triangleIndex);
    }
}

}  // namespace engine
