#pragma once
// 4×4 matrix of sixteen floats, row-major (row r, column c at m[4r + c]).
// Builders put a translation in m[12..14], so points are row vectors on the
// left and A * B applies A first; the rotation builders fill the column form,
// which the matrix × vector products below (each row dotted with the vector)
// turn by the positive angle about the axis.

#include "core/NVecMath.h"

class NMat4
{
public:
    float m[16];

    NMat4();  // identity
    explicit NMat4(const float* values);  // copies 16 floats in order

    NMat4 operator+(const NMat4& o) const;
    NMat4 operator-(const NMat4& o) const;
    NMat4& operator+=(const NMat4& o);
    NMat4& operator-=(const NMat4& o);

    NMat4 operator*(const NMat4& o) const;  // this applied first for row vectors
    NMat4& operator*=(const NMat4& o);
    NMat4 operator*(float f) const;
    NMat4& operator*=(float f);
    NMat4 operator/(float f) const;
    NMat4& operator/=(float f);

    // (x, y) taken as (x, y, 1, 1) against rows 0 and 1.
    NVec2 operator*(const NVec2& v) const;
    // (x, y, z) taken as (x, y, z, 1) against rows 0 to 2; no division by w.
    NVec3 operator*(const NVec3& v) const;
    // Each row dotted with (x, y, z, w).
    NVec4 operator*(const NVec4& v) const;

    bool operator==(const NMat4& o) const;

    NMat4 getTranspose() const;
    // (−1)^(r+c) times the determinant of the 3×3 minor without row r, column c.
    float cofactor(int row, int col) const;
    float getDeterminant() const;
    // Adjugate over determinant; a singular matrix is not detected and gives
    // non-finite elements.
    NMat4 getInverse() const;

    // The first three elements of rows 0, 1 and 2.
    void GetAxes(NVec3& a, NVec3& b, NVec3& c) const;
};

NMat4 CreateScaleMatrix(const NVec3& s);
NMat4 CreateScaleMatrix(float s);
NMat4 CreateTranslationMatrix(const NVec3& t);
NMat4 CreateRotationMatrixX(float radians);
NMat4 CreateRotationMatrixY(float radians);
NMat4 CreateRotationMatrixZ(float radians);
// Right-hand rotation about the normalised axis (a zero axis gives no direction).
NMat4 CreateRotationMatrix(const NVec3& axis, float radians);
// Rows 0, 1, 2 = a, b, c: the inverse of GetAxes.
NMat4 CreateRotationMatrix(const NVec3& a, const NVec3& b, const NVec3& c);
// I − n·nᵀ: for a unit n, flattens onto the plane through the origin with normal n.
NMat4 CreateProjectionMatrix(const NVec3& n);
// I − 2·n·nᵀ with n as given.
NMat4 CreateReflectionMatrix(const NVec3& n);
// Right-handed perspective looking along −z, depth 0 at the near plane and 1 at
// the far one. Below targetAspect the horizontal field of view is held instead.
NMat4 CreateProjMatrix(float fovY, float aspect, float zNear, float zFar, float targetAspect);
NMat4 CreateViewMatrix(const NVec3& eye, const NVec3& forward, const NVec3& left, const NVec3& up);
NMat4 CreateOrthoMatrix(float left, float right, float top, float bottom, float zNear, float zFar);
