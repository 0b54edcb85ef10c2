#include "entity/NSerialComponent.h"

NSerialComponent::NSerialComponent() = default;

NSerialComponent::~NSerialComponent() = default;

void NSerialComponent::LoadFromSerialData(const NDefFileNode& state)
{
    ApplyDefinitionData(state.GetChildByName(GetSerialDataTag()));
}

void NSerialComponent::SaveToSerialData(NDefFileNode& state)
{
    // Built in place at the end of the children and dropped again when empty,
    // which spares copying the component's subtree.
    state.Children.push(NDefFileNode());
    NDefFileNode& part = state.Children[state.Children.count - 1];
    part.NodeName = GetSerialDataTag();
    CollateSerialData(part);
    if (part.KeyValues.count == 0 && part.Children.count == 0)
        state.Children.setSize(state.Children.count - 1);
}
