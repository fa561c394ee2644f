/*
 * Builds and combines the matrices that carry points from object space to clip space. TRS places
 * an object, LookAlongLH moves the world in front of an eye, and PerspectiveLH or OrthoLH projects
 * the result; operator* chains these and TransformPoint applies them. Vectors are columns, so the
 * rightmost matrix of a product acts first, as in projection * view.
 */
#include "engine/render/render_math.h"

#include <cmath>

namespace engine::rmath {

Mat4 Mat4::Identity() {
    Mat4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

// Sums into a fresh matrix, so assigning the product back to one of its operands works.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.at(row, k) * b.at(k, c);
            r.at(row, c) = s;
        }
    }
    return r;
}

Vec3 TransformPoint(const Mat4& a, Vec3 p) {
    float x = a.at(0, 0) * p.x + a.at(0, 1) * p.y + a.at(0, 2) * p.z + a.at(0, 3);
    float y = a.at(1, 0) * p.x + a.at(1, 1) * p.y + a.at(1, 2) * p.z + a.at(1, 3);
    float z = a.at(2, 0) * p.x + a.at(2, 1) * p.y + a.at(2, 2) * p.z + a.at(2, 3);
    float w = a.at(3, 0) * p.x + a.at(3, 1) * p.y + a.at(3, 2) * p.z + a.at(3, 3);
    // An affine matrix leaves w at 1 and needs no divide; with w at 0 the coordinates are returned
    // undivided.
    if (w != 0.0f && w != 1.0f) {
        x /= w;
        y /= w;
        z /= w;
    }
    return {x, y, z};
}

// Leaves out the translation column, as a direction has no position. Scale still applies, so a
// unit vector may come back longer or shorter.
Vec3 TransformDirection(const Mat4& a, Vec3 d) {
    return {a.at(0, 0) * d.x + a.at(0, 1) * d.y + a.at(0, 2) * d.z,
            a.at(1, 0) * d.x + a.at(1, 1) * d.y + a.at(1, 2) * d.z,
            a.at(2, 0) * d.x + a.at(2, 1) * d.y + a.at(2, 2) * d.z};
}

Mat4 TRS(Vec3 t, float qx, float qy, float qz, float qw, Vec3 s) {
    const float xx = qx * qx, yy = qy * qy, zz = qz * qz;
    const float xy = qx * qy, xz = qx * qz, yz = qy * qz;
    const float wx = qw * qx, wy = qw * qy, wz = qw * qz;
    Mat4 r;
    // Each column is a rotated axis times its own scale, so scaling happens before rotation. A
    // quarter turn about y has qy = qw = 0.7071: entry (0, 2) is 2 * (0 + 0.5) = 1, which turns +z
    // to +x.
    r.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    r.at(1, 0) = (2 * (xy + wz)) * s.x;
    r.at(2, 0) = (2 * (xz - wy)) * s.x;
    r.at(0, 1) = (2 * (xy - wz)) * s.y;
    r.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    r.at(2, 1) = (2 * (yz + wx)) * s.y;
    r.at(0, 2) = (2 * (xz + wy)) * s.z;
    r.at(1, 2) = (2 * (yz - wx)) * s.z;
    r.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    r.at(3, 3) = 1;
    return r;
}

Mat4 Transposed(const Mat4& a) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.at(i, j) = a.at(j, i);
    return r;
}

Mat4 Inverse(const Mat4& a) {
    const auto& m = a.m;
    Mat4 r;
    auto& inv = r.m;
    // Collects the signed 3x3 cofactors, already transposed, to be divided by the determinant
    // below. The flat indices suit either storage order, because the inverse of a transpose is the
    // transpose of the inverse.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands the determinant along m[0] to m[3], reusing four cofactors. Only an exact zero, an
    // infinity or a NaN takes the identity fallback; a tiny determinant still gives very large
    // entries.
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0.0f || !std::isfinite(det)) return Mat4::Identity();
    const float invDet = 1.0f / det;
    for (float& v : inv)
        v *= invDet;
    return r;
}

Mat4 PerspectiveLH(float fovYDeg, float aspect, float nearClip, float farClip) {
    // Dividing by 360 rather than 180 gives half the angle: 90 degrees becomes tan(45 degrees) =
    // 1, so f = 1.
    const float f = 1.0f / std::tan(fovYDeg * 3.14159265358979f / 360.0f);
    Mat4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // With near 1 and far 3 the two terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3
    // / 3 = 1. The clip distances must differ.
    r.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
    r.at(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
    r.at(3, 2) = 1.0f;  // w = camera-space z (forward positive)
    return r;
}

Mat4 OrthoLH(float left, float right, float bottom, float top, float nearClip, float farClip) {
    Mat4 r = Mat4::Identity();
    // Left 0 and right 4 give scale 0.5 and offset -1, so x = 0 lands on -1 and x = 4 on 1.
    r.at(0, 0) = 2.0f / (right - left);
    r.at(1, 1) = 2.0f / (top - bottom);
    r.at(2, 2) = 2.0f / (farClip - nearClip);
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
    return r;
}

Vec3 Normalize(Vec3 a) {
    float len = std::sqrt(Dot(a, a));
    // LookAlongLH relies on this zero result to notice that up and forward are parallel.
    if (len < 1e-12f) return {0, 0, 0};
    return Mul(a, 1.0f / len);
}

Mat4 LookAlongLH(Vec3 eye, Vec3 forward, Vec3 up) {
    Vec3 f = Normalize(forward);
    Vec3 r = Normalize(Cross(up, f));  // left-handed: right = up x forward
    if (Dot(r, r) < 0.5f) {            // looking along up: any perpendicular will do
        Vec3 alt = std::fabs(f.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
        r = Normalize(Cross(alt, f));
    }
    Vec3 u = Cross(f, r);
    Mat4 v = Mat4::Identity();
    // The rows are the eye's axes, which undoes its rotation; the last column is minus the eye's
    // position along those axes, so the eye itself maps to the origin.
    v.at(0, 0) = r.x, v.at(0, 1) = r.y, v.at(0, 2) = r.z;
    v.at(1, 0) = u.x, v.at(1, 1) = u.y, v.at(1, 2) = u.z;
    v.at(2, 0) = f.x, v.at(2, 1) = f.y, v.at(2, 2) = f.z;
    v.at(0, 3) = -Dot(r, eye);
    v.at(1, 3) = -Dot(u, eye);
    v.at(2, 3) = -Dot(f, eye);
    return v;
}

}  // namespace engine::rmath
