/*
 * Supplies the checkpoint component's serial tag, saves no data for it, and forwards each
 * checkpoint use to the core.
 */
#include "components/NCheckpointComponent.h"

#include "core/NCore.h"

NCheckpointComponent::NCheckpointComponent() = default;
NCheckpointComponent::~NCheckpointComponent() = default;

NHashedString NCheckpointComponent::GetSerialDataTag() const
{
    // Interned once, on the first call; later calls return the same hashed name.
    static const NHashedString tag("Checkpoint");
    return tag;
}

void NCheckpointComponent::CollateSerialData(NDefFileNode&) {}

void NCheckpointComponent::DoCheckpointWith(NHandle other)
{
    NCore::GetInstance()->GameDoCheckpoint(GetHandle(), other);
}
