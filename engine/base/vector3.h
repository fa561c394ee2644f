#pragma once

#include <cmath>

#include "engine/base/mathf.h"
#include "engine/base/vector2.h"

namespace engine {

// Left-handed frame: x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr float kEpsilon = 1e-5f;
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // Widening from 2D is implicit (z = 0); narrowing is explicit through XY().
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT(google-explicit-constructor)
    constexpr Vector2 XY() const { return {x, y}; }
    explicit constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 positiveInfinity() {
        return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    }
    static constexpr Vector3 negativeInfinity() {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    }

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Unit vector, or zero when the length is below 1e-5.
    Vector3 Normalized() const {
        const float mag = Magnitude();
        if (mag > kEpsilon) return {x / mag, y / mag, z / mag};
        return zero();
    }
    void Normalize() { *this = Normalized(); }
    void Set(float nx, float ny, float nz) {
        x = nx;
        y = ny;
        z = nz;
    }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) {
        return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.Magnitude();
    }
    static float Magnitude(Vector3 v) { return v.Magnitude(); }
    static float SqrMagnitude(Vector3 v) { return v.SqrMagnitude(); }
    static Vector3 Normalize(Vector3 v) { return v.Normalized(); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Turns the direction and lerps the length, t clamped to [0, 1].
    static Vector3 Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);
    static Vector3 Reflect(Vector3 direction, Vector3 normal) {
        const float f = -2.0f * Dot(normal, direction);
        return {f * normal.x + direction.x, f * normal.y + direction.y, f * normal.z + direction.z};
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        const float sq = v.SqrMagnitude();
        if (sq > maxLength * maxLength) {
            const float k = maxLength / std::sqrt(sq);
            return {v.x * k, v.y * k, v.z * k};
        }
        return v;
    }
    // Component of v along onNormal; zero for a zero normal.
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        const float sq = Dot(onNormal, onNormal);
        if (sq < Mathf::Epsilon) return zero();
        const float k = Dot(v, onNormal) / sq;
        return {onNormal.x * k, onNormal.y * k, onNormal.z * k};
    }
    // v with its component along planeNormal removed.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
        const float sq = Dot(planeNormal, planeNormal);
        if (sq < Mathf::Epsilon) return v;
        const float k = Dot(v, planeNormal) / sq;
        return {v.x - planeNormal.x * k, v.y - planeNormal.y * k, v.z - planeNormal.z * k};
    }
    // Unsigned angle in degrees, [0, 180]; 0 if either vector is (nearly) zero.
    static float Angle(Vector3 from, Vector3 to) {
        const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denom < kEpsilonNormalSqrt) return 0.0f;
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle in degrees, positive when the turn from 'from' to 'to' is clockwise seen from the tip of axis
    // (left-handed: about +y, +z towards +x is positive).
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        const Vector3 d{target.x - current.x, target.y - current.y, target.z - current.z};
        const float sq = d.SqrMagnitude();
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta))
            return target;
        const float k = maxDistanceDelta / std::sqrt(sq);
        return {current.x + d.x * k, current.y + d.y * k, current.z + d.z * k};
    }
    // Turns current towards target by at most maxRadiansDelta and changes its length by at most
    // maxMagnitudeDelta.
    static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    // Vector form of Mathf::SmoothDamp; the speed cap applies to the length of the change.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    // Normalises normal and makes tangent unit length and perpendicular to it.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);

    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float d) {
        x *= d;
        y *= d;
        z *= d;
        return *this;
    }
    Vector3& operator/=(float d) {
        x /= d;
        y /= d;
        z /= d;
        return *this;
    }
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator*(Vector3 a, float d) {
    return {a.x * d, a.y * d, a.z * d};
}
constexpr Vector3 operator*(float d, Vector3 a) {
    return {a.x * d, a.y * d, a.z * d};
}
constexpr Vector3 operator/(Vector3 a, float d) {
    return {a.x / d, a.y / d, a.z / d};
}
// Approximate: true when the difference is shorter than 1e-5.
inline bool operator==(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < Vector3::kEpsilon * Vector3::kEpsilon;
}
inline bool operator!=(Vector3 a, Vector3 b) {
    return !(a == b);
}
// Exact: every component equal, as a cache of derived values must compare.
inline bool Identical(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace engine
