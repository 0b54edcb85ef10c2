#pragma once
// A placeholder shape: against a sphere it answers one fixed triangle, and
// nothing against anything else. Its own position plays no part.

#include "collision/NCollisionInstance.h"

class NCollisionQuad : public NCollisionInstance
{
    N_RTTI_CLASS(NCollisionQuad, NCollisionInstance)

public:
    NCollisionQuad() = default;

    bool GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out, NCollisionInterface* other,
                                NCollisionInterface* mover) override;
    bool Intersects(NCollisionInterface*, const NVec3&, NCollisionInterface*) override
    {
        return false;
    }
    NAABB GetBoundingAABB() override { return NAABB::Zero(); }
    NAABB GetTraversalAABB(const NVec3&, const NVec3&) override { return NAABB::Zero(); }
};
