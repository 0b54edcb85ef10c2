// Player: the rules of the player's touches, its death and return, and room changes.

#include "game/Player.h"

#include "app/NSteamworks.h"
#include "collision/NBasingComponent.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "entity/NDeleteComponent.h"
#include "app/NSubroutineMgr.h"
#include "components/NAnimComponent.h"
#include "game/Checkpoint.h"
#include "game/CollisionLineDef.h"
#include "game/EndingCinematic.h"
#include "game/FailureCinematic.h"
#include "game/GrisumGame.h"
#include "game/Hazard.h"
#include "game/Platform.h"
#include "game/Powerup.h"
#include "game/RoomLines.h"
#include "game/Teleport.h"
#include "game/Treasure.h"

#include <algorithm>
#include <cstring>

namespace
{
// The entity a touched primitive belongs to: through its controller's
// collision owner, which must be a spatial component.
NEntity* TouchedEntity(NCollisionInterface* other)
{
    // other must not be null; OnCollision checks it before calling. A primitive with no controller
    // belongs to no entity, so the touch is ignored.
    NCollisionInterfaceController* const controller = other->GetController();
    if (controller == nullptr)
        return nullptr;
    // Cast yields null when the collision owner is not a spatial component; then no entity is
    // returned and OnCollision stops before the Touch chain.
    const NSpatialComponent* const spatial = Cast<NSpatialComponent>(controller->GetCollisionOwner());
    return spatial != nullptr ? spatial->owner : nullptr;
}

// A player standing on something: its normal points up (y down) steeply.
constexpr float StandingNormalY = -0.8f;

// Null when the core instance is not a GrisumGame; each caller here checks for that and skips the
// game-side work.
GrisumGame* Game()
{
    return dynamic_cast<GrisumGame*>(NCore::Instance);
}

int Characters(const NString& text)
{
    // The character count is preferred; a negative count falls back to the string's length.
    return text.GetCharCount() >= 0 ? text.GetCharCount() : text.GetLength();
}

// The letters of the first hidden room's code, each followed by a blank.
constexpr const char* FirstCode = "K L O V A ";

// The second hidden room's code, spelt from the same teleport letters in
// another order. It is never kept in the program's data as text: the
// letters are put together in the caller's buffer for one comparison, and
// the caller clears the buffer afterwards.
void BuildSecondCode(char (&code)[11])
{
    // order[i] picks which stored letter goes to slot i, so the first code's five letters come out
    // in another arrangement.
    static const unsigned char order[5] = {3, 2, 1, 0, 4};
    static const unsigned char letters[5] = {'K' ^ 0x5a, 'L' ^ 0x5a, 'O' ^ 0x5a, 'V' ^ 0x5a, 'A' ^ 0x5a};
    for (int i = 0; i < 5; ++i)
    {
        // XOR with the same mask restores each letter. Letters land at even indices and blanks at
        // odd ones, filling 0 to 9 in the same layout as FirstCode, so the whole string can be
        // compared in one step.
        code[2 * i] = char(letters[order[i]] ^ 0x5a);
        code[2 * i + 1] = ' ';
    }
    code[10] = 0;
}
} // namespace

void Player::Die()
{
    // A second hit while the countdown runs is ignored, so a hazard touched over several steps
    // counts one death, one statistic and one tune.
    if (deathTimer > 0.0f)
        return;
    NSteamworks* const achievements = NSteamworks::GetInstance();
    achievements->IncrementStatistic(NHashedString("stat_deaths"), 1);
    achievements->SetAchievement(NHashedString("ACH_DIED"));
    deaths += 1;
    // While this is positive, Tick_CalcUpdate runs DeathCountdown instead of ControlStep, and
    // CommitStep skips Integrate.
    deathTimer = 0.6f;
    GrisumGame::PlayTune("64A2 B A B A B A B A", 7);
}

// While dying nothing is read; when the time is up the player comes back at
// its checkpoint, in the checkpoint's room, with the lives text shown. The
// ninth death in LessHard restarts the run in the start room; any death in
// Hard loses the run's progress.
void Player::DeathCountdown(float dt)
{
    deathTimer -= dt;
    // Only a timer below zero finishes the death. With 0.6 s and dt = 0.2, the third step leaves
    // about 0 and may wait one more step.
    if (!(deathTimer < 0.0f))
        return;
    deathTimer = 0.0f;
    GrisumGame* const game = Game();
    if (game != nullptr)
    {
        game->livesTextTimer = 4.0f;
        // The lives left out of nine, e.g. 6 after the third death.
        game->livesShown = 9 - deaths;
    }
    // Zero velocity plus Init make the previous and current states agree at the checkpoint, so
    // neither interpolation nor the edge cut measures against the position where the player died.
    spatial->current.velocity = NVec3();
    spatial->current.position = NVec3(checkpointPos[0], checkpointPos[1], checkpointPos[2]);
    spatial->Init();
    physics->OnSpawn(true);
    basing->TryUnbase(false);
    if (game == nullptr)
        return;

    // deaths > 8 is the ninth death or later. The checkpoint is reset to the game's respawn point
    // in the start room, then the player is placed there and the game is saved.
    if (game->lessHardMode && deaths > 8)
    {
        ClearStatsForNewGame();
        game->world.curRoomX = game->world.startRoomX;
        game->world.curRoomY = game->world.startRoomY;
        game->CompileRoom();
        CheckpointAtRespawn();
        PlaceAtCheckpoint();
        SaveGame();
        return;
    }
    // Nothing happens here when the checkpoint room is already current.
    TransitionRooms(POINT{checkpointRoom[0], checkpointRoom[1]});
    if (game->hardMode)
        ClearStatsForNewGame();
}

void Player::TransitionRooms(POINT room)
{
    GrisumGame* const game = dynamic_cast<GrisumGame*>(NCore::Instance);
    // A request for the current room is ignored. Otherwise the room is compiled at once, unlike
    // the deferred AskForRoom.
    if (game == nullptr || (room.x == game->world.curRoomX && room.y == game->world.curRoomY))
        return;
    game->world.curRoomX = room.x;
    game->world.curRoomY = room.y;
    game->CompileRoom();
}

void Player::TeleportWith(Teleport* teleport)
{
    GrisumGame* const game = Game();
    if (teleport == nullptr || game == nullptr)
        return;

    const NString& letter = teleport->dynChar;
    if (!letter.IsEmpty())
    {
        // A letter for which letter ^ " " holds clears the letters collected so far.
        if (letter ^ " ")
            teleportLetters = NString();
        else if (Characters(letter) == 1 && Characters(teleportLetters) <= 8)
        {
            // Letters build up as letter-blank pairs. A count of at most 8 before adding caps the
            // text at 10 characters, the length of each code: "K L " (4) becomes 6.
            teleportLetters += letter;
            teleportLetters += " ";
        }
    }

    // The destination is chosen from the collected letters. By default it is room (-1,-3) at
    // (200,104). The first code gives (-1,-2) at the same point, and the second gives (3,-4) at
    // (60,88).
    if (teleport->dynDest)
    {
        char secondCode[11];
        BuildSecondCode(secondCode);
        POINT room{-1, -3};
        float x = 200.0f;
        float y = 104.0f;
        if (teleportLetters ^ FirstCode)
            room = POINT{-1, -2};
        else if (teleportLetters ^ secondCode)
        {
            room = POINT{3, -4};
            x = 60.0f;
            y = 88.0f;
        }
        // A plain memset of a buffer that is not read again may be dropped.
        explicit_bzero(secondCode, sizeof secondCode);
        // The choice is written into the teleport itself, so the shared path below reads it.
        // destPos[2] keeps its value.
        teleport->destRoom[0] = room.x;
        teleport->destRoom[1] = room.y;
        teleport->destPos[0] = x;
        teleport->destPos[1] = y;
        // The letters are cleared after every such teleport, whether or not they matched.
        teleportLetters = NString();
    }

    // The position changes now. The room change is only requested, so the compile happens in
    // CommitStep's ApplyPendingRoomChange, not while collisions are handled.
    spatial->current.position = NVec3(teleport->destPos[0], teleport->destPos[1], teleport->destPos[2]);
    spatial->Init();
    const POINT destination{teleport->destRoom[0], teleport->destRoom[1]};
    if (destination.x != game->world.curRoomX || destination.y != game->world.curRoomY)
        AskForRoom(destination, false);
}

void Player::AskForRoom(POINT room, bool evenWhenCurrent)
{
    const GrisumGame* const game = Game();
    if (game == nullptr)
        return;
    // A pending request is overwritten by the newer one. evenWhenCurrent forces the current room
    // to be compiled again.
    if (!evenWhenCurrent && !pendingCompile && room.x == game->world.curRoomX && room.y == game->world.curRoomY)
        return;
    pendingCompile = true;
    pendingRoom = room;
}

void Player::ShowEffect(const Effect::Look& look, const NVec3& at)
{
    if (!pendingCompile)
    {
        Effect::Spawn(look, at);
        return;
    }
    // While a compile is pending, effects past MaxPendingEffects are dropped.
    if (pendingEffectCount < MaxPendingEffects)
        pendingEffects[pendingEffectCount++] = PendingEffect{&look, at};
}

void Player::ApplyPendingRoomChange()
{
    if (!pendingCompile)
        return;
    pendingCompile = false;
    if (GrisumGame* const game = Game())
    {
        game->world.curRoomX = pendingRoom.x;
        game->world.curRoomY = pendingRoom.y;
        game->CompileRoom();
    }
    // The compile cleared the room's effects; these belong to the new room.
    const int count = pendingEffectCount;
    // The count is taken and reset before spawning, so the loop replays exactly the queued effects
    // and the queue is empty for the next request.
    pendingEffectCount = 0;
    for (int i = 0; i < count; ++i)
        Effect::Spawn(*pendingEffects[i].look, pendingEffects[i].at);
}

void Player::OnCollision(NEntity* self, const NCollisionResult& result)
{
    Player* const player = Cast<Player>(self);
    NCollisionInterface* const other = result.other;
    if (player == nullptr || other == nullptr)
        return;

    // Collision lines are room geometry, not entities. Only hazard lines matter, and any line ends
    // the handling here.
    if (const CollisionLineDef* const line = Cast<CollisionLineDef>(other))
    {
        if (line->type == GrisumTile_Hazard)
            player->Die();
        return;
    }

    NEntity* const touched = TouchedEntity(other);
    if (touched == nullptr)
        return;
    // The first handler that claims the entity ends the chain. A touched entity is treated as a
    // base only when it is none of these five kinds.
    if (player->TouchHazard(touched) || player->TouchTeleport(touched) || player->TouchPowerup(touched) ||
        player->TouchCheckpoint(touched) || player->TouchTreasure(touched))
        return;
    player->TouchBase(touched, result);
}

bool Player::TouchHazard(NEntity* touched)
{
    Hazard* const hazard = Cast<Hazard>(touched);
    if (hazard == nullptr)
        return false;
    // The spawned hazard is reset only while the player is alive, so touches during the death
    // countdown leave it alone.
    if (SpawnedHazard* const spawned = Cast<SpawnedHazard>(hazard); spawned != nullptr && deathTimer <= 0.0f)
    {
        spawned->bounces = 0;
        spawned->OnBounce();
    }
    // Repeated calls while dying are ignored by Die.
    Die();
    return true;
}

bool Player::TouchTeleport(NEntity* touched)
{
    Teleport* const teleport = Cast<Teleport>(touched);
    if (teleport == nullptr)
        return false;
    TeleportWith(teleport);
    const NVec3 at = spatial->current.position;
    ShowEffect(Effect::TeleportFlash, NVec3(at.x, at.y, -4.0f));
    GrisumGame::PlayTune("64G1 G2 G3 G4 G5 G6 G7 G6 G5 G4 G3 G2 G1", 11);
    return true;
}

bool Player::TouchPowerup(NEntity* touched)
{
    Powerup* const powerup = Cast<Powerup>(touched);
    if (powerup == nullptr)
        return false;
    NSteamworks* const achievements = NSteamworks::GetInstance();
    bool recompile = false;
    bool tune = true;
    switch (powerup->kind)
    {
    case Powerup::DoubleJump:
        hasDoubleJump = true;
        // The extra jump is usable at once, capped at 2. In mid-air, a jumpsLeft of 0 becomes 1.
        physics->maxJumps = 2;
        physics->jumpsLeft = std::min(physics->jumpsLeft + 1, 2);
        physics->wallJumpEnabled = hasWallJump;
        achievements->SetAchievement(NHashedString("ACH_BOOTS"));
        break;
    case Powerup::WallJump:
        hasWallJump = true;
        SetUpJumpComp();
        achievements->SetAchievement(NHashedString("ACH_GLOVES"));
        break;
    case Powerup::RedSwitch:
        redOn = true;
        achievements->SetAchievement(NHashedString("ACH_GHOST_RED"));
        // Each colour switch asks for the current room to be compiled again, through the deferred
        // request with evenWhenCurrent.
        recompile = true;
        break;
    case Powerup::BlueSwitch:
        blueOn = true;
        achievements->SetAchievement(NHashedString("ACH_GHOST_BLUE"));
        recompile = true;
        break;
    case Powerup::AntiRedSwitch:
        redOn = false;
        recompile = true;
        break;
    case Powerup::AntiBlueSwitch:
        blueOn = false;
        recompile = true;
        break;
    case Powerup::WinOrb:
    {
        // A second orb taken while the ending runs is refused: its cinematic
        // stays with the starter, which deletes it.
        EndingCinematic* const ending = new EndingCinematic();
        if (!NSubroutineMgr::GetInstance()->RunSubroutine(ending, NHashedString(EndingCinematic::Name), 0))
            delete ending;
        // The orbs start their cinematics and play no pickup tune.
        tune = false;
        break;
    }
    case Powerup::LoseOrb:
    {
        FailureCinematic* const failure = new FailureCinematic();
        if (!NSubroutineMgr::GetInstance()->RunSubroutine(failure, NHashedString(FailureCinematic::Name), 0))
            delete failure;
        tune = false;
        break;
    }
    default:
        break;
    }

    if (powerup->deletion != nullptr)
        powerup->deletion->TryDelete(false);
    // The pickup effect below is queued for the recompiled room when a compile is pending.
    if (recompile)
    {
        if (const GrisumGame* const game = Game())
            AskForRoom(POINT{game->world.curRoomX, game->world.curRoomY}, true);
    }
    const NVec3 at = powerup->spatial->current.position;
    ShowEffect(Effect::Pickup, NVec3(at.x, at.y, 4.0f));
    if (tune)
        GrisumGame::PlayTune("16A4 E D 8A3. D4 F 16E 8G 16E 4A.", 12);
    return true;
}

bool Player::TouchCheckpoint(NEntity* touched)
{
    Checkpoint* const checkpoint = Cast<Checkpoint>(touched);
    if (checkpoint == nullptr)
        return false;
    // A checkpoint that is not ready still claims the touch, so it is never treated as a base.
    if (!checkpoint->IsReady())
        return true;
    const NVec3 at = checkpoint->spatial->current.position;
    checkpointPos[0] = at.x;
    checkpointPos[1] = at.y;
    checkpointPos[2] = at.z;
    if (const GrisumGame* const game = Game())
    {
        checkpointRoom[0] = game->world.curRoomX;
        checkpointRoom[1] = game->world.curRoomY;
    }
    checkpoint->Activate();
    GrisumGame::PlayTune("64C6 D C D C D C D C", 8);
    // Every activation saves, with the checkpoint room and position just set.
    SaveGame();
    return true;
}

bool Player::TouchTreasure(NEntity* touched)
{
    Treasure* const treasure = Cast<Treasure>(touched);
    if (treasure == nullptr)
        return false;
    // A treasure that is already deleted is claimed but not counted again, so touches over several
    // steps push its id only once.
    if (treasure->deletion == nullptr || treasure->deletion->IsDeleted())
        return true;
    treasureIds.push(treasure->id);
    treasure->deletion->TryDelete(false);
    const NVec3 at = treasure->spatial->current.position;
    ShowEffect(Effect::TreasureGrab, NVec3(at.x, at.y - 4.0f, 4.0f));
    GrisumGame::PlayTune("64D6 E G 32C", 9);
    // The achievement is set once the collected count reaches the world's treasure count.
    if (const GrisumGame* const game = Game(); game != nullptr && int(treasureIds.count) >= game->world.treasureCount)
        NSteamworks::GetInstance()->SetAchievement(NHashedString("ACH_ALL_LOOT"));
    return true;
}

// Standing on top of a base: the player leaves the base it stood on before
// (otherwise the old base's list keeps it and the old base's collapse would
// unbase it from the new one), then rides the new one.
void Player::TouchBase(NEntity* touched, const NCollisionResult& result)
{
    // With y growing downward, a normal y below -0.8 points steeply up, as with -1 on flat ground.
    // Walls and ceilings fail the test.
    if (touched->GetComponent<NBasingComponent>() == nullptr || !(result.responseNormal.y < StandingNormalY))
        return;
    if (const NDeleteComponent* const deletion = touched->GetComponent<NDeleteComponent>();
        deletion != nullptr && deletion->IsDeleted())
        return;
    // With no basing component the player rides nothing, but a crumbling platform still starts
    // below.
    if (basing != nullptr && basing->base != touched)
    {
        basing->TryUnbase(false);
        basing->TryBaseOn(touched->GetHandle());
    }
    Platform* const platform = Cast<Platform>(touched);
    if (platform != nullptr && platform->crumbles && !platform->crumbling)
    {
        // The flag is set once, so the tune plays on the first standing touch only.
        platform->crumbling = true;
        GrisumGame::PlayTune("64G3 F E D", 3);
    }
}

void Player::CheckpointAtRespawn()
{
    const GrisumGame* const game = Game();
    if (game == nullptr)
        return;
    // The current room is taken, so callers set the room first, as DeathCountdown does with the
    // start room.
    checkpointRoom[0] = game->world.curRoomX;
    checkpointRoom[1] = game->world.curRoomY;
    for (int i = 0; i < 3; ++i)
        checkpointPos[i] = game->respawnPoint[i];
}

void Player::PlaceAtCheckpoint()
{
    spatial->current.position = NVec3(checkpointPos[0], checkpointPos[1], checkpointPos[2]);
    // Init makes the previous state match the placed position.
    spatial->Init();
}
