#pragma once
// HazardSpawner: an invisible point that launches a SpawnedHazard every
// `rate` seconds, each with the sprite, motion and life the definition gave
// the spawner. It has no sprite and no collision. So far it holds its data;
// launching comes with the hazards' rules.

#include "collision/NSpatialComponent.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NTickable.h"
#include "core/NVecMath.h"
#include "entity/NEntity.h"

class HazardSpawner : public NEntity, public NTickableGameFixed
{
    N_RTTI_CLASS(HazardSpawner, NEntity)

public:
    // One spatial component; tick priority 0.
    HazardSpawner();
    HazardSpawner(const HazardSpawner&) = delete;
    HazardSpawner& operator=(const HazardSpawner&) = delete;

    void Tick_CalcUpdate(float delta, unsigned char groups) override;
    void Tick_CommitUpdate(float delta, unsigned char groups) override;

    // Owned by the entity, through its component map.
    NSpatialComponent* spatial = nullptr;

    // Seconds between launches (0 or less never launches) and since the last.
    float rate = 0.0f;
    float spawnTimer = 0.0f;
    // What each launched hazard starts with.
    NVec3 launchVelocity;
    float gravity = 0.0f;
    NString texFile;
    NHashedString texName;
    float spriteWidth = 0.0f;
    float spriteHeight = 0.0f;
    int animFrames = 0;
    float animTime = 0.0f;
    float lifetime = 0.0f;
    int bounces = 0;
};
