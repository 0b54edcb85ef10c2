#include "components/NGameplayHooks.h"

#include "app/NBaseGame.h"
#include "components/NAllegianceComponent.h"
#include "components/NCollectComponent.h"
#include "components/NRespawnComponent.h"
#include "components/NScriptComponent.h"
#include "components/NSpawnComponent.h"
#include "entity/NEntityFactory.h"
#include "entity/NLogicCore.h"

void NGameplayHooks::Register()
{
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
}

void NGameplayHooks::NewGame() { NSpawnComponent::ResetTotalSpawnedCount(); }
