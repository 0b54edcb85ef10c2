/*
 * Spawns entities from the blob definition on game-fixed ticks, counting them per spawner and in
 * one static total shared by all spawners. Tick_CalcUpdate checks the limits and the timer, then
 * calls SpawnOne. SpawnOne builds the entity and places and throws it using its spatial, basing
 * and physics components. It then ties the entity's deletion to the spawner and hands the entity
 * to the core's dynamic list.
 */
#include "components/NSpawnComponent.h"

#include <cmath>

#include "collision/NBasingComponent.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "content/NDefMgr.h"
#include "core/NCore.h"
#include "core/NRandom.h"
#include "entity/NDefinitionApplicator.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"

int32_t NSpawnComponent::TotalSpawnedCount = 0;

namespace
{
const NHashedString& BlobDefinition()
{
    static const NHashedString path("Blob.ndd");
    return path;
}
} // namespace

NSpawnComponent::NSpawnComponent() = default;
NSpawnComponent::~NSpawnComponent() = default;

NHashedString NSpawnComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Spawn");
    return tag;
}

void NSpawnComponent::CollateSerialData(NDefFileNode&) {}

NVec3 NSpawnComponent::ThrowVelocity(int r1, int r2)
{
    // The draws are scaled to [0, 1). Taking theta from acos of a uniform cosine spreads
    // directions evenly over the sphere. Example: r1 = 0 and r2 = 2^30 give u2 = 0.5, so theta =
    // acos(0) = pi/2 and phi = 0, which yields (10, 0, 0).
    const float u1 = static_cast<float>(r1) * (1.0f / 2147483648.0f);
    const float u2 = static_cast<float>(r2) * (1.0f / 2147483648.0f);
    const float theta = std::acos(2.0f * u2 - 1.0f);
    const float phi = 6.2831855f * u1;
    return NVec3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)) * Speed;
}

void NSpawnComponent::Tick_CalcUpdate(float dt, unsigned char groups)
{
    if ((groups & TickGroup_GameFixed) == 0)
        return;
    // Once either limit is reached the timer is not touched, so no spawn is pending when a new run
    // resets the total.
    if (spawnedCount >= MaxPerSpawner || TotalSpawnedCount >= MaxPerRun)
        return;
    spawnTimer -= dt;
    if (spawnTimer > 0.0f)
        return;
    // The timer is reset to the interval rather than carried over. It is also reset when creation
    // is refused, so the next try comes one interval later.
    spawnTimer = Interval;
    if (!NEntityFactory::AllowEntityCreation(BlobDefinition()))
        return;
    if (SpawnOne())
    {
        ++TotalSpawnedCount;
        ++spawnedCount;
    }
}

bool NSpawnComponent::SpawnOne()
{
    // A definition that cannot be loaded builds an empty entity: make nothing.
    if (NDefMgr::GetInstance()->GetDefMapRef(BlobDefinition()).Root.Children.count == 0)
        return false;
    // An entity is made only after the definition has been checked to have content. A failed build
    // returns false, so neither count grows.
    NEntity* const entity = new NEntity();
    NDefinitionApplicator::ApplyDefinition(entity, BlobDefinition());
    NEntityFactory::PostBuildEntity(entity, BlobDefinition(), NHandle());

    NVec3 origin;
    // Without a spatial component on the spawner, origin keeps its default-constructed value.
    if (NSpatialComponent* const spawner = Resolve<NSpatialComponent>(owner))
        origin = spawner->current.position;
    if (NSpatialComponent* const spatial = Resolve<NSpatialComponent>(entity))
    {
        // Two draws in this order: the azimuth's first.
        const int r1 = NRandom::Rand();
        const int r2 = NRandom::Rand();
        spatial->current.velocity = ThrowVelocity(r1, r2);
        spatial->current.position = origin + NVec3(0.0f, 0.0f, Height);
        // Init runs after position and velocity are set, so the spatial component starts from the
        // thrown state.
        spatial->Init();
    }
    if (NBasingComponent* const basing = Resolve<NBasingComponent>(entity))
        basing->TryUnbase(true);
    if (NPhysicsComponent* const physics = Resolve<NPhysicsComponent>(entity))
        physics->bounceCount = 1;
    // The owner becomes a follower of the spawned entity's deletion component.
    if (NDeleteComponent* const deletion = Resolve<NDeleteComponent>(entity))
        deletion->AddFollower(owner);
    NCore::GetInstance()->dynamicEntities.push(entity);
    return true;
}
