#pragma once
// Bezier curves: a cubic curve kept in power form for fast evaluation, the
// general de Casteljau evaluator and its derivative, and the quadratic spline.

#include "core/NVecMath.h"

class NBezier
{
public:
    // Start point and the three further control points.
    NVec3 p0;
    NVec3 p1;
    NVec3 p2;
    NVec3 p3;
    // Power-form coefficients: B(t) = p0 + t·(c1 + t·(c2 + t·c3)).
    NVec3 c3;
    NVec3 c2;
    NVec3 c1;

    NBezier() = default;
    // Takes the control points and derives the power-form coefficients.
    NBezier(const NVec3& start, const NVec3& control1, const NVec3& control2, const NVec3& end);

    NVec3 getPoint(float t) const;

    // The parameter in [0, 1] of the curve point nearest to p: `steps` samples
    // per pass, each pass narrowing to the two steps around the best sample,
    // until the step is below `tolerance`. Ties keep the smaller parameter.
    // Non-positive steps or tolerance give 0 at once.
    float getNearestPoint(const NVec3& p, int steps, float tolerance) const;
};

// Point at t of the curve with n control points (n ≥ 1); overwrites the array.
NVec3 SlowRecursiveBezierSolver(NVec3* points, int n, float t);
// Derivative at t of that curve (n ≥ 2); overwrites the array.
NVec3 SlowRecursiveBezierSolver_Tangent(NVec3* points, int n, float t);
// The quadratic Bezier through p0 and p2 with control point p1.
NVec3 QuadraticSpline(const NVec3& p0, const NVec3& p1, const NVec3& p2, float t);
