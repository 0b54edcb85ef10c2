#pragma once
// NRenderableComponent: what an entity shows, as renderables filed by name,
// and whether they are shown. Making one installs the entity layer's
// visibility hook and the application's lookup of an entity's renderable, so
// the application's show and hide operations reach it.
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
    // The first name, in key order, the renderable is filed under; gNullStr
    // when it is not filed.
    NHashedString GetNameByRenderable(const NRenderableInterface* renderable) const;
    // Every renderable's material drops its cached shader parameters.
    void FlushParams();
    // Takes every renderable out of the renderer's groups and empties the
    // component; nothing is deleted.
    void RemoveRenderables();
    // Takes every renderable out of the renderer's groups, deletes it and
    // empties the component.
    void DeleteRenderables();
    // Drops every entry that holds the renderable; nothing else happens to it.
    void Unfile(const NRenderableInterface* renderable);

    // Shows or hides every renderable of the component.
    void SetVisibility(bool visible);
    bool IsVisible() const { return visible; }

    NHashedString GetSerialDataTag() const override;
    // Nothing of it is saved: an entity is shown again when it is rebuilt.
    void CollateSerialData(NDefFileNode& node) override;

    // NEntity::VisibilityHook: the entity's renderable component, if any, is
    // shown or hidden.
    static void SetEntityVisibility(NEntity* entity, bool visible);
    // NBaseGame::EntityRenderableHook: the renderable the entity's renderable
    // component files under the name, or null.
    static NRenderableInterface* GetEntityRenderable(NEntity* entity, NHashedString name);

    NUtilMap<NRenderableInterface*, NHashedString> renderables;

private:
    bool visible = true;
};
