#pragma once

// The filter and result callback shared by the world's ray queries. Only engine/physics sources include this.

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/internal/records.h"

namespace engine {

// Bullet wants finite segments; an "infinite" query is this long (metres).
constexpr float kLongestQuery = 100000.0f;

inline bool FiniteVector(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Callers mostly pass unit directions already; normalise only the others.
inline Vector3 UnitDirection(Vector3 d) {
    const float len2 = d.SqrMagnitude();
    if (std::fabs(len2 - 1.0f) < 1e-6f) return d;
    return d.Normalized();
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
inline Vector3 UnitNormal(const btVector3& n) {
    const float len2 = n.length2();
    if (len2 > 0.0f && std::fabs(len2 - 1.0f) > 1e-4f) return FromBt(n / std::sqrt(len2));
    return FromBt(n);
}

inline ColliderRec* FromShapeInfo(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info,
                                  int& triangle) {
    triangle = -1;
    if (!info) return ResolveCollider(o, -1, 0);
    const auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
    if (info->m_shapePart >= 0) triangle = info->m_triangleIndex;
    if (tag && tag->collider) return tag->collider;
    return ResolveCollider(o, info->m_shapePart, info->m_triangleIndex);
}

// The nearest hit (or every hit) on colliders that pass the filter; distances are fractions of the ray.
class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(QueryFilter filter, bool all) : filter_(filter), all_(all) {}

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

    // Ready for the next ray of a fan, as a fresh callback would be, or one that wants only hits nearer
    // than `closest`.
    void Restart(btScalar closest = btScalar(1.)) {
        m_closestHitFraction = closest;
        m_collisionObject = nullptr;
        hits.clear();
        best.reset();
    }

    std::vector<WorldHit> hits;
    std::optional<WorldHit> best;

private:
    QueryFilter filter_;
    bool all_;
};

}  // namespace engine
