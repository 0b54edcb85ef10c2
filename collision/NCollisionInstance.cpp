/*
 * Answers filter, trace, respond and block questions shared by every shape from the fields its
 * setters fill.
 */
#include "collision/NCollisionInstance.h"

#include "collision/NGameOctree.h"

bool NCollisionInstance::PassesFilters(const uint32_t&, const uint32_t& mask)
{
    // A disabled primitive stays registered but never takes part.
    return (mask & FilterType) != 0 && Enabled;
}

bool NCollisionInstance::IsTracePrimitive()
{
    return Controller == nullptr;
}

bool NCollisionInstance::PingsOther(NCollisionInterface* other)
{
    // Without a callback the answer is false, for blocking too.
    return Responds ? Responds(this, other) : false;
}

bool NCollisionInstance::BlocksOther(NCollisionInterface* other)
{
    return Blocks ? Blocks(this, other) : false;
}

void NCollisionInstance::SetController(NCollisionInterfaceController* controller)
{
    Controller = controller;
    // Only an existing world is told of the change.
    if (NGameOctree::Instance)
        NGameOctree::Instance->PrimitiveChanged(this);
}
