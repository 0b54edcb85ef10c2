#include "collision/NCollisionSphere.h"

#include "collision/NCollisionBox.h"

float NCollisionSphere::GetEffectiveRadius()
{
    if (!Controller)
        return Radius;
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
    NAABB box = NAABB::EmptyStart();
    box.Grow(start - half);
    box.Grow(start + half);
    box.Grow(end - half);
    box.Grow(end + half);
    return box;
}
