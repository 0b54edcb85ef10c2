#pragma once
// The player: the one entity the user steers. Its components, the player
// sprite, its box and its physics set up for its jumps; the run's fields the
// world and the pose read; and its pose: "uvMat" picks
// the frame of the 8 x 8 player sheet by what the player is doing, tested
// in this order (the left-facing rows sit four rows below the right ones):
//   dying               death row, frames 0 and 1 alternating at 15 changes
//                       per second of timer, at 30 in its last 0.3 s
//   in the air at a wall that allows wall jumps   wall frame
//   in the air          rising fast, falling fast or at the top
//   landing             landing frame
//   running             the run cycle's six frames by runPhase
//   looking down        crouch frame; otherwise the standing frame.
//
// Each fixed step, while alive, it reads the "Gameplay" controls into the
// platformer physics (the control step), then moves and carries itself into
// the neighbouring room at a screen edge (the commit step); see
// PlayerMovement.cpp. Its touches and death are its rules (PlayerRules.cpp).

#include "core/NString.h"
#include "core/NUtilVector.h"
#include "game/Effect.h"
#include "game/GameEntity.h"

#include <cstdint>

struct SaveRecord;
class Teleport;

// A room by its coordinates.
struct POINT
{
    int32_t x = 0;
    int32_t y = 0;
};

class Player : public GameEntity
{
    N_RTTI_CLASS(Player, NEntity)

public:
    // The frame the pose shows, in texture units of the sheet.
    struct Frame
    {
        float u;
        float v;
    };

    // Renderable, spatial, physics, camera, collision, basing and player
    // controller components; 16 x 16 at the checkpoint position; a box of
    // half-size (4, 6) that answers touches without blocking; one jump of
    // 33.6 pixels in 0.325 s (21.6 more with the boots), no wall jumps; the
    // lives text shown.
    Player();

    // Everything but the player's own rules is a touch it reacts to.
    static bool BlocksOther(NCollisionInterface* self, NCollisionInterface* other);
    static bool PingsOther(NCollisionInterface* self, NCollisionInterface* other);
    // The player's rules for each touch of its moves, in order, the first
    // that applies ending the handling: a hazard cell's line kills; a hazard
    // kills (a spawned one breaks on a living player); standing on top of a
    // platform (normal y below -0.8) bases the player on it and starts a
    // crumbling platform's countdown once; a teleport moves the player; a
    // power-up gives an ability, switches a colour or ends the game; a ready
    // checkpoint becomes the respawn point and saves; treasure is collected.
    static void OnCollision(NEntity* self, const NCollisionResult& result);
    // Alive: counts the death ("stat_deaths", "ACH_DIED", deaths), starts
    // the 0.6 s death timer and plays the death tune. Dying: nothing.
    void Die();
    // Makes the room current and compiles it, unless it is current already.
    void TransitionRooms(POINT room);
    // The checkpoint becomes the game's current room at its respawn point.
    void CheckpointAtRespawn();
    // The player stands at the checkpoint position, its spatial state made
    // anew there (the velocity is the caller's).
    void PlaceAtCheckpoint();
    // The teleport's letter taken (" " clears the letters, a sixth is
    // refused); a destination chosen by the letters when the teleport asks;
    // the player placed at the destination, keeping its velocity; a room
    // change asked for (ApplyPendingRoomChange makes it).
    void TeleportWith(Teleport* teleport);

    // The physics callbacks: a jump plays its tune and counts "stat_jumps";
    // a landing shows the landing pose, raises dust (not while the intro
    // cinematic runs) and plays its tune; hugging a wall plays its tune.
    static void OnJump(NEntity* entity, int jumpIndex);
    static void OnLand(NEntity* entity, const NCollisionResult& result, bool hard);
    static void OnLift(NEntity* entity);
    static void OnWallHug(NEntity* entity, const NCollisionResult& result);

    // The physics as the abilities allow: two jumps with the boots, wall
    // jumps with the gloves.
    void SetUpJumpComp();

    // Fixed steps: the death countdown while dying, else the control step.
    void Tick_CalcUpdate(float delta, unsigned char groups) override;
    // Fixed steps: the commit step. Drawn frames: interpolated while alive;
    // a dying player stays put.
    void Tick_CommitUpdate(float delta, unsigned char groups) override;

    // The pose's frame now.
    Frame PoseFrame() const;
    // Scale by 1/8, then the move to PoseFrame.
    NMat4 TextureMatrix() const override;

    // The sprite faces left.
    bool facingLeft = false;
    // The run cycle's phase, kept in [0, 6).
    float runPhase = 0.0f;
    // Seconds left of the landing pose and of the death pose (dying while
    // above 0).
    float landTimer = 0.0f;
    float deathTimer = 0.0f;
    // Standing with JumpDown held.
    bool lookingDown = false;
    // While above 0, one-way floors let the player through.
    float downJumpTimer = 0.0f;
    // Letters collected from teleports, each followed by a blank.
    NString teleportLetters;
    // Where the player comes back: the room and the position in it.
    int checkpointRoom[2] = {0, 0};
    float checkpointPos[3] = {160.0f, 100.0f, 0.0f};
    int deaths = 0;
    // Ranks granted by rooms: they reveal hint tiles and titles.
    int wordRank = 0;
    int symbolRank = 0;
    int sigilRank = 0;
    // Abilities and the two switch colours.
    bool hasDoubleJump = false;
    bool hasWallJump = false;
    bool redOn = false;
    bool blueOn = false;
    // The treasure collected, by number, and the rooms entered, as room
    // compilation records them.
    NUtilVector<int> treasureIds;
    NUtilVector<POINT> visitedRooms;
    // Seconds played in this run (standing while the ending shows, which
    // tells it), and the endings reached.
    float playTime = 0.0f;
    int losses = 0;
    int wins = 0;

    // ---- The run's statistics and the save file (PlayerStats.cpp) ----------
    // A new or continued run: deaths, switches, abilities, play time, wins,
    // losses, ranks, treasure and visits cleared, one jump, no wall jumps,
    // the lives text shown with 9. The checkpoint and the letters stay.
    void ClearStatsForNewGame();
    // After the failure cinematic: switches, abilities and the sigil rank
    // cleared, one jump, no wall jumps, one loss more.
    void ClearStatsForLostGame();
    // After the ending cinematic: the sigil rank cleared, one win more.
    void ClearStatsForWonGame();
    // Nothing in Hard. Otherwise stores the achievements' statistics and
    // replaces the save file whole with the run, then shows the save icon
    // when the preference asks. A save that fails leaves the old file as it
    // was and says so in one line naming the file and why (standard error,
    // the log, the console); the same failure again is not told again until
    // a save has succeeded.
    void SaveGame();
    // Continue's load, for a run of the game's campaignPath (the campaign the
    // title showed): clears Hard, then reads the save file over the run and
    // applies the abilities to the physics; true then. False, with the reason
    // told, when the save is not one Continue may load (SaveGuard::Load): a
    // damaged, unreadable or refused save, or one of another campaign, leaves
    // the run cleared; without a save file, or without a folder of saves
    // (told as that folder's line, which says Continue goes back to the
    // title), the run is left as it was.
    bool LoadGame();
    // The run as a save record, stamped with the local time now.
    void FillSaveRecord(SaveRecord& record) const;
    // A read record applied to the run.
    void ApplySaveRecord(const SaveRecord& record);

    // ---- Rules inside a move ---------------------------------------------
    // Compiles the room a rule asked for during a move, then shows the
    // effects that wait for it. The move's own sweep walks the room's lines
    // and entities, so a rule never compiles there: the player's commit step
    // calls this once its move has returned, and the game once the fixed
    // step's ticks have run (a platform may push the player into a
    // teleport). Nothing to do: nothing happens.
    void ApplyPendingRoomChange();
    bool HasPendingRoomChange() const { return pendingCompile; }

private:
    // The steps of a fixed step; see PlayerMovement.cpp and PlayerRules.cpp.
    void ControlStep(float dt);
    void CommitStep(float dt);
    void CrossRoomEdges();
    void DeathCountdown(float dt);
    // The rules of the touched entity; the first that applies ends them.
    bool TouchHazard(NEntity* touched);
    bool TouchTeleport(NEntity* touched);
    bool TouchPowerup(NEntity* touched);
    bool TouchCheckpoint(NEntity* touched);
    bool TouchTreasure(NEntity* touched);
    void TouchBase(NEntity* touched, const NCollisionResult& result);
    // A room compile asked for inside a move: the room to make current, and
    // whether it is compiled even when it is current (a switch changed).
    void AskForRoom(POINT room, bool evenWhenCurrent);
    // An effect shown now, or after the asked-for compile, which would clear it.
    void ShowEffect(const Effect::Look& look, const NVec3& at);

    bool pendingCompile = false;
    POINT pendingRoom;
    // Effects waiting for the compile; a move asks for a few at most.
    static constexpr int MaxPendingEffects = 4;
    struct PendingEffect
    {
        const Effect::Look* look;
        NVec3 at;
    };
    PendingEffect pendingEffects[MaxPendingEffects];
    int pendingEffectCount = 0;

    // Says a failed save once: a checkpoint that saves at every touch would
    // otherwise repeat the same line for as long as the failure lasts.
    void ReportSaveFailure(const NString& line);
    // The last failed save's line; empty once a save succeeded.
    NString saveFailure;
};
