/*
 * Converts between rotation quaternions, axis-angle pairs and standard-form matrices, and combines
 * and interpolates them. toMatrix normalises the quaternion it is called on, so toVectors and
 * toVector, which go through it, change their object too. Slerp works on copies.
 */
#include "core/NQuat.h"

#include <cmath>

// Half angles: axis (0, 0, 1) with angle π gives w = cos(π/2) = 0 and z = 1.
NQuat::NQuat(const NVec3& axis, float angle)
{
    const NVec3 v = Normalize(axis) * std::sin(angle / 2.0f);
    w = std::cos(angle / 2.0f);
    x = v.x;
    y = v.y;
    z = v.z;
}

NQuat::NQuat(float ax, float ay, float az) : x(ax), y(ay), z(az)
{
    // Past unit length there is no real w; 0 keeps the value finite.
    const float wSq = 1.0f - (ax * ax + ay * ay + az * az);
    w = wSq > 0.0f ? std::sqrt(wSq) : 0.0f;
}

NQuat::NQuat(const NMat4& mat)
{
    const float* m = mat.m;
    const float trace = m[0] + m[5] + m[10] + 1.0f;
    // Each branch divides by the largest of |w|, |x|, |y|, |z| (4s), so the
    // square root never sees a small or negative value.
    if (trace > 0.0001f)
    {
        // Here trace equals 4w², so s is w; the identity gives w = 1 and x = y = z = 0.
        const float s = std::sqrt(trace) / 2.0f;
        w = s;
        x = (m[9] - m[6]) / (4.0f * s);
        y = (m[2] - m[8]) / (4.0f * s);
        z = (m[4] - m[1]) / (4.0f * s);
    }
    else if (m[0] >= m[5] && m[0] >= m[10])
    {
        const float s = std::sqrt(1.0f + m[0] - m[5] - m[10]) / 2.0f;
        x = s;
        y = (m[4] + m[1]) / (4.0f * s);
        z = (m[2] + m[8]) / (4.0f * s);
        w = (m[9] - m[6]) / (4.0f * s);
    }
    else if (m[5] >= m[0] && m[5] >= m[10])
    {
        const float s = std::sqrt(1.0f + m[5] - m[0] - m[10]) / 2.0f;
        y = s;
        x = (m[4] + m[1]) / (4.0f * s);
        z = (m[9] + m[6]) / (4.0f * s);
        w = (m[2] - m[8]) / (4.0f * s);
    }
    else
    {
        // A half turn about z (diagonal −1, −1, 1) lands here with s = 1, so z = 1 and w = (m[4] −
        // m[1]) / 4 = 0.
        const float s = std::sqrt(1.0f + m[10] - m[0] - m[5]) / 2.0f;
        z = s;
        x = (m[2] + m[8]) / (4.0f * s);
        y = (m[9] + m[6]) / (4.0f * s);
        w = (m[4] - m[1]) / (4.0f * s);
    }
}

void NQuat::normalize()
{
    const float r = NGuardedReciprocal(length());
    w *= r;
    x *= r;
    y *= r;
    z *= r;
}

// Normalising first matters: (0, 2, 0, 0) would give m[5] = 1 − 8 = −7, but as (0, 1, 0, 0) it
// gives −1.
NMat4 NQuat::toMatrix(bool transposed)
{
    normalize();
    NMat4 r;
    float* m = r.m;
    m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m[1] = 2.0f * x * y - 2.0f * w * z;
    m[2] = 2.0f * x * z + 2.0f * w * y;
    m[4] = 2.0f * x * y + 2.0f * w * z;
    m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m[6] = 2.0f * y * z - 2.0f * w * x;
    m[8] = 2.0f * x * z - 2.0f * w * y;
    m[9] = 2.0f * y * z + 2.0f * w * x;
    m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    return transposed ? r.getTranspose() : r;
}

// For unit quaternions, toMatrix of a * b matches a.toMatrix() * b.toMatrix() up to rounding, so b
// acts first on a column vector.
NQuat NQuat::operator*(const NQuat& o) const
{
    return {w * o.w - x * o.x - y * o.y - z * o.z,
            w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w};
}

NQuat& NQuat::operator*=(const NQuat& o)
{
    *this = *this * o;
    return *this;
}

NQuat NQuat::getInverse() const
{
    const float r = NGuardedReciprocal(length());
    return {w * r, -x * r, -y * r, -z * r};
}

void NQuat::toVectors(NVec3& a, NVec3& b, NVec3& c)
{
    // The translation elements are zero here, so each image is a column of R, such as a = (m[0],
    // m[4], m[8]).
    const NMat4 r = toMatrix(false);
    a = r * NVec3(1.0f, 0.0f, 0.0f);
    b = r * NVec3(0.0f, 1.0f, 0.0f);
    c = r * NVec3(0.0f, 0.0f, 1.0f);
}

NVec3 NQuat::toVector()
{
    return toMatrix(false) * NVec3(1.0f, 0.0f, 0.0f);
}

namespace
{
// The tolerance is relative to the smaller magnitude, so a zero on either side demands exact
// equality; 1.0 and 1.000005 pass.
bool NearlyEqual(float a, float b)
{
    return std::fabs(a - b) <= 0.00001f * std::fmin(std::fabs(a), std::fabs(b));
}
}  // namespace

NQuat Slerp(NQuat q1, NQuat q2, float t)
{
    if (NearlyEqual(q1.w, q2.w) && NearlyEqual(q1.x, q2.x) && NearlyEqual(q1.y, q2.y) &&
        NearlyEqual(q1.z, q2.z))
        return q1;

    float d = q1.dot(q2);
    if (d < 0.0f)
    {
        // q and −q are the same rotation: take the shorter way round.
        q1 = {-q1.w, -q1.x, -q1.y, -q1.z};
        d = -d;
    }

    float k1 = 1.0f - t;
    float k2 = t;
    // Rounding can push the dot of two unit quaternions just past 1, outside the domain of acos;
    // the linear weights then stay.
    if (d <= 1.0f)
    {
        const float theta = std::acos(d);
        const float sinTheta = std::sin(theta);
        // Nearly parallel: the linear weights are as good and avoid 0/0.
        if (sinTheta >= 0.00001f)
        {
            // With d = 0 and t = 0.5, theta is π/2 and both weights are sin(π/4) ≈ 0.7071, so (1,
            // 0, 0, 0) to (0, 0, 0, 1) gives (0.7071, 0, 0, 0.7071).
            k1 = std::sin((1.0f - t) * theta) / sinTheta;
            k2 = std::sin(t * theta) / sinTheta;
        }
    }
    return {k1 * q1.w + k2 * q2.w, k1 * q1.x + k2 * q2.x, k1 * q1.y + k2 * q2.y,
            k1 * q1.z + k2 * q2.z};
}
