#pragma once

#include <cmath>

#include "engine/base/vector3.h"

namespace engine {

// Unit quaternion rotation. Angles are degrees; Euler angles are applied z first, then x, then y.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr float kEpsilon = 1e-6f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    // Rotation by z degrees about z, then x about x, then y about y.
    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
    // Inverse of Euler: each angle in [0, 360) (a value just below 0 stays as a tiny negative).
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 degrees) { *this = Euler(degrees); }

    // Rotation of angle degrees about axis (any length); identity for a zero axis.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    // Angle in degrees [0, 360] and unit axis of this rotation.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    // Rotation whose forward is 'forward' and whose up is as close to 'upwards' as possible;
    // identity for a zero forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
    void SetLookRotation(Vector3 view, Vector3 up = Vector3::up()) { *this = LookRotation(view, up); }
    // Shortest rotation taking direction 'from' to direction 'to'.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    void SetFromToRotation(Vector3 from, Vector3 to) { *this = FromToRotation(from, to); }

    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Conjugate, the inverse of a unit quaternion.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    // Inline: it runs for every rotation a transform takes, and a call costs more than the division.
    static Quaternion Normalize(Quaternion q) {
        const float mag = std::sqrt(Dot(q, q));
        if (mag < Mathf::Epsilon) return identity();
        return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
    }
    Quaternion Normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    // Angle in degrees between two rotations, [0, 180].
    static float Angle(Quaternion a, Quaternion b);

    // Spherical interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalised linear interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from towards to by at most maxDegreesDelta (negative turns away).
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
};

// Rotation b followed by rotation a.
inline Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The point p rotated by q.
inline Vector3 operator*(Quaternion q, Vector3 p) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
}

// Approximate: dot > 1 - 1e-6, so q and -q (the same rotation) compare unequal.
inline bool operator==(Quaternion a, Quaternion b) {
    return Quaternion::Dot(a, b) > 1.0f - Quaternion::kEpsilon;
}
inline bool operator!=(Quaternion a, Quaternion b) {
    return !(a == b);
}
// Exact: every component equal (operator== takes q and -q as one rotation).
inline bool Identical(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace engine
