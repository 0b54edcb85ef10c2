#include "entity/NEntityFactory.h"

#include "content/NDefFile.h"
#include "content/NDefMgr.h"
#include "core/NColor.h"
#include "core/NUtilVector.h"
#include "entity/NEntity.h"
#include "entity/NSerialComponent.h"
#include "entity/NSerialResource.h"

NEntityFactory::GUIDLookupFn NEntityFactory::GUIDLookup = nullptr;
NEntityFactory::ScriptPostSerialFn NEntityFactory::ScriptPostSerial = nullptr;
NEntityFactory::RespawnRecordFn NEntityFactory::RespawnRecord = nullptr;

namespace
{
struct FactoryNames
{
    NHashedString guid{"GUID"};
    NHashedString deleteTag{"Delete"};
    NHashedString dead{"Dead"};
};

const FactoryNames& Names()
{
    static const FactoryNames names;
    return names;
}

// Handles of the entity's distinct serial components, in the component map's
// order. Loading and post-loading run logic, which may file further map
// entries or rebuild the entity's components, so the walk is taken first and
// each component is found again by its handle before it is called.
NUtilVector<NHandle> SerialComponentHandles(NEntity* entity)
{
    NUtilVector<NHandle> handles;
    for (NUtilMapIter<NComponent*, NHashedString> it(entity->components); it.onEntry(); it.next())
    {
        if (NSerialComponent* component = Cast<NSerialComponent>(it.current->value))
            handles.pushUniqueElement(component->GetHandle());
    }
    return handles;
}
} // namespace

bool NEntityFactory::AllowEntityCreation(NHashedString path)
{
    const FactoryNames& names = Names();
    const NDefFileNode& root = NDefMgr::GetInstance()->GetDefMapRef(path).Root;
    const NSerialResource* store = NSerialResource::GetInstance();
    bool allowed = true;
    for (const NDefFileNode& child : root.Children)
    {
        if (child.NodeName != names.guid)
            continue;
        const auto* text = child.KeyValues.find(names.guid);
        if (text == nullptr)
            continue;
        const uint32_t guid = static_cast<uint32_t>(atox(text->value.c_str()));
        const NDefFileNode& saved = store->GetSerialData(guid);
        for (const NDefFileNode& part : saved.Children)
        {
            if (part.NodeName != names.deleteTag)
                continue;
            const auto* dead = part.KeyValues.find(names.dead);
            if (dead != nullptr && (dead->value ^ "true"))
                allowed = false;
        }
    }
    return allowed;
}

void NEntityFactory::PostBuildEntity(NEntity* entity, NHashedString path, NHandle context)
{
    if (entity == nullptr)
        return;
    const NHandle self = entity->GetHandle();

    uint32_t guid = 0;
    NSerialResource* store = NSerialResource::GetInstance();
    if (GetEntityGUID(entity, guid) && store->HasSerialData(guid))
    {
        // A copy: loading may run logic that saves entities into the store.
        const NDefFileNode state(store->GetSerialData(guid));
        for (const NHandle& handle : SerialComponentHandles(entity))
        {
            if (NSerialComponent* component = Cast<NSerialComponent>(handle.Get()))
                component->LoadFromSerialData(state);
        }
    }

    if (ScriptPostSerial != nullptr && self.Get() != nullptr)
        ScriptPostSerial(entity, self, context);
    if (RespawnRecord != nullptr && self.Get() != nullptr)
        RespawnRecord(entity, path);

    if (self.Get() == nullptr)
        return;
    for (const NHandle& handle : SerialComponentHandles(entity))
    {
        if (NSerialComponent* component = Cast<NSerialComponent>(handle.Get()))
            component->PostLoad();
    }
}

bool NEntityFactory::GetEntityGUID(NEntity* entity, uint32_t& guid)
{
    return entity != nullptr && GUIDLookup != nullptr && GUIDLookup(entity, guid);
}

void NEntityFactory::SaveEntity(NEntity* entity)
{
    uint32_t guid = 0;
    if (!GetEntityGUID(entity, guid) || guid == NSerialResource::NoGUID)
        return;
    // Gathered before any is asked: a component filed under two keys saves
    // once, and a lookup made while saving cannot change the map under the walk.
    NUtilVector<NSerialComponent*> serial;
    for (NUtilMapIter<NComponent*, NHashedString> it(entity->components); it.onEntry(); it.next())
    {
        if (NSerialComponent* component = Cast<NSerialComponent>(it.current->value))
            serial.pushUniqueElement(component);
    }
    NDefFileNode state;
    for (NSerialComponent* component : serial)
        component->SaveToSerialData(state);
    NSerialResource::GetInstance()->SetSerialData(guid, state);
}
