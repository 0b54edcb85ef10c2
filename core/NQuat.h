#pragma once
// Rotation quaternion, stored w (scalar part), x, y, z. Builds and reads the
// standard-form rotation matrix R, whose products with column vectors
// (NMat4::operator*(NVec3)) turn by the right-hand rule.

#include "core/NMat4.h"
#include "core/NVecMath.h"

class NQuat
{
public:
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    NQuat() = default;  // identity
    NQuat(float aw, float ax, float ay, float az) : w(aw), x(ax), y(ay), z(az) {}
    NQuat(float aw, const NVec3& v) : w(aw), x(v.x), y(v.y), z(v.z) {}
    // Turn by `angle` radians about the axis; a zero axis gives no vector part.
    NQuat(const NVec3& axis, float angle);
    // Unit quaternion from its vector part, w = √(1 − |v|²) (0 when |v| ≥ 1).
    NQuat(float ax, float ay, float az);
    // From the upper 3×3 of a standard-form rotation matrix.
    explicit NQuat(const NMat4& m);

    // Scales to unit length; zero stays zero.
    void normalize();
    // Normalises in place, then the standard form R (false) or its transpose
    // (true), which turns a row vector the way R turns a column vector.
    NMat4 toMatrix(bool transposed = false);

    NQuat operator*(const NQuat& o) const;  // Hamilton product, this on the left
    NQuat& operator*=(const NQuat& o);
    bool operator==(const NQuat& o) const = default;

    NQuat getConjugate() const { return {w, -x, -y, -z}; }
    // The conjugate divided by the length (not its square): the inverse of a
    // unit quaternion.
    NQuat getInverse() const;

    float dot(const NQuat& o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }
    float length() const { return std::sqrt(dot(*this)); }

    // The images of the x, y and z axes under R (normalises in place).
    void toVectors(NVec3& a, NVec3& b, NVec3& c);
    // The image of the x axis: the direction an entity faces.
    NVec3 toVector();
};

// Spherical interpolation from q1 (t = 0) to q2 (t = 1) along the shorter arc;
// the result is not renormalised.
NQuat Slerp(NQuat q1, NQuat q2, float t);
