#pragma once
// NRenderableComponent: what an entity shows, as renderables filed by name,
// and whether they are shown. Making one installs the entity layer's
// visibility hook, so the application's show and hide operations reach it.
// The renderables are not owned until DeleteRenderables deletes them.

#include "core/NHashedString.h"
#include "core/NUtilMap.h"
#include "entity/NSerialComponent.h"

class NRenderableInterface;

class NRenderableComponent : public NSerialComponent
{
    N_RTTI_CLASS(NRenderableComponent, NSerialComponent)

public:
    NRenderableComponent();
    ~NRenderableComponent() override;

    // Files the renderable under the name; a renderable filed there before is
    // replaced (not deleted). It takes the component's visibility.
    void AddRenderable(NRenderableInterface* renderable, NHashedString name);
    // The renderable filed under the name, or null.
    NRenderableInterface* GetRenderableByName(NHashedString name) const;
    // Takes every renderable out of the renderer's groups, deletes it and
    // empties the component.
    void DeleteRenderables();

    // Shows or hides every renderable of the component.
    void SetVisibility(bool visible);
    bool IsVisible() const { return visible; }

    NHashedString GetSerialDataTag() const override;
    // Nothing of it is saved: an entity is shown again when it is rebuilt.
    void CollateSerialData(NDefFileNode& node) override;

    // NEntity::VisibilityHook: the entity's renderable component, if any, is
    // shown or hidden.
    static void SetEntityVisibility(NEntity* entity, bool visible);

    NUtilMap<NRenderableInterface*, NHashedString> renderables;

private:
    bool visible = true;
};
