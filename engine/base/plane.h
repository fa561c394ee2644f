#pragma once

#include "engine/base/ray.h"
#include "engine/base/vector3.h"

namespace engine {

// Points p with Dot(normal, p) + distance == 0; normal has unit length.
struct Plane {
    Vector3 normal = Vector3::up();
    float distance = 0.0f;

    constexpr Plane() = default;
    Plane(Vector3 inNormal, float d) : normal(inNormal.Normalized()), distance(d) {}
    Plane(Vector3 inNormal, Vector3 inPoint) { SetNormalAndPosition(inNormal, inPoint); }
    // Through three points; the normal is Cross(b - a, c - a) normalised.
    Plane(Vector3 a, Vector3 b, Vector3 c) { Set3Points(a, b, c); }

    void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) {
        normal = inNormal.Normalized();
        distance = -Vector3::Dot(normal, inPoint);
    }
    void Set3Points(Vector3 a, Vector3 b, Vector3 c) {
        normal = Vector3::Cross(b - a, c - a).Normalized();
        distance = -Vector3::Dot(normal, a);
    }
    void Flip() {
        normal = -normal;
        distance = -distance;
    }
    Plane Flipped() const {
        Plane p = *this;
        p.Flip();
        return p;
    }

    // Signed distance, positive on the side the normal points to.
    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
    bool SameSide(Vector3 a, Vector3 b) const {
        const float da = GetDistanceToPoint(a);
        const float db = GetDistanceToPoint(b);
        return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
    }
    Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }

    // Distance along the ray to the plane in enter; false when the ray is parallel (enter 0) or the
    // plane lies behind the origin (enter negative).
    bool Raycast(const Ray& ray, float& enter) const {
        const float vdot = Vector3::Dot(ray.direction, normal);
        const float ndot = -Vector3::Dot(ray.origin, normal) - distance;
        if (Mathf::Approximately(vdot, 0.0f)) {
            enter = 0.0f;
            return false;
        }
        enter = ndot / vdot;
        return enter > 0.0f;
    }
};

}  // namespace engine
