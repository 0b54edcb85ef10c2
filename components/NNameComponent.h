#pragma once
// NNameComponent: a name a definition gives its entity.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "entity/NSerialComponent.h"

class NNameComponent : public NSerialComponent
{
    N_RTTI_CLASS(NNameComponent, NSerialComponent)

public:
    NNameComponent();
    ~NNameComponent() override;

    // Event children first; then the "Name" attribute, when there is one.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    NHashedString name = gNullStr;
};
