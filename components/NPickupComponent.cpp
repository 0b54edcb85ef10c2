/*
 * Carries out the item's side of being picked up, thrown, stored and retrieved. Each step adjusts
 * the item's sibling spatial, basing, physics and shadow components, the core's dynamic-entity
 * list and the item's tick. LatchOn is the shared step that ties item and carrier together on both
 * sides. Retrieval undoes storage's list removal and tick suppression, then latches the item
 * again.
 */
#include "components/NPickupComponent.h"

#include "audio/NAudioMgr.h"
#include "collision/NBasingComponent.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NShadowComponent.h"
#include "core/NCore.h"
#include "core/NQuat.h"
#include "core/NTickable.h"
#include "entity/NEntity.h"

namespace
{
// The x axis turned by the entity's current rotation; zero without a spatial
// component (it faces nowhere).
NVec3 FacingOf(NEntity* entity)
{
    const NSpatialComponent* const spatial = Resolve<NSpatialComponent>(entity);
    if (spatial == nullptr)
        return NVec3();
    NQuat rotation = spatial->current.rotation;
    return rotation.toVector();
}
} // namespace

NPickupComponent::NPickupComponent() = default;
NPickupComponent::~NPickupComponent() = default;

NHashedString NPickupComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Pickup");
    return tag;
}

void NPickupComponent::CollateSerialData(NDefFileNode&) {}

void NPickupComponent::LatchOn(NEntity* holder)
{
    NBasingComponent* const basing = Resolve<NBasingComponent>(this);
    NBasingComponent* const holderBasing = Resolve<NBasingComponent>(holder);
    // The link is kept on both sides or not at all: a base that does not list
    // the item would leave the item pointing at it after it is gone.
    if (basing == nullptr || holderBasing == nullptr || holder == owner)
        return;
    // An item already based on another entity is first unbased from it.
    if (basing->base != nullptr && basing->base != holder)
        basing->TryUnbase(true);
    basing->base = holder;
    // find gives a negative index when the item is absent, so a repeated latch adds no second
    // entry.
    if (holderBasing->children.find(owner) < 0)
        holderBasing->children.push(owner);
    basing->held = true;
    basing->holdOffset = CarryOffset();
}

void NPickupComponent::SuppressTick(bool suppress)
{
    // Only ticked entities (actor entities and the game's entities of the
    // same shape) have a tick to suppress.
    if (NTickableBase* const tickable = dynamic_cast<NTickableBase*>(owner))
        tickable->SetSuppressTick(suppress);
}

void NPickupComponent::PickedUpBy(NEntity* carrier)
{
    if (NSpatialComponent* const spatial = Resolve<NSpatialComponent>(this))
        spatial->Init();
    LatchOn(Cast<NEntity>(carrier));
    static const NHashedString pickupSound("Pickup");
    NAudioMgr::PlayOnceAtVolume(pickupSound, PickupVolume);
    if (NPhysicsComponent* const physics = Resolve<NPhysicsComponent>(this))
        physics->carried = true;
    if (NShadowComponent* const shadow = Resolve<NShadowComponent>(this))
        shadow->SetStatic(false);
}

void NPickupComponent::ThrownBy(NEntity* thrower, float force)
{
    if (NSpatialComponent* const spatial = Resolve<NSpatialComponent>(this))
    {
        // A thrower without a spatial component gives a zero facing, so the item is launched
        // straight up along +z.
        const NVec3 facing = FacingOf(thrower);
        // Example: force 2 with facing (1, 0, 0) gives velocity (6, 0, 3). The lift of 0.1 is
        // added to z before Init takes the new state.
        spatial->current.velocity = facing * (ThrowPerForce * force) + NVec3(0.0f, 0.0f, RisePerForce * force);
        spatial->current.position.z += ThrowLift;
        spatial->Init();
    }
    if (NBasingComponent* const basing = Resolve<NBasingComponent>(this))
        basing->TryUnbase(true);
    if (NPhysicsComponent* const physics = Resolve<NPhysicsComponent>(this))
        physics->bounceCount = 1;
    static const NHashedString throwSound("Throw");
    NAudioMgr::PlayOnceAtVolume(throwSound, ThrowVolume);
    if (NPhysicsComponent* const physics = Resolve<NPhysicsComponent>(this))
        physics->carried = false;
    if (NShadowComponent* const shadow = Resolve<NShadowComponent>(this))
        shadow->SetStatic(false);
}

void NPickupComponent::SentToInventoryBy(NEntity*)
{
    // The item is unbased before it is moved away.
    if (NBasingComponent* const basing = Resolve<NBasingComponent>(this))
        basing->TryUnbase(true);
    if (NSpatialComponent* const spatial = Resolve<NSpatialComponent>(this))
    {
        spatial->current.position.z = StoredHeight;
        spatial->Init();
    }
    SuppressTick(true);
    if (NCore* const core = NCore::GetInstance())
    {
        // Only the first matching entry is erased; an entity not in the list leaves it as it is.
        const int32_t at = core->dynamicEntities.find(owner);
        if (at >= 0)
            core->dynamicEntities.erase(static_cast<uint32_t>(at), 1);
    }
}

void NPickupComponent::RetrievedFromInventoryBy(NEntity* holder)
{
    if (NCore* const core = NCore::GetInstance())
        core->dynamicEntities.push(owner);
    NSpatialComponent* const spatial = Resolve<NSpatialComponent>(this);
    const NSpatialComponent* const holderSpatial = Resolve<NSpatialComponent>(holder);
    if (spatial != nullptr && holderSpatial != nullptr)
    {
        // The item goes to the holder's position plus the holder's facing, and Init restarts its
        // motion there before the latch.
        spatial->current.position = holderSpatial->current.position + FacingOf(holder);
        spatial->Init();
    }
    LatchOn(holder);
    // The tick resumes only after the item is placed and latched.
    SuppressTick(false);
}
