/*
 * Builds 4x4 transforms and projections, inverts and multiplies them, and reads scale and rotation
 * back out. The code assumes column vectors: translation sits in the last column, and the
 * rightmost factor of a product acts first. TRS and LookAt build on Rotate, while Determinant and
 * Inverse share one cofactor expansion done in double. LossyScale and Rotation undo TRS and agree
 * on how a mirrored matrix is split. Apart from SetColumn and SetRow, the functions leave their
 * operands alone and return new values.
 */
#include "engine/base/matrix4x4.h"

#include <cmath>

namespace engine {

// The index must be 0 to 3; it goes into the element table unchecked.
void Matrix4x4::SetColumn(int i, Vector4 v) {
    (*this)(0, i) = v.x;
    (*this)(1, i) = v.y;
    (*this)(2, i) = v.z;
    (*this)(3, i) = v.w;
}

void Matrix4x4::SetRow(int i, Vector4 v) {
    (*this)(i, 0) = v.x;
    (*this)(i, 1) = v.y;
    (*this)(i, 2) = v.z;
    (*this)(i, 3) = v.w;
}

// Expects a unit quaternion, since nothing here normalises it. A 90 degree turn about y, (0,
// 0.7071, 0, 0.7071), gives m02 = 1 and m20 = -1, so +z is carried to +x.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 m;
    m.m00 = 1.0f - (yy + zz);
    m.m10 = xy + wz;
    m.m20 = xz - wy;
    m.m01 = xy - wz;
    m.m11 = 1.0f - (xx + zz);
    m.m21 = yz + wx;
    m.m02 = xz + wy;
    m.m12 = yz - wx;
    m.m22 = 1.0f - (xx + yy);
    // A default matrix is all zeros, so the corner must be set for points to keep w = 1.
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
    Matrix4x4 m = identity();
    m.m03 = v.x;
    m.m13 = v.y;
    m.m23 = v.z;
    return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
    Matrix4x4 m;
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 m = Rotate(rotation);
    // Scaling the columns of the rotation equals Rotate * Scale without a full product. Scaling
    // rows instead would apply the scale after the rotation.
    m.m00 *= scale.x;
    m.m10 *= scale.x;
    m.m20 *= scale.x;
    m.m01 *= scale.y;
    m.m11 *= scale.y;
    m.m21 *= scale.y;
    m.m02 *= scale.z;
    m.m12 *= scale.z;
    m.m22 *= scale.z;
    m.m03 = position.x;
    m.m13 = position.y;
    m.m23 = position.z;
    return m;
}

// With up parallel to the viewing direction, LookRotation falls back to the shortest turn from +z.
Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
    const float depth = zFar - zNear;
    Matrix4x4 m;
    // Only the vertical scale comes from fov; dividing by aspect (width over height) narrows x to
    // match.
    m.m00 = f / aspect;
    m.m11 = f;
    m.m22 = (zFar + zNear) / depth;
    m.m23 = -2.0f * zFar * zNear / depth;
    // Copies view z into w for the later divide, so m33 must stay 0. With near 1 and far 3, m22 =
    // 2 and m23 = -3: z = 1 gives -1 / 1 = -1, z = 3 gives 3 / 3 = 1.
    m.m32 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m = identity();
    m.m00 = 2.0f / (right - left);
    m.m11 = 2.0f / (top - bottom);
    m.m22 = 2.0f / (zFar - zNear);
    // Moves the centre of the box to 0: left 0 and right 10 give x * 0.2 - 1, which runs from -1
    // to 1.
    m.m03 = -(right + left) / (right - left);
    m.m13 = -(top + bottom) / (top - bottom);
    m.m23 = -(zFar + zNear) / (zFar - zNear);
    return m;
}

namespace {

// Cofactor expansion in double; returns the adjugate (transposed cofactors) and the determinant.
double Adjugate(const Matrix4x4& src, double out[16]) {
    double a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = src[i];  // column-major: a[c * 4 + r]
    auto at = [&](int r, int c) { return a[c * 4 + r]; };
    // The s terms are the 2x2 minors of rows 0 and 1, the c terms those of rows 2 and 3.
    const double s0 = at(0, 0) * at(1, 1) - at(1, 0) * at(0, 1);
    const double s1 = at(0, 0) * at(1, 2) - at(1, 0) * at(0, 2);
    const double s2 = at(0, 0) * at(1, 3) - at(1, 0) * at(0, 3);
    const double s3 = at(0, 1) * at(1, 2) - at(1, 1) * at(0, 2);
    const double s4 = at(0, 1) * at(1, 3) - at(1, 1) * at(0, 3);
    const double s5 = at(0, 2) * at(1, 3) - at(1, 2) * at(0, 3);
    const double c5 = at(2, 2) * at(3, 3) - at(3, 2) * at(2, 3);
    const double c4 = at(2, 1) * at(3, 3) - at(3, 1) * at(2, 3);
    const double c3 = at(2, 1) * at(3, 2) - at(3, 1) * at(2, 2);
    const double c2 = at(2, 0) * at(3, 3) - at(3, 0) * at(2, 3);
    const double c1 = at(2, 0) * at(3, 2) - at(3, 0) * at(2, 2);
    const double c0 = at(2, 0) * at(3, 1) - at(3, 0) * at(2, 1);
    // Each s is paired with the c of the two other columns, s0 (columns 0, 1) with c5 (columns 2,
    // 3); the signs belong to that pairing.
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    auto set = [&](int r, int c, double v) { out[c * 4 + r] = v; };
    set(0, 0, at(1, 1) * c5 - at(1, 2) * c4 + at(1, 3) * c3);
    set(0, 1, -at(0, 1) * c5 + at(0, 2) * c4 - at(0, 3) * c3);
    set(0, 2, at(3, 1) * s5 - at(3, 2) * s4 + at(3, 3) * s3);
    set(0, 3, -at(2, 1) * s5 + at(2, 2) * s4 - at(2, 3) * s3);
    set(1, 0, -at(1, 0) * c5 + at(1, 2) * c2 - at(1, 3) * c1);
    set(1, 1, at(0, 0) * c5 - at(0, 2) * c2 + at(0, 3) * c1);
    set(1, 2, -at(3, 0) * s5 + at(3, 2) * s2 - at(3, 3) * s1);
    set(1, 3, at(2, 0) * s5 - at(2, 2) * s2 + at(2, 3) * s1);
    set(2, 0, at(1, 0) * c4 - at(1, 1) * c2 + at(1, 3) * c0);
    set(2, 1, -at(0, 0) * c4 + at(0, 1) * c2 - at(0, 3) * c0);
    set(2, 2, at(3, 0) * s4 - at(3, 1) * s2 + at(3, 3) * s0);
    set(2, 3, -at(2, 0) * s4 + at(2, 1) * s2 - at(2, 3) * s0);
    set(3, 0, -at(1, 0) * c3 + at(1, 1) * c1 - at(1, 2) * c0);
    set(3, 1, at(0, 0) * c3 - at(0, 1) * c1 + at(0, 2) * c0);
    set(3, 2, -at(3, 0) * s3 + at(3, 1) * s1 - at(3, 2) * s0);
    set(3, 3, at(2, 0) * s3 - at(2, 1) * s1 + at(2, 2) * s0);
    return det;
}

}  // namespace

float Matrix4x4::Determinant() const {
    double adj[16];
    return static_cast<float>(Adjugate(*this, adj));
}

Matrix4x4 Matrix4x4::Inverse() const {
    double adj[16];
    const double det = Adjugate(*this, adj);
    // Tested in double, before any rounding to float: a uniform scale of 1e-16 has determinant
    // 1e-48, which Determinant returns as 0, yet it still inverts here.
    if (det == 0.0 || !std::isfinite(det)) return zero();
    Matrix4x4 r;
    const double inv = 1.0 / det;
    for (int i = 0; i < 16; ++i)
        r[i] = static_cast<float>(adj[i] * inv);
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r(row, col) = (*this)(col, row);
    return r;
}

// Exact comparison without tolerance, so a matrix times its computed inverse may fail it.
bool Matrix4x4::IsIdentity() const {
    const Matrix4x4 id = identity();
    for (int i = 0; i < 16; ++i)
        if ((*this)[i] != id[i]) return false;
    return true;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector3 r = MultiplyPoint3x4(p);
    // For an affine matrix w is 1 and the result equals MultiplyPoint3x4; a point with w = 0 has
    // no finite image.
    const float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
    const float inv = 1.0f / w;
    return {r.x * inv, r.y * inv, r.z * inv};
}

Vector3 Matrix4x4::LossyScale() const {
    const float sx = Vector3{m00, m10, m20}.Magnitude();
    const float sy = Vector3{m01, m11, m21}.Magnitude();
    const float sz = Vector3{m02, m12, m22}.Magnitude();
    const float det3 =
        m00 * (m11 * m22 - m21 * m12) - m01 * (m10 * m22 - m20 * m12) + m02 * (m10 * m21 - m20 * m11);
    // Lengths lose the sign, and the mirrored axis cannot be recovered, so x takes it: scale (1,
    // -2, 3) reads back as (-1, 2, 3).
    return {det3 < 0.0f ? -sx : sx, sy, sz};
}

// The x column is not read; LookRotation rebuilds it from the other two, which it also normalises.
// For scale (1, -2, 3) without rotation this gives a half turn about z, which combined with
// LossyScale's (-1, 2, 3) restores the matrix.
Quaternion Matrix4x4::Rotation() const {
    const Vector3 forward{m02, m12, m22};
    const Vector3 up{m01, m11, m21};
    return Quaternion::LookRotation(forward, up);
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            r(row, col) =
                a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
        }
    }
    return r;
}

// No perspective divide here; w is returned as computed.
Vector4 operator*(const Matrix4x4& m, Vector4 v) {
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
            m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
            m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

// Equality is whatever Vector4 comparison says, column by column.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 4; ++i)
        if (a.GetColumn(i) != b.GetColumn(i)) return false;
    return true;
}

}  // namespace engine
