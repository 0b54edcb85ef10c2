#pragma once
// HazardSpawner: an invisible point that launches a SpawnedHazard every
// `rate` seconds, each with the sprite, motion and life the definition gave
// the spawner, and a short tune. It has no sprite and no collision. The
// first launch comes when the timer, started by the definition's stagger,
// first passes the rate; a step longer than the rate launches several.

#include "collision/NSpatialComponent.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NTickable.h"
#include "core/NVecMath.h"
#include "entity/NEntity.h"

class SpawnedHazard;

class HazardSpawner : public NEntity, public NTickableGameFixed
{
    N_RTTI_CLASS(HazardSpawner, NEntity)

public:
    // One spatial component; tick priority 0.
    HazardSpawner();
    HazardSpawner(const HazardSpawner&) = delete;
    HazardSpawner& operator=(const HazardSpawner&) = delete;

    // The most hazards one step launches. A rate far below the step's
    // length (or a stagger far below 0) would otherwise make a step launch
    // without end; the timer then keeps only its phase within the rate.
    static constexpr int MaxLaunchesPerStep = 60;

    void Tick_CalcUpdate(float delta, unsigned char groups) override;
    // Game steps, while the rate is above 0: the timer grows by the step, and
    // each whole rate it passes launches one hazard.
    void Tick_CommitUpdate(float delta, unsigned char groups) override;
    // A new hazard at the spawner, appended to the game's dynamic entities;
    // the launch tune plays. Null without an application.
    SpawnedHazard* Launch();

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
