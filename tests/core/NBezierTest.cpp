// Bezier curves: de Casteljau evaluation and tangent, the quadratic spline,
// the cubic's power form, and the nearest-parameter search with its guards.

#include "core/NBezier.h"
#include "core/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The cubic in Bernstein form, written out independently of the power form.
NVec3 Bernstein(const NVec3& a, const NVec3& b, const NVec3& c, const NVec3& d, float t)
{
    const float u = 1.0f - t;
    return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}
}  // namespace

TEST(NBezier, SolverEvaluatesByRepeatedInterpolation)
{
    struct Case
    {
        const char* name;
        std::vector<NVec3> points;
        float t;
        NVec3 expected;
    };
    const Case cases[] = {
        {"quadratic midpoint", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0.5f, {0.75f, 0.25f, 0}},
        {"cubic arch midpoint", {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 0.5f, {0.5f, 0.75f, 0}},
        {"line", {{1, 2, 3}, {3, 2, 1}}, 0.25f, {1.5f, 2, 2.5f}},
        {"single point", {{4, 5, 6}}, 0.7f, {4, 5, 6}},
        {"start", {{0, 0, 0}, {5, 5, 5}, {9, 0, 1}}, 0.0f, {0, 0, 0}},
        {"end", {{0, 0, 0}, {5, 5, 5}, {9, 0, 1}}, 1.0f, {9, 0, 1}},
    };
    for (const Case& c : cases)
    {
        std::vector<NVec3> pts = c.points;
        EXPECT_TRUE(VecNear(SlowRecursiveBezierSolver(pts.data(), static_cast<int>(pts.size()), c.t),
                            c.expected))
            << c.name;
    }
    NVec3 none{7, 7, 7};
    EXPECT_EQ(SlowRecursiveBezierSolver(&none, 0, 0.5f), NVec3());
    EXPECT_EQ(none, NVec3(7, 7, 7));
    EXPECT_EQ(SlowRecursiveBezierSolver(nullptr, 3, 0.5f), NVec3());
}

TEST(NBezier, TangentIsTheDerivative)
{
    // Quadratic (0,0,0), (1,0,0), (1,1,0): B'(t) = 2(1−t)(P1−P0) + 2t(P2−P1).
    for (float t : {0.0f, 0.5f, 1.0f})
    {
        NVec3 pts[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
        EXPECT_TRUE(VecNear(SlowRecursiveBezierSolver_Tangent(pts, 3, t), NVec3(2 * (1 - t), 2 * t, 0)))
            << "t " << t;
    }
    // Matches a central difference on a cubic.
    const NVec3 cubic[4] = {{0, 0, 0}, {1, 3, 0}, {2, -1, 1}, {4, 0, 2}};
    const float t = 0.3f, h = 1e-3f;
    const NVec3 slope =
        (Bernstein(cubic[0], cubic[1], cubic[2], cubic[3], t + h) - Bernstein(cubic[0], cubic[1], cubic[2], cubic[3], t - h)) /
        (2 * h);
    NVec3 pts[4] = {cubic[0], cubic[1], cubic[2], cubic[3]};
    EXPECT_TRUE(VecNear(SlowRecursiveBezierSolver_Tangent(pts, 4, t), slope, 1e-2f));

    NVec3 one{1, 1, 1};
    EXPECT_EQ(SlowRecursiveBezierSolver_Tangent(&one, 1, 0.5f), NVec3());
}

TEST(NBezier, QuadraticSplineMatchesTheSolver)
{
    const NVec3 a(0, 0, 0), b(2, 4, 1), c(6, 0, -2);
    for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f})
    {
        NVec3 pts[3] = {a, b, c};
        EXPECT_TRUE(VecNear(QuadraticSpline(a, b, c, t), SlowRecursiveBezierSolver(pts, 3, t))) << "t " << t;
    }
}

TEST(NBezier, PowerFormFollowsTheControlPoints)
{
    const NVec3 a(0, 0, 0), b(1, 3, 0), c(2, -1, 1), d(4, 0, 2);
    const NBezier curve(a, b, c, d);
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f})
        EXPECT_TRUE(VecNear(curve.getPoint(t), Bernstein(a, b, c, d, t))) << "t " << t;
    EXPECT_EQ(curve.getPoint(0.0f), a);
}

TEST(NBezier, NearestPointFindsTheClosestParameter)
{
    // A straight curve B(t) = (3t, 0, 0) with its controls at the thirds.
    const NBezier line(NVec3(0, 0, 0), NVec3(1, 0, 0), NVec3(2, 0, 0), NVec3(3, 0, 0));
    struct Case
    {
        NVec3 p;
        float expected;
    };
    const Case cases[] = {
        {{1.2f, 5, 0}, 0.4f},
        {{2.1f, -1, 3}, 0.7f},
        {{-4, 1, 0}, 0.0f},
        {{9, 0, 0}, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(line.getNearestPoint(c.p, 10, 1e-4f), c.expected, 1e-3f) << c.p;
}

TEST(NBezier, NearestPointTieKeepsTheSmallerParameter)
{
    // A dip below the x axis: both ends are equally near a point high above.
    const NBezier dip(NVec3(-1, 0, 0), NVec3(-1, -3, 0), NVec3(1, -3, 0), NVec3(1, 0, 0));
    EXPECT_EQ(dip.getPoint(1.0f), NVec3(1, 0, 0));
    EXPECT_EQ(dip.getNearestPoint(NVec3(0, 10, 0), 8, 1e-3f), 0.0f);
}

TEST(NBezier, NearestPointReturnsAtOnceWithoutPositiveStepsOrTolerance)
{
    const NBezier line(NVec3(0, 0, 0), NVec3(1, 0, 0), NVec3(2, 0, 0), NVec3(3, 0, 0));
    const NVec3 p(3, 0, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int steps;
        float tolerance;
    };
    // Each of these used to spin forever (or divide by zero); the end of the
    // curve is nearest, so 0 shows no search ran.
    const Case cases[] = {{0, 0.01f}, {-3, 0.01f}, {10, 0.0f}, {10, -1.0f}, {10, nan}};
    for (const Case& c : cases)
        EXPECT_EQ(line.getNearestPoint(p, c.steps, c.tolerance), 0.0f)
            << "steps " << c.steps << " tolerance " << c.tolerance;
}

TEST(NBezier, NearestPointEndsWhenAPassCannotNarrow)
{
    // With one or two samples per pass the window around the best sample can
    // stay as wide as the step; the search stops with its best sample.
    const NBezier line(NVec3(0, 0, 0), NVec3(1, 0, 0), NVec3(2, 0, 0), NVec3(3, 0, 0));
    EXPECT_EQ(line.getNearestPoint(NVec3(3, 0, 0), 1, 1e-3f), 1.0f);
    EXPECT_EQ(line.getNearestPoint(NVec3(1.5f, 0, 0), 2, 1e-3f), 0.5f);
    // A tolerance far below float resolution still finishes.
    EXPECT_NEAR(line.getNearestPoint(NVec3(1.2f, 0, 0), 3, std::numeric_limits<float>::denorm_min()),
                0.4f, 1e-5f);
}
