// PhysicsWorld::RaycastFan: one broadphase search for a fan of rays, then each ray against the
// candidates only, with the same per-object tests (and the same order) as a lone ray's walk.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/internal/mesh_ray_fan.h"
#include "engine/physics/internal/ray_callback.h"
#include "engine/physics/internal/ray_tests.h"
#include "engine/physics/internal/records.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

struct Candidate {
    const btCollisionObject* object = nullptr;
    const btDbvtNode* leaf = nullptr;
    int mesh = -1;  // index into the fan's mesh list
};

// Leaves of the broadphase trees whose volume meets the fan's box, in the order a ray's walk visits them
// (the same depth-first order, second child first), kept only when the query's filter wants them.
struct Gatherer : btDbvt::ICollide {
    Gatherer(const QueryFilter& f, std::vector<Candidate>& out) : filter(f), candidates(out) {}
    void Process(const btDbvtNode* leaf) override {
        const auto* proxy = static_cast<const btDbvtProxy*>(leaf->data);
        if (!filter.Object(proxy)) return;
        candidates.push_back({static_cast<const btCollisionObject*>(proxy->m_clientObject), leaf, -1});
    }
    const QueryFilter& filter;
    std::vector<Candidate>& candidates;
};

}  // namespace

void PhysicsWorld::RaycastFan(Vector3 origin, std::span<const Vector3> directions, float maxDistance,
                              std::uint32_t layerMask, bool hitTriggers,
                              std::span<std::optional<WorldHit>> hits) const {
    const_cast<PhysicsWorld*>(this)->RebuildDirty();
    const std::size_t n = std::min(directions.size(), hits.size());
    for (std::optional<WorldHit>& h : hits)
        h.reset();
    if (n == 0 || !FiniteVector(origin) || std::isnan(maxDistance) || maxDistance <= 0.0f) return;
    const float length = std::min(maxDistance, kLongestQuery);
    const btVector3 from = ToBt(origin);

    // Each ray exactly as Raycast makes it.
    std::vector<std::optional<RaySetup>> rays(n);
    std::vector<Vector3> units(n);
    btVector3 lo = from;
    btVector3 hi = from;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 dir = UnitDirection(directions[i]);
        if (!FiniteVector(dir) || dir.SqrMagnitude() == 0.0f) continue;
        units[i] = dir;
        rays[i].emplace(from, ToBt(origin + dir * length));
        lo.setMin(rays[i]->to);
        hi.setMax(rays[i]->to);
    }
    // A ray's slab test may accept a volume a rounding error away from the segment: pad the box.
    btVector3 extent = lo.absolute();
    extent.setMax(hi.absolute());
    const float pad = 1e-3f + 1e-6f * (length + extent[extent.maxAxis()]);
    lo -= btVector3(pad, pad, pad);
    hi += btVector3(pad, pad, pad);

    const QueryFilter filter{layerMask, hitTriggers};
    std::vector<Candidate> candidates;
    Gatherer gatherer(filter, candidates);
    auto& broadphase = static_cast<btDbvtBroadphase&>(*broadphase_);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (btDbvt& set : broadphase.m_sets)
        set.collideTV(set.m_root, box, gatherer);
    if (candidates.empty()) return;

    std::vector<const RaySetup*> rayList(n, nullptr);
    for (std::size_t i = 0; i < n; ++i)
        if (rays[i]) rayList[i] = &*rays[i];
    std::vector<std::unique_ptr<MeshRayFan>> meshes;
    for (Candidate& c : candidates) {
        if (c.object->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) continue;
        c.mesh = static_cast<int>(meshes.size());
        meshes.push_back(std::make_unique<MeshRayFan>(c.object, rayList));
    }

    for (std::size_t i = 0; i < n; ++i) {
        if (!rays[i]) continue;
        const RaySetup& ray = *rays[i];
        RayCallback cb(filter, false);
        for (const Candidate& c : candidates) {
            if (cb.m_closestHitFraction == btScalar(0.f)) break;
            if (!ray.Reaches(c.leaf->volume)) continue;
            if (c.mesh >= 0) {
                meshes[static_cast<std::size_t>(c.mesh)]->Test(i, cb);
            } else {
                RayTestObject(ray, c.object, cb);
            }
        }
        if (!cb.best) continue;
        WorldHit hit = *cb.best;
        hit.distance *= length;
        hit.point = origin + units[i] * hit.distance;
        hits[i] = hit;
    }
}

}  // namespace engine
