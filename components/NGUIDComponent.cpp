/*
 * Gives entities their GUID. Each constructed component points the entity factory's GUID lookup at
 * LookUpGUID, and a valid definition node's hexadecimal "GUID" value replaces the all-ones
 * default.
 */
#include "components/NGUIDComponent.h"

#include "core/NColor.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"

namespace
{
bool LookUpGUID(NEntity* entity, uint32_t& guid)
{
    // An entity without this component answers false, and guid is left untouched.
    const NGUIDComponent* const component = entity->GetComponent<NGUIDComponent>();
    if (component == nullptr)
        return false;
    guid = component->GetGUID();
    return true;
}
} // namespace

NGUIDComponent::NGUIDComponent()
{
    // Written again by every instance with the same function, so later constructions change
    // nothing.
    NEntityFactory::GUIDLookup = &LookUpGUID;
}

NGUIDComponent::~NGUIDComponent() = default;

void NGUIDComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    NDefinedComponent::ApplyDefinitionData(node);
    if (node.bInvalid)
        return;
    static const NHashedString guidKey("GUID");
    if (const auto* text = node.KeyValues.find(guidKey))
        guid = static_cast<uint32_t>(atox(text->value.c_str()));
}
