/*
 * Lets gtest print the vector, quaternion and matrix types, and gives checks returning
 * AssertionResult, so EXPECT_TRUE(VecNear(a, b)) shows both values when it fails. Each check
 * compares component by component against one absolute tolerance.
 */
#pragma once
// Tolerant comparisons of math values for the core tests, reporting every
// component on failure. Internal linkage throughout, so other test files of
// the same binary may have helpers of the same names.

#include "core/NMat4.h"
#include "core/NQuat.h"
#include "core/NVecMath.h"

#include <gtest/gtest.h>

#include <ostream>

static inline std::ostream& operator<<(std::ostream& os, const NVec2& v)
{
    return os << "(" << v.x << ", " << v.y << ")";
}
static inline std::ostream& operator<<(std::ostream& os, const NVec3& v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
static inline std::ostream& operator<<(std::ostream& os, const NVec4& v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
static inline std::ostream& operator<<(std::ostream& os, const NQuat& q)
{
    return os << "(w " << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}
// Prints the sixteen elements in storage order, groups of four split by " | ", so identity prints
// as [1, 0, 0, 0 | 0, 1, 0, 0 | ...].
static inline std::ostream& operator<<(std::ostream& os, const NMat4& m)
{
    os << "[";
    for (int i = 0; i < 16; ++i)
        os << m.m[i] << (i == 15 ? "]" : (i % 4 == 3 ? " | " : ", "));
    return os;
}

namespace
{
inline bool Near(float a, float b, float eps) { return std::fabs(a - b) <= eps; }

inline testing::AssertionResult VecNear(const NVec2& a, const NVec2& b, float eps = 1e-5f)
{
    if (Near(a.x, b.x, eps) && Near(a.y, b.y, eps))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " differs from " << b;
}
inline testing::AssertionResult VecNear(const NVec3& a, const NVec3& b, float eps = 1e-5f)
{
    if (Near(a.x, b.x, eps) && Near(a.y, b.y, eps) && Near(a.z, b.z, eps))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " differs from " << b;
}
inline testing::AssertionResult VecNear(const NVec4& a, const NVec4& b, float eps = 1e-5f)
{
    if (Near(a.x, b.x, eps) && Near(a.y, b.y, eps) && Near(a.z, b.z, eps) && Near(a.w, b.w, eps))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " differs from " << b;
}
// Components are compared as stored, so q and -q, the same rotation, are reported as different.
inline testing::AssertionResult QuatNear(const NQuat& a, const NQuat& b, float eps = 1e-5f)
{
    if (Near(a.w, b.w, eps) && Near(a.x, b.x, eps) && Near(a.y, b.y, eps) && Near(a.z, b.z, eps))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " differs from " << b;
}
// Stops at the first element outside eps and names its index, 0 to 15.
inline testing::AssertionResult MatNear(const NMat4& a, const NMat4& b, float eps = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!Near(a.m[i], b.m[i], eps))
            return testing::AssertionFailure() << a << "\n differs from " << b << "\n at element " << i;
    }
    return testing::AssertionSuccess();
}
}  // namespace
