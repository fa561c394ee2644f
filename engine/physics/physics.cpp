/*
 * Static entry points for physics queries and global physics settings. Each call looks up the
 * current PhysicsSystem, passes the work to its world, and turns the world's records back into the
 * components that scene code knows. Ray and sphere cast hits go through ToHit for that, and
 * HitTriggers settles beforehand whether triggers count. Without a system the queries find nothing
 * and the getters return fixed defaults.
 */
#include "engine/physics/physics.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// The global flag matters only for UseGlobal: Collide includes triggers even when the flag is off,
// and any other value leaves them out even when it is on.
bool HitTriggers(const PhysicsSystem& s, QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && s.queriesHitTriggers);
}

RaycastHit ToHit(const PhysicsWorld& w, const WorldHit& h) {
    RaycastHit hit;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.triangleIndex = h.triangleIndex;
    // The user pointer is a void* holding a Component*, so it must be cast back to that type
    // first; going straight to Collider* could give a wrong address if the base does not sit at
    // the start of the object.
    hit.collider = static_cast<Collider*>(static_cast<Component*>(w.ColliderUser(h.collider)));
    hit.rigidbody = hit.collider ? hit.collider->AttachedRigidbody() : nullptr;
    // The body's transform wins over the collider's, so a hit on a collider whose body sits on
    // another object reports that body's transform. With no collider behind the hit, all three
    // pointers are null.
    hit.transform =
        hit.rigidbody ? &hit.rigidbody->transform() : (hit.collider ? &hit.collider->transform() : nullptr);
    return hit;
}

}  // namespace

Vector3 Physics::gravity() {
    PhysicsSystem* s = PhysicsSystem::Get();
    return s ? s->world().Gravity() : Vector3{0.0f, -9.81f, 0.0f};
}

// Without a system the value is dropped, and gravity() goes on returning its default.
void Physics::SetGravity(Vector3 value) {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->world().SetGravity(value);
}

bool Physics::queriesHitTriggers() {
    PhysicsSystem* s = PhysicsSystem::Get();
    return s ? s->queriesHitTriggers : true;
}

void Physics::SetQueriesHitTriggers(bool value) {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->queriesHitTriggers = value;
}

// On a miss, or without a system, hit keeps what the caller had in it, so it may be read only
// after a true result.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction query) {
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return false;
    const auto h = s->world().Raycast(origin, direction, maxDistance, layerMask, HitTriggers(*s, query));
    if (!h) return false;
    hit = ToHit(s->world(), *h);
    return true;
}

// Fills a complete hit and discards it, so this form costs no less than the one that returns the
// hit.
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction query) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, query);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction query) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, query);
}

int Physics::RaycastFan(Vector3 origin, std::span<const Vector3> directions,
                        std::span<std::optional<RaycastHit>> hits, float maxDistance, std::uint32_t layerMask,
                        QueryTriggerInteraction query) {
    // Cleared before the system check, so results from an earlier fan cannot survive an early
    // return.
    for (std::optional<RaycastHit>& h : hits)
        h.reset();
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return 0;
    // The shorter span decides: 5 directions with room for 3 hits cast only the first 3, and
    // surplus hit slots stay empty.
    const std::size_t n = std::min(directions.size(), hits.size());
    // Kept from fan to fan: the world's query clears what it is given.
    thread_local std::vector<std::optional<WorldHit>> scratch;
    // Grows but never shrinks, so a thread's later fans of the same size or smaller allocate
    // nothing here. It must come before the span below is made, because a resize can move the
    // storage. Entries past n may be left from a larger fan; the span hides them.
    if (scratch.size() < n) scratch.resize(n);
    const std::span<std::optional<WorldHit>> found(scratch.data(), n);
    s->world().RaycastFan(origin, directions.first(n), maxDistance, layerMask, HitTriggers(*s, query), found);
    int count = 0;
    // Slot i answers direction i, so the count is not the length of a filled prefix: hits for
    // directions 0 and 2 alone return 2 and leave hits[1] empty.
    for (std::size_t i = 0; i < n; ++i) {
        if (!found[i]) continue;
        hits[i] = ToHit(s->world(), *found[i]);
        ++count;
    }
    return count;
}

// Yields one hit for the whole fan, so it needs no slot per direction; hit is left untouched when
// nothing is found.
bool Physics::RaycastFanNearest(Vector3 origin, std::span<const Vector3> directions, RaycastHit& hit,
                                float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction query) {
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return false;
    const auto h =
        s->world().RaycastFanNearest(origin, directions, maxDistance, layerMask, HitTriggers(*s, query));
    if (!h) return false;
    hit = ToHit(s->world(), *h);
    return true;
}

// Hits keep the order of the world's list; nothing is sorted here.
std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            std::uint32_t layerMask, QueryTriggerInteraction query) {
    std::vector<RaycastHit> out;
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return out;
    for (const WorldHit& h :
         s->world().RaycastAll(origin, direction, maxDistance, layerMask, HitTriggers(*s, query))) {
        out.push_back(ToHit(s->world(), h));
    }
    return out;
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         std::uint32_t layerMask, QueryTriggerInteraction query) {
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return false;
    const auto h =
        s->world().SphereCast(origin, radius, direction, maxDistance, layerMask, HitTriggers(*s, query));
    if (!h) return false;
    hit = ToHit(s->world(), *h);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction query) {
    std::vector<Collider*> out;
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return out;
    for (ColliderRec* c : s->world().OverlapSphere(position, radius, layerMask, HitTriggers(*s, query))) {
        // Records with no component behind them are skipped, so the returned pointers are never
        // null. ToHit differs: it keeps such a hit with a null collider.
        if (void* user = s->world().ColliderUser(c))
            out.push_back(static_cast<Collider*>(static_cast<Component*>(user)));
    }
    return out;
}

// The choice goes to two places, the running world and the engine's settings, and either is
// updated even if the other does not exist.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->world().IgnoreLayerCollision(layer1, layer2, ignore);
    if (Engine* e = Engine::Current()) {
        // Layers are numbered 0 to 31, one for each bit of a 32-bit mask; the settings are left
        // alone for other numbers. They store whether layers collide, hence the negated flag.
        if (layer1 >= 0 && layer1 < 32 && layer2 >= 0 && layer2 < 32) {
            e->MutableSettings().SetLayersCollide(layer1, layer2, !ignore);
        }
    }
}

// Asks the world rather than the engine's settings, so without a system the answer is false for
// each pair.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsSystem* s = PhysicsSystem::Get();
    return s && s->world().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::SyncTransforms() {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->SyncTransforms();
}

}  // namespace engine
