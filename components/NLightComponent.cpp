/*
 * Keeps each light component in the light manager's list for as long as the component lives.
 * FindLightManager looks the manager up afresh at construction and at destruction; when none is
 * found, both steps do nothing.
 */
#include "components/NLightComponent.h"

#include "core/NCore.h"
#include "entity/NEntity.h"

NLightComponent::NLightComponent()
{
    // pushUniqueElement keeps the component in the list at most once.
    if (NLightRegistry* const manager = FindLightManager())
        manager->lights.pushUniqueElement(this);
    lightValue1 = 24.0f;
    for (float& value : lightValues)
        value = 1.0f;
}

NLightComponent::~NLightComponent()
{
    NLightRegistry* const manager = FindLightManager();
    if (manager == nullptr)
        return;
    // find gives a negative slot when the component is absent, and the erase is then skipped.
    const int32_t slot = manager->lights.find(this);
    if (slot >= 0)
        manager->lights.erase(static_cast<uint32_t>(slot), 1);
}

NLightRegistry* NLightComponent::FindLightManager()
{
    NCore* const core = NCore::Instance;
    if (core == nullptr)
        return nullptr;
    static const NHashedString managerName("Light Manager");
    static const NHashedString managerClass("NLightMgr");
    // find, not operator[]: asking must not file an empty entry.
    const auto* const entry = core->persistentEntities.find(managerName);
    // An entity filed under the name but of another class also yields null.
    if (entry == nullptr || entry->value == nullptr || !entry->value->IsA(managerClass))
        return nullptr;
    return dynamic_cast<NLightRegistry*>(entry->value);
}

NHashedString NLightComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Light");
    return tag;
}

void NLightComponent::CollateSerialData(NDefFileNode&) {}
