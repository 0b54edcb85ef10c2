#include "components/NRenderableComponent.h"

#include "entity/NEntity.h"
#include "render/NRenderableInterface.h"
#include "render/NRenderer.h"

NRenderableComponent::NRenderableComponent()
{
    NEntity::VisibilityHook = &SetEntityVisibility;
}

NRenderableComponent::~NRenderableComponent() = default;

void NRenderableComponent::AddRenderable(NRenderableInterface* renderable, NHashedString name)
{
    if (renderable != nullptr)
        renderable->visible = visible;
    renderables.insert(renderable, name);
}

NRenderableInterface* NRenderableComponent::GetRenderableByName(NHashedString name) const
{
    const NUtilMap<NRenderableInterface*, NHashedString>::Node* const found = renderables.find(name);
    return found != nullptr ? found->value : nullptr;
}

void NRenderableComponent::DeleteRenderables()
{
    for (NUtilMapIter<NRenderableInterface*, NHashedString> it(renderables); it.onEntry(); it.next()) {
        NRenderableInterface* const renderable = it.current->value;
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
