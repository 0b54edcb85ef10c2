// Player: movement and control. Each fixed step runs every entity's
// calculate pass before any commit, so the controls read here are applied
// before this step's motion.
//
// Control step, while alive, in this order:
//   1-2. the horizontal input u from MoveRight - MoveLeft, with a dead zone
//        that an analogue JumpDown widens (PlayerMotion::HorizontalInput);
//   3-4. the run cycle and the facing (no input: the cycle rests, the facing
//        stays);
//   5.   the landing pose runs down;
//   6.   the jump press: standing with JumpDown held looks down, and with
//        AltDownJump on a Jump press there drops through instead of jumping;
//   7-8. the down-jump timer: JumpDown pressed (or, with AltDownJump, Jump
//        pressed while JumpDown is held) lets one-way floors go for 0.1 s;
//   9-11. the physics: variable jump height while Jump is held, the run at up
//        to 96 pixels per second, then the jump request and gravity.
// Commit step: wall-jump momentum, the move (not while dying), terminal
// speed, grace timers, the room edges, and the play time (not while the
// ending shows).

#include "game/Player.h"

#include "app/NSteamworks.h"
#include "app/NSubroutineMgr.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "core/NCore.h"
#include "game/Effect.h"
#include "game/EndingCinematic.h"
#include "game/GameplayControls.h"
#include "game/GrisumGame.h"
#include "game/PlayerMotion.h"
#include "input/NPlayerControllerComponent.h"

#include <algorithm>

namespace
{
GrisumGame* TheGame() { return dynamic_cast<GrisumGame*>(NCore::Instance); }

bool AltDownJump()
{
    const GrisumGame* const game = TheGame();
    return game != nullptr && game->AltDownJump;
}

// The landing pose, and how long one-way floors let a down-jump through.
constexpr float LandingPoseTime = 0.2f;
constexpr float DownJumpTime = 0.1f;

const NHashedString& IntroCinematicName()
{
    static const NHashedString name("Intro Cinematic");
    return name;
}

const NHashedString& EndingCinematicName()
{
    static const NHashedString name(EndingCinematic::Name);
    return name;
}

const NHashedString& JumpStatistic()
{
    static const NHashedString name("stat_jumps");
    return name;
}

const NHashedString& PlayTimeStatistic()
{
    static const NHashedString name("stat_playtime");
    return name;
}
} // namespace

void Player::SetUpJumpComp()
{
    physics->maxJumps = hasDoubleJump ? 2 : 1;
    physics->wallJumpEnabled = hasWallJump;
}

void Player::Tick_CalcUpdate(float delta, unsigned char groups)
{
    if ((groups & TickGroup_GameFixed) == 0)
        return;
    if (deathTimer > 0.0f)
        DeathCountdown(delta);
    else
        ControlStep(delta);
}

void Player::Tick_CommitUpdate(float delta, unsigned char groups)
{
    if ((groups & TickGroup_GameFixed) != 0)
        CommitStep(delta);
    if ((groups & TickGroup_Render) != 0 && deathTimer <= 0.0f)
        spatial->Interpolate(StepFraction());
}

void Player::ControlStep(float dt)
{
    NPlayerControllerComponent& controls = *controller;
    const NHashedString group = GameplayControls::Group();
    const NHashedString jump = GameplayControls::Jump();
    const NHashedString down = GameplayControls::JumpDown();

    const float move =
        controls.GetValue(group, GameplayControls::MoveRight()) - controls.GetValue(group, GameplayControls::MoveLeft());
    const float u = PlayerMotion::HorizontalInput(move, controls.GetValue(group, down));

    runPhase = PlayerMotion::AdvanceRunPhase(runPhase, u, dt);
    if (u > 0.01f)
        facingLeft = false;
    else if (u < -0.01f)
        facingLeft = true;
    else
        runPhase = 0.0f;

    if (landTimer > 0.0f)
        landTimer = std::max(0.0f, landTimer - dt);

    const bool altDownJump = AltDownJump();
    const bool downHeld = controls.IsDown(group, down);
    const bool jumpPressed = controls.IsDownEdge(group, jump);
    bool jumpPress = jumpPressed;
    lookingDown = physics->grounded && downHeld;
    if (lookingDown && altDownJump)
        jumpPress = false;

    downJumpTimer = std::max(0.0f, downJumpTimer - dt);
    if (altDownJump ? jumpPressed && downHeld : controls.IsDownEdge(group, down))
        downJumpTimer = DownJumpTime;

    const bool jumpHeld = controls.IsDown(group, jump);
    physics->Function1_NeedsName(jumpHeld);
    physics->Function1_5_LOL_ApplyMoveAttempt(NVec3(PlayerMotion::RunSpeed * u, 0.0f, 0.0f), jumpPress, jumpHeld);
    physics->Function2_NeedsName(jumpPress);
}

void Player::CommitStep(float dt)
{
    physics->Function3_Commit_Upkeep(dt);
    if (deathTimer <= 0.0f)
        spatial->Integrate(dt);
    ApplyPendingRoomChange();
    physics->Function4_Apply_Terminal_Velocity();
    physics->Function5_TickGracePeriods(dt);
    CrossRoomEdges();
    // The run's time ends where the ending starts: the ending shows it, and
    // the save the ending closes with (at its end or at a quit while it
    // shows) and the title's total time must say the same.
    if (NSubroutineMgr::GetInstance()->IsSubroutineRunning(EndingCinematicName()))
        return;
    playTime += dt;
    NSteamworks::GetInstance()->IncrementStatistic(PlayTimeStatistic(), dt);
}

void Player::CrossRoomEdges()
{
    // The vertical edge first; its wrap becomes the previous state the
    // horizontal edge is measured against.
    const int dy = PlayerMotion::CrossRoomEdge(spatial->current, spatial->previous, PlayerMotion::Axis::Y);
    if (dy != 0)
        spatial->Init();
    const int dx = PlayerMotion::CrossRoomEdge(spatial->current, spatial->previous, PlayerMotion::Axis::X);
    if (dx != 0)
        spatial->Init();
    if (dx == 0 && dy == 0)
        return;
    GrisumGame* const game = TheGame();
    if (game == nullptr)
        return;
    // Past the range of room coordinates there is no room to enter: the
    // player wraps into the room it left.
    POINT next{game->world.curRoomX, game->world.curRoomY};
    if (!game->world.GetNextRoomOver(game->world.curRoomX, game->world.curRoomY, dx, dy, next.x, next.y))
        return;
    // The room is compiled here, inside this commit pass: the room's
    // entities it frees leave the tick lists, which keep their place.
    TransitionRooms(next);
}

void Player::OnJump(NEntity* entity, int jumpIndex)
{
    if (Cast<Player>(entity) == nullptr)
        return;
    GrisumGame::PlayTune(jumpIndex == 0 ? "64C5 D E" : "64D5 E F", 6);
    NSteamworks::GetInstance()->IncrementStatistic(JumpStatistic(), 1);
}

void Player::OnLand(NEntity* entity, const NCollisionResult&, bool)
{
    Player* const player = Cast<Player>(entity);
    if (player == nullptr)
        return;
    player->landTimer = LandingPoseTime;
    if (!NSubroutineMgr::GetInstance()->IsSubroutineRunning(IntroCinematicName()))
    {
        const NVec3 at = player->spatial->current.position;
        Effect::Spawn(Effect::LandingDust, NVec3(at.x, at.y + 4.0f, 4.0f));
    }
    GrisumGame::PlayTune("64A1 G", 4);
}

void Player::OnLift(NEntity*) {}

void Player::OnWallHug(NEntity* entity, const NCollisionResult&)
{
    if (Cast<Player>(entity) == nullptr)
        return;
    GrisumGame::PlayTune("64C1 C3 C5", 5);
}
