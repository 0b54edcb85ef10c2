#pragma once
// A collision box: an axis-aligned rectangle in the x-y plane around its
// controller's position, the shape entities move with. Only x and y take part
// in its tests; the z half extent only lifts its outline.

#include "collision/NCollisionInstance.h"

class NCollisionBox : public NCollisionInstance
{
    N_RTTI_CLASS(NCollisionBox, NCollisionInstance)

public:
    NCollisionBox() = default;
    explicit NCollisionBox(const NVec3& halfExtents) { SetHalfExtents(halfExtents); }

    // Tells the world, which files the box by its size.
    void SetHalfExtents(const NVec3& halfExtents);
    NVec3 GetHalfExtents() const { return {HalfX, HalfY, HalfZ}; }

    // Against a box: the outline of both rectangles added together; against a
    // point: its own outline. Four one-sided lines facing out, so a mover
    // inside can leave freely. Other shapes gather nothing. Always handled.
    bool GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out, NCollisionInterface* other,
                                NCollisionInterface* mover) override;
    // Box against box and point against box, edges and corners included.
    bool Intersects(NCollisionInterface* other, const NVec3& position,
                    NCollisionInterface* mover) override;
    NAABB GetBoundingAABB() override { return NAABB::WholeWorld(); }
    NAABB GetTraversalAABB(const NVec3&, const NVec3&) override { return NAABB::WholeWorld(); }
    // Its rectangle grown by the reach, any height (z takes no part in its
    // tests); its outline runs along x and y.
    bool GetTightExtents(const NVec3& reach, NTightExtents& out) override;
    bool GetSweepReach(NVec3& reach) override
    {
        reach = GetHalfExtents();
        return true;
    }

    float HalfX = 0.0f;
    float HalfY = 0.0f;
    float HalfZ = 0.0f;
};
