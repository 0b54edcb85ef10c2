/*
 * Rebuilds an entity in place from its recorded definition, always through the deferred call
 * queue, so the requesting component is not destroyed inside its own call. A file-scope list of
 * handles rebuilt in the current deferred pass decides whether a request joins this pass or waits
 * for the next. The list is reset lazily when the pass number changes.
 */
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

namespace
{
// The entities rebuilt during the pass of deferred work numbered RebuiltPass.
NUtilVector<NHandle> RebuiltInPass;
uint32_t RebuiltPass = 0;

bool RebuiltInThisPass(NHandle handle)
{
    // Outside a deferred pass, or once a new pass has begun, the stored list is stale and nothing
    // counts as rebuilt.
    if (!NLogicCore::InDeferredPass() || RebuiltPass != NLogicCore::DeferredPassNumber())
        return false;
    return RebuiltInPass.find(handle) >= 0;
}

void NoteRebuilt(NHandle handle)
{
    if (!NLogicCore::InDeferredPass())
        return;
    // On the first note of a new pass, the list from an earlier pass is dropped here rather than
    // at the end of that pass.
    if (RebuiltPass != NLogicCore::DeferredPassNumber())
    {
        RebuiltPass = NLogicCore::DeferredPassNumber();
        RebuiltInPass.clear();
    }
    RebuiltInPass.push(handle);
}
} // namespace

void NRespawnComponent::Respawn(NRespawnComponent* component)
{
    if (component == nullptr || component->owner == nullptr || component->definitionName == gNullStr)
        return;
    const NHandle handle = component->owner->GetHandle();
    if (RebuiltInThisPass(handle))
        NLogicCore::DeferCallToNextPass(&RespawnNow, handle);
    else
        NLogicCore::DeferCall(&RespawnNow, handle);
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
    // Noted before the rebuild: the new components' load may already ask.
    NoteRebuilt(handle);

    // The renderable component does not own its renderables, so they are freed here before the
    // component itself goes; collision primitives are cleared the same way.
    if (NRenderableComponent* const renderables = entity->GetComponent<NRenderableComponent>())
        renderables->DeleteRenderables();
    if (NCollisionComponent* const collision = entity->GetComponent<NCollisionComponent>())
        collision->DeletePrimitives();
    entity->RemoveAllComponents();

    NDefinitionApplicator::ApplyDefinition(entity, definition);
    // The factory's finishing steps: saved state, script, this record, PostLoad.
    NEntityFactory::PostBuildEntity(entity, definition, NHandle());
    // Set again from the kept copy, so the new respawn component holds the definition even if the
    // finishing steps did not record it.
    if (NRespawnComponent* const rebuilt = entity->GetComponent<NRespawnComponent>())
        rebuilt->definitionName = definition;
    // Checked again through the handle, because the rebuild's scripts may have destroyed the
    // entity.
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
