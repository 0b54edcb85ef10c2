// Quaternions: building and reading rotation matrices in all four branches,
// products, inverse, axes, and spherical interpolation.

#include "core/NQuat.h"
#include "core/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

NQuat Normalized(NQuat q)
{
    q.normalize();
    return q;
}

NQuat Negated(const NQuat& q) { return {-q.w, -q.x, -q.y, -q.z}; }

// Which of the four ways of reading a matrix applies: 1 when the trace is
// large enough to divide by w, else 2, 3, 4 by the largest diagonal element,
// ties to the earlier axis.
int ExpectedBranch(const NMat4& r)
{
    const float* m = r.m;
    if (m[0] + m[5] + m[10] + 1.0f > 0.0001f)
        return 1;
    if (m[0] >= m[5] && m[0] >= m[10])
        return 2;
    if (m[5] >= m[0] && m[5] >= m[10])
        return 3;
    return 4;
}
}  // namespace

TEST(NQuat, MatrixRoundTripInEveryBranch)
{
    const float half = std::sqrt(0.5f);
    struct Case
    {
        const char* name;
        NQuat q;
        int branch;
    };
    const Case cases[] = {
        {"small turn", NQuat(NVec3(1, 2, 3), 0.8f), 1},
        {"identity", NQuat(), 1},
        {"negative w", NQuat(-0.5f, 0.5f, 0.5f, 0.5f), 1},
        {"half turn, x largest", NQuat(NVec3(1, 0.3f, 0.2f), kPi), 2},
        {"near half turn, x largest", NQuat(0.004f, 1, 0.3f, 0.2f), 2},
        {"near half turn, x largest and negative", NQuat(0.003f, -1, 0.2f, 0.1f), 2},
        {"half turn, y largest", NQuat(NVec3(0.2f, 1, 0.3f), kPi), 3},
        {"near half turn, y largest", NQuat(-0.003f, 0.2f, 1, 0.3f), 3},
        {"half turn, z largest", NQuat(NVec3(0.3f, 0.2f, 1), kPi), 4},
        {"near half turn, z largest", NQuat(0.002f, 0.3f, -0.2f, 1), 4},
        {"tie of x and y goes to x", NQuat(0, half, half, 0), 2},
        {"three-way tie goes to x", NQuat(NVec3(1, 1, 1), kPi), 2},
        {"tie of y and z goes to y", NQuat(0, 0, half, half), 3},
    };
    for (const Case& c : cases)
    {
        NQuat q = c.q;
        const NMat4 r = q.toMatrix(false);
        ASSERT_EQ(ExpectedBranch(r), c.branch) << c.name;
        const NQuat back(r);
        const NQuat unit = Normalized(c.q);
        EXPECT_TRUE(QuatNear(back, unit) || QuatNear(back, Negated(unit)))
            << c.name << ": " << back << " from " << unit;
        // Either sign stands for the same rotation.
        NQuat copy = back;
        EXPECT_TRUE(MatNear(copy.toMatrix(false), r)) << c.name;
    }
}

TEST(NQuat, AxisAngleMatchesTheAxisRotationBuilder)
{
    struct Case
    {
        NVec3 axis;
        float angle;
    };
    const Case cases[] = {
        {{0, 0, 1}, kPi / 2}, {{1, 0, 0}, -0.4f}, {{1, 2, 3}, 2.5f}, {{0, -7, 0}, 1.0f},
    };
    for (const Case& c : cases)
    {
        NQuat q(c.axis, c.angle);
        EXPECT_TRUE(MatNear(q.toMatrix(false), CreateRotationMatrix(c.axis, c.angle)))
            << c.axis << " by " << c.angle;
    }
    const NQuat q(NVec3(0, 0, 2), kPi / 2);
    EXPECT_TRUE(QuatNear(q, NQuat(std::cos(kPi / 4), 0, 0, std::sin(kPi / 4))));
    // A zero axis gives no vector part.
    const NQuat z(NVec3(), 1.0f);
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
    EXPECT_EQ(z.z, 0.0f);
    EXPECT_FLOAT_EQ(z.w, std::cos(0.5f));
}

TEST(NQuat, ToMatrixNormalisesInPlaceAndTransposedIsTheTranspose)
{
    NQuat q(2, 0, 0, 0);
    EXPECT_EQ(q.toMatrix(false), NMat4());
    EXPECT_EQ(q, NQuat(1, 0, 0, 0));

    NQuat r(NVec3(1, -2, 0.5f), 1.1f);
    const NMat4 plain = r.toMatrix(false);
    EXPECT_TRUE(MatNear(r.toMatrix(true), plain.getTranspose()));
    // The transposed form turns a row vector the way the plain one turns a column.
    NQuat z(NVec3(0, 0, 1), kPi / 2);
    const NMat4 t = z.toMatrix(true);
    const NVec3 rowTurned(t.m[0], t.m[1], t.m[2]);  // (1, 0, 0) · t
    EXPECT_TRUE(VecNear(rowTurned, NVec3(0, 1, 0)));
}

TEST(NQuat, NormalizeOfZeroStaysZero)
{
    NQuat q(0, 0, 0, 0);
    q.normalize();
    EXPECT_EQ(q, NQuat(0, 0, 0, 0));
    NQuat s(0, 3, 0, 4);
    s.normalize();
    EXPECT_TRUE(QuatNear(s, NQuat(0, 0.6f, 0, 0.8f)));
}

TEST(NQuat, VectorPartConstructorDerivesW)
{
    EXPECT_TRUE(QuatNear(NQuat(0.6f, 0.0f, 0.0f), NQuat(0.8f, 0.6f, 0, 0)));
    EXPECT_TRUE(QuatNear(NQuat(0.0f, 0.0f, 0.0f), NQuat()));
    // Past unit length there is no real w: it stays finite at 0.
    const NQuat over(1.0f, 1.0f, 0.0f);
    EXPECT_EQ(over.w, 0.0f);
    EXPECT_EQ(over.x, 1.0f);
}

TEST(NQuat, HamiltonProductComposesRotations)
{
    const NQuat i(0, 1, 0, 0), j(0, 0, 1, 0), k(0, 0, 0, 1);
    EXPECT_EQ(i * j, k);
    EXPECT_EQ(j * i, Negated(k));
    EXPECT_EQ(j * k, i);
    EXPECT_EQ(i * i, NQuat(-1, 0, 0, 0));

    NQuat a(NVec3(0, 0, 1), kPi / 2);
    NQuat b(NVec3(1, 0, 0), kPi / 2);
    NQuat ab = a * b;
    // With column vectors a·b turns by b first, then by a.
    EXPECT_TRUE(MatNear(ab.toMatrix(false), a.toMatrix(false) * b.toMatrix(false)));
    EXPECT_TRUE(VecNear(ab.toMatrix(false) * NVec3(0, 1, 0), NVec3(0, 0, 1)));
    EXPECT_TRUE(VecNear(ab.toMatrix(false) * NVec3(1, 0, 0), NVec3(0, 1, 0)));

    NQuat c = a;
    c *= b;
    EXPECT_EQ(c, a * b);
}

TEST(NQuat, ConjugateAndInverse)
{
    const NQuat q(0.5f, 0.5f, -0.5f, 0.5f);
    EXPECT_EQ(q.getConjugate(), NQuat(0.5f, -0.5f, 0.5f, -0.5f));
    EXPECT_TRUE(QuatNear(q * q.getInverse(), NQuat()));
    // Divided by the length, not its square: (2, 0, 0, 0) gives (1, 0, 0, 0).
    EXPECT_EQ(NQuat(2, 0, 0, 0).getInverse(), NQuat(1, 0, 0, 0));
    EXPECT_EQ(NQuat(0, 0, 0, 0).getInverse(), NQuat(0, 0, 0, 0));
}

TEST(NQuat, ToVectorsGivesTheTurnedAxes)
{
    NQuat q(NVec3(0, 0, 1), kPi / 2);
    NVec3 a, b, c;
    q.toVectors(a, b, c);
    EXPECT_TRUE(VecNear(a, NVec3(0, 1, 0)));
    EXPECT_TRUE(VecNear(b, NVec3(-1, 0, 0)));
    EXPECT_TRUE(VecNear(c, NVec3(0, 0, 1)));
    EXPECT_TRUE(VecNear(q.toVector(), a));

    NQuat unnormalised(4, 0, 0, 0);
    EXPECT_TRUE(VecNear(unnormalised.toVector(), NVec3(1, 0, 0)));
    EXPECT_EQ(unnormalised, NQuat(1, 0, 0, 0));
}

TEST(NQuat, SlerpEndpointsAndMidpoint)
{
    const NQuat from;
    const NQuat to(NVec3(0, 0, 1), kPi / 2);
    EXPECT_TRUE(QuatNear(Slerp(from, to, 0.0f), from));
    EXPECT_TRUE(QuatNear(Slerp(from, to, 1.0f), to));
    EXPECT_TRUE(QuatNear(Slerp(from, to, 0.5f), NQuat(NVec3(0, 0, 1), kPi / 4)));
    EXPECT_TRUE(QuatNear(Slerp(from, to, 0.25f), NQuat(NVec3(0, 0, 1), kPi / 8)));

    // The shorter arc: the far sign of the target gives the same rotations.
    NQuat mid = Slerp(from, Negated(to), 0.5f);
    EXPECT_TRUE(MatNear(mid.toMatrix(false), CreateRotationMatrixZ(kPi / 4)));
}

TEST(NQuat, SlerpOfEqualOrOppositeQuaternions)
{
    const NQuat q(NVec3(1, 2, 3), 0.9f);
    // Within the relative tolerance the first is returned bit for bit.
    const NQuat nearly(q.w * (1 + 1e-6f), q.x, q.y * (1 - 1e-6f), q.z);
    for (float t : {0.0f, 0.3f, 1.0f})
    {
        EXPECT_EQ(Slerp(q, q, t), q);
        EXPECT_EQ(Slerp(q, nearly, t), q);
    }
    // q and −q are one rotation: every t keeps it.
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
    {
        NQuat r = Slerp(q, Negated(q), t);
        EXPECT_TRUE(QuatNear(r, Negated(q))) << "t " << t;
        NQuat unit = q;
        EXPECT_TRUE(VecNear(r.toVector(), unit.toVector())) << "t " << t;
    }
}

TEST(NQuat, SlerpOfNearlyParallelQuaternionsStaysFinite)
{
    const NQuat a;
    const NQuat b(NVec3(0, 0, 1), 2e-6f);
    const NQuat r = Slerp(a, b, 0.5f);
    EXPECT_TRUE(std::isfinite(r.w) && std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
    EXPECT_TRUE(QuatNear(r, NQuat(NVec3(0, 0, 1), 1e-6f)));
}
