#include "app/NBaseGame.h"

#include "collision/NBasingComponent.h"
#include "core/NHandle.h"
#include "core/NTickable.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NLogicCore.h"

namespace
{
bool IsAnyOf(NEntity* entity, const NUtilVector<NHashedString>& classNames)
{
    for (const NHashedString& name : classNames)
    {
        if (entity->IsA(name))
            return true;
    }
    return false;
}

void SaveAndDestroy(NEntity* entity)
{
    NEntityFactory::SaveEntity(entity);
    delete entity;
}

void MarkForSweep(NEntity* entity)
{
    if (NDeleteComponent* deletion = entity->GetComponent<NDeleteComponent>())
        deletion->TryDelete(false);
}
} // namespace

NBaseGame* NBaseGame::GetInstance()
{
    if (Instance == nullptr && !WantsToQuit)
        Instance = new NBaseGame();
    return dynamic_cast<NBaseGame*>(Instance);
}

NBaseGame::NBaseGame()
{
    NLogicCore::Register();
}

NBaseGame::~NBaseGame() = default;

const char* NBaseGame::GetLocalAppDataPathName() const { return "DRUX Base Game"; }

void NBaseGame::update_game()
{
    NTickableManager* const ticks = NTickableManager::GetInstance();
    ticks->Tick_Presort(TickGroup_GameFixed);
    ticks->Tick_CalcUpdate(stepDelta, TickGroup_GameFixed);
    ticks->Tick_CommitUpdate(stepDelta, TickGroup_GameFixed);
    // Actions deferred during this step run now, so that deletions they ask
    // for are swept in the same step; without this the queue only grows.
    NLogicCore::RunDeferredActions();
    SweepDeletedEntities();
}

void NBaseGame::UnbaseForDeletion(NEntity* entity)
{
    NBasingComponent* basing = entity->GetComponent<NBasingComponent>();
    if (basing == nullptr)
        return;
    // The "OnUnbased" events run logic that may end the component.
    const NHandle basingHandle = basing->GetHandle();
    basing->TryUnbaseChildren(true);
    basing = Cast<NBasingComponent>(basingHandle.Get());
    if (basing != nullptr)
        basing->TryUnbase(true);
}

void NBaseGame::SweepDeletedEntities()
{
    for (int64_t i = 0; i < int64_t{dynamicEntities.count}; ++i)
    {
        NEntity* entity = dynamicEntities[static_cast<uint32_t>(i)];
        if (entity == nullptr)
            continue;
        NDeleteComponent* const deletion = entity->GetComponent<NDeleteComponent>();
        if (deletion == nullptr || !deletion->deleted)
            continue;

        // Unbasing and the followers' callbacks may run logic that destroys
        // entities or changes this list, so the entity is found again by its
        // handle, and then in the list, after each of them.
        const NHandle entityHandle = entity->GetHandle();
        const NHandle deletionHandle = deletion->GetHandle();
        UnbaseForDeletion(entity);
        if (NDeleteComponent* stillThere = Cast<NDeleteComponent>(deletionHandle.Get()))
            stillThere->NotifyFollowers();
        entity = Cast<NEntity>(entityHandle.Get());
        if (entity == nullptr)
        {
            // Whoever destroyed it took its slot too: what now stands at this
            // index has not been looked at yet.
            --i;
            continue;
        }
        int64_t slot = i;
        if (slot >= int64_t{dynamicEntities.count} || dynamicEntities[static_cast<uint32_t>(slot)] != entity)
            slot = dynamicEntities.find(entity);
        if (slot < 0)
            continue; // taken out of the list by that logic: no longer the list's to destroy
        NEntityFactory::SaveEntity(entity);
        delete entity;
        dynamicEntities.erase(static_cast<uint32_t>(slot), 1);
        if (slot <= i)
            --i;
    }
}

void NBaseGame::ClearDynamicSelection(Selection selection, const NUtilVector<NHashedString>& classNames,
                                      bool viaDeleteComponent)
{
    for (int64_t i = 0; i < int64_t{dynamicEntities.count}; ++i)
    {
        NEntity* const entity = dynamicEntities[static_cast<uint32_t>(i)];
        if (entity == nullptr)
            continue;
        const bool selected = selection == Selection::All ||
                              (selection == Selection::OfType && IsAnyOf(entity, classNames)) ||
                              (selection == Selection::NotOfType && !IsAnyOf(entity, classNames));
        if (!selected)
            continue;
        if (viaDeleteComponent)
        {
            MarkForSweep(entity);
            continue;
        }
        // The slot goes before the entity does, so nothing its destruction
        // runs can meet a pointer to it in the list.
        dynamicEntities.erase(static_cast<uint32_t>(i), 1);
        --i;
        SaveAndDestroy(entity);
    }
}

void NBaseGame::ClearDynamicEntities(bool viaDeleteComponent)
{
    if (viaDeleteComponent)
    {
        ClearDynamicSelection(Selection::All, NUtilVector<NHashedString>(), true);
        return;
    }
    // Every slot is emptied before its entity goes, and the list afterwards.
    for (uint32_t i = 0; i < dynamicEntities.count; ++i)
    {
        NEntity* const entity = dynamicEntities[i];
        dynamicEntities[i] = nullptr;
        if (entity != nullptr)
            SaveAndDestroy(entity);
    }
    dynamicEntities.clear();
}

void NBaseGame::ClearDynamicEntitiesOfType(NUtilVector<NHashedString> classNames, bool viaDeleteComponent)
{
    ClearDynamicSelection(Selection::OfType, classNames, viaDeleteComponent);
}

void NBaseGame::ClearDynamicEntitiesNotOfType(NUtilVector<NHashedString> classNames, bool viaDeleteComponent)
{
    ClearDynamicSelection(Selection::NotOfType, classNames, viaDeleteComponent);
}

void NBaseGame::ClearPersistentEntities(bool viaDeleteComponent)
{
    if (viaDeleteComponent)
    {
        for (NUtilMapIter<NEntity*, NHashedString> it(persistentEntities); it.onEntry(); it.next())
        {
            if (it.current->value != nullptr)
                MarkForSweep(it.current->value);
        }
        return;
    }
    // Taken aside first, like the dynamic slots, so no entry points at an
    // entity that is being destroyed.
    NUtilVector<NEntity*> taken;
    for (NUtilMapIter<NEntity*, NHashedString> it(persistentEntities); it.onEntry(); it.next())
    {
        if (it.current->value != nullptr)
            taken.push(it.current->value);
    }
    persistentEntities.clear();
    for (NEntity* entity : taken)
        SaveAndDestroy(entity);
}
