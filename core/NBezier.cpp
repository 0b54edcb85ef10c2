#include "core/NBezier.h"

#include <algorithm>
#include <cstdint>

NBezier::NBezier(const NVec3& start, const NVec3& control1, const NVec3& control2, const NVec3& end)
    : p0(start), p1(control1), p2(control2), p3(end)
{
    // Expanding (1−t)³p0 + 3(1−t)²t·p1 + 3(1−t)t²·p2 + t³p3 by powers of t.
    c1 = (p1 - p0) * 3.0f;
    c2 = (p0 - p1 * 2.0f + p2) * 3.0f;
    c3 = p3 - p0 + (p1 - p2) * 3.0f;
}

NVec3 NBezier::getPoint(float t) const
{
    return p0 + (c1 + (c2 + c3 * t) * t) * t;
}

float NBezier::getNearestPoint(const NVec3& p, int steps, float tolerance) const
{
    float best = 0.0f;
    // Without a positive step count and tolerance the search below would
    // never narrow (or never end); answer the start of the curve at once.
    if (steps <= 0 || !(tolerance > 0.0f))
        return best;

    float bestD = (p - getPoint(0.0f)).lengthSq();
    float start = 0.0f;
    float step = 1.0f / static_cast<float>(steps);
    while (tolerance <= step)
    {
        for (int64_t i = 0; i <= steps; ++i)
        {
            const float s = start + step * static_cast<float>(i);
            const float d = (p - getPoint(s)).lengthSq();
            if (d < bestD)
            {
                best = s;
                bestD = d;
            }
        }
        const float nextStart = std::max(best - step, 0.0f);
        const float nextStep = (std::min(best + step, 1.0f) - nextStart) / static_cast<float>(steps);
        // One or two steps per pass, or rounding at tiny steps, can leave the
        // window as wide as before; another pass would only repeat this one.
        if (!(nextStep < step))
            break;
        start = nextStart;
        step = nextStep;
    }
    return best;
}

NVec3 SlowRecursiveBezierSolver(NVec3* points, int n, float t)
{
    if (!points || n < 1)
        return NVec3();
    // de Casteljau: each round blends neighbours and leaves one point fewer.
    for (int count = n; count > 1; --count)
    {
        for (int i = 0; i < count - 1; ++i)
            points[i] = points[i] + (points[i + 1] - points[i]) * t;
    }
    return points[0];
}

NVec3 SlowRecursiveBezierSolver_Tangent(NVec3* points, int n, float t)
{
    if (!points || n < 2)
        return NVec3();
    const float degree = static_cast<float>(n - 1);
    for (int i = 0; i < n - 1; ++i)
        points[i] = (points[i + 1] - points[i]) * degree;
    return SlowRecursiveBezierSolver(points, n - 1, t);
}

NVec3 QuadraticSpline(const NVec3& p0, const NVec3& p1, const NVec3& p2, float t)
{
    return p0 + (p1 * 2.0f - p0 * 2.0f) * t + (p0 - p1 * 2.0f + p2) * (t * t);
}
