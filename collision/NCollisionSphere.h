#pragma once
// A collision sphere (melee hands). Its size follows the smallest component
// of its controller's scale. Spheres touch spheres only: against a box the
// pair gathers nothing in either order.

#include "collision/NCollisionInstance.h"

class NCollisionSphere : public NCollisionInstance
{
    N_RTTI_CLASS(NCollisionSphere, NCollisionInstance)

public:
    NCollisionSphere() = default;
    explicit NCollisionSphere(float radius) : Radius(radius) {}

    // Radius × the smallest component of the controller's scale (× 1 without one).
    float GetEffectiveRadius();

    bool GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out, NCollisionInterface* other,
                                NCollisionInterface* mover) override;
    bool Intersects(NCollisionInterface* other, const NVec3& position,
                    NCollisionInterface* mover) override;
    NAABB GetBoundingAABB() override;
    NAABB GetTraversalAABB(const NVec3& start, const NVec3& end) override;
    // The ball grown by the reach; its pieces are balls, of any facing.
    bool GetTightExtents(const NVec3& reach, NTightExtents& out) override;
    bool GetSweepReach(NVec3& reach) override;

    float Radius = 0.0f;
};
