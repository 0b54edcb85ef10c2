#pragma once
// Expanded geometry: the pieces a primitive turns into for one query, grown by
// the size of the moving primitive so that the mover's centre point can be
// swept against them as a ray.
//
// Every piece sweep answers true for "no contact". On a contact it writes the
// result's position (backed off by the world's skin), response normal and
// fraction, and clears its other primitive.

#include <cstdint>

#include "collision/NCollisionResult.h"
#include "core/NVecMath.h"

// Backs a contact at `point` off by `thickness` along the segment start→end,
// measured along `normal`, keeping the smaller of that and the incoming
// `fraction`. A contact less than `thickness` in front at the start gives 0.
// Answers whether the contact still lies within the segment.
bool ThickSurfaceTest(const NVec3& start, const NVec3& end, const NVec3& point,
                      const NVec3& normal, float thickness, float& fraction);

// Kind 1: a ball.
struct NExpColData_Sphere
{
    NVec3 centre;
    float radius;

    bool Sweep(NCollisionResult& result, const NVec3& start, const NVec3& end,
               const uint32_t& flags) const;
};

// Kind 2: the side of a capsule between the planes through its axis ends.
struct NExpColData_Cylinder
{
    NVec3 start;
    NVec3 end;
    float radius;

    bool Sweep(NCollisionResult& result, const NVec3& start, const NVec3& end,
               const uint32_t& flags) const;
};

// Kind 3: one-sided triangle; its front is where (L − K) × (M − K) points.
struct NExpColData_Triangle
{
    NVec3 k;
    NVec3 l;
    NVec3 m;

    bool Sweep(NCollisionResult& result, const NVec3& start, const NVec3& end,
               const uint32_t& flags) const;
};

// Kind 4: reserved. Nothing produces it and it touches nothing.
struct NExpColData_Circle
{
    bool Sweep(NCollisionResult& result, const NVec3& start, const NVec3& end,
               const uint32_t& flags) const;
};

// Kind 5: one-sided wall in the x-y plane from p0 to p1. Its front is the side
// of (p1 − p0) × (0, 0, 1), so an outline running counter-clockwise seen from
// +z is solid from outside and open from inside.
struct NExpColData_Line
{
    NVec3 p0;
    NVec3 p1;

    bool Sweep(NCollisionResult& result, const NVec3& start, const NVec3& end,
               const uint32_t& flags) const;
};

class NExpandedCollision
{
public:
    enum Kind : int32_t
    {
        Kind_None = 0,
        Kind_Sphere = 1,
        Kind_Cylinder = 2,
        Kind_Triangle = 3,
        Kind_Circle = 4,
        Kind_Line = 5,
    };

    int32_t kind = Kind_None;
    union
    {
        NExpColData_Sphere sphere;
        NExpColData_Cylinder cylinder;
        NExpColData_Triangle triangle;
        NExpColData_Circle circle;
        NExpColData_Line line;
    };

    NExpandedCollision() : triangle() {}

    static NExpandedCollision Sphere(const NVec3& centre, float radius);
    static NExpandedCollision Cylinder(const NVec3& axisStart, const NVec3& axisEnd, float radius);
    static NExpandedCollision Triangle(const NVec3& k, const NVec3& l, const NVec3& m);
    static NExpandedCollision Line(const NVec3& p0, const NVec3& p1);

    // Sweeps by kind; unknown kinds and the reserved circle touch nothing.
    bool Sweep(NCollisionResult& result, const NVec3& start, const NVec3& end,
               const uint32_t& flags) const;
};
