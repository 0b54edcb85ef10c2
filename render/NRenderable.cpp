/*
 * Counts the instances attached to a template and calls its hooks when the count leaves zero and
 * when it returns to zero.
 */
#include "render/NRenderable.h"

#include "render/NRenderableInst.h"

NRenderableInst* NRenderable::CreateInstance()
{
    return AddInstance(new NRenderableInst());
}

NRenderableInst* NRenderable::AddInstance(NRenderableInst* instance)
{
    if (!instance)
        return nullptr;
    // This is checked before the increment, so the hook runs while the count is still zero.
    if (instanceCount == 0)
        OnFirstInstanceAdded();
    instance->templateRenderable = this;
    ++instanceCount;
    return instance;
}

void NRenderable::ReleaseInstance(NRenderableInst*)
{
    if (--instanceCount == 0)
        OnLastInstanceReleased();
}
