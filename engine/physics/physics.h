#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/ray.h"
#include "engine/physics/physics_types.h"

namespace engine {

// Queries and settings of the running engine's physics world. Without a running engine queries find
// nothing. Layer masks have bit n set for layer n.
class Physics {
public:
    static constexpr std::uint32_t IgnoreRaycastLayer = 1u << 2;
    static constexpr std::uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr std::uint32_t AllLayers = 0xffffffffu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // m/s^2, default (0, -9.81, 0).
    static Vector3 gravity();
    static void SetGravity(Vector3 value);
    // What QueryTriggerInteraction::UseGlobal means (default true: queries hit triggers).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // Closest hit along the ray, skipping colliders the ray starts inside.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // One ray per direction from a shared origin, each answered exactly as Raycast answers it, with one
    // broadphase search for the whole fan (hits needs a slot per direction). Returns the number of hits.
    static int RaycastFan(Vector3 origin, std::span<const Vector3> directions,
                          std::span<std::optional<RaycastHit>> hits, float maxDistance = kInfinity,
                          std::uint32_t layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // The nearest hit of such a fan (the first ray's on a tie), found with less work than all of them.
    static bool RaycastFanNearest(Vector3 origin, std::span<const Vector3> directions, RaycastHit& hit,
                                  float maxDistance = kInfinity,
                                  std::uint32_t layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray (its nearest hit), nearest first.
    static std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
        std::uint32_t layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the direction; colliders it overlaps at the start are not reported.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, std::uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere.
    static std::vector<Collider*> OverlapSphere(
        Vector3 position, float radius, std::uint32_t layerMask = AllLayers,
        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Pushes moved transforms into the world before the next step (queries otherwise see the last step's).
    static void SyncTransforms();
};

}  // namespace engine
