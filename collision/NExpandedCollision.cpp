#include "collision/NExpandedCollision.h"

#include <cmath>

#include "collision/NGameOctree.h"

namespace {

float Skin()
{
    return NGameOctree::GetInstance()->GetSkin();
}

void WriteContact(NCollisionResult& result, const NVec3& position, const NVec3& normal, float t)
{
    result.other = nullptr;
    result.position = position;
    result.responseNormal = normal;
    result.fraction = t;
}

// Backs the contact just written off by the skin. Answers false when it falls
// outside the segment; otherwise the backed-off point replaces the position.
bool BackOff(NCollisionResult& result, const NVec3& start, const NVec3& end, const NVec3& point,
             const NVec3& normal)
{
    if (!ThickSurfaceTest(start, end, point, normal, Skin(), result.fraction))
        return false;
    result.position = start + (end - start) * result.fraction;
    return true;
}

// Where the move crosses the front of the plane through point with normal n:
// writes that contact, backed off by the skin, and gives the crossing in hit.
// False when the move does not go into the front face (along or out of it,
// or from behind the plane) or the backed-off contact falls outside the move.
bool EnterFrontFace(NCollisionResult& result, const NVec3& start, const NVec3& end,
                    const NVec3& point, const NVec3& n, NVec3& hit)
{
    const NVec3 d = end - start;
    const float den = Dot(n, d);
    if (!(den < 0.0f))
        return false;
    const float t = (Dot(n, point) - Dot(n, start)) / den;
    if (!(t >= 0.0f))
        return false;
    hit = start + d * t;
    WriteContact(result, hit, n, t);
    return BackOff(result, start, end, hit, n);
}

}  // namespace

bool ThickSurfaceTest(const NVec3& start, const NVec3& end, const NVec3& point,
                      const NVec3& normal, float thickness, float& fraction)
{
    const float s = Dot(normal, start);
    const float f = Dot(normal, end) - s;
    if (!(std::fabs(f) > 0.0f))
        return fraction <= 1.0f;
    const float r = (Dot(normal, point) + thickness - s) / f;
    const float m = r < fraction ? r : fraction;
    if (!(m > 0.0f)) {
        fraction = 0.0f;
        return true;
    }
    fraction = m;
    return m <= 1.0f;
}

bool NExpColData_Line::Sweep(NCollisionResult& result, const NVec3& start, const NVec3& end,
                             const uint32_t&) const
{
    const NVec3 u = Normalize(p1 - p0);
    const NVec3 n(u.y, -u.x, 0.0f);
    // Only a move into the front face counts: a zero-length line has no
    // normal, and a move along or out of the face passes.
    NVec3 hit;
    if (!EnterFrontFace(result, start, end, p0, n, hit))
        return true;
    const NVec3& backed = result.position;
    const NVec3 e = p1 - p0;
    if (Dot(hit - p0, e) < 0.0f && Dot(backed - p0, e) < 0.0f)
        return true;
    const NVec3 back = p0 - p1;
    if (Dot(hit - p1, back) < 0.0f && Dot(backed - p1, back) < 0.0f)
        return true;
    return false;
}

bool NExpColData_Triangle::Sweep(NCollisionResult& result, const NVec3& start, const NVec3& end,
                                 const uint32_t&) const
{
    const NVec3 n = Normalize(Cross(Normalize(l - k), Normalize(m - k)));
    NVec3 hit;
    if (!EnterFrontFace(result, start, end, k, n, hit))
        return true;
    // Inside test on the plane point; the edges themselves count as inside.
    const NVec3 corners[3] = {k, l, m};
    for (int i = 0; i < 3; ++i) {
        const NVec3& c = corners[i];
        const NVec3 e = corners[(i + 1) % 3] - c;
        if (Dot(Cross(n, e), hit - c) < 0.0f)
            return true;
    }
    return false;
}

bool NExpColData_Cylinder::Sweep(NCollisionResult& result, const NVec3& segStart,
                                 const NVec3& segEnd, const uint32_t&) const
{
    const NVec3 d = segEnd - segStart;
    const NVec3 a = end - start;
    const float a2 = Dot(a, a);
    const NVec3 w = segStart - start;
    NVec3 dp;
    NVec3 wp;
    if (a2 > 0.0f) {
        dp = d - a * (Dot(a, d) / a2);
        wp = w - a * (Dot(a, w) / a2);
    }
    const float qa = Dot(dp, dp);
    const float qb = 2.0f * Dot(dp, wp);
    const float qc = Dot(wp, wp) - radius * radius;
    const float disc = qb * qb - 4.0f * qa * qc;
    // A move along the axis (or a degenerate axis) never reaches the side.
    if (disc < 0.0f || !(std::fabs(qa) > 0.0f))
        return true;
    const float root = std::sqrt(disc);
    const float t0 = (-qb - root) / (2.0f * qa);
    const float t1 = (root - qb) / (2.0f * qa);
    const float t = t0 < t1 ? t0 : t1;
    if (!(t >= 0.0f))
        return true;
    const NVec3 hit = segStart + d * t;
    const NVec3 rel = hit - start;
    const NVec3 n = Normalize(rel - a * (Dot(a, rel) / a2));
    WriteContact(result, hit, n, t);
    if (!BackOff(result, segStart, segEnd, hit, n))
        return true;
    // The end planes count as part of the side.
    if (Dot(a, rel) < 0.0f || Dot(start - end, hit - end) < 0.0f)
        return true;
    return false;
}

bool NExpColData_Sphere::Sweep(NCollisionResult& result, const NVec3& start, const NVec3& end,
                               const uint32_t&) const
{
    const NVec3 d = end - start;
    const NVec3 m = centre - start;
    const float qa = Dot(d, d);
    // Tested outright rather than left to a division by zero: a move of no
    // length touches nothing.
    if (!(qa > 0.0f))
        return true;
    const float qb = Dot(d, m);
    const float qc = Dot(m, m) - radius * radius;
    const float disc = qb * qb - qa * qc;
    if (disc < 0.0f)
        return true;
    const float root = std::sqrt(disc);
    const float inv = 1.0f / qa;
    const float t0 = (qb - root) * inv;
    const float t1 = (qb + root) * inv;
    const float t = t0 < t1 ? t0 : t1;
    if (!(t >= 0.0f))
        return true;
    const NVec3 hit = start + d * t;
    const NVec3 n = Normalize(hit - centre);
    WriteContact(result, hit, n, t);
    return !BackOff(result, start, end, hit, n);
}

bool NExpColData_Circle::Sweep(NCollisionResult&, const NVec3&, const NVec3&,
                               const uint32_t&) const
{
    return true;
}

NExpandedCollision NExpandedCollision::Sphere(const NVec3& centre, float radius)
{
    NExpandedCollision piece;
    piece.kind = Kind_Sphere;
    piece.sphere = {centre, radius};
    return piece;
}

NExpandedCollision NExpandedCollision::Cylinder(const NVec3& axisStart, const NVec3& axisEnd,
                                                float radius)
{
    NExpandedCollision piece;
    piece.kind = Kind_Cylinder;
    piece.cylinder = {axisStart, axisEnd, radius};
    return piece;
}

NExpandedCollision NExpandedCollision::Triangle(const NVec3& k, const NVec3& l, const NVec3& m)
{
    NExpandedCollision piece;
    piece.kind = Kind_Triangle;
    piece.triangle = {k, l, m};
    return piece;
}

NExpandedCollision NExpandedCollision::Line(const NVec3& p0, const NVec3& p1)
{
    NExpandedCollision piece;
    piece.kind = Kind_Line;
    piece.line = {p0, p1};
    return piece;
}

bool NExpandedCollision::Sweep(NCollisionResult& result, const NVec3& start, const NVec3& end,
                               const uint32_t& flags) const
{
    switch (kind) {
    case Kind_Sphere:
        return sphere.Sweep(result, start, end, flags);
    case Kind_Cylinder:
        return cylinder.Sweep(result, start, end, flags);
    case Kind_Triangle:
        return triangle.Sweep(result, start, end, flags);
    case Kind_Line:
        return line.Sweep(result, start, end, flags);
    default:
        return true;
    }
}
