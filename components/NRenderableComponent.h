#pragma once
// NRenderableComponent: what an entity shows. In this form it keeps whether
// the entity is shown; the renderables it draws are added with the render
// graph. Making one installs the entity layer's visibility hook, so the
// application's show and hide operations reach it.

#include "core/NHashedString.h"
#include "entity/NSerialComponent.h"

class NRenderableComponent : public NSerialComponent
{
    N_RTTI_CLASS(NRenderableComponent, NSerialComponent)

public:
    NRenderableComponent();
    ~NRenderableComponent() override;

    // Shows or hides everything the component draws.
    void SetVisibility(bool visible);
    bool IsVisible() const { return visible; }

    NHashedString GetSerialDataTag() const override;
    // Nothing of it is saved: an entity is shown again when it is rebuilt.
    void CollateSerialData(NDefFileNode& node) override;

    // NEntity::VisibilityHook: the entity's renderable component, if any, is
    // shown or hidden.
    static void SetEntityVisibility(NEntity* entity, bool visible);

private:
    bool visible = true;
};
