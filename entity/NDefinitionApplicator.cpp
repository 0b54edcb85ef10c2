/*
 * Keeps a static, ordered list of creation callbacks and uses it to route each root child of a
 * cached definition to a component. GetComponent asks the callbacks in order and takes the first
 * non-null answer. ApplyDefinition then hands the child node to that component's
 * ApplyDefinitionData.
 */
#include "entity/NDefinitionApplicator.h"

#include "content/NDefFile.h"
#include "content/NDefMgr.h"
#include "entity/NDefinedComponent.h"
#include "entity/NEntity.h"

// Filled only through AddCreationCallback and never trimmed.
NUtilVector<NDefinitionApplicator::CreationCallback> NDefinitionApplicator::CreationCallbacks;

void NDefinitionApplicator::AddCreationCallback(CreationCallback callback)
{
    CreationCallbacks.push(callback);
}

NDefinedComponent* NDefinitionApplicator::GetComponent(NEntity* entity, NHashedString tag)
{
    if (!entity)
        return nullptr;
    for (uint32_t i = 0; i < CreationCallbacks.count; ++i)
    {
        const CreationCallback callback = CreationCallbacks.items[i];
        if (!callback)
            continue;
        // The first callback that knows the tag wins; later callbacks are not asked.
        if (NDefinedComponent* component = callback(entity, tag))
            return component;
    }
    return nullptr;
}

void NDefinitionApplicator::ApplyDefinition(NEntity* entity, NHashedString path)
{
    if (!entity)
        return;
    // The cached tree stays where it is until shutdown, also when applying one
    // child loads further definitions.
    const NDefFileNode& root = NDefMgr::GetInstance()->GetDefMapRef(path).Root;
    for (uint32_t i = 0; i < root.Children.count; ++i)
    {
        const NDefFileNode& child = root.Children.items[i];
        // The child's tag is the routing key; its data is applied at once, before the next child
        // is routed.
        if (NDefinedComponent* component = GetComponent(entity, child.NodeName))
            component->ApplyDefinitionData(child);
    }
}
