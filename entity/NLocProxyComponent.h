#pragma once
// NLocProxyComponent: says in which string-table section each localised string
// of an entity lives. The entity's dialog texts look a string key up here and
// fetch the text from that section of the application's dialog string file.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NUtilMap.h"
#include "entity/NSerialComponent.h"

class NLocProxyComponent : public NSerialComponent
{
    N_RTTI_CLASS(NLocProxyComponent, NSerialComponent)

public:
    NLocProxyComponent();
    ~NLocProxyComponent() override;

    // Event children first; then a node with "Key", "Text" and "Section"
    // records Key -> Section (a key recorded again takes the new section).
    // Nodes missing any of the three, and the invalid placeholder, record nothing.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing to save: the pairs come from the definition every time.
    void CollateSerialData(NDefFileNode& node) override;

    // String key to section, both interned without case. Readers use
    // operator[], which files the null section for a key that has none.
    NUtilMap<NHashedString, NHashedString> SectionByKey;
};
