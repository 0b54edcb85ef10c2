/*
 * Implements the matrix arithmetic and the transform builders. The compound operators do the work,
 * and the binary ones copy this and apply them. Determinant and inverse both rest on cofactor,
 * which gathers a fresh 3×3 minor on each call, so one inverse costs twenty minors. Builders start
 * from the identity and overwrite only the elements they set; the two projection builders start
 * from all zeros instead.
 */
#include "core/NMat4.h"

#include <cmath>

namespace
{
// All zeros, unlike the default identity, so the perspective builder ends with m[15] = 0.
NMat4 Zero()
{
    NMat4 r;
    for (float& e : r.m)
        e = 0.0f;
    return r;
}
}  // namespace

NMat4::NMat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

NMat4::NMat4(const float* values)
{
    for (int i = 0; i < 16; ++i)
        m[i] = values[i];
}

NMat4 NMat4::operator+(const NMat4& o) const
{
    NMat4 r = *this;
    return r += o;
}

NMat4 NMat4::operator-(const NMat4& o) const
{
    NMat4 r = *this;
    return r -= o;
}

NMat4& NMat4::operator+=(const NMat4& o)
{
    for (int i = 0; i < 16; ++i)
        m[i] += o.m[i];
    return *this;
}

NMat4& NMat4::operator-=(const NMat4& o)
{
    for (int i = 0; i < 16; ++i)
        m[i] -= o.m[i];
    return *this;
}

// Element (row, col) is row `row` of this dotted with column `col` of o, written to a separate
// matrix so that operator*= may pass itself as o.
NMat4 NMat4::operator*(const NMat4& o) const
{
    NMat4 r;
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 4; ++col)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[4 * row + k] * o.m[4 * k + col];
            r.m[4 * row + col] = sum;
        }
    }
    return r;
}

NMat4& NMat4::operator*=(const NMat4& o)
{
    *this = *this * o;
    return *this;
}

NMat4 NMat4::operator*(float f) const
{
    NMat4 r = *this;
    return r *= f;
}

NMat4& NMat4::operator*=(float f)
{
    for (float& e : m)
        e *= f;
    return *this;
}

NMat4 NMat4::operator/(float f) const
{
    NMat4 r = *this;
    return r /= f;
}

// Scales by the reciprocal; f = 0 makes every element infinite, or NaN where it was zero.
NMat4& NMat4::operator/=(float f)
{
    return *this *= 1.0f / f;
}

NVec2 NMat4::operator*(const NVec2& v) const
{
    return {m[0] * v.x + m[1] * v.y + m[2] + m[3], m[4] * v.x + m[5] * v.y + m[6] + m[7]};
}

NVec3 NMat4::operator*(const NVec3& v) const
{
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3],
            m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7],
            m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11]};
}

NVec4 NMat4::operator*(const NVec4& v) const
{
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w,
            m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w,
            m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w,
            m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w};
}

bool NMat4::operator==(const NMat4& o) const
{
    for (int i = 0; i < 16; ++i)
    {
        if (m[i] != o.m[i])
            return false;
    }
    return true;
}

NMat4 NMat4::getTranspose() const
{
    NMat4 r;
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 4; ++col)
            r.m[4 * col + row] = m[4 * row + col];
    }
    return r;
}

float NMat4::cofactor(int row, int col) const
{
    // Gather the 3×3 minor that leaves out the given row and column.
    float minor[9];
    int n = 0;
    for (int r = 0; r < 4; ++r)
    {
        if (r == row)
            continue;
        for (int c = 0; c < 4; ++c)
        {
            if (c != col)
                minor[n++] = m[4 * r + c];
        }
    }
    // Expansion of the minor along its first row; for the identity, cofactor(0, 0) is 1.
    const float det = minor[0] * (minor[4] * minor[8] - minor[5] * minor[7]) -
                      minor[1] * (minor[3] * minor[8] - minor[5] * minor[6]) +
                      minor[2] * (minor[3] * minor[7] - minor[4] * minor[6]);
    return ((row + col) % 2 == 0) ? det : -det;
}

// Expansion along row 0: for CreateScaleMatrix(2), m[0] = 2 times cofactor(0, 0) = 4 gives 8, the
// other three terms being zero.
float NMat4::getDeterminant() const
{
    float det = 0.0f;
    for (int c = 0; c < 4; ++c)
        det += m[c] * cofactor(0, c);
    return det;
}

// The adjugate is the transposed cofactor matrix, hence cofactor(col, row) at (row, col); for
// CreateScaleMatrix(2), element (0, 0) is 4 / 8 = 0.5.
NMat4 NMat4::getInverse() const
{
    const float det = getDeterminant();
    NMat4 r;
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 4; ++col)
            r.m[4 * row + col] = cofactor(col, row) / det;
    }
    return r;
}

void NMat4::GetAxes(NVec3& a, NVec3& b, NVec3& c) const
{
    a = {m[0], m[1], m[2]};
    b = {m[4], m[5], m[6]};
    c = {m[8], m[9], m[10]};
}

NMat4 CreateScaleMatrix(const NVec3& s)
{
    NMat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

NMat4 CreateScaleMatrix(float s)
{
    return CreateScaleMatrix(NVec3(s, s, s));
}

// Row 3 is what a row vector (x, y, z, 1) on the left picks up, giving (x + t.x, y + t.y, z + t.z,
// 1).
NMat4 CreateTranslationMatrix(const NVec3& t)
{
    NMat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// With π/2 (c = 0, s = 1), the NVec3 product sends (0, 1, 0) to (m[1], m[5], m[9]) = (0, 0, 1).
NMat4 CreateRotationMatrixX(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    NMat4 r;
    r.m[5] = c;
    r.m[6] = -s;
    r.m[9] = s;
    r.m[10] = c;
    return r;
}

NMat4 CreateRotationMatrixY(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    NMat4 r;
    r.m[0] = c;
    r.m[2] = s;
    r.m[8] = -s;
    r.m[10] = c;
    return r;
}

NMat4 CreateRotationMatrixZ(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    NMat4 r;
    r.m[0] = c;
    r.m[1] = -s;
    r.m[4] = s;
    r.m[5] = c;
    return r;
}

// Rodrigues form with t = 1 − cos; the axis (0, 0, 1) reduces it to CreateRotationMatrixZ, with
// m[10] = c + t = 1.
NMat4 CreateRotationMatrix(const NVec3& axis, float radians)
{
    const NVec3 n = Normalize(axis);
    const float x = n.x, y = n.y, z = n.z;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    NMat4 r;
    r.m[0] = c + t * x * x;
    r.m[1] = t * x * y - s * z;
    r.m[2] = t * x * z + s * y;
    r.m[4] = t * x * y + s * z;
    r.m[5] = c + t * y * y;
    r.m[6] = t * y * z - s * x;
    r.m[8] = t * x * z - s * y;
    r.m[9] = t * y * z + s * x;
    r.m[10] = c + t * z * z;
    return r;
}

NMat4 CreateRotationMatrix(const NVec3& a, const NVec3& b, const NVec3& c)
{
    NMat4 r;
    r.m[0] = a.x, r.m[1] = a.y, r.m[2] = a.z;
    r.m[4] = b.x, r.m[5] = b.y, r.m[6] = b.z;
    r.m[8] = c.x, r.m[9] = c.y, r.m[10] = c.z;
    return r;
}

namespace
{
// I − k·n·nᵀ in the upper 3×3, m15 = 1.
NMat4 IdentityMinusOuter(const NVec3& n, float k)
{
    const float v[3] = {n.x, n.y, n.z};
    NMat4 r;
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
            r.m[4 * row + col] = (row == col ? 1.0f : 0.0f) - k * v[row] * v[col];
    }
    return r;
}
}  // namespace

NMat4 CreateProjectionMatrix(const NVec3& n)
{
    return IdentityMinusOuter(n, 1.0f);
}

NMat4 CreateReflectionMatrix(const NVec3& n)
{
    return IdentityMinusOuter(n, 2.0f);
}

NMat4 CreateProjMatrix(float fovY, float aspect, float zNear, float zFar, float targetAspect)
{
    const float halfTan = std::tan(fovY / 2.0f);
    float sx, sy;
    if (aspect >= targetAspect)
    {
        sy = 1.0f / halfTan;
        sx = sy / aspect;
    }
    else
    {
        // Narrower than the target: keep the horizontal view the target
        // aspect would have, so nothing at the sides is cut off.
        const float hfov = 2.0f * std::atan(targetAspect * halfTan);
        // tan(hfov / 2) equals targetAspect · halfTan, so with fovY = 90° and targetAspect 16/9,
        // an aspect of 1 gets sx = sy = 0.5625, the same sx as a 16:9 view.
        sx = 1.0f / std::tan(hfov / 2.0f);
        sy = aspect * sx;
    }
    NMat4 r = Zero();
    r.m[0] = sx;
    r.m[5] = sy;
    // For a row vector, m[11] puts −z into w; with zNear 1 and zFar 100, z = −1 gives depth 0, and
    // z = −100 gives z' = w = 100.
    r.m[10] = zFar / (zNear - zFar);
    r.m[11] = -1.0f;
    r.m[14] = zNear * zFar / (zNear - zFar);
    return r;
}

NMat4 CreateViewMatrix(const NVec3& eye, const NVec3& forward, const NVec3& left, const NVec3& up)
{
    // A row vector v becomes (−left·(v − eye), up·(v − eye), −forward·(v − eye)): eye goes to the
    // origin and forward to −z.
    NMat4 r;
    r.m[0] = -left.x, r.m[1] = up.x, r.m[2] = -forward.x;
    r.m[4] = -left.y, r.m[5] = up.y, r.m[6] = -forward.y;
    r.m[8] = -left.z, r.m[9] = up.z, r.m[10] = -forward.z;
    r.m[12] = left.dot(eye);
    r.m[13] = -up.dot(eye);
    r.m[14] = forward.dot(eye);
    return r;
}

NMat4 CreateOrthoMatrix(float left, float right, float top, float bottom, float zNear, float zFar)
{
    // Left and right map to −1 and +1, top and bottom to +1 and −1, and −zNear and −zFar to depth
    // 0 and 1; with left 0, right 800, top 0 and bottom 600, the point (400, 600) lands on (0,
    // −1).
    NMat4 r = Zero();
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = 1.0f / (zNear - zFar);
    r.m[12] = (left + right) / (left - right);
    r.m[13] = (top + bottom) / (bottom - top);
    r.m[14] = zNear / (zNear - zFar);
    r.m[15] = 1.0f;
    return r;
}
