#include "entity/NEntity.h"

#include <algorithm>
#include <utility>

#include "core/NCore.h"
#include "core/NUtilVector.h"

void (*NEntity::VisibilityHook)(NEntity* entity, bool visible) = nullptr;
NRTTIBase* (*NEntity::PrimitiveOwnerStep)(NRTTIBase* primitive) = nullptr;

namespace
{
// One step of Resolve for an object that is not the wanted class.
NRTTIBase* EntityResolveStep(NRTTIBase* current, const NHashedString& target, bool targetIsEntityClass)
{
    static const NHashedString primitiveClass("NCollisionInterface");
    if (!targetIsEntityClass && current->IsA(NEntity::StaticGetClassName()))
        return static_cast<NEntity*>(current)->FindComponent(target);
    if (current->IsA(NComponent::StaticGetClassName()))
        return static_cast<NComponent*>(current)->owner;
    if (NEntity::PrimitiveOwnerStep != nullptr && current->IsA(primitiveClass))
        return NEntity::PrimitiveOwnerStep(current);
    return nullptr;
}

void DestroyOwnedEntity(NEntity* entity)
{
    delete entity;
}
} // namespace

void NEntity::InstallEngineHooks()
{
    NRTTIBase::ResolveStep = &EntityResolveStep;
    NCore::DestroyEntity = &DestroyOwnedEntity;
}

NEntity::NEntity()
{
    InstallEngineHooks();
}

NEntity::NEntity(const NEntity& other) : NRTTIBase(other)
{
    InstallEngineHooks();
}

NEntity::~NEntity()
{
    RemoveAllComponents();
}

NComponent* NEntity::FindComponent(const NHashedString& className)
{
    if (AnsweredEntries != components.count)
        ForgetAnswers();
    for (uint32_t i = 0; i < AnswerCount; ++i)
    {
        if (Answers[i].className == className)
            return Answers[i].component;
    }
    NComponent* const found = LookUp(className);
    // A scan that found a component filed it under the name too: an entry
    // more, which changes no other answer.
    AnsweredEntries = components.count;
    Answers[NextAnswer] = {className, found};
    NextAnswer = (NextAnswer + 1) % RememberedAnswers;
    AnswerCount = std::max(AnswerCount, NextAnswer == 0 ? RememberedAnswers : NextAnswer);
    return found;
}

NComponent* NEntity::LookUp(const NHashedString& className)
{
    if (const auto* filed = components.find(className))
    {
        NComponent* const component = filed->value;
        return (component != nullptr && component->IsA(className)) ? component : nullptr;
    }
    for (NUtilMapIter<NComponent*, NHashedString> it(components); it.onEntry(); it.next())
    {
        NComponent* const component = it.current->value;
        if (component != nullptr && component->IsA(className))
        {
            // The walk stops here, so the insert (which may rebalance) cannot upset it.
            components.insert(component, className);
            return component;
        }
    }
    return nullptr;
}

void NEntity::FileComponent(NComponent* component, const NHashedString& key)
{
    ForgetAnswers();
    NComponent* displaced = nullptr;
    if (const auto* filed = components.find(key))
        displaced = filed->value;
    components.insert(component, key);
    if (displaced == nullptr || displaced == component)
        return;
    for (NUtilMapIter<NComponent*, NHashedString> it(components); it.onEntry(); it.next())
    {
        if (it.current->value == displaced)
            return;
    }
    delete displaced;
}

void NEntity::RemoveAllComponents()
{
    // The map is taken aside before any component is destroyed: a destructor
    // that looks components up on this entity then finds none, instead of
    // finding a half-destroyed sibling or changing the map under the walk.
    // Components added by such a destructor are removed by the next round.
    while (components.count > 0)
    {
        ForgetAnswers();
        NUtilMap<NComponent*, NHashedString> taken;
        std::swap(taken.root, components.root);
        std::swap(taken.count, components.count);

        NUtilVector<NComponent*> distinct;
        for (NUtilMapIter<NComponent*, NHashedString> it(taken); it.onEntry(); it.next())
        {
            if (it.current->value != nullptr)
                distinct.pushUniqueElement(it.current->value);
        }
        taken.clear();
        for (NComponent* component : distinct)
            delete component;
    }
    components.clear();
    ForgetAnswers();
}

void NEntity::SetRenderableVisibility(bool visible)
{
    if (VisibilityHook != nullptr)
        VisibilityHook(this, visible);
}
