// Player: the rules of the player's touches, its death and return, and room changes.

#include "game/Player.h"

#include "app/NSteamworks.h"
#include "collision/NBasingComponent.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "entity/NDeleteComponent.h"
#include "game/CollisionLineDef.h"
#include "game/GrisumGame.h"
#include "game/Hazard.h"
#include "game/Platform.h"
#include "game/RoomLines.h"

namespace
{
// The entity a touched primitive belongs to: through its controller's
// collision owner, which must be a spatial component.
NEntity* TouchedEntity(NCollisionInterface* other)
{
    NCollisionInterfaceController* const controller = other->GetController();
    if (controller == nullptr)
        return nullptr;
    const NSpatialComponent* const spatial = Cast<NSpatialComponent>(controller->GetCollisionOwner());
    return spatial != nullptr ? spatial->owner : nullptr;
}

// A player standing on something: its normal points up (y down) steeply.
constexpr float StandingNormalY = -0.8f;
} // namespace

void Player::Die()
{
    if (deathTimer > 0.0f)
        return;
    NSteamworks* const achievements = NSteamworks::GetInstance();
    achievements->IncrementStatistic(NHashedString("stat_deaths"), 1);
    achievements->SetAchievement(NHashedString("ACH_DIED"));
    deaths += 1;
    deathTimer = 0.6f;
    GrisumGame::PlayTune("64A2 B A B A B A B A", 7);
}

// While dying nothing is read; when the time is up the player comes back at
// its checkpoint, in the checkpoint's room, with the lives text shown. What
// the harder difficulties add to a respawn comes with the run's statistics.
void Player::DeathCountdown(float dt)
{
    deathTimer -= dt;
    if (!(deathTimer < 0.0f))
        return;
    deathTimer = 0.0f;
    GrisumGame* const game = dynamic_cast<GrisumGame*>(NCore::Instance);
    if (game != nullptr)
    {
        game->livesTextTimer = 4.0f;
        game->livesShown = 9 - deaths;
    }
    spatial->current.velocity = NVec3();
    spatial->current.position = NVec3(checkpointPos[0], checkpointPos[1], checkpointPos[2]);
    spatial->Init();
    physics->OnSpawn(true);
    basing->TryUnbase(false);
    TransitionRooms(POINT{checkpointRoom[0], checkpointRoom[1]});
}

void Player::TransitionRooms(POINT room)
{
    GrisumGame* const game = dynamic_cast<GrisumGame*>(NCore::Instance);
    if (game == nullptr || (room.x == game->world.curRoomX && room.y == game->world.curRoomY))
        return;
    game->world.curRoomX = room.x;
    game->world.curRoomY = room.y;
    game->CompileRoom();
}

void Player::OnCollision(NEntity* self, const NCollisionResult& result)
{
    Player* const player = Cast<Player>(self);
    NCollisionInterface* const other = result.other;
    if (player == nullptr || other == nullptr)
        return;

    if (const CollisionLineDef* const line = Cast<CollisionLineDef>(other))
    {
        if (line->type == GrisumTile_Hazard)
            player->Die();
        return;
    }

    NEntity* const touched = TouchedEntity(other);
    if (touched == nullptr)
        return;

    if (Hazard* const hazard = Cast<Hazard>(touched))
    {
        if (SpawnedHazard* const spawned = Cast<SpawnedHazard>(hazard); spawned != nullptr && player->deathTimer <= 0.0f)
        {
            spawned->bounces = 0;
            spawned->OnBounce();
        }
        player->Die();
        return;
    }

    NBasingComponent* const base = touched->GetComponent<NBasingComponent>();
    if (base == nullptr || !(result.responseNormal.y < StandingNormalY))
        return;
    if (const NDeleteComponent* const deletion = touched->GetComponent<NDeleteComponent>();
        deletion != nullptr && deletion->IsDeleted())
        return;
    if (player->basing != nullptr)
        player->basing->TryBaseOn(touched->GetHandle());
    Platform* const platform = Cast<Platform>(touched);
    if (platform != nullptr && platform->crumbles && !platform->crumbling)
    {
        platform->crumbling = true;
        GrisumGame::PlayTune("64G3 F E D", 3);
    }
}
