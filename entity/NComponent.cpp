/*
 * Each component constructor calls NEntity::InstallEngineHooks before anything else runs.
 */
#include "entity/NComponent.h"

#include "entity/NEntity.h"

NComponent::NComponent()
{
    NEntity::InstallEngineHooks();
}

NComponent::~NComponent() = default;
