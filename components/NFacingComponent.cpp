/*
 * Gives the facing component its serial tag, "Facing"; collating writes nothing.
 */
#include "components/NFacingComponent.h"

NFacingComponent::NFacingComponent() = default;
NFacingComponent::~NFacingComponent() = default;

NHashedString NFacingComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Facing");
    return tag;
}

void NFacingComponent::CollateSerialData(NDefFileNode&) {}
