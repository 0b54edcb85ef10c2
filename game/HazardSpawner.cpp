/*
 * Launches hazards on a fixed timer. Each game step adds its length to spawnTimer, and each whole
 * rate the timer passes calls Launch. Launch builds a SpawnedHazard at the spawner's position,
 * gives it the stored motion, sprite, box, animation, lifetime and bounces, hands it to the core's
 * dynamic entities and plays a tune. The number of launches per step is capped, and at the cap the
 * timer keeps only its remainder.
 */
#include "game/HazardSpawner.h"

#include "collision/NCollisionBox.h"
#include "components/NAnimComponent.h"
#include "core/NCore.h"
#include "game/AdjustableSprite.h"
#include "game/GrisumGame.h"
#include "game/Hazard.h"

#include <cmath>

HazardSpawner::HazardSpawner()
{
    spatial = AddComponent<NSpatialComponent>();
}

void HazardSpawner::Tick_CalcUpdate(float, unsigned char) {}

void HazardSpawner::Tick_CommitUpdate(float delta, unsigned char groups)
{
    // Writing the test as !(rate > 0) also turns away a NaN rate, so the loop below never runs
    // with a rate that cannot shrink the timer.
    if ((groups & TickGroup_GameFixed) == 0 || !(rate > 0.0f))
        return;
    spawnTimer += delta;
    int launched = 0;
    // The test is strict: with rate 0.5 and a timer of 1.2, two launches leave 0.2, while a timer
    // of exactly 0.5 waits for the next step.
    while (spawnTimer > rate)
    {
        if (launched == MaxLaunchesPerStep)
        {
            // Only the phase survives the cap: a timer of 100.3 at rate 1 is 40.3 after 60
            // launches, and fmod leaves 0.3.
            spawnTimer = std::fmod(spawnTimer, rate);
            break;
        }
        spawnTimer -= rate;
        Launch();
        ++launched;
    }
}

SpawnedHazard* HazardSpawner::Launch()
{
    NCore* const core = NCore::Instance;
    if (core == nullptr)
        return nullptr;
    SpawnedHazard* const hazard = new SpawnedHazard();
    NSpatialComponent* const motion = hazard->spatial;
    motion->current.position = spatial->current.position;
    motion->current.velocity = launchVelocity;
    // Only y is set, so gravity pulls along y alone and the other acceleration components keep the
    // new hazard's own values.
    motion->current.acceleration.y = gravity;
    hazard->GetAdjustableSprite()->LoadTex(texFile, texName);
    motion->current.scale = NVec3(spriteWidth, spriteHeight, 1.0f);
    // The box is the sprite's size, not the definition's box.
    hazard->box->SetHalfExtents(NVec3(spriteWidth * 0.5f, spriteHeight * 0.5f, 1.0f));
    motion->Init();
    hazard->anim->HACK_GrisumFixup(animFrames, animTime, false, false);
    hazard->lifetime = lifetime;
    hazard->bounces = bounces;
    core->dynamicEntities.push(hazard);
    GrisumGame::PlayTune("64E4 E2", 1);
    return hazard;
}
