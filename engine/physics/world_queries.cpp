// Ray, sphere-sweep and overlap queries of PhysicsWorld.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/log.h"
#include "engine/physics/internal/records.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// Bullet wants finite segments; an "infinite" query is this long (metres).
constexpr float kLongestQuery = 100000.0f;

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct QueryFilter {
    std::uint32_t mask = 0;
    bool hitTriggers = false;

    bool Object(const btBroadphaseProxy* proxy) const {
        if (proxy->m_collisionFilterMask == kProxyTrigger && !hitTriggers) return false;
        return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
    }
    bool Collider(const ColliderRec* c) const {
        return c && c->enabled && (mask & (1u << c->settings.layer)) != 0 &&
               (hitTriggers || !c->settings.isTrigger);
    }
};

// Bullet's hit normals are unit length already except in rare cases; normalise only those.
Vector3 UnitNormal(const btVector3& n) {
    const float len2 = n.length2();
    if (len2 > 0.0f && std::fabs(len2 - 1.0f) > 1e-4f) return FromBt(n / std::sqrt(len2));
    return FromBt(n);
}

// Callers mostly pass unit directions already; normalise only the others.
Vector3 UnitDirection(Vector3 d) {
    const float len2 = d.SqrMagnitude();
    if (std::fabs(len2 - 1.0f) < 1e-6f) return d;
    return d.Normalized();
}

ColliderRec* FromShapeInfo(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info,
                           int& triangle) {
    triangle = -1;
    if (!info) return ResolveCollider(o, -1, 0);
    const auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
    if (info->m_shapePart >= 0) triangle = info->m_triangleIndex;
    if (tag && tag->collider) return tag->collider;
    return ResolveCollider(o, info->m_shapePart, info->m_triangleIndex);
}

class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(QueryFilter filter, bool all, btVector3 from, btVector3 to)
        : filter_(filter), all_(all), from_(from), to_(to) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Object(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int triangle = -1;
        ColliderRec* c = FromShapeInfo(r.m_collisionObject, r.m_localShapeInfo, triangle);
        if (!filter_.Collider(c)) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        WorldHit hit;
        hit.collider = c;
        hit.normal = UnitNormal(normal);
        hit.distance = r.m_hitFraction;  // scaled to metres by the caller
        hit.triangleIndex = triangle;
        m_collisionObject = r.m_collisionObject;
        if (all_) {
            hits.push_back(hit);
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        best = hit;
        return r.m_hitFraction;
    }

    std::vector<WorldHit> hits;
    std::optional<WorldHit> best;

private:
    QueryFilter filter_;
    bool all_;
    btVector3 from_, to_;
};

class SweepCallback : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SweepCallback(QueryFilter filter) : filter_(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Object(proxy); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;  // already overlapping at the start
        int triangle = -1;
        ColliderRec* c = FromShapeInfo(r.m_hitCollisionObject, r.m_localShapeInfo, triangle);
        if (!filter_.Collider(c)) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        WorldHit hit;
        hit.collider = c;
        hit.point = FromBt(r.m_hitPointLocal);
        hit.normal = UnitNormal(normal);
        hit.distance = r.m_hitFraction;
        hit.triangleIndex = triangle;
        m_closestHitFraction = r.m_hitFraction;
        best = hit;
        return r.m_hitFraction;
    }

    std::optional<WorldHit> best;

private:
    QueryFilter filter_;
};

class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(QueryFilter filter, const btCollisionObject* probe) : filter_(filter), probe_(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Object(proxy); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        if (cp.getDistance() > 0.0f) return 0;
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
    const_cast<PhysicsWorld*>(this)->RebuildDirty();
    const Vector3 dir = UnitDirection(direction);
    if (!Finite(origin) || !Finite(dir) || dir.SqrMagnitude() == 0.0f || std::isnan(maxDistance) ||
        maxDistance <= 0.0f) {
        return std::nullopt;
    }
    const float length = std::min(maxDistance, kLongestQuery);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    RayCallback cb({layerMask, hitTriggers}, false, from, to);
    world_->rayTest(from, to, cb);
    if (!cb.best) return std::nullopt;
    WorldHit hit = *cb.best;
    hit.distance *= length;
    hit.point = origin + dir * hit.distance;
    return hit;
}

std::vector<WorldHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                               std::uint32_t layerMask, bool hitTriggers) const {
    const_cast<PhysicsWorld*>(this)->RebuildDirty();
    const Vector3 dir = UnitDirection(direction);
    if (!Finite(origin) || !Finite(dir) || dir.SqrMagnitude() == 0.0f || std::isnan(maxDistance) ||
        maxDistance <= 0.0f) {
        return {};
    }
    const float length = std::min(maxDistance, kLongestQuery);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);
    RayCallback cb({layerMask, hitTriggers}, true, from, to);
    world_->rayTest(from, to, cb);
    std::map<int, WorldHit> nearest;  // one hit per collider
    for (WorldHit hit : cb.hits) {
        hit.distance *= length;
        hit.point = origin + dir * hit.distance;
        auto [it, inserted] = nearest.emplace(hit.collider->id, hit);
        if (!inserted && hit.distance < it->second.distance) it->second = hit;
    }
    std::vector<WorldHit> out;
    for (auto& [id, hit] : nearest)
        out.push_back(hit);
    std::stable_sort(out.begin(), out.end(),
                     [](const WorldHit& a, const WorldHit& b) { return a.distance < b.distance; });
    return out;
}

std::optional<WorldHit> PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction,
                                                 float maxDistance, std::uint32_t layerMask,
                                                 bool hitTriggers) const {
    const_cast<PhysicsWorld*>(this)->RebuildDirty();
    const Vector3 dir = UnitDirection(direction);
    if (!Finite(origin) || !Finite(dir) || dir.SqrMagnitude() == 0.0f || !std::isfinite(radius) ||
        radius <= 0.0f || std::isnan(maxDistance) || maxDistance <= 0.0f) {
        return std::nullopt;
    }
    const float length = std::min(maxDistance, kLongestQuery);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    SweepCallback cb({layerMask, hitTriggers});
    world_->convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.best) return std::nullopt;
    WorldHit hit = *cb.best;
    hit.distance *= length;
    return hit;
}

std::vector<ColliderRec*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::uint32_t layerMask,
                                                      bool hitTriggers) const {
    const_cast<PhysicsWorld*>(this)->RebuildDirty();
    if (!Finite(center) || !std::isfinite(radius) || radius <= 0.0f) return {};
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb({layerMask, hitTriggers}, &probe);
    world_->contactTest(&probe, cb);
    std::vector<ColliderRec*> out;
    for (int id : cb.found) {
        auto it = colliders_.find(id);
        if (it != colliders_.end()) out.push_back(it->second.get());
    }
    return out;
}

}  // namespace engine
