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

Scratch& FanScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// The smallest fraction of a ray of this length whose distance is beyond `distance` (or, with
// `orEqual`, reaches it); at most 1, where every ray's search ends.
btScalar FractionBeyond(float distance, float length, bool orEqual) {
    const auto beyond = [&](btScalar f) { return orEqual ? f * length >= distance : f * length > distance; };
    btScalar f = distance / length;
    if (beyond(f)) {
        for (btScalar down = std::nextafter(f, btScalar(0)); down < f && beyond(down);
             down = std::nextafter(f, btScalar(0)))
            f = down;
    } else {
        while (!beyond(f) && f < btScalar(1))
            f = std::nextafter(f, btScalar(2));
    }
    return std::min(f, btScalar(1));
}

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

// One fan made ready: each ray exactly as Raycast makes it, and the candidates of one broadphase search.
class PhysicsWorld::FanQuery {
public:
    FanQuery(const PhysicsWorld& world, Vector3 origin, std::span<const Vector3> directions,
             float maxDistance, std::uint32_t layerMask, bool hitTriggers)
        : scratch_(FanScratch()), origin_(origin), filter_{layerMask, hitTriggers}, cb_(filter_, false) {
        const_cast<PhysicsWorld&>(world).RebuildDirty();
        count_ = directions.size();
        if (count_ == 0 || !FiniteVector(origin) || std::isnan(maxDistance) || maxDistance <= 0.0f) {
            count_ = 0;
            return;
        }
        length_ = std::min(maxDistance, kLongestQuery);
        const btVector3 from = ToBt(origin);

        scratch_.rays.resize(count_);
        scratch_.used.assign(count_, nullptr);
        scratch_.units.resize(count_);
        // Bullet's walk reaches nothing for a ray too short for its length squared to register; a ray well
        // longer than the float step at its start cannot be one.
        const btVector3 start = from.absolute();
        const bool mayVanish = !(length_ > 1e-6f * start[start.maxAxis()] + 1e-20f);
        btVector3 lo = from;
        btVector3 hi = from;
        for (std::size_t i = 0; i < count_; ++i) {
            const Vector3 dir = UnitDirection(directions[i]);
            if (!FiniteVector(dir) || dir.SqrMagnitude() == 0.0f) continue;
            scratch_.units[i] = dir;
            RaySetup& ray = scratch_.rays[i];
            ray.Set(from, ToBt(origin + dir * length_));
            if (mayVanish && (ray.to - ray.from).length2() == btScalar(0.0)) continue;
            scratch_.used[i] = &ray;
            lo.setMin(ray.to);
            hi.setMax(ray.to);
        }
        // A ray's slab test may accept a volume a rounding error away from the segment: pad the box.
        btVector3 extent = lo.absolute();
        extent.setMax(hi.absolute());
        const float pad = 1e-3f + 1e-6f * (length_ + extent[extent.maxAxis()]);
        lo -= btVector3(pad, pad, pad);
        hi += btVector3(pad, pad, pad);

        std::vector<Candidate>& candidates = scratch_.candidates;
        candidates.clear();
        auto& broadphase = static_cast<btDbvtBroadphase&>(*world.broadphase_);
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        for (const btDbvt& set : broadphase.m_sets)
            Gather(set, box, filter_, scratch_.stack, candidates);

        std::size_t meshCount = 0;
        for (Candidate& c : candidates) {
            c.holdsOrigin = StrictlyInside(from, c.leaf->volume);
            if (!c.holdsOrigin)
                c.box = SlackBox::Within(c.leaf->volume.Mins(), c.leaf->volume.Maxs(), lo, hi);
            if (c.object->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) continue;
            if (meshCount == scratch_.meshes.size()) scratch_.meshes.emplace_back();
            c.mesh = static_cast<int>(meshCount);
            scratch_.meshes[meshCount++].Reset(c.object, lo, hi);
        }
    }

    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0 || scratch_.candidates.empty(); }
    float Length() const { return length_; }

    // Ray i's nearest hit among those nearer than `closest` (a fraction of the ray): every hit nearer than
    // that is tested as a lone ray tests it, so the one found is the lone ray's whenever it is that near.
    std::optional<WorldHit> Cast(std::size_t i, btScalar closest = btScalar(1.)) {
        if (scratch_.used[i] == nullptr) return std::nullopt;
        RaySetup& ray = scratch_.rays[i];
        btVector3 rayLo = ray.from;
        rayLo.setMin(ray.to);
        btVector3 rayHi = ray.from;
        rayHi.setMax(ray.to);
        cb_.Restart(closest);
        for (const Candidate& c : scratch_.candidates) {
            if (cb_.m_closestHitFraction == btScalar(0.f)) break;
            if (!c.holdsOrigin) {
                // The slab test of the leaf's box, unless its outcome is plain.
                if (c.box.ClearlyMissedBy(rayLo, rayHi)) continue;
                if (!c.box.WellInside(ray.to) && !ray.Reaches(c.leaf->volume)) continue;
            }
            if (c.mesh >= 0) {
                scratch_.meshes[static_cast<std::size_t>(c.mesh)].Test(ray, cb_);
            } else {
                RayTestObject(ray, c.object, cb_);
            }
        }
        if (!cb_.best) return std::nullopt;
        WorldHit hit = *cb_.best;
        hit.distance *= length_;
        hit.point = origin_ + scratch_.units[i] * hit.distance;
        return hit;
    }

private:
    Scratch& scratch_;
    Vector3 origin_;
    QueryFilter filter_;
    RayCallback cb_;
    std::size_t count_ = 0;
    float length_ = 0.0f;
};

void PhysicsWorld::RaycastFan(Vector3 origin, std::span<const Vector3> directions, float maxDistance,
                              std::uint32_t layerMask, bool hitTriggers,
                              std::span<std::optional<WorldHit>> hits) const {
    for (std::optional<WorldHit>& h : hits)
        h.reset();
    const std::size_t n = std::min(directions.size(), hits.size());
    FanQuery fan(*this, origin, directions.first(n), maxDistance, layerMask, hitTriggers);
    if (fan.Empty()) return;
    for (std::size_t i = 0; i < n; ++i)
        hits[i] = fan.Cast(i);
}

std::optional<WorldHit> PhysicsWorld::RaycastFanNearest(Vector3 origin, std::span<const Vector3> directions,
                                                        float maxDistance, std::uint32_t layerMask,
                                                        bool hitTriggers) const {
    FanQuery fan(*this, origin, directions, maxDistance, layerMask, hitTriggers);
    if (fan.Empty()) return std::nullopt;
    const std::size_t n = fan.Count();
    // The middle rays first: the nearest is most often among them, and a near hit found early lets every
    // later ray pass over whatever lies beyond it.
    const std::size_t half = n / 2;
    std::optional<WorldHit> best;
    std::size_t bestIndex = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = k % 2 == 0 ? half + k / 2 : half - (k + 1) / 2;
        btScalar closest = btScalar(1.);
        // A ray before the best one keeps its place on a tie of distance, as a scan in order would.
        if (best) closest = FractionBeyond(best->distance, fan.Length(), i > bestIndex);
        if (closest == btScalar(0.)) continue;
        if (std::optional<WorldHit> hit = fan.Cast(i, closest)) {
            best = hit;
            bestIndex = i;
        }
    }
    return best;
}

}  // namespace engine
