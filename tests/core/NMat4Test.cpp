// Matrices: layout and the two vector conventions, products, inverse, and the
// builders checked by what they do to points.

#include "core/NMat4.h"
#include "core/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// Pi as a float, so the angle arithmetic stays in float.
constexpr float kPi = std::numbers::pi_v<float>;

// Builds a matrix from values given row by row into m[0] to m[15]; any not given stay zero.
NMat4 FromRows(std::initializer_list<float> values)
{
    float m[16] = {};
    int i = 0;
    for (float v : values)
        m[i++] = v;
    return NMat4(m);
}

// p · M for a row vector p, written out element by element.
NVec4 RowTimes(const NVec4& p, const NMat4& m)
{
    const float in[4] = {p.x, p.y, p.z, p.w};
    float out[4] = {};
    for (int c = 0; c < 4; ++c)
    {
        for (int k = 0; k < 4; ++k)
            out[c] += in[k] * m.m[4 * k + c];
    }
    return {out[0], out[1], out[2], out[3]};
}
}  // namespace

TEST(NMat4, DefaultIsIdentityAndPointerConstructorCopiesInOrder)
{
    const NMat4 id;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(id.m[4 * r + c], r == c ? 1.0f : 0.0f);
    }
    float values[16];
    // The distinct values 0, 1.5, 3 and so on show that each one lands at the same index.
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<float>(i) * 1.5f;
    const NMat4 m(values);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], values[i]);
}

TEST(NMat4, RotationsTurnByTheRightHandRuleThroughMatrixTimesVector)
{
    // 120 degrees, a third of a turn.
    const float third = 2.0f * kPi / 3.0f;
    struct Case
    {
        const char* name;
        NMat4 rotation;
        NVec3 in, expected;
    };
    // An axis of length 5 gives the same turn as a unit axis. The -y axis reverses the Y rotation,
    // sending z to -x instead of x.
    const Case cases[] = {
        {"Z quarter", CreateRotationMatrixZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {"Z quarter of y", CreateRotationMatrixZ(kPi / 2), {0, 1, 0}, {-1, 0, 0}},
        {"X quarter", CreateRotationMatrixX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {"Y quarter", CreateRotationMatrixY(kPi / 2), {0, 0, 1}, {1, 0, 0}},
        {"Y quarter of x", CreateRotationMatrixY(kPi / 2), {1, 0, 0}, {0, 0, -1}},
        {"axis z", CreateRotationMatrix(NVec3(0, 0, 1), kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {"long axis x", CreateRotationMatrix(NVec3(5, 0, 0), kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {"axis -y", CreateRotationMatrix(NVec3(0, -1, 0), kPi / 2), {0, 0, 1}, {-1, 0, 0}},
        // A third of a turn about the diagonal cycles the axes x → y → z.
        {"diagonal x", CreateRotationMatrix(NVec3(1, 1, 1), third), {1, 0, 0}, {0, 1, 0}},
        {"diagonal y", CreateRotationMatrix(NVec3(1, 1, 1), third), {0, 1, 0}, {0, 0, 1}},
        {"Z half", CreateRotationMatrixZ(kPi), {2, 3, 4}, {-2, -3, 4}},
    };
    // Checks the matrix times a column vector: a positive angle turns counter-clockwise seen from
    // the axis tip, so x goes to y about z.
    for (const Case& c : cases)
        EXPECT_TRUE(VecNear(c.rotation * c.in, c.expected)) << c.name;
}

TEST(NMat4, AxisRotationMatchesTheSingleAxisBuilders)
{
    // The angles include a negative one and one past a quarter turn.
    for (float a : {0.3f, -1.2f, 2.9f})
    {
        EXPECT_TRUE(MatNear(CreateRotationMatrix(NVec3(1, 0, 0), a), CreateRotationMatrixX(a)));
        EXPECT_TRUE(MatNear(CreateRotationMatrix(NVec3(0, 1, 0), a), CreateRotationMatrixY(a)));
        EXPECT_TRUE(MatNear(CreateRotationMatrix(NVec3(0, 0, 1), a), CreateRotationMatrixZ(a)));
    }
    // A zero axis has no direction: only the cosine terms remain, all finite.
    const NMat4 z = CreateRotationMatrix(NVec3(), 0.5f);
    for (float e : z.m)
        EXPECT_TRUE(std::isfinite(e));
    // cos(0.5) is about 0.8776 on the diagonal, while off-diagonal entries are zero.
    EXPECT_FLOAT_EQ(z.m[0], std::cos(0.5f));
    EXPECT_EQ(z.m[1], 0.0f);
}

TEST(NMat4, TranslationSitsInTheLastRowWhichVectorProductsIgnore)
{
    const NMat4 t = CreateTranslationMatrix(NVec3(5, 6, 7));
    EXPECT_EQ(t.m[12], 5.0f);
    EXPECT_EQ(t.m[13], 6.0f);
    EXPECT_EQ(t.m[14], 7.0f);
    // The NVec3 product dots rows 0 to 2 with (x, y, z, 1), so the translation in m[12] to m[14]
    // is not read.
    EXPECT_EQ(t * NVec3(1, 2, 3), NVec3(1, 2, 3));
    // As a row vector the point is moved.
    EXPECT_EQ(RowTimes(NVec4(1, 2, 3, 1), t), NVec4(6, 8, 10, 1));

    // Translation placed in the fourth column instead: (1, 2, 3) plus (5, 6, 7) gives (6, 8, 10).
    NMat4 column;
    column.m[3] = 5;
    column.m[7] = 6;
    column.m[11] = 7;
    EXPECT_EQ(column * NVec3(1, 2, 3), NVec3(6, 8, 10));
}

TEST(NMat4, Vec2ProductPicksUpThirdAndFourthColumns)
{
    NMat4 m;
    m.m[2] = 10;
    m.m[3] = 1;
    m.m[6] = 20;
    m.m[7] = 2;
    // The NVec2 product treats the vector as (x, y, 1, 1): x' = 3 + 10 + 1 = 14 and y' = 4 + 20 +
    // 2 = 26.
    EXPECT_EQ(m * NVec2(3, 4), NVec2(3 + 10 + 1, 4 + 20 + 2));
}

TEST(NMat4, Vec4ProductDotsEveryRow)
{
    const NMat4 m = FromRows({1, 2, 3, 4, 0, 1, 0, 0, 2, 0, 0, 1, 0, 0, 0, 3});
    // Each result is a row dotted with (1, 1, 1, 2): row 0 gives 1 + 2 + 3 + 8 = 14, row 2 gives 2
    // + 2 = 4, and row 3 gives 6.
    EXPECT_EQ(m * NVec4(1, 1, 1, 2), NVec4(14, 1, 4, 6));
}

TEST(NMat4, ProductIsRowMajorAndAppliesTheLeftMatrixFirstToRowVectors)
{
    const NMat4 a = FromRows({2, 0, 1, 3, 1, -1, 0, 2, 0, 3, 1, 1, 4, 1, -2, 0});
    const NMat4 b = FromRows({1, 2, 0, -1, 0, 1, 3, 2, 2, 0, 1, 1, -1, 1, 0, 3});
    // Entry (0, 0) is row 0 of a, (2, 0, 1, 3), dotted with column 0 of b, (1, 0, 2, -1): 2 + 2 -
    // 3 = 1.
    const NMat4 expected = FromRows({1, 7, 1, 8, -1, 3, -3, 3, 1, 4, 10, 10, 0, 9, 1, -4});
    EXPECT_EQ(a * b, expected);
    NMat4 c = a;
    // *= must give the same result as the binary product.
    c *= b;
    EXPECT_EQ(c, expected);

    // Scale then move: (1, 1, 1) doubled is (2, 2, 2), then moved by (1, 2, 3).
    const NMat4 sThenT = CreateScaleMatrix(2.0f) * CreateTranslationMatrix(NVec3(1, 2, 3));
    EXPECT_EQ(RowTimes(NVec4(1, 1, 1, 1), sThenT), NVec4(3, 4, 5, 1));
    // Move first, then scale: (1, 1, 1) becomes (2, 3, 4) and then (4, 6, 8), so the order of the
    // factors matters.
    const NMat4 tThenS = CreateTranslationMatrix(NVec3(1, 2, 3)) * CreateScaleMatrix(2.0f);
    EXPECT_EQ(RowTimes(NVec4(1, 1, 1, 1), tThenS), NVec4(4, 6, 8, 1));
}

TEST(NMat4, ElementwiseAndScalarOperators)
{
    const NMat4 a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const NMat4 id;
    NMat4 sum = a + id;
    // Adding the identity changes only the diagonal: m[0] becomes 2, while m[1] keeps the 2 it
    // had.
    EXPECT_EQ(sum.m[0], 2.0f);
    EXPECT_EQ(sum.m[1], 2.0f);
    EXPECT_EQ(sum - id, a);
    sum -= a;
    EXPECT_EQ(sum, id);
    NMat4 twice = a;
    twice += a;
    EXPECT_EQ(twice, a * 2.0f);
    EXPECT_EQ(twice / 2.0f, a);
    twice /= 4.0f;
    // m[15] of a is 16; doubled it is 32, and quartered that gives 8. Multiplying by 4 restores
    // 32.
    EXPECT_EQ(twice.m[15], 8.0f);
    twice *= 4.0f;
    EXPECT_EQ(twice.m[15], 32.0f);
}

TEST(NMat4, TransposeSwapsRowsAndColumns)
{
    const NMat4 a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const NMat4 t = a.getTranspose();
    EXPECT_EQ(t, FromRows({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
    // Transposing twice gives the original back.
    EXPECT_EQ(t.getTranspose(), a);
}

TEST(NMat4, CofactorsAndDeterminant)
{
    const NMat4 a = FromRows({2, 0, 1, 3, 1, -1, 0, 2, 0, 3, 1, 1, 4, 1, -2, 0});
    EXPECT_FLOAT_EQ(a.getDeterminant(), -28.0f);
    const NMat4 b = FromRows({1, 2, 0, -1, 0, 1, 3, 2, 2, 0, 1, 1, -1, 1, 0, 3});
    EXPECT_FLOAT_EQ(b.getDeterminant(), 47.0f);
    // The scale builder gives diag(2, 3, 4, 1), whose determinant is the product 24.
    EXPECT_FLOAT_EQ(CreateScaleMatrix(NVec3(2, 3, 4)).getDeterminant(), 24.0f);

    // For diag(2, 3, 4, 5) the cofactor of a diagonal entry is the product of
    // the other three; off the diagonal the minor has a zero row.
    const NMat4 d = FromRows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5});
    // 3 · 4 · 5 = 60 and 2 · 3 · 5 = 30.
    EXPECT_FLOAT_EQ(d.cofactor(0, 0), 60.0f);
    EXPECT_FLOAT_EQ(d.cofactor(2, 2), 30.0f);
    EXPECT_FLOAT_EQ(d.cofactor(0, 1), 0.0f);
    // The sign alternates: swapping in one off-diagonal entry shows it.
    const NMat4 s = FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Deleting row 0 and column 1 leaves the 3×3 identity, and the sign (-1)^(0+1) makes the
    // cofactor -1. The single row swap gives determinant -1.
    EXPECT_FLOAT_EQ(s.cofactor(0, 1), -1.0f);
    EXPECT_FLOAT_EQ(s.getDeterminant(), -1.0f);
}

TEST(NMat4, InverseTimesMatrixIsIdentity)
{
    // Two integer matrices, a scale-rotate-translate composite and a perspective projection.
    const NMat4 cases[] = {
        FromRows({2, 0, 1, 3, 1, -1, 0, 2, 0, 3, 1, 1, 4, 1, -2, 0}),
        FromRows({1, 2, 0, -1, 0, 1, 3, 2, 2, 0, 1, 1, -1, 1, 0, 3}),
        CreateScaleMatrix(NVec3(2, 0.5f, 4)) * CreateRotationMatrix(NVec3(1, 2, 3), 0.7f) *
            CreateTranslationMatrix(NVec3(-3, 8, 1)),
        CreateProjMatrix(1.0f, 1.5f, 0.5f, 100.0f, 1.0f),
    };
    const NMat4 id;
    for (const NMat4& m : cases)
    {
        const NMat4 inv = m.getInverse();
        // Both products are checked to 1e-4, since float rounding keeps them from being exact.
        EXPECT_TRUE(MatNear(inv * m, id, 1e-4f)) << m;
        EXPECT_TRUE(MatNear(m * inv, id, 1e-4f)) << m;
    }
    // Reciprocals of powers of two are exact in float, so this inverse can be compared with
    // EXPECT_EQ.
    EXPECT_EQ(FromRows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1}).getInverse(),
              FromRows({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 1}));
}

TEST(NMat4, InverseOfSingularMatrixIsNonFinite)
{
    // The third row repeats the first: determinant zero, not detected.
    const NMat4 m = FromRows({1, 2, 3, 4, 0, 1, 0, 0, 1, 2, 3, 4, 0, 0, 0, 1});
    EXPECT_EQ(m.getDeterminant(), 0.0f);
    const NMat4 inv = m.getInverse();
    // With a zero determinant, every entry must come out as infinity or NaN.
    for (float e : inv.m)
        EXPECT_FALSE(std::isfinite(e));
}

TEST(NMat4, GetAxesAndThreeAxisBuilderAreInverse)
{
    const NVec3 a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
    // The three vectors become rows 0 to 2, with a zero fourth column and (0, 0, 0, 1) as the last
    // row.
    const NMat4 m = CreateRotationMatrix(a, b, c);
    EXPECT_EQ(m, FromRows({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1}));
    NVec3 ra, rb, rc;
    // GetAxes reads the same rows back.
    m.GetAxes(ra, rb, rc);
    EXPECT_EQ(ra, a);
    EXPECT_EQ(rb, b);
    EXPECT_EQ(rc, c);
}

TEST(NMat4, ScaleProjectionAndReflectionBuilders)
{
    EXPECT_EQ(CreateScaleMatrix(NVec3(2, 3, 4)) * NVec3(1, 1, 1), NVec3(2, 3, 4));
    // The uniform scale leaves the homogeneous entry at 1.
    EXPECT_EQ(CreateScaleMatrix(3.0f).m[15], 1.0f);

    struct Case
    {
        const char* name;
        NMat4 m;
        NVec3 in, expected;
    };
    const float h = std::sqrt(0.5f);
    // Projection removes the part along n, v − (v·n)n. For (1, 0, 5) and n = (h, h, 0), v·n = h,
    // and h times n is (0.5, 0.5, 0). Reflection removes that part twice: (1, 0, 5) − (1, 1, 0) =
    // (0, −1, 5).
    const Case cases[] = {
        {"flatten onto z = 0", CreateProjectionMatrix(NVec3(0, 0, 1)), {1, 2, 3}, {1, 2, 0}},
        {"flatten onto x = -y", CreateProjectionMatrix(NVec3(h, h, 0)), {1, 0, 5}, {0.5f, -0.5f, 5}},
        {"mirror in y = 0", CreateReflectionMatrix(NVec3(0, 1, 0)), {1, 2, 3}, {1, -2, 3}},
        {"mirror in x = -y", CreateReflectionMatrix(NVec3(h, h, 0)), {1, 0, 5}, {0, -1, 5}},
        // The reflection uses n as given: a length-2 normal scales by 1 − 8.
        {"unnormalised normal", CreateReflectionMatrix(NVec3(0, 2, 0)), {0, 1, 0}, {0, -7, 0}},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(VecNear(c.m * c.in, c.expected)) << c.name;
        // m[15] stays 1 and m[12] stays 0, so these builders add no translation there.
        EXPECT_EQ(c.m.m[15], 1.0f) << c.name;
        EXPECT_EQ(c.m.m[12], 0.0f) << c.name;
    }
}

TEST(NMat4, PerspectiveMapsNearAndFarToDepthZeroAndOne)
{
    const float zNear = 1.0f, zFar = 10.0f;
    const NMat4 p = CreateProjMatrix(kPi / 2, 2.0f, zNear, zFar, 1.0f);
    // m[5] = 1 / tan(45°) = 1, and m[0] = m[5] / aspect 2 = 0.5.
    EXPECT_FLOAT_EQ(p.m[0], 0.5f);
    EXPECT_FLOAT_EQ(p.m[5], 1.0f);
    // m[11] = -1 copies -z into w and m[15] = 0, so w is the distance in front of the eye.
    EXPECT_EQ(p.m[11], -1.0f);
    EXPECT_EQ(p.m[15], 0.0f);

    const NVec4 nearPt = RowTimes(NVec4(0, 0, -zNear, 1), p);
    const NVec4 farPt = RowTimes(NVec4(0, 0, -zFar, 1), p);
    // After the divide by w, depth is 0 at the near plane and 1 at the far one.
    EXPECT_NEAR(nearPt.z / nearPt.w, 0.0f, 1e-6f);
    EXPECT_NEAR(farPt.z / farPt.w, 1.0f, 1e-6f);
    // The top edge of the 90° vertical view lands at y = 1.
    const NVec4 top = RowTimes(NVec4(0, 5, -5, 1), p);
    EXPECT_NEAR(top.y / top.w, 1.0f, 1e-6f);

    // Narrower than the target aspect: the horizontal view of the target (90°
    // at aspect 1 here) is kept, and the vertical one opens up.
    const NMat4 narrow = CreateProjMatrix(kPi / 2, 0.5f, zNear, zFar, 1.0f);
    EXPECT_NEAR(narrow.m[0], 1.0f, 1e-6f);
    // At aspect 0.5 the vertical scale halves: the tangent of the half-angle becomes 2, about 127°
    // in all.
    EXPECT_NEAR(narrow.m[5], 0.5f, 1e-6f);
}

TEST(NMat4, ViewMatrixPutsTheEyeAtTheOriginLookingDownMinusZ)
{
    // A z-up world: looking along +x, with +y on the left.
    const NVec3 eye(1, 2, 3), forward(1, 0, 0), left(0, 1, 0), up(0, 0, 1);
    const NMat4 v = CreateViewMatrix(eye, forward, left, up);
    struct Case
    {
        NVec3 world;
        NVec4 view;
    };
    // The eye maps to the origin, forward to -z, up to +y and left to -x.
    const Case cases[] = {
        {eye, {0, 0, 0, 1}},
        {eye + forward, {0, 0, -1, 1}},
        {eye + up, {0, 1, 0, 1}},
        {eye + left, {-1, 0, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(VecNear(RowTimes(NVec4(c.world, 1), v), c.view)) << c.world;
}

TEST(NMat4, OrthoMapsTheRectangleToClipSpace)
{
    // A 320 × 200 screen with y growing downwards.
    const NMat4 o = CreateOrthoMatrix(0, 320, 0, 200, 0, 1);
    struct Case
    {
        NVec3 in;
        NVec4 out;
    };
    // The screen centre goes to (0, 0), and z = -1 gets depth 1, so depth grows along -z.
    const Case cases[] = {
        {{0, 0, 0}, {-1, 1, 0, 1}},
        {{320, 200, 0}, {1, -1, 0, 1}},
        {{160, 100, 0}, {0, 0, 0, 1}},
        {{0, 0, -1}, {-1, 1, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(VecNear(RowTimes(NVec4(c.in, 1), o), c.out)) << c.in;
}
