/*
 * Provides a four-component float vector with the same length, interpolation and comparison rules
 * as its 2D and 3D counterparts. It treats w as an ordinary component throughout: it counts in
 * lengths, dot products and equality, and no conversion divides by it. Smaller vectors widen into
 * it implicitly, so they can be passed straight to its functions, which return new values and
 * leave their arguments alone.
 */
#pragma once

#include <cmath>

#include "engine/base/mathf.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
    // Widening is implicit (missing parts 0); narrowing is explicit.
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}   // NOLINT(google-explicit-constructor)
    // Needed beside the Vector3 constructor because C++ does not chain two user-defined
    // conversions implicitly, so a Vector2 could not widen by way of Vector3.
    constexpr Vector4(Vector2 v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}  // NOLINT(google-explicit-constructor)
    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6).
    constexpr Vector3 XYZ() const { return {x, y, z}; }
    explicit constexpr operator Vector3() const { return {x, y, z}; }
    explicit constexpr operator Vector2() const { return {x, y}; }

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // Indices 0 to 2 pick x, y and z; every other value gives w, with no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // w takes part in the length: (0, 0, 3, 4) has length 5 and gives (0, 0, 0.6, 0.8). A length
    // of 1e-5 or less gives zero.
    Vector4 Normalized() const {
        const float mag = Magnitude();
        if (mag > kEpsilon) return {x / mag, y / mag, z / mag, w / mag};
        return zero();
    }

    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vector4 a, Vector4 b) {
        return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}.Magnitude();
    }
    static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // t is used as given, so it can extrapolate: w from 1 to 3 at t = 2 gives 5. Lerp clamps t
    // first.
    static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
        const Vector4 d{target.x - current.x, target.y - current.y, target.z - current.z,
                        target.w - current.w};
        const float sq = d.SqrMagnitude();
        // Within reach, target is returned as is, so repeated steps finish exactly there. The zero
        // test also protects the division below when the step is negative, which otherwise moves
        // away from target.
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta))
            return target;
        // Scales the whole offset at once: a distance of 10 with a step of 2.5 gives k = 0.25.
        const float k = maxDistanceDelta / std::sqrt(sq);
        return {current.x + d.x * k, current.y + d.y * k, current.z + d.z * k, current.w + d.w * k};
    }

    Vector4 operator-() const { return {-x, -y, -z, -w}; }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator*(Vector4 a, float d) {
    return {a.x * d, a.y * d, a.z * d, a.w * d};
}
constexpr Vector4 operator*(float d, Vector4 a) {
    return {a.x * d, a.y * d, a.z * d, a.w * d};
}
// There is no zero check: dividing by 0 gives infinite or NaN components.
constexpr Vector4 operator/(Vector4 a, float d) {
    return {a.x / d, a.y / d, a.z / d, a.w / d};
}
// Approximate: true when the difference is shorter than 1e-5.
inline bool operator==(Vector4 a, Vector4 b) {
    // w counts, so vectors equal in x, y and z but with w 0 and 1 differ. A Vector3 operand widens
    // with w = 0 before the comparison.
    return (a - b).SqrMagnitude() < Vector4::kEpsilon * Vector4::kEpsilon;
}
// As the negation of ==, this is true whenever a component is NaN, even for a vector against
// itself.
inline bool operator!=(Vector4 a, Vector4 b) {
    return !(a == b);
}

}  // namespace engine
