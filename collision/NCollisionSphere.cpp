/*
 * Gives a sphere a scaled radius and builds its pieces, bounds and early-out extents from it.
 * Against another sphere the expanded piece is one sphere of both radii summed; a box describes a
 * sphere pair itself. Without a controller the sphere sits at the origin, its scale is ignored and
 * it offers no tight extents.
 */
#include "collision/NCollisionSphere.h"

#include <cmath>

#include "collision/NCollisionBox.h"

float NCollisionSphere::GetEffectiveRadius()
{
    if (!Controller)
        return Radius;
    // The smallest scale axis wins: radius 2 with scale (3, 1.5, 4) gives 3.
    const NVec3 k = Controller->GetScale();
    float smallest = k.x;
    if (k.y < smallest)
        smallest = k.y;
    if (k.z < smallest)
        smallest = k.z;
    return Radius * smallest;
}

bool NCollisionSphere::GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out,
                                              NCollisionInterface* other,
                                              NCollisionInterface* mover)
{
    if (!other)
        return true;
    if (Cast<NCollisionBox>(other))
        return other->GatherExpandedGeometry(out, this, mover);
    NCollisionSphere* sphere = Cast<NCollisionSphere>(other);
    if (!sphere)
        return true;
    const NVec3 centre = Controller ? Controller->GetPosition() : NVec3();
    // Radii 1 and 0.5 give a sphere of 1.5 around this centre, against which the other's centre is
    // swept.
    out.push(NExpandedCollision::Sphere(centre, GetEffectiveRadius() + sphere->GetEffectiveRadius()));
    return true;
}

bool NCollisionSphere::Intersects(NCollisionInterface*, const NVec3&, NCollisionInterface*)
{
    return false;
}

NAABB NCollisionSphere::GetBoundingAABB()
{
    const float r = GetEffectiveRadius();
    return {{-r, -r, -r}, {r, r, r}};
}

NAABB NCollisionSphere::GetTraversalAABB(const NVec3& start, const NVec3& end)
{
    const float r = GetEffectiveRadius();
    const NVec3 half(r, r, r);
    // The inside-out start box grown around both ends.
    const NAABB empty = NAABB::EmptyStart();
    const NVec3 lo[2] = {start - half, end - half};
    const NVec3 hi[2] = {start + half, end + half};
    NAABB box = empty;
    // Both ends are merged: radius 1 from (0,0,0) to (4,0,0) spans x from -1 to 5.
    for (int i = 0; i < 2; ++i) {
        box.min = {std::fmin(box.min.x, lo[i].x), std::fmin(box.min.y, lo[i].y),
                   std::fmin(box.min.z, lo[i].z)};
        box.max = {std::fmax(box.max.x, hi[i].x), std::fmax(box.max.y, hi[i].y),
                   std::fmax(box.max.z, hi[i].z)};
    }
    return box;
}

bool NCollisionSphere::GetTightExtents(const NVec3& reach, NTightExtents& out)
{
    if (!Controller)
        return false;
    // The largest reach grows every axis, keeping the box a cube around the centre.
    const float grow = std::fmax(std::fabs(reach.x), std::fmax(std::fabs(reach.y), std::fabs(reach.z)));
    // Sizes below zero still give a ball of the size's magnitude.
    const float r = std::fabs(GetEffectiveRadius()) + grow;
    const NVec3 c = Controller->GetPosition();
    out.box = NAABB({c.x - r, c.y - r, c.z - r}, {c.x + r, c.y + r, c.z + r});
    out.facing = NTightExtents::Facing::Any;
    return true;
}

bool NCollisionSphere::GetSweepReach(NVec3& reach)
{
    const float r = GetEffectiveRadius();
    reach = NVec3(r, r, r);
    return true;
}
