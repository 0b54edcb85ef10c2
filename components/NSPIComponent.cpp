/*
 * Forwards shader parameter requests to an installed function, handing it the owning entity, and
 * otherwise lets the deferred informant chain answer; nothing is serialized.
 */
#include "components/NSPIComponent.h"

NSPIComponent::NSPIComponent() = default;
NSPIComponent::~NSPIComponent() = default;

NHashedString NSPIComponent::GetSerialDataTag() const
{
    static const NHashedString tag("SPI");
    return tag;
}

void NSPIComponent::CollateSerialData(NDefFileNode&) {}

bool NSPIComponent::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    if (const Callback function = GetCallback())
        return function(owner, mapping, passName, first);
    return NShaderParamInformant::SetParam(mapping, passName, first);
}
