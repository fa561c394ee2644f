#pragma once

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "engine/base/vector4.h"

namespace engine {

// 4x4 float matrix acting on column vectors (M * v). Fields are named mRC (row R, column C) and laid
// out column by column, so &m00 can be handed to GL as is.
struct Matrix4x4 {
    float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
    float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
    float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
    float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
        : m00(c0.x),
          m10(c0.y),
          m20(c0.z),
          m30(c0.w),
          m01(c1.x),
          m11(c1.y),
          m21(c1.z),
          m31(c1.w),
          m02(c2.x),
          m12(c2.y),
          m22(c2.z),
          m32(c2.w),
          m03(c3.x),
          m13(c3.y),
          m23(c3.z),
          m33(c3.w) {}

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() { return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}; }

    float& operator()(int row, int column) { return this->*kElements[column * 4 + row]; }
    float operator()(int row, int column) const { return this->*kElements[column * 4 + row]; }
    // Element by column-major index 0..15.
    float& operator[](int index) { return this->*kElements[index]; }
    float operator[](int index) const { return this->*kElements[index]; }
    // The 16 floats in column-major order, for upload.
    const float* Data() const { return &m00; }

    Vector4 GetColumn(int i) const { return {(*this)(0, i), (*this)(1, i), (*this)(2, i), (*this)(3, i)}; }
    Vector4 GetRow(int i) const { return {(*this)(i, 0), (*this)(i, 1), (*this)(i, 2), (*this)(i, 3)}; }
    void SetColumn(int i, Vector4 v);
    void SetRow(int i, Vector4 v);

    // Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 v);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 v);
    // Object-to-world matrix placed at from and facing to (not a view matrix).
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
    // Left-handed projections for a camera looking along +z: view-space z in [near, far] maps to clip
    // z in [-1, 1] (GL). fov is the vertical field of view in degrees.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    float Determinant() const;
    // General inverse; the zero matrix when the matrix is singular.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    bool IsIdentity() const;

    // Full transform with the perspective divide.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform (ignores the bottom row); faster than MultiplyPoint.
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
                m20 * p.x + m21 * p.y + m22 * p.z + m23};
    }
    // Direction transform (upper 3x3 only).
    Vector3 MultiplyVector(Vector3 v) const {
        return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                m20 * v.x + m21 * v.y + m22 * v.z};
    }

    Vector3 GetPosition() const { return {m03, m13, m23}; }
    // Rotation part of a TRS matrix (scale divided out).
    Quaternion Rotation() const;
    // Column lengths of the upper 3x3 (negative x when the matrix mirrors).
    Vector3 LossyScale() const;

private:
    using Element = float Matrix4x4::*;
    static constexpr Element kElements[16] = {
        &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11,
        &Matrix4x4::m21, &Matrix4x4::m31, &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
        &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};
};
static_assert(sizeof(Matrix4x4) == 16 * sizeof(float), "Matrix4x4 must stay 16 packed floats");

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, Vector4 v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) {
    return !(a == b);
}

}  // namespace engine
