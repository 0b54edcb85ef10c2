#pragma once
// CollisionLineDef: one straight line of the current room's collision
// outline, solid on the side its cell lies (the side (d.y, −d.x) faces for
// its direction d). Whom it stops depends on its cell type: a wall stops
// everything, a one-way floor lets the player drop through while it jumps
// down, a hazard or a player-only block stops everything but the player.
// The world entity makes one per room line and owns it through its
// collision component; its controller is that entity's spatial component.

#include "collision/NCollisionInstance.h"
#include "core/NVecMath.h"

class NSpatialComponent;

class CollisionLineDef : public NCollisionInstance
{
    N_RTTI_CLASS(CollisionLineDef, NCollisionInstance)

public:
    // A line from start to end (z 0) of the given cell type, reporting hits
    // through OnHitByOther, responding by sliding, filter type 1, enabled.
    CollisionLineDef(const NVec3& start, const NVec3& end, int type, NSpatialComponent* controller);

    // Against a box, the line pushed out by the box's half size along its
    // facing and lengthened by it at both ends; against any other shape, the
    // bare line. One segment either way; answers true.
    bool GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out, NCollisionInterface* other,
                                NCollisionInterface* mover) override;
    bool Intersects(NCollisionInterface* other, const NVec3& position, NCollisionInterface* mover) override;
    NAABB GetBoundingAABB() override { return NAABB::WholeWorld(); }
    NAABB GetTraversalAABB(const NVec3&, const NVec3&) override { return NAABB::WholeWorld(); }
    // By type: walls and one-way floors stop everything (a one-way floor
    // not the player while its down-jump timer runs), hazards and
    // player-only blocks every entity but the player; other types nothing.
    bool PingsOther(NCollisionInterface* other) override;
    bool BlocksOther(NCollisionInterface* other) override { return PingsOther(other); }
    // The line's box grown by the reach across x and y, any height; the
    // pieces it gathers run along x or y.
    bool GetTightExtents(const NVec3& reach, NTightExtents& out) override;

    // The other-hit-me callback: nothing happens to a wall; answers false.
    static bool OnHitByOther(NCollisionInterface* self, NCollisionInterface* other, const NCollisionResult& result);

    NVec3 start;
    NVec3 end;
    int type = 0;
};
