/*
 * Keeps an entity's renderables in a name-keyed map, with a visibility flag that every renderable,
 * present or added later, is made to follow. Constructing any instance installs the two static
 * hooks, which route entity visibility changes and renderable lookups through the entity's
 * component. Removal comes in three strengths: Unfile only drops map entries, RemoveRenderables
 * also detaches them from the renderer, and DeleteRenderables frees them as well.
 */
#include "components/NRenderableComponent.h"

#include "app/NBaseGame.h"
#include "core/NUtilVector.h"
#include "entity/NEntity.h"
#include "render/NRenderableInterface.h"
#include "render/NRenderer.h"

NRenderableComponent::NRenderableComponent()
{
    // Each instance reassigns the same functions, so the hooks work once any renderable component
    // has been made.
    NEntity::VisibilityHook = &SetEntityVisibility;
    NBaseGame::EntityRenderableHook = &GetEntityRenderable;
}

NRenderableComponent::~NRenderableComponent() = default;

void NRenderableComponent::AddRenderable(NRenderableInterface* renderable, NHashedString name)
{
    // A null renderable is still filed, holding the name with no value; lookups then return null
    // for it.
    if (renderable != nullptr)
        renderable->visible = visible;
    renderables.insert(renderable, name);
}

NRenderableInterface* NRenderableComponent::GetRenderableByName(NHashedString name) const
{
    const NUtilMap<NRenderableInterface*, NHashedString>::Node* const found = renderables.find(name);
    return found != nullptr ? found->value : nullptr;
}

NHashedString NRenderableComponent::GetNameByRenderable(const NRenderableInterface* renderable) const
{
    if (renderable == nullptr)
        return gNullStr;
    // A linear walk over the map, so the cost grows with the number of entries.
    for (NUtilMapConstIter<NRenderableInterface*, NHashedString> it(renderables); it.onEntry(); it.next()) {
        if (it.current->value == renderable)
            return it.current->key;
    }
    return gNullStr;
}

void NRenderableComponent::FlushParams()
{
    for (NUtilMapIter<NRenderableInterface*, NHashedString> it(renderables); it.onEntry(); it.next()) {
        if (it.current->value != nullptr)
            it.current->value->FlushParams();
    }
}

void NRenderableComponent::RemoveRenderables()
{
    // With no renderer, the entries are still cleared, but nothing is detached from any group.
    if (NRenderer::Instance != nullptr) {
        for (NUtilMapIter<NRenderableInterface*, NHashedString> it(renderables); it.onEntry(); it.next()) {
            if (it.current->value != nullptr)
                NRenderer::Instance->RemoveRenderableFromAll(it.current->value);
        }
    }
    renderables.clear();
}

void NRenderableComponent::Unfile(const NRenderableInterface* renderable)
{
    // Keys are gathered first: removing while walking would upset the walk.
    NUtilVector<NHashedString> names;
    for (NUtilMapIter<NRenderableInterface*, NHashedString> it(renderables); it.onEntry(); it.next()) {
        if (it.current->value == renderable)
            names.push(it.current->key);
    }
    for (const NHashedString& name : names)
        renderables.remove(name);
}

void NRenderableComponent::DeleteRenderables()
{
    for (NUtilMapIter<NRenderableInterface*, NHashedString> it(renderables); it.onEntry(); it.next()) {
        NRenderableInterface* const renderable = it.current->value;
        // The entry is nulled before the delete so the map never holds a freed pointer. The
        // renderable also leaves the renderer's groups first, so the renderer never draws a
        // deleted object.
        it.current->value = nullptr;
        if (renderable == nullptr)
            continue;
        if (NRenderer::Instance != nullptr)
            NRenderer::Instance->RemoveRenderableFromAll(renderable);
        delete renderable;
    }
    renderables.clear();
}

void NRenderableComponent::SetVisibility(bool show)
{
    // Stored so that AddRenderable hands the same state to renderables filed later.
    visible = show;
    for (NUtilMapIter<NRenderableInterface*, NHashedString> it(renderables); it.onEntry(); it.next()) {
        if (it.current->value != nullptr)
            it.current->value->visible = show;
    }
}

NHashedString NRenderableComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Renderable");
    return tag;
}

void NRenderableComponent::CollateSerialData(NDefFileNode&) {}

void NRenderableComponent::SetEntityVisibility(NEntity* entity, bool show)
{
    if (entity == nullptr)
        return;
    if (NRenderableComponent* const renderable = entity->GetComponent<NRenderableComponent>())
        renderable->SetVisibility(show);
}

NRenderableInterface* NRenderableComponent::GetEntityRenderable(NEntity* entity, NHashedString name)
{
    if (entity == nullptr)
        return nullptr;
    const NRenderableComponent* const component = entity->GetComponent<NRenderableComponent>();
    return component != nullptr ? component->GetRenderableByName(name) : nullptr;
}
