#pragma once
// NGUIDComponent: the GUID an entity's definition gives it, under which its
// saved state is kept. An entity without one carries all ones, which is never
// saved or restored.

#include <cstdint>

#include "content/NDefFile.h"
#include "entity/NDefinedComponent.h"

class NGUIDComponent : public NDefinedComponent
{
    N_RTTI_CLASS(NGUIDComponent, NDefinedComponent)

public:
    // Starts with all ones (no GUID) and lets the saved-state code ask
    // entities for their GUID.
    NGUIDComponent();
    ~NGUIDComponent() override;

    // Event children first; then the hexadecimal "GUID" attribute of a valid node.
    void ApplyDefinitionData(const NDefFileNode& node) override;

    uint32_t GetGUID() const { return guid; }
    void SetGUID(uint32_t value) { guid = value; }

private:
    uint32_t guid = 0xFFFFFFFFu;
};
