/*
 * Gives the collect component its serial tag, saves nothing for it, and answers the logic core's
 * flag lookup for any entity.
 */
#include "components/NCollectComponent.h"

#include "entity/NEntity.h"

NCollectComponent::NCollectComponent() = default;
NCollectComponent::~NCollectComponent() = default;

NHashedString NCollectComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Collect");
    return tag;
}

void NCollectComponent::CollateSerialData(NDefFileNode&) {}

bool NCollectComponent::LookUpFlags(NEntity* entity, bool& collectable, bool& collector)
{
    // A null entity and an entity without a collect component both answer false and leave both
    // out-flags untouched.
    const NCollectComponent* const component = entity != nullptr ? entity->GetComponent<NCollectComponent>() : nullptr;
    if (component == nullptr)
        return false;
    collectable = component->collectable;
    collector = component->collector;
    return true;
}
