#include "engine/base/quaternion.h"

#include <cmath>

namespace engine {
namespace {

Quaternion AxisHalfAngle(int axis, float degrees) {
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    const float c = std::cos(half);
    switch (axis) {
        case 0:
            return {s, 0.0f, 0.0f, c};
        case 1:
            return {0.0f, s, 0.0f, c};
        default:
            return {0.0f, 0.0f, s, c};
    }
}

// Angles from atan2/asin come in (-180, 180]; bring them to [0, 360) but keep a value within
// 1e-4 of zero on the zero side so that "almost nothing" does not read as 359.9999.
float MakePositive(double degrees) {
    if (degrees < -0.0001)
        degrees += 360.0;
    else if (degrees > 359.9999)
        degrees -= 360.0;
    return static_cast<float>(degrees);
}

Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // Rotation matrix with columns r, u, f.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

Vector3 AnyPerpendicular(Vector3 v) {
    Vector3 p = Vector3::Cross(v, Vector3::right());
    if (p.SqrMagnitude() < 1e-6f) p = Vector3::Cross(v, Vector3::up());
    return p.Normalized();
}

}  // namespace

Quaternion Quaternion::Euler(Vector3 degrees) {
    return AxisHalfAngle(1, degrees.y) * AxisHalfAngle(0, degrees.x) * AxisHalfAngle(2, degrees.z);
}

Vector3 Quaternion::EulerAngles() const {
    // With R = Ry * Rx * Rz: m12 = -sin x, (m02, m22) = cos x (sin y, cos y), (m10, m11) = cos x (sin z, cos
    // z).
    const double qx = x, qy = y, qz = z, qw = w;
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double rad2deg = 180.0 / 3.14159265358979323846;

    // atan2 rather than asin(-m12): asin loses precision next to +-90 degrees.
    const double cx = std::hypot(m02, m22);
    const double ex = std::atan2(-m12, cx);
    double ey;
    double ez;
    if (cx > 1e-5) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: only y - z (or y + z) is defined; put it all in y.
        const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        const double m20 = 2.0 * (qx * qz - qw * qy);
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    return {MakePositive(ex * rad2deg), MakePositive(ey * rad2deg), MakePositive(ez * rad2deg)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    const float mag = axis.Magnitude();
    if (mag < Vector3::kEpsilon) return identity();
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half) / mag;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = Normalize(*this);
    const float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angle = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
    const float s = std::sqrt(Mathf::Max(0.0f, 1.0f - cw * cw));
    if (s < 1e-6f) {
        axis = Vector3::right();
    } else {
        axis = Vector3{q.x / s, q.y / s, q.z / s};
    }
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(upwards, f);
    if (r.SqrMagnitude() < 1e-12f) {
        // Up is parallel to forward (or zero): no roll is defined, turn the shortest way.
        return FromToRotation(Vector3::forward(), f);
    }
    r = r.Normalized();
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return identity();
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - kEpsilon) return identity();
    if (d <= -1.0f + kEpsilon) {
        const Vector3 axis = AnyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(a, b);
    const float s = std::sqrt((1.0f + d) * 2.0f);
    return Normalize({c.x / s, c.y / s, c.z / s, s * 0.5f});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    if (dot > 1.0f - kEpsilon) return 0.0f;
    return std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float dot = Dot(a, b);
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa;
    float wb;
    if (dot > 0.9999f || ((t == 0.0f || t == 1.0f) && dot >= 0.0f)) {
        // Nearly the same rotation: sin(theta) is too small to divide by. At either end the sines below
        // come out as exactly 0 and 1, so those skip them too.
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(Mathf::Min(dot, 1.0f));
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    const float wb = Dot(a, b) < 0.0f ? -t : t;
    const float wa = 1.0f - t;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine
