#include "components/NGameplayHooks.h"

#include "app/NBaseGame.h"
#include "components/NRespawnComponent.h"
#include "components/NScriptComponent.h"
#include "components/NSpawnComponent.h"
#include "entity/NEntityFactory.h"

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
}

void NGameplayHooks::Remove()
{
    if (NEntityFactory::ScriptPostSerial == &NScriptComponent::PostSerialEntity)
        NEntityFactory::ScriptPostSerial = nullptr;
    if (NEntityFactory::RespawnRecord == &NRespawnComponent::RecordDefinition)
        NEntityFactory::RespawnRecord = nullptr;
}

void NGameplayHooks::NewGame() { NSpawnComponent::ResetTotalSpawnedCount(); }
