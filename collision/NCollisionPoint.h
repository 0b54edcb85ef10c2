#pragma once
// A collision point: the probe shape. It has no extent; against anything but
// another point it lets the other shape describe the pair.

#include "collision/NCollisionInstance.h"

class NCollisionPoint : public NCollisionInstance
{
    N_RTTI_CLASS(NCollisionPoint, NCollisionInstance)

public:
    NCollisionPoint() = default;

    bool GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out, NCollisionInterface* other,
                                NCollisionInterface* mover) override;
    bool Intersects(NCollisionInterface* other, const NVec3& position,
                    NCollisionInterface* mover) override;
    NAABB GetBoundingAABB() override { return NAABB::WholeWorld(); }
    NAABB GetTraversalAABB(const NVec3&, const NVec3&) override { return NAABB::WholeWorld(); }
    // A moving point reaches nowhere beyond its centre.
    bool GetSweepReach(NVec3& reach) override
    {
        reach = NVec3();
        return true;
    }
};
