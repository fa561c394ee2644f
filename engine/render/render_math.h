#pragma once
// Column-major 4x4 float matrices for the render path (the layout GL takes as is). World space is
// left-handed; camera space looks along +z; projections map it to GL clip space.

#include <array>

namespace engine::rmath {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Mat4 {
    std::array<float, 16> m{};  // m[column * 4 + row]
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    static Mat4 Identity();
};

Mat4 operator*(const Mat4& a, const Mat4& b);
Vec3 TransformPoint(const Mat4& a, Vec3 p);  // with perspective divide
Vec3 TransformDirection(const Mat4& a, Vec3 d);
// Translation * rotation (unit quaternion x,y,z,w) * scale.
Mat4 TRS(Vec3 t, float qx, float qy, float qz, float qw, Vec3 s);
Mat4 Inverse(const Mat4& a);  // general inverse; identity when singular
Mat4 Transposed(const Mat4& a);
// Vertical field of view in degrees; camera-space z in [near, far] maps to NDC z in [-1, 1].
Mat4 PerspectiveLH(float fovYDeg, float aspect, float nearClip, float farClip);
Mat4 OrthoLH(float left, float right, float bottom, float top, float nearClip, float farClip);
// View matrix of an eye at `eye` looking along unit `forward` with approximate `up` (left-handed).
Mat4 LookAlongLH(Vec3 eye, Vec3 forward, Vec3 up);

inline Vec3 Sub(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 Add(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 Mul(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Normalize(Vec3 a);

}  // namespace engine::rmath
