/*
 * Wires gameplay functions into the engine's hook points. Register only points the application's
 * three gameplay hooks at Install, Remove and NewGame. Install then writes four function-pointer
 * hooks and adds one callback to each of two engine tables, and Remove undoes exactly those. A
 * pointer hook is cleared only while it still holds the value Install wrote, so a hook that
 * something else replaced survives shutdown.
 */
#include "components/NGameplayHooks.h"

#include "app/NBaseGame.h"
#include "components/NAllegianceComponent.h"
#include "components/NCollectComponent.h"
#include "components/NDefaultActionCallbacks.h"
#include "components/NDefaultCreationCallbacks.h"
#include "components/NRespawnComponent.h"
#include "components/NScriptComponent.h"
#include "components/NSpawnComponent.h"
#include "entity/NDefinitionApplicator.h"
#include "entity/NEntityFactory.h"
#include "entity/NLogicApplicator.h"
#include "entity/NLogicCore.h"

namespace
{
// Takes every entry equal to callback out of list, keeping the others in order.
template <class Callback>
void Drop(NUtilVector<Callback>& list, Callback callback)
{
    // find is called again after each erase, so duplicates are removed too; the loop ends when
    // find answers negative. Example: [A, X, B, X] without X gives [A, B].
    for (int32_t at = list.find(callback); at >= 0; at = list.find(callback))
        list.erase(static_cast<uint32_t>(at), 1);
}
} // namespace

void NGameplayHooks::Register()
{
    // Nothing is installed here; the hooks act only when the application later calls them.
    NBaseGame::GameplayStartup = &Install;
    NBaseGame::GameplayShutdown = &Remove;
    NBaseGame::GameplayNewGame = &NewGame;
}

void NGameplayHooks::Install()
{
    NEntityFactory::ScriptPostSerial = &NScriptComponent::PostSerialEntity;
    NEntityFactory::RespawnRecord = &NRespawnComponent::RecordDefinition;
    NLogicCore::AllegianceLookup = &NAllegianceComponent::LookUpTeam;
    NLogicCore::CollectLookup = &NCollectComponent::LookUpFlags;
    // The engine's tag tables: the definitions' component tags and the logic
    // language's actions. Nothing else registers callbacks of either kind.
    NDefinitionApplicator::CreationCallbacks.pushUniqueElement(&NDefaultCreationCallbacks::DefaultCreation);
    NLogicApplicator::ActionCallbacks.pushUniqueElement(&NDefaultActionCallbacks::DefaultAction);
}

void NGameplayHooks::Remove()
{
    if (NEntityFactory::ScriptPostSerial == &NScriptComponent::PostSerialEntity)
        NEntityFactory::ScriptPostSerial = nullptr;
    if (NEntityFactory::RespawnRecord == &NRespawnComponent::RecordDefinition)
        NEntityFactory::RespawnRecord = nullptr;
    if (NLogicCore::AllegianceLookup == &NAllegianceComponent::LookUpTeam)
        NLogicCore::AllegianceLookup = nullptr;
    if (NLogicCore::CollectLookup == &NCollectComponent::LookUpFlags)
        NLogicCore::CollectLookup = nullptr;
    // The explicit conversions give both arguments of Drop the table's element type, so one
    // Callback type is deduced and find compares like with like.
    Drop(NDefinitionApplicator::CreationCallbacks,
         NDefinitionApplicator::CreationCallback(&NDefaultCreationCallbacks::DefaultCreation));
    Drop(NLogicApplicator::ActionCallbacks, NLogicApplicator::ActionCallback(&NDefaultActionCallbacks::DefaultAction));
}

void NGameplayHooks::NewGame() { NSpawnComponent::ResetTotalSpawnedCount(); }
