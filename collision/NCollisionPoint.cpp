/*
 * A point never describes a pair itself; it hands the pair to the other shape, passing itself as
 * that shape's other.
 */
#include "collision/NCollisionPoint.h"

bool NCollisionPoint::GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out,
                                             NCollisionInterface* other,
                                             NCollisionInterface* mover)
{
    // Two points never touch; nor does a point and nothing.
    if (!other || Cast<NCollisionPoint>(other))
        return false;
    // The mover passes through unchanged.
    return other->GatherExpandedGeometry(out, this, mover);
}

bool NCollisionPoint::Intersects(NCollisionInterface*, const NVec3&, NCollisionInterface*)
{
    return false;
}
