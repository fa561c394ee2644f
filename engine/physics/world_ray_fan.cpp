// PhysicsWorld::RaycastFan: one broadphase search for a fan of rays, then each ray against the
// candidates only, with the same per-object tests (and the same order) as a lone ray's walk.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>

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
    bool holdsOrigin = false;  // the origin lies strictly inside the leaf: every ray's walk reaches it
    SlackBox box;              // the leaf's box, with the rounding slack of the walk's tests for this fan
    int mesh = -1;             // index into the fan's mesh list
};

// Buffers kept from fan to fan.
struct Scratch {
    std::vector<RaySetup> rays;
    std::vector<const RaySetup*> used;  // null for rays left out
    std::vector<Vector3> units;
    std::vector<Candidate> candidates;
    std::vector<MeshRayFan> meshes;
    std::vector<const btDbvtNode*> stack;
};

bool StrictlyInside(const btVector3& p, const btDbvtVolume& v) {
    const btVector3& lo = v.Mins();
    const btVector3& hi = v.Maxs();
    return p.x() > lo.x() && p.x() < hi.x() && p.y() > lo.y() && p.y() < hi.y() && p.z() > lo.z() &&
           p.z() < hi.z();
}

// Leaves of a broadphase tree whose volume meets the box, in the order a ray's walk visits them (depth
// first, second child first), kept when the query's filter wants them.
void Gather(const btDbvt& tree, const btDbvtVolume& box, const QueryFilter& filter,
            std::vector<const btDbvtNode*>& stack, std::vector<Candidate>& out) {
    if (tree.m_root == nullptr) return;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (!Intersect(node->volume, box)) continue;
        if (node->isinternal()) {
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
            continue;
        }
        const auto* proxy = static_cast<const btDbvtProxy*>(node->data);
        if (filter.Object(proxy))
            out.push_back(
                {static_cast<const btCollisionObject*>(proxy->m_clientObject), node, false, {}, -1});
    }
}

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
    thread_local Scratch scratch;
    scratch.rays.resize(n);
    scratch.used.assign(n, nullptr);
    scratch.units.resize(n);
    // Bullet's walk reaches nothing for a ray too short for its length squared to register; a ray well
    // longer than the float step at its start cannot be one.
    const btVector3 start = from.absolute();
    const bool mayVanish = !(length > 1e-6f * start[start.maxAxis()] + 1e-20f);
    btVector3 lo = from;
    btVector3 hi = from;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 dir = UnitDirection(directions[i]);
        if (!FiniteVector(dir) || dir.SqrMagnitude() == 0.0f) continue;
        scratch.units[i] = dir;
        RaySetup& ray = scratch.rays[i];
        ray.Set(from, ToBt(origin + dir * length));
        if (mayVanish && (ray.to - ray.from).length2() == btScalar(0.0)) continue;
        scratch.used[i] = &ray;
        lo.setMin(ray.to);
        hi.setMax(ray.to);
    }
    // A ray's slab test may accept a volume a rounding error away from the segment: pad the box.
    btVector3 extent = lo.absolute();
    extent.setMax(hi.absolute());
    const float pad = 1e-3f + 1e-6f * (length + extent[extent.maxAxis()]);
    lo -= btVector3(pad, pad, pad);
    hi += btVector3(pad, pad, pad);

    const QueryFilter filter{layerMask, hitTriggers};
    std::vector<Candidate>& candidates = scratch.candidates;
    candidates.clear();
    auto& broadphase = static_cast<btDbvtBroadphase&>(*broadphase_);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& set : broadphase.m_sets)
        Gather(set, box, filter, scratch.stack, candidates);
    if (candidates.empty()) return;

    std::size_t meshCount = 0;
    for (Candidate& c : candidates) {
        c.holdsOrigin = StrictlyInside(from, c.leaf->volume);
        if (!c.holdsOrigin) c.box = SlackBox::Within(c.leaf->volume.Mins(), c.leaf->volume.Maxs(), lo, hi);
        if (c.object->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) continue;
        if (meshCount == scratch.meshes.size()) scratch.meshes.emplace_back();
        c.mesh = static_cast<int>(meshCount);
        scratch.meshes[meshCount++].Reset(c.object, lo, hi);
    }

    RayCallback cb(filter, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (scratch.used[i] == nullptr) continue;
        RaySetup& ray = scratch.rays[i];
        btVector3 rayLo = ray.from;
        rayLo.setMin(ray.to);
        btVector3 rayHi = ray.from;
        rayHi.setMax(ray.to);
        cb.Restart();
        for (const Candidate& c : candidates) {
            if (cb.m_closestHitFraction == btScalar(0.f)) break;
            if (!c.holdsOrigin) {
                // The slab test of the leaf's box, unless its outcome is plain.
                if (c.box.ClearlyMissedBy(rayLo, rayHi)) continue;
                if (!c.box.WellInside(ray.to) && !ray.Reaches(c.leaf->volume)) continue;
            }
            if (c.mesh >= 0) {
                scratch.meshes[static_cast<std::size_t>(c.mesh)].Test(ray, cb);
            } else {
                RayTestObject(ray, c.object, cb);
            }
        }
        if (!cb.best) continue;
        WorldHit hit = *cb.best;
        hit.distance *= length;
        hit.point = origin + scratch.units[i] * hit.distance;
        hits[i] = hit;
    }
}

}  // namespace engine
