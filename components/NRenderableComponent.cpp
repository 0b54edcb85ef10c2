#include "components/NRenderableComponent.h"

#include "entity/NEntity.h"

NRenderableComponent::NRenderableComponent()
{
    NEntity::VisibilityHook = &SetEntityVisibility;
}

NRenderableComponent::~NRenderableComponent() = default;

void NRenderableComponent::SetVisibility(bool show)
{
    visible = show;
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
