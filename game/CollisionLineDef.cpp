/*
 * Turns one room line into a collision instance. The constructor sets up sliding response and the
 * hit callback. Against a mover, the line offers one segment grown by the mover's box. The bounds
 * are the whole world, so no bounding check leaves a line out. Whether it stops a mover depends on
 * the line's cell type and, for one-way floors, on the player's down-jump timer. GetTightExtents
 * gives the area in which the line's pieces can be met.
 */
#include "game/CollisionLineDef.h"

#include "collision/NCollisionBox.h"
#include "collision/NSpatialComponent.h"
#include "game/Player.h"
#include "game/RoomLines.h"

#include <cmath>
#include <limits>

CollisionLineDef::CollisionLineDef(const NVec3& from, const NVec3& to, int lineType, NSpatialComponent* controller)
    : start(from), end(to), type(lineType)
{
    SetOtherHitMeCallback(&CollisionLineDef::OnHitByOther);
    SetController(controller);
    SetCollisionResponseType(CollisionResponse_Slide);
    SetCollisionFilterType(1);
    SetCollision(true);
}

bool CollisionLineDef::OnHitByOther(NCollisionInterface*, NCollisionInterface*, const NCollisionResult&)
{
    return false;
}

bool CollisionLineDef::GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out, NCollisionInterface* other,
                                              NCollisionInterface*)
{
    const NVec3 along = end - start;
    // A line of no length gets a zero direction, so n is zero as well and the segment stays
    // exactly start to end.
    const NVec3 d = (along.x != 0.0f || along.y != 0.0f || along.z != 0.0f) ? Normalize(along) : NVec3();
    // Crossing with +z gives n = (d.y, -d.x), the side the header calls solid.
    const NVec3 n = Cross(d, NVec3(0.0f, 0.0f, 1.0f));
    // Only a box has a size to grow the line by; anything else meets the
    // bare line.
    const NCollisionBox* const box = Cast<NCollisionBox>(other);
    const NVec3 h = box != nullptr ? box->GetHalfExtents() : NVec3();
    // For a line from (0,0) to (10,0), d is (1,0) and n is (0,-1). With half size (8,12) the
    // segment runs from (-8,-12) to (18,-12): moved 12 along n and 8 longer at each end.
    out.push(NExpandedCollision::Line(start + CompMul(n - d, h), end + CompMul(n + d, h)));
    return true;
}

bool CollisionLineDef::Intersects(NCollisionInterface*, const NVec3&, NCollisionInterface*)
{
    return false;
}

bool CollisionLineDef::PingsOther(NCollisionInterface* other)
{
    switch (type)
    {
    case GrisumTile_Solid:
        return true;
    case GrisumTile_OneWay:
    {
        const Player* const player = ResolveEntityFromCollisionInterface<Player>(other);
        // Any mover that is not the player is stopped. The player passes while downJumpTimer is
        // above 0.
        return player == nullptr || player->downJumpTimer <= 0.0f;
    }
    case GrisumTile_Hazard:
    case GrisumTile_PlayerOnly:
    {
        NEntity* const entity = ResolveEntityFromCollisionInterface<NEntity>(other);
        // An interface with no entity behind it is not stopped either.
        return entity != nullptr && Cast<Player>(entity) == nullptr;
    }
    default:
        // Unknown cell types stop nothing, and through BlocksOther they block nothing too.
        return false;
    }
}

bool CollisionLineDef::GetTightExtents(const NVec3& reach, NTightExtents& out)
{
    // A line of no length gathers a point, which faces nowhere.
    if (start.x == end.x && start.y == end.y)
        return false;
    float gx = std::fabs(reach.x);
    float gy = std::fabs(reach.y);
    out.facing = NTightExtents::Facing::Axes;
    if (start.x != end.x && start.y != end.y)
    {
        // A slanted line: its piece faces its own normal and is pushed out
        // by up to (|d.x| + |d.y|) times the reach.
        const NVec3 d = Normalize(end - start);
        out.facing = NTightExtents::Facing::Normal;
        out.normal = Cross(d, NVec3(0.0f, 0.0f, 1.0f));
        // For a 45° line, |d.x| + |d.y| is about 1.414, so a reach of (4,4) grows the box by about
        // 5.66 on each side. An axis-aligned line keeps the bare reach.
        const float spread = std::fabs(d.x) + std::fabs(d.y);
        gx *= spread;
        gy *= spread;
    }
    const float inf = std::numeric_limits<float>::infinity();
    // The z range is infinite, so height never rules a mover out.
    out.box = NAABB({std::fmin(start.x, end.x) - gx, std::fmin(start.y, end.y) - gy, -inf},
                    {std::fmax(start.x, end.x) + gx, std::fmax(start.y, end.y) + gy, inf});
    return true;
}
