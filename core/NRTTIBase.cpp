#include "core/NRTTIBase.h"

NRTTIBase::ResolveStepFn NRTTIBase::ResolveStep = nullptr;

NHashedString NRTTIBase::StaticGetClassName()
{
    static const NHashedString NRTTIBaseString("NRTTIBase");
    return NRTTIBaseString;
}

bool NRTTIBase::StaticIsA(const NHashedString& name)
{
    return name == StaticGetClassName();
}

NRTTIBase::NRTTIBase() : Handle(NHandleTable::GetInstance()->AddHandle(this)) {}

NRTTIBase::NRTTIBase(const NRTTIBase&) : Handle(NHandleTable::GetInstance()->AddHandle(this)) {}

NRTTIBase::~NRTTIBase()
{
    // A table deleted at shutdown is not brought back just to forget a key it
    // no longer holds.
    if (NHandleTable::Instance)
        NHandleTable::Instance->RemoveHandle(Handle);
}

namespace NRTTIDetail
{
bool IsEntityClassName(bool (*staticIsA)(const NHashedString&))
{
    static const NHashedString entity("NEntity");
    return staticIsA(entity);
}

bool IsComponentClassName(bool (*staticIsA)(const NHashedString&))
{
    static const NHashedString component("NComponent");
    return staticIsA(component);
}
} // namespace NRTTIDetail
