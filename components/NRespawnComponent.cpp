#include "components/NRespawnComponent.h"

#include "collision/NCollisionComponent.h"
#include "components/NRenderableComponent.h"
#include "core/NCore.h"
#include "entity/NDefinitionApplicator.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NLogicCore.h"

NRespawnComponent::NRespawnComponent() = default;
NRespawnComponent::~NRespawnComponent() = default;

NHashedString NRespawnComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Respawn");
    return tag;
}

void NRespawnComponent::CollateSerialData(NDefFileNode&) {}

void NRespawnComponent::Respawn(NRespawnComponent* component)
{
    if (component == nullptr || component->owner == nullptr || component->definitionName == gNullStr)
        return;
    NLogicCore::DeferCall(&RespawnNow, component->owner->GetHandle());
}

void NRespawnComponent::RespawnNow(NHandle handle)
{
    NEntity* const entity = Cast<NEntity>(handle.Get());
    if (entity == nullptr)
        return;
    const NRespawnComponent* const component = entity->GetComponent<NRespawnComponent>();
    if (component == nullptr || component->definitionName == gNullStr)
        return;
    // Kept aside: the component goes with the others.
    const NHashedString definition = component->definitionName;

    if (NRenderableComponent* const renderables = entity->GetComponent<NRenderableComponent>())
        renderables->DeleteRenderables();
    if (NCollisionComponent* const collision = entity->GetComponent<NCollisionComponent>())
        collision->DeletePrimitives();
    entity->RemoveAllComponents();

    NDefinitionApplicator::ApplyDefinition(entity, definition);
    // The factory's finishing steps: saved state, script, this record, PostLoad.
    NEntityFactory::PostBuildEntity(entity, definition, NHandle());
    if (NRespawnComponent* const rebuilt = entity->GetComponent<NRespawnComponent>())
        rebuilt->definitionName = definition;
    if (handle.Get() != nullptr)
        NCore::GetInstance()->GamePostBuildEntity(entity, nullptr);
}

void NRespawnComponent::RecordDefinition(NEntity* entity, NHashedString path)
{
    if (entity == nullptr)
        return;
    if (NRespawnComponent* const component = entity->GetComponent<NRespawnComponent>())
        component->definitionName = path;
}
