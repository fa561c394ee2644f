/*
 * Implements the longer Vector3 routines, along with the 2D SmoothDamp that delegates to the 3D
 * one. SlerpUnclamped and RotateTowards split their inputs into length and unit direction, turn
 * the direction with RotateAbout and then scale it back. Where a direction is missing or both
 * nearly agree, they fall back to straight-line movement. AnyPerpendicular supplies an axis for
 * opposite directions and a substitute tangent for OrthoNormalize.
 */
#include "engine/base/vector3.h"

namespace engine {
namespace {

// Rodrigues' rotation of v by angle (radians) about the unit axis k.
Vector3 RotateAbout(Vector3 v, Vector3 k, float angle) {
    // k must be unit length or the result is scaled as well. Turning forward by 90 degrees about
    // up gives right.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return v * c + Vector3::Cross(k, v) * s + k * (Vector3::Dot(k, v) * (1.0f - c));
}

// Any unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(Vector3 v) {
    Vector3 p = Vector3::Cross(v, Vector3::right());
    // A v almost along the x axis leaves too short a product; such a v cannot also lie along up,
    // so the second try works.
    if (p.SqrMagnitude() < 1e-6f) p = Vector3::Cross(v, Vector3::up());
    return p.Normalized();
}

}  // namespace

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    const float magA = a.Magnitude();
    const float magB = b.Magnitude();
    if (magA < kEpsilon || magB < kEpsilon) return LerpUnclamped(a, b, t);

    const float mag = magA + (magB - magA) * t;
    const Vector3 dirA = a / magA;
    const Vector3 dirB = b / magB;
    const float dot = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    // Nearly equal directions give a cross product too short to make a reliable axis, and a
    // straight lerp is almost the same path.
    if (dot > 1.0f - kEpsilon) return LerpUnclamped(a, b, t);

    Vector3 axis;
    float angle;
    if (dot < -1.0f + kEpsilon) {
        // Opposite directions have no unique turning plane, so any perpendicular axis serves for
        // the half turn; t = 0.5 lands at a right angle to a.
        axis = AnyPerpendicular(dirA);
        angle = Mathf::PI * t;
    } else {
        axis = Cross(dirA, dirB).Normalized();
        angle = std::acos(dot) * t;
    }
    return RotateAbout(dirA, axis, angle) * mag;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float magA = current.Magnitude();
    const float magB = target.Magnitude();
    if (magA < kEpsilon || magB < kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);

    const Vector3 dirA = current / magA;
    const Vector3 dirB = target / magB;
    const float dot = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    if (dot > 1.0f - kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);

    const float mag = Mathf::MoveTowards(magA, magB, maxMagnitudeDelta);
    if (dot < -1.0f + kEpsilon) {
        const float angle = Mathf::Min(maxRadiansDelta, Mathf::PI);
        return RotateAbout(dirA, AnyPerpendicular(dirA), angle) * mag;
    }
    // The smaller angle stops the turn at target. With 90 degrees (about 1.571) between them and a
    // limit of 0.5, it turns 0.5. A negative limit turns away from target.
    const float angle = Mathf::Min(maxRadiansDelta, std::acos(dot));
    return RotateAbout(dirA, Cross(dirA, dirB).Normalized(), angle) * mag;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling exp. At deltaTime 0 it is 1 and the output equals
    // current.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    // The speed cap below moves target, but the overshoot test needs the real one.
    const Vector3 originalTarget = target;
    Vector3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float sq = change.SqrMagnitude();
    if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
    target = current - change;

    const Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3 output = target + (change + temp) * decay;

    // Land exactly on the target instead of passing it.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        // A positive dot means output lies beyond the target as seen from current: from 0 to 1, an
        // output of 1.1 gives 1 * 0.1. Clearing the velocity keeps the next call from carrying on
        // past it.
        output = originalTarget;
        currentVelocity = zero();
    }
    return output;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal = normal.Normalized();
    // Normalized returns exact zero for a too-short vector, so an exact test suffices. The normal
    // must be settled before the tangent is projected against it.
    if (normal.SqrMagnitude() == 0.0f) normal = forward();
    tangent = ProjectOnPlane(tangent, normal).Normalized();
    // Reached when the tangent was near zero or parallel to the normal.
    if (tangent.SqrMagnitude() == 0.0f) tangent = AnyPerpendicular(normal);
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // A named copy is needed because the 3D version writes through a Vector3 reference. z starts
    // at 0 in all inputs and stays 0, so XY() loses nothing.
    Vector3 velocity = currentVelocity;
    const Vector3 out = Vector3::SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
    currentVelocity = velocity.XY();
    return out.XY();
}

}  // namespace engine
