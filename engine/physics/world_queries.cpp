// Ray, sphere-sweep and overlap queries of PhysicsWorld.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/log.h"
#include "engine/physics/internal/ray_callback.h"
#include "engine/physics/internal/ray_tests.h"
#include "engine/physics/internal/records.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// Answers ray, sphere-sweep and overlap queries against the Bullet world. Each query first lets
// RebuildDirty apply pending changes, then returns an empty result for unusable input. The
// callbacks filter twice, by object before the exact test and by collider after it. Casts run
// along a unit direction over a capped length, and their hits carry a fraction of that length
// until the query scales it to a distance.
class SweepCallback : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SweepCallback(QueryFilter filter) : filter_(filter) {}

    // Rejects whole objects before the costly shape test; single colliders are checked in
    // addSingleResult, as one object can hold several.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Object(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Returning the unchanged fraction drops this hit and lets the sweep go on to others.
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;  // already overlapping at the start
        int triangle = -1;
        ColliderRec* c = FromShapeInfo(r.m_hitCollisionObject, r.m_localShapeInfo, triangle);
        // A filtered collider must not shorten the sweep, or it would hide wanted ones behind it.
        if (!filter_.Collider(c)) return m_closestHitFraction;
        // A direction needs just the rotation, so the basis is applied without the translation.
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        WorldHit hit;
        hit.collider = c;
        // Despite the field's name, Bullet gives this point in world space for convex sweeps.
        hit.point = FromBt(r.m_hitPointLocal);
        hit.normal = UnitNormal(normal);
        hit.distance = r.m_hitFraction;
        hit.triangleIndex = triangle;
        // Bullet reports nothing farther than this fraction from now on, so a later hit can
        // replace best without a comparison.
        m_closestHitFraction = r.m_hitFraction;
        best = hit;
        return r.m_hitFraction;
    }

    std::optional<WorldHit> best;

private:
    QueryFilter filter_;
};

// Collects the ids of colliders touching the probe. The set folds many contact points on one
// collider into one entry.
class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(QueryFilter filter, const btCollisionObject* probe) : filter_(filter), probe_(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Object(proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        // Bullet also reports pairs that are close but still apart; a positive distance means no
        // touch.
        if (cp.getDistance() > 0.0f) return 0;
        // The probe can arrive on either side, so the other side's object, part and index are
        // picked together.
        const bool probeFirst = w0->getCollisionObject() == probe_;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderRec* c = ResolveCollider(other, probeFirst ? part1 : part0, probeFirst ? index1 : index0);
        if (filter_.Collider(c)) found.insert(c->id);
        return 0;
    }

    std::set<int> found;

private:
    QueryFilter filter_;
    const btCollisionObject* probe_;
};

}  // namespace

std::optional<WorldHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                              std::uint32_t layerMask, bool hitTriggers) const {
    // The cast is needed because a rebuild changes the world, so even this const query may do so.
    const_cast<PhysicsWorld*>(this)->RebuildDirty();
    const Vector3 dir = UnitDirection(direction);
    // NaN has its own check because it would pass the comparison with zero. Infinity is accepted
    // and capped below.
    if (!FiniteVector(origin) || !FiniteVector(dir) || dir.SqrMagnitude() == 0.0f ||
        std::isnan(maxDistance) || maxDistance <= 0.0f) {
        return std::nullopt;
    }
    const float length = std::min(maxDistance, kLongestQuery);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    // The last argument selects the mode: false keeps the nearest hit in best, true gathers them
    // in hits.
    RayCallback cb({layerMask, hitTriggers}, false);
    RaySetup ray(from, to);
    WorldRayTest(*broadphase_, ray, cb);
    if (!cb.best) return std::nullopt;
    WorldHit hit = *cb.best;
    // A fraction of 0.25 over a length of 40 becomes 10. The point is then computed from that
    // distance, so the order matters.
    hit.distance *= length;
    hit.point = origin + dir * hit.distance;
    return hit;
}

std::vector<WorldHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                               std::uint32_t layerMask, bool hitTriggers) const {
    const_cast<PhysicsWorld*>(this)->RebuildDirty();
    const Vector3 dir = UnitDirection(direction);
    if (!FiniteVector(origin) || !FiniteVector(dir) || dir.SqrMagnitude() == 0.0f ||
        std::isnan(maxDistance) || maxDistance <= 0.0f) {
        return {};
    }
    const float length = std::min(maxDistance, kLongestQuery);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    RayCallback cb({layerMask, hitTriggers}, true);
    RaySetup ray(from, to);
    WorldRayTest(*broadphase_, ray, cb);
    std::map<int, WorldHit> nearest;  // one hit per collider
    for (WorldHit hit : cb.hits) {
        hit.distance *= length;
        hit.point = origin + dir * hit.distance;
        // emplace leaves an existing entry alone, so the nearer hit has to be put in by hand. A
        // mesh crossed at 7 and then at 3 ends up with 3.
        auto [it, inserted] = nearest.emplace(hit.collider->id, hit);
        if (!inserted && hit.distance < it->second.distance) it->second = hit;
    }
    std::vector<WorldHit> out;
    for (auto& [id, hit] : nearest)
        out.push_back(hit);
    // The map yields ascending ids and the sort is stable, so colliders at equal distance come out
    // in id order.
    std::stable_sort(out.begin(), out.end(),
                     [](const WorldHit& a, const WorldHit& b) { return a.distance < b.distance; });
    return out;
}

std::optional<WorldHit> PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction,
                                                 float maxDistance, std::uint32_t layerMask,
                                                 bool hitTriggers) const {
    const_cast<PhysicsWorld*>(this)->RebuildDirty();
    const Vector3 dir = UnitDirection(direction);
    if (!FiniteVector(origin) || !FiniteVector(dir) || dir.SqrMagnitude() == 0.0f || !std::isfinite(radius) ||
        radius <= 0.0f || std::isnan(maxDistance) || maxDistance <= 0.0f) {
        return std::nullopt;
    }
    const float length = std::min(maxDistance, kLongestQuery);
    btSphereShape sphere(radius);
    // Both ends have the same rotation, so the sphere is moved without turning.
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    SweepCallback cb({layerMask, hitTriggers});
    world_->convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.best) return std::nullopt;
    WorldHit hit = *cb.best;
    // The distance is how far the centre travels: a sphere of radius 0.5 sent straight at a wall
    // 10 away stops at about 9.5. The point stays the contact on the surface, not the centre.
    hit.distance *= length;
    return hit;
}

std::vector<ColliderRec*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::uint32_t layerMask,
                                                      bool hitTriggers) const {
    const_cast<PhysicsWorld*>(this)->RebuildDirty();
    if (!FiniteVector(center) || !std::isfinite(radius) || radius <= 0.0f) return {};
    btSphereShape sphere(radius);
    // The probe is never added to the world; contactTest needs just its shape and transform. Both
    // live on the stack for the length of the call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb({layerMask, hitTriggers}, &probe);
    world_->contactTest(&probe, cb);
    std::vector<ColliderRec*> out;
    // The set is ordered, so the result is sorted by collider id, not by distance.
    for (int id : cb.found) {
        auto it = colliders_.find(id);
        if (it != colliders_.end()) out.push_back(it->second.get());
    }
    return out;
}

}  // namespace engine
