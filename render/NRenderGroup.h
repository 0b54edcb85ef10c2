#pragma once
// The renderables one render pass draws together; not owned.

#include "core/NHashedString.h"
#include "core/NUtilVector.h"

class NRenderableInterface;

class NRenderGroup
{
public:
    explicit NRenderGroup(NHashedString groupName) : name(groupName) {}

    void AddRenderable(NRenderableInterface* renderable) { renderables.pushUniqueElement(renderable); }
    void RemoveRenderable(NRenderableInterface* renderable);
    // Orders the renderables by effect, technique, material template and
    // instance, renderable template and instance for the pass.
    void SortRenderableList(NHashedString pass);
    static int SortRenderables(NRenderableInterface* a, NRenderableInterface* b, NHashedString pass);

    bool enabled = true;
    NUtilVector<NRenderableInterface*> renderables;
    NHashedString name;
};
