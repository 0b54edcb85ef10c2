/*
 * Hazard construction sets default placement, registers the collision and animation-end callbacks,
 * and adds a box that neither blocks nor responds. Each fixed step moves the hazard and each
 * render step interpolates it. A SpawnedHazard adds a delete component, counts down its bounces on
 * contact, and is deleted when they run out, when its lifetime ends or when it leaves the room.
 */
#include "game/Hazard.h"

#include "collision/NCollisionBox.h"
#include "collision/NCollisionComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NCameraComponent.h"
#include "components/NRenderableComponent.h"
#include "entity/NDeleteComponent.h"
#include "game/AdjustableSprite.h"
#include "game/CollisionLineDef.h"
#include "game/Effect.h"
#include "game/Player.h"

namespace
{
// The room's picture in pixels.
constexpr float RoomWidth = 320.0f;
constexpr float RoomHeight = 192.0f;

// The player whose primitive pinged the hazard's box in this hit; null for
// anything else.
Player* PingingPlayer(NCollisionInterface* other, NCollisionInterface* own)
{
    // Null unless both sides exist and the other primitive pings this box; Cast yields null for an
    // owner that is not a Player.
    if (other == nullptr || own == nullptr || !other->PingsOther(own))
        return nullptr;
    return Cast<Player>(NSpatialDetail::OwnerEntityOfPrimitive(other));
}
} // namespace

Hazard::Hazard() : GameEntity(0)
{
    AddRecorded(renderable);
    AddRecorded(spatial);
    AddRecorded(camera);
    AddRecorded(collision);
    AddRecorded(anim);
    ShowSprite(new HazardSprite());
    spatial->current.position = NVec3(160.0f, 48.0f, 0.0f);
    spatial->current.velocity = NVec3(0.0f, 32.0f, 0.0f);
    PlaceSpatial(spatial->current.scale, &Hazard::OnCollision);
    AddBox(NVec3(0.0f, 0.0f, 0.0f), CollisionResponse_Bounce, &GameEntity::NeverBlocks, &GameEntity::NeverResponds);
    anim->SetFinishedCallback(&Hazard::OnAnimFinished);
}

void Hazard::OnCollision(NEntity* self, const NCollisionResult& result)
{
    const Hazard* const hazard = Cast<Hazard>(self);
    // Contacts with room lines never kill; only the player check below can.
    if (hazard == nullptr || Cast<CollisionLineDef>(result.other) != nullptr)
        return;
    if (Player* const player = PingingPlayer(result.other, hazard->box))
        player->Die();
}

void Hazard::OnAnimFinished(NEntity* entity)
{
    if (Hazard* const hazard = Cast<Hazard>(entity))
        hazard->anim->Loop();
}

void Hazard::Tick_CommitUpdate(float delta, unsigned char groups)
{
    // groups is a bitmask, so one call may both move the hazard and interpolate it.
    if ((groups & TickGroup_GameFixed) != 0)
        spatial->Integrate(delta);
    if ((groups & TickGroup_Render) != 0)
        spatial->Interpolate(StepFraction());
}

SpawnedHazard::SpawnedHazard()
{
    AddRecorded(deletion);
    spatial->SetCollisionCallback(&SpawnedHazard::OnSpawnedHazardCollision);
}

void SpawnedHazard::OnSpawnedHazardCollision(NEntity* self, const NCollisionResult& result)
{
    SpawnedHazard* const hazard = Cast<SpawnedHazard>(self);
    NCollisionInterface* const other = result.other;
    if (hazard == nullptr || hazard->deletion->IsDeleted() || other == nullptr || !other->PingsOther(hazard->box))
        return;
    if (Player* const player = Cast<Player>(NSpatialDetail::OwnerEntityOfPrimitive(other)))
    {
        // A living player sets bounces to 0, so OnBounce drops it to -1 and the hazard breaks. A
        // player already dying (deathTimer > 0) gets +1, which OnBounce takes back: 2 becomes 3,
        // then 2 again.
        hazard->bounces = player->deathTimer > 0.0f ? hazard->bounces + 1 : 0;
        player->Die();
    }
    hazard->OnBounce();
}

void SpawnedHazard::OnBounce()
{
    // The contacts after the breaking one in the same move would each make
    // another hit effect.
    if (deletion->IsDeleted())
        return;
    bounces -= 1;
    // With the default 2 bounces, the first contact leaves 1 and the second breaks the hazard.
    if (bounces >= 1)
        return;
    deletion->TryDelete(false);
    Effect::Spawn(Effect::HazardBreak, spatial->current.position);
}

void SpawnedHazard::Tick_CommitUpdate(float delta, unsigned char groups)
{
    Hazard::Tick_CommitUpdate(delta, groups);
    if ((groups & TickGroup_GameFixed) == 0)
        return;
    lifetime -= delta;
    const NVec3& at = spatial->current.position;
    const NVec3& scale = spatial->current.scale;
    // With scale.x 16, the hazard lives while x stays between -16 and 336.
    const bool outside =
        at.x < -scale.x || at.x > scale.x + RoomWidth || at.y < -scale.y || at.y > scale.y + RoomHeight;
    if (lifetime <= 0.0f || outside)
        deletion->TryDelete(false);
}
