/*
 * Decides whether a raised shield stops a hit by comparing the hit direction with the way the
 * owner's current rotation faces.
 */
#include "components/NShieldComponent.h"

#include "collision/NSpatialComponent.h"
#include "entity/NEntity.h"

NShieldComponent::NShieldComponent() = default;
NShieldComponent::~NShieldComponent() = default;

NHashedString NShieldComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Shield");
    return tag;
}

void NShieldComponent::CollateSerialData(NDefFileNode&) {}

bool NShieldComponent::Shields(const NVec3& direction)
{
    if (!shielded)
        return false;
    NSpatialComponent* const spatial = Resolve<NSpatialComponent>(this);
    if (spatial == nullptr)
        return false;
    NQuat rotation = spatial->current.rotation;
    // A dot product of at least 0.5 means within 60 degrees for unit vectors. Example: a direction
    // 60 degrees off the facing gives cos 60 = 0.5, which is blocked; 61 degrees gives about
    // 0.485, which is not.
    return Dot(direction, rotation.toVector()) >= 0.5f;
}
