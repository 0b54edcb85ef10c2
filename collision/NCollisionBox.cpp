#include "collision/NCollisionBox.h"

#include <cmath>
#include <limits>

#include "collision/NCollisionPoint.h"
#include "collision/NGameOctree.h"

void NCollisionBox::SetHalfExtents(const NVec3& halfExtents)
{
    HalfX = halfExtents.x;
    HalfY = halfExtents.y;
    HalfZ = halfExtents.z;
    if (NGameOctree::Instance)
        NGameOctree::Instance->PrimitiveChanged(this);
}

bool NCollisionBox::GetTightExtents(const NVec3& reach, NTightExtents& out)
{
    if (!Controller)
        return false;
    const NVec3 p = Controller->GetPosition();
    // Negative sizes turn the outline inside out but keep it in this box.
    const float grownX = HalfX + reach.x;
    const float grownY = HalfY + reach.y;
    const float hx = std::fabs(grownX);
    const float hy = std::fabs(grownY);
    constexpr float anyHeight = std::numeric_limits<float>::infinity();
    out.box = NAABB({p.x - hx, p.y - hy, -anyHeight}, {p.x + hx, p.y + hy, anyHeight});
    out.facing = NTightExtents::Facing::Axes;
    // Grown by the mover's reach, the outline gathered is this box's, its
    // corners computed the same way; only a positive size keeps it facing out.
    out.openInside = grownX > 0.0f && grownY > 0.0f;
    return true;
}

bool NCollisionBox::GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out,
                                           NCollisionInterface* other, NCollisionInterface*)
{
    // Without a controller the box has no place; only direct calls get here.
    if (!other || !Controller)
        return true;
    const NVec3 p = Controller->GetPosition();
    float hx = HalfX;
    float hy = HalfY;
    float z = p.z + HalfZ;
    if (const NCollisionBox* box = Cast<NCollisionBox>(other)) {
        hx += box->HalfX;
        hy += box->HalfY;
        z += box->HalfZ;
    } else if (!Cast<NCollisionPoint>(other)) {
        return true;
    }
    const NVec3 c0(p.x - hx, p.y - hy, z);
    const NVec3 c1(p.x + hx, p.y - hy, z);
    const NVec3 c2(p.x + hx, p.y + hy, z);
    const NVec3 c3(p.x - hx, p.y + hy, z);
    // Counter-clockwise seen from +z: every line faces out of the box.
    out.push(NExpandedCollision::Line(c0, c1));
    out.push(NExpandedCollision::Line(c1, c2));
    out.push(NExpandedCollision::Line(c2, c3));
    out.push(NExpandedCollision::Line(c3, c0));
    return true;
}

bool NCollisionBox::Intersects(NCollisionInterface* other, const NVec3& position,
                               NCollisionInterface*)
{
    if (!other || !Controller)
        return false;
    const NVec3 p = Controller->GetPosition();
    if (const NCollisionBox* box = Cast<NCollisionBox>(other)) {
        return position.x + box->HalfX >= p.x - HalfX && position.y + box->HalfY >= p.y - HalfY &&
               p.x + HalfX >= position.x - box->HalfX && p.y + HalfY >= position.y - box->HalfY;
    }
    if (Cast<NCollisionPoint>(other)) {
        return p.x - HalfX <= position.x && position.x <= p.x + HalfX && p.y - HalfY <= position.y &&
               position.y <= p.y + HalfY;
    }
    return false;
}
