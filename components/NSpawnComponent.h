#pragma once
// NSpawnComponent: makes its entity a spawner. On game steps it builds
// entities from the definition "Blob.ndd", the first after 10 s and then one
// every 2 s, and throws each from 15 units above the spawner in a random
// direction (evenly over the sphere, from the shared random source) at speed
// 10. A spawner makes at most 3 and all spawners of a run together at most 7;
// the run's count is reset for every new game.
//
// One spawn step, game group only: stop at a limit (the timer then holds);
// run the timer down and, once it is used up, set it to 2 s and build one
// entity, which the application's list of dynamic entities then owns.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NTickable.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"

#include <cstdint>

class NEntity;

class NSpawnComponent : public NSerialComponent, public NTickableGameFixed
{
    N_RTTI_CLASS(NSpawnComponent, NSerialComponent)

public:
    static constexpr int32_t MaxPerSpawner = 3;
    static constexpr int32_t MaxPerRun = 7;
    static constexpr float FirstDelay = 10.0f;
    static constexpr float Interval = 2.0f;
    static constexpr float Height = 15.0f;
    static constexpr float Speed = 10.0f;

    // Entities made by all spawners in this run.
    static int32_t TotalSpawnedCount;
    // A new run: no spawner has made anything yet (a new game, tests).
    static void ResetTotalSpawnedCount() { TotalSpawnedCount = 0; }

    NSpawnComponent();
    ~NSpawnComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    void Tick_CalcUpdate(float dt, unsigned char groups) override;
    void Tick_CommitUpdate(float, unsigned char) override {}

    // The velocity of a throw from two draws r1, r2 of the random source:
    // Speed x (sin t cos p, sin t sin p, cos t) with t = acos(2 r2 / 2^31 - 1)
    // and p = 2 pi r1 / 2^31.
    static NVec3 ThrowVelocity(int r1, int r2);

    float spawnTimer = FirstDelay;
    int32_t spawnedCount = 0;

private:
    // Builds, places and lists one entity; false when none could be built.
    bool SpawnOne();
};
