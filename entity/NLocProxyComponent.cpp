/*
 * Records from definition nodes which string-table section holds each localisation key, in
 * SectionByKey, for dialog "loc" slots to look up. It saves no state of its own: its collation
 * under the "LocProxy" tag is empty.
 */
#include "entity/NLocProxyComponent.h"

NLocProxyComponent::NLocProxyComponent() = default;

NLocProxyComponent::~NLocProxyComponent() = default;

void NLocProxyComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    NDefinedComponent::ApplyDefinitionData(node);
    if (node.bInvalid)
        return;
    static const NHashedString keyName("Key");
    static const NHashedString textName("Text");
    static const NHashedString sectionName("Section");
    const auto* key = node.KeyValues.find(keyName);
    const auto* section = node.KeyValues.find(sectionName);
    // The text itself is read from the string table; here it only has to be there.
    if (key == nullptr || section == nullptr || !node.KeyValues.exists(textName))
        return;
    // The insert takes the value first and the key second, so the section is filed under the key.
    SectionByKey.insert(NHashedString(section->value.c_str()), NHashedString(key->value.c_str()));
}

NHashedString NLocProxyComponent::GetSerialDataTag() const
{
    static const NHashedString tag("LocProxy");
    return tag;
}

void NLocProxyComponent::CollateSerialData(NDefFileNode&) {}
