#include "entity/NEntityFactory.h"

#include "content/NDefFile.h"
#include "core/NUtilVector.h"
#include "entity/NEntity.h"
#include "entity/NSerialComponent.h"
#include "entity/NSerialResource.h"

NEntityFactory::GUIDLookupFn NEntityFactory::GUIDLookup = nullptr;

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
