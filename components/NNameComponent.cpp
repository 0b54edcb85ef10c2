#include "components/NNameComponent.h"

NNameComponent::NNameComponent() = default;
NNameComponent::~NNameComponent() = default;

void NNameComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    NDefinedComponent::ApplyDefinitionData(node);
    static const NHashedString nameKey("Name");
    if (const auto* text = node.KeyValues.find(nameKey))
        name = NHashedString(text->value.c_str());
}

NHashedString NNameComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Name");
    return tag;
}

void NNameComponent::CollateSerialData(NDefFileNode&) {}
