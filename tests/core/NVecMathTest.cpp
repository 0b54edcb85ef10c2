// Vectors: conversions, the guarded normalisation, projection, products with
// matrices in either order, and reading vectors from text.

#include "core/NMat4.h"
#include "core/NVecMath.h"
#include "core/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(NVecMath, ConversionsDropOrFillComponents)
{
    const NVec2 v2(1, 2);
    const NVec3 v3(1, 2, 3);
    const NVec4 v4(1, 2, 3, 4);

    // Narrowing conversions drop trailing components. Widening ones fill the missing components
    // with zero unless the extra values are given.
    EXPECT_EQ(NVec2(v3), NVec2(1, 2));
    EXPECT_EQ(NVec2(v4), NVec2(1, 2));
    EXPECT_EQ(NVec3(v2), NVec3(1, 2, 0));
    EXPECT_EQ(NVec3(v2, 9), NVec3(1, 2, 9));
    EXPECT_EQ(NVec3(v4), NVec3(1, 2, 3));
    EXPECT_EQ(NVec4(v2), NVec4(1, 2, 0, 0));
    EXPECT_EQ(NVec4(v2, 8, 9), NVec4(1, 2, 8, 9));
    EXPECT_EQ(NVec4(v3), NVec4(1, 2, 3, 0));
    EXPECT_EQ(NVec4(v3, 9), NVec4(1, 2, 3, 9));
}

TEST(NVecMath, ArithmeticDotCrossAndLength)
{
    const NVec3 a(1, 2, 3);
    const NVec3 b(4, -5, 6);
    EXPECT_EQ(a + b, NVec3(5, -3, 9));
    EXPECT_EQ(a - b, NVec3(-3, 7, -3));
    EXPECT_EQ(-a, NVec3(-1, -2, -3));
    EXPECT_EQ(a * 2.0f, NVec3(2, 4, 6));
    EXPECT_EQ(2.0f * a, NVec3(2, 4, 6));
    EXPECT_EQ(b / 2.0f, NVec3(2, -2.5f, 3));
    EXPECT_FLOAT_EQ(Dot(a, b), 4 - 10 + 18);
    // Right-handed: x × y = z, and the cross product is anti-symmetric.
    EXPECT_EQ(Cross(NVec3(1, 0, 0), NVec3(0, 1, 0)), NVec3(0, 0, 1));
    EXPECT_EQ(Cross(a, b), -Cross(b, a));
    // Written out as (a.y*b.z - a.z*b.y, a.z*b.x - a.x*b.z, a.x*b.y - a.y*b.x), this is (27, 6,
    // -13).
    EXPECT_EQ(Cross(a, b), NVec3(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4));
    // 4 + 9 + 36 = 49, so the length is exactly 7 with no rounding.
    EXPECT_FLOAT_EQ(NVec3(2, 3, 6).length(), 7.0f);
    EXPECT_FLOAT_EQ(NVec4(1, 1, 1, 1).lengthSq(), 4.0f);
    EXPECT_FLOAT_EQ(NVec2(3, 4).length(), 5.0f);

    // (1,2,3,4) plus 1 gives (2,3,4,5). Doubled that is (4,6,8,10), and less w 10 it is (4,6,8,0).
    // Halved, it is (2,3,4,0).
    NVec4 c(1, 2, 3, 4);
    c += NVec4(1, 1, 1, 1);
    c *= 2.0f;
    c -= NVec4(0, 0, 0, 10);
    c /= 2.0f;
    EXPECT_EQ(c, NVec4(2, 3, 4, 0));
}

TEST(NVecMath, GuardedReciprocalGivesZeroForZeroLength)
{
    // An ordinary input gets its plain reciprocal: 1/4 is exactly 0.25.
    EXPECT_EQ(NGuardedReciprocal(4.0f), 0.25f);
    EXPECT_EQ(NGuardedReciprocal(0.0f), 0.0f);
    // The reciprocal of the smallest denormal overflows to infinity too.
    EXPECT_EQ(NGuardedReciprocal(std::numeric_limits<float>::denorm_min()), 0.0f);
}

TEST(NVecMath, NormalizeScalesToUnitAndKeepsZero)
{
    EXPECT_TRUE(VecNear(Normalize(NVec3(3, 0, 4)), NVec3(0.6f, 0, 0.8f)));
    EXPECT_TRUE(VecNear(Normalize(NVec2(0, -5)), NVec2(0, -1)));
    EXPECT_TRUE(VecNear(Normalize(NVec4(2, 2, 2, 2)), NVec4(0.5f, 0.5f, 0.5f, 0.5f)));

    // A zero vector comes back as zero rather than as NaN components.
    EXPECT_EQ(Normalize(NVec2()), NVec2());
    EXPECT_EQ(Normalize(NVec3()), NVec3());
    EXPECT_EQ(Normalize(NVec4()), NVec4());
}

TEST(NVecMath, ProjectionOntoLineOrUnchangedForZero)
{
    struct Case
    {
        NVec3 v, onto, expected;
    };
    // Each expected value is v scaled onto the line: (2,3,4) onto (1,1,0) is 5/2 times (1,1,0),
    // and onto (0,0,5) is 20/25 times (0,0,5). An opposite direction keeps the sign: -6/9 times
    // (3,0,0) is (-2,0,0).
    const Case cases[] = {
        {{2, 3, 4}, {0, 0, 5}, {0, 0, 4}},
        {{2, 3, 4}, {1, 1, 0}, {2.5f, 2.5f, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
        {{-2, 0, 0}, {3, 0, 0}, {-2, 0, 0}},
        // A zero direction leaves v as it is rather than giving zero.
        {{2, 3, 4}, {0, 0, 0}, {2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(VecNear(Projection(c.v, c.onto), c.expected)) << "onto " << c.onto;
}

TEST(NVecMath, VectorTimesMatrixEqualsMatrixTimesVector)
{
    float values[16];
    // The values 1..16, with those at indices 0, 3, 6, ... negated, make the matrix non-symmetric,
    // so a transposed product would differ.
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<float>(i + 1) * (i % 3 == 0 ? -1.0f : 1.0f);
    const NMat4 m(values);

    const NVec2 v2(2, -3);
    const NVec3 v3(2, -3, 5);
    const NVec4 v4(2, -3, 5, 7);
    // Both operand orders must give the same product for every vector size, and *= must match
    // them.
    EXPECT_EQ(v2 * m, m * v2);
    EXPECT_EQ(v3 * m, m * v3);
    EXPECT_EQ(v4 * m, m * v4);

    NVec2 a2 = v2;
    NVec3 a3 = v3;
    NVec4 a4 = v4;
    a2 *= m;
    a3 *= m;
    a4 *= m;
    EXPECT_EQ(a2, m * v2);
    EXPECT_EQ(a3, m * v3);
    EXPECT_EQ(a4, m * v4);
}

TEST(NVecMath, AtovReadsUpToFourNumbers)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* text;
        NVec4 expected;
    };
    // atov reads up to four blank-separated floats and ignores any more. Missing values stay 0,
    // and null text gives all zeros. A token that does not start a number reads as 0, and letters
    // after a number are skipped, so "4abc" gives 4. 1e39 overflows float to infinity.
    const Case cases[] = {
        {"1 2.5 -3 4 5", {1, 2.5f, -3, 4}},
        {"1   2.5  -3    4  5", {1, 2.5f, -3, 4}},
        {"7", {7, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {nullptr, {0, 0, 0, 0}},
        {"1 2 ", {1, 2, 0, 0}},
        {"1\t2", {1, 2, 0, 0}},
        // Every blank a text reader knows separates numbers.
        {"1\n2\r3\v4", {1, 2, 3, 4}},
        {"\f5\r\n6", {5, 6, 0, 0}},
        // A blank before the first number must not make it count twice.
        {"  1 2", {1, 2, 0, 0}},
        {"abc 3", {0, 3, 0, 0}},
        {"4abc 3", {4, 3, 0, 0}},
        {"1e39 2", {inf, 2, 0, 0}},
        {"   ", {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(atov(c.text), c.expected) << "text \"" << (c.text ? c.text : "(null)") << "\"";
}
