#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/vector3.h"

namespace engine {

class Collider;
class Rigidbody;

// The contact points of one collider pair as a contact-modification hook sees them, always from the
// subscribing body's side: "this" collider belongs to the subscriber and normals point toward it.
// A hook may only read and change these points; it runs inside the physics step.
class ModifiableContactPair {
public:
    std::uint64_t colliderInstanceID = 0;
    std::uint64_t otherColliderInstanceID = 0;
    // The component-level objects, for identity checks only.
    const void* thisColliderUser = nullptr;
    const void* otherColliderUser = nullptr;

    int contactCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPoint(int i) const;
    Vector3 GetNormal(int i) const;
    float GetSeparation(int i) const;

    void SetDynamicFriction(int i, float friction);
    void SetStaticFriction(int i, float friction);
    void SetBounciness(int i, float bounciness);
    // The solver skips the point in this step.
    void IgnoreContact(int i);
    // Caps the impulse the point may apply in this step (N*s).
    void SetMaxImpulse(int i, float maxImpulse);

    // Per-point state the world applies after the hooks ran.
    struct Point {
        void* manifoldPoint = nullptr;  // btManifoldPoint
        Vector3 point;
        Vector3 normal;
        float separation = 0.0f;
        float dynamicFriction = 0.0f;
        float staticFriction = 0.0f;
        float bounciness = 0.0f;
        float maxImpulse = -1.0f;  // negative: no cap
        bool ignored = false;
        bool touched = false;
    };
    std::vector<Point>& points() { return points_; }

private:
    std::vector<Point> points_;
};

}  // namespace engine
