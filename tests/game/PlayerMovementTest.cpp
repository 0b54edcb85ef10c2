// The player steered through the demo's rooms at 60 steps per second by
// control values: the shaped input, the run, jumps held and released, the
// second jump, both down-jump styles on the one-way ledge of room (0, 0), a
// wall jump in the shaft of room (2, 0), and the sounds, statistics and
// dust of jumps, landings and wall hugs.

#include "PlayerScene.h"
#include "RoomFixtures.h"

#include "app/NSubroutineMgr.h"
#include "app/NTimedSubroutine.h"
#include "game/Effect.h"

#include "support/AllocationCounter.h"

#include <algorithm>

namespace
{
using namespace PlayerPhysics;
namespace Controls = GameplayControls;

// The floor of rooms (0, 0) and (0, 1) has its top at y 168.
constexpr float FloorY = 168.0f - HalfHeight;
// The one-way ledge of room (0, 0): cells 10 to 16 of row 15.
constexpr float LedgeY = 120.0f - HalfHeight;
constexpr float Dt = 1.0f / 60.0f;

// The top of a path: the least y and the step (counted from 1) that reached it.
struct Peak
{
    float y = 1e9f;
    int step = 0;
};

class PlayerMovementTest : public PlayerSceneTest
{
protected:
    void SetUp() override
    {
        PlayerSceneTest::SetUp();
        Enter(0, 0);
    }

    // The top of the player's path over n more steps, counted from first.
    Peak StepTracking(int n, Peak peak = Peak(), int first = 1)
    {
        for (int step = first; step < first + n; ++step)
        {
            Steps(1);
            const float y = PlayerAt().y;
            if (y < peak.y)
                peak = {y, step};
        }
        return peak;
    }
};

// A subroutine that runs until the test ends.
class Endless : public NTimedSubroutine
{
public:
    Endless() { duration = 1000.0f; }
};
} // namespace

TEST_F(PlayerMovementTest, TheInputSetsTheRunTheCycleAndTheFacing)
{
    struct Case
    {
        const char* what;
        float right, left, down;
        bool facingLeftBefore;
        float u;
        bool facingLeftAfter;
    };
    const Case cases[] = {
        {"right", 1.0f, 0.0f, 0.0f, true, 1.0f, false},
        {"left", 0.0f, 1.0f, 0.0f, false, -1.0f, true},
        {"both: no motion, the facing kept", 1.0f, 1.0f, 0.0f, true, 0.0f, true},
        {"both, facing right", 1.0f, 1.0f, 0.0f, false, 0.0f, false},
        {"an analogue down of 0.5 with 0.75", 0.75f, 0.0f, 0.5f, true, 0.5f, false},
        {"an analogue down of 0.5 with 0.4", 0.4f, 0.0f, 0.5f, true, 0.0f, true},
        {"a full down key with a full key", 1.0f, 0.0f, 1.0f, true, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        injected->ReleaseAll();
        Place(60.0f, FloorY);
        ThePlayer().facingLeft = c.facingLeftBefore;
        ThePlayer().runPhase = 3.0f;
        Hold(Controls::MoveRight(), c.right);
        Hold(Controls::MoveLeft(), c.left);
        Hold(Controls::JumpDown(), c.down);
        Steps(1);
        EXPECT_NEAR(Velocity().x, 96.0f * c.u, 1e-3f);
        EXPECT_EQ(ThePlayer().facingLeft, c.facingLeftAfter);
        // Nine frames a second at full input; none without input.
        EXPECT_NEAR(ThePlayer().runPhase, c.u == 0.0f ? 0.0f : 3.0f + 9.0f * std::fabs(c.u) * Dt, 1e-4f);
        EXPECT_EQ(ThePlayer().lookingDown, c.down >= 0.5f) << "standing with JumpDown held";
    }
}

TEST_F(PlayerMovementTest, TheRunReachesNinetySixPixelsASecondOnTheFloor)
{
    Place(40.0f, FloorY);
    Hold(Controls::MoveRight());
    Steps(1);
    EXPECT_FLOAT_EQ(Velocity().x, 96.0f) << "at once";
    Steps(59);
    EXPECT_NEAR(PlayerAt().x, 40.0f + 96.0f, 0.01f) << "a second of running";
    EXPECT_NEAR(PlayerAt().y, FloorY, 0.05f);
    EXPECT_TRUE(ThePlayer().physics->grounded);
    Release(Controls::MoveRight());
    Steps(1);
    EXPECT_EQ(Velocity().x, 0.0f) << "it stops at once";
    EXPECT_EQ(ThePlayer().runPhase, 0.0f);
}

TEST_F(PlayerMovementTest, AHeldJumpPeaksAtItsFullHeightAtTheTimeToTheTop)
{
    Place(40.0f, FloorY);
    Steps(2);
    const float takeOff = PlayerAt().y;
    Hold(Controls::Jump());
    const Peak peak = StepTracking(60);
    EXPECT_NEAR(takeOff - peak.y, H1, 0.6f);
    // The top is v0 / g = T after take-off; the step that shows it is the
    // one nearest to it.
    EXPECT_NEAR(peak.step * Dt, LaunchSpeed / Gravity, 1.5f * Dt);
    EXPECT_NEAR(PlayerAt().y, FloorY, 0.05f) << "back on the floor";
    EXPECT_TRUE(ThePlayer().physics->grounded);
    EXPECT_EQ(StatisticTotal("stat_jumps"), 1.0f);
    EXPECT_EQ(TunesAt(6), (std::vector<std::vector<int>>{{60, 62, 64}})) << "C5 D E";
    EXPECT_EQ(TunesAt(4).size(), 1u) << "one landing";

    // Holding on does not jump again: a jump needs a press.
    StepTracking(30);
    EXPECT_EQ(StatisticTotal("stat_jumps"), 1.0f);
}

TEST_F(PlayerMovementTest, ReleasingEarlyCutsTheJumpShort)
{
    Place(40.0f, FloorY);
    Steps(2);
    const float takeOff = PlayerAt().y;
    Hold(Controls::Jump());
    Peak peak = StepTracking(5);
    Release(Controls::Jump());
    peak = StepTracking(40, peak, 6);
    // Let go after five steps, below the ratio 0.5 of the height: the rest
    // of the rise is under the fast gravity g / 0.5. The integration takes
    // a new acceleration from the middle of the step that sets it (the
    // velocity averages the old and the new), so the rise keeps g for five
    // and a half steps.
    const float held = 5.5f * Dt;
    ASSERT_LT(LaunchSpeed * 5.0f * Dt - 0.5f * Gravity * 25.0f * Dt * Dt, 0.5f * H1) << "released below the ratio";
    const float rise = LaunchSpeed * held - 0.5f * Gravity * held * held;
    const float speed = LaunchSpeed - Gravity * held;
    EXPECT_NEAR(takeOff - peak.y, rise + speed * speed / (2.0f * Gravity / 0.5f), 0.6f);
    EXPECT_LT(takeOff - peak.y, H1 - 5.0f);
}

TEST_F(PlayerMovementTest, TheBootsGiveASecondJumpOfItsOwnHeight)
{
    ThePlayer().hasDoubleJump = true;
    ThePlayer().SetUpJumpComp();
    Place(40.0f, FloorY);
    Steps(2);
    const float takeOff = PlayerAt().y;
    Hold(Controls::Jump());
    StepTracking(18);
    Release(Controls::Jump());
    StepTracking(1);
    const float secondTakeOff = PlayerAt().y;
    EXPECT_NEAR(takeOff - secondTakeOff, H1, 1.0f) << "near the top of the first";
    Hold(Controls::Jump());
    const Peak peak = StepTracking(60);
    EXPECT_NEAR(secondTakeOff - peak.y, H2, 0.6f);
    EXPECT_NEAR(peak.step * Dt, SecondLaunchSpeed() / Gravity, 1.5f * Dt);
    EXPECT_EQ(StatisticTotal("stat_jumps"), 2.0f);
    EXPECT_EQ(TunesAt(6), (std::vector<std::vector<int>>{{60, 62, 64}, {62, 64, 65}})) << "C5 D E, then D5 E F";

    // Without the boots the second press does nothing.
    ThePlayer().hasDoubleJump = false;
    ThePlayer().SetUpJumpComp();
    injected->ReleaseAll();
    Place(40.0f, FloorY);
    Steps(2);
    Hold(Controls::Jump());
    StepTracking(18);
    Release(Controls::Jump());
    StepTracking(1);
    Hold(Controls::Jump());
    const Peak single = StepTracking(60);
    EXPECT_NEAR(takeOff - single.y, H1, 0.6f);
    EXPECT_EQ(StatisticTotal("stat_jumps"), 1.0f);
}

TEST_F(PlayerMovementTest, BothDownJumpStylesOnTheOneWayLedge)
{
    struct Case
    {
        const char* what;
        bool altDownJump;
        int downFromStep; // 0: never
        int jumpAtStep;   // 0: never
        bool dropped;
        bool jumped;
    };
    const Case cases[] = {
        {"JumpDown drops through", false, 1, 0, true, false},
        {"Jump with JumpDown held still jumps", false, 1, 1, false, true},
        {"Jump alone jumps", false, 0, 1, false, true},
        {"with the other style JumpDown alone only looks down", true, 1, 0, false, false},
        {"with the other style Jump while JumpDown is held drops", true, 1, 6, true, false},
        {"with the other style both at once drop", true, 1, 1, true, false},
        {"with the other style Jump alone jumps", true, 0, 1, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        game.AltDownJump = c.altDownJump;
        injected->ReleaseAll();
        Place(108.0f, LedgeY);
        Steps(2);
        ASSERT_NEAR(PlayerAt().y, LedgeY, 0.05f) << "standing on the ledge";
        const float jumpsBefore = StatisticTotal("stat_jumps");
        float highest = PlayerAt().y;
        for (int step = 1; step <= 90; ++step)
        {
            if (step == c.downFromStep)
                Hold(Controls::JumpDown());
            if (step == c.jumpAtStep)
                Hold(Controls::Jump());
            Steps(1);
            highest = std::min(highest, PlayerAt().y);
            if (step == 1 && c.downFromStep == 1 && c.jumpAtStep != 1)
            {
                EXPECT_TRUE(ThePlayer().lookingDown);
            }
        }
        EXPECT_EQ(PlayerAt().y > LedgeY + 20.0f, c.dropped) << "y " << PlayerAt().y;
        EXPECT_NEAR(PlayerAt().y, c.dropped ? FloorY : LedgeY, 0.05f) << "down on the floor, or on the ledge";
        EXPECT_EQ(highest < LedgeY - 20.0f, c.jumped);
        EXPECT_EQ(StatisticTotal("stat_jumps") - jumpsBefore, c.jumped ? 1.0f : 0.0f);
    }
}

TEST_F(PlayerMovementTest, AWallJumpClimbsTheShaftOnlyOnceWallJumpsAreOn)
{
    // The shaft of room (2, 0) runs between the walls of columns 24 and 28
    // (x 200 to 224) above the floor at y 168. The doorway at the foot of its
    // left wall is walled up here, so that pressing into that wall from the
    // floor climbs it rather than walking out. The gloves at its foot are
    // taken out: once collected they would turn wall jumps on by themselves.
    for (int row = 14; row < 21; ++row)
        RoomFixtures::SetCell(game.world, 2, 0, 24, row, GrisumTile_Solid);
    Enter(2, 0);
    game.ClearDynamicEntities(false);
    RecordingConsoleLines console;
    for (const bool wallJumps : {false, true})
    {
        SCOPED_TRACE(wallJumps ? "after walljump 1" : "before");
        if (wallJumps)
            game.consoleCommand("walljump 1");
        EXPECT_EQ(ThePlayer().physics->wallJumpEnabled, wallJumps);
        audio.Tunes.clear();
        injected->ReleaseAll();
        Place(200.0f + HalfWidth, FloorY);
        Steps(2);
        // Up along the left wall, pressing into it, and Jump again once the
        // jump's lockout is over.
        Hold(Controls::MoveLeft());
        Hold(Controls::Jump());
        Steps(10);
        Release(Controls::Jump());
        Steps(1);
        EXPECT_TRUE(ThePlayer().physics->touchingWall);
        const float secondTakeOff = PlayerAt().y;
        Hold(Controls::Jump());
        Steps(1);
        EXPECT_EQ(Velocity().x > 0.0f, wallJumps) << "pushed off the wall";
        const Peak peak = StepTracking(60);
        if (wallJumps)
        {
            // A first jump's launch from the wall, less what sliding up
            // along it takes once the push has faded.
            EXPECT_NEAR(secondTakeOff - peak.y, H1, 1.0f) << "a whole first jump from the wall";
            EXPECT_LT(peak.y, FloorY - H1 - 20.0f) << "far above one jump from the floor";
            EXPECT_EQ(TunesAt(5).front(), (std::vector<int>{12, 36, 60})) << "the wall hug: C1 C3 C5";
            EXPECT_EQ(TunesAt(6).size(), 2u);
        }
        else
        {
            EXPECT_GT(peak.y, FloorY - H1 - 0.6f) << "no higher than one jump";
            EXPECT_TRUE(TunesAt(5).empty()) << "no hug without wall jumps";
            EXPECT_EQ(TunesAt(6).size(), 1u);
        }
    }
}

TEST_F(PlayerMovementTest, ALandingShowsItsPoseRaisesDustAndPlaysItsTune)
{
    Place(40.0f, 140.0f, true);
    int step = 0;
    while (!ThePlayer().physics->grounded && step < 60)
    {
        Steps(1);
        ++step;
    }
    ASSERT_TRUE(ThePlayer().physics->grounded);
    EXPECT_FLOAT_EQ(ThePlayer().landTimer, 0.2f);
    EXPECT_EQ(TunesAt(4), (std::vector<std::vector<int>>{{21, 19}})) << "A1 G";
    std::vector<Effect*> dust;
    for (NEntity* entity : game.dynamicEntities)
        if (Effect* const effect = entity != nullptr ? Cast<Effect>(entity) : nullptr)
            dust.push_back(effect);
    ASSERT_EQ(dust.size(), 1u);
    const NSpatialComponent& at = *dust[0]->spatial;
    EXPECT_NEAR(at.current.position.x, 40.0f, 1e-3f);
    EXPECT_NEAR(at.current.position.y, PlayerAt().y + 4.0f, 0.05f);
    EXPECT_EQ(at.current.position.z, 4.0f);
    EXPECT_EQ(at.current.scale, NVec3(16.0f, 4.0f, 1.0f));
    // The pose runs down by the step; the dust goes at the end of its pass.
    Steps(6);
    EXPECT_NEAR(ThePlayer().landTimer, 0.1f, 1e-4f);
    Steps(30);
    EXPECT_EQ(ThePlayer().landTimer, 0.0f);
    EXPECT_EQ(CountDynamic<Effect>(), 0);

    // While the intro cinematic runs, the tune plays and no dust rises.
    NSubroutineMgr::GetInstance()->RunSubroutine(new Endless(), NHashedString("Intro Cinematic"), 0);
    Place(40.0f, 140.0f, true);
    for (step = 0; step < 60 && !ThePlayer().physics->grounded; ++step)
        Steps(1);
    ASSERT_TRUE(ThePlayer().physics->grounded);
    EXPECT_EQ(TunesAt(4).size(), 2u);
    EXPECT_EQ(CountDynamic<Effect>(), 0);
    NSubroutineMgr::GetInstance()->FinishAllSubroutines();
}

TEST_F(PlayerMovementTest, PlayTimeGrowsByTheStepAlsoWhileDying)
{
    Place(40.0f, FloorY);
    const float before = ThePlayer().playTime;
    Steps(60);
    EXPECT_NEAR(ThePlayer().playTime - before, 1.0f, 1e-4f);
    EXPECT_NEAR(StatisticTotal("stat_playtime"), 1.0f, 1e-4f);
    ThePlayer().Die();
    Hold(Controls::MoveRight());
    Steps(30);
    EXPECT_NEAR(ThePlayer().playTime - before, 1.5f, 1e-4f);
    EXPECT_NEAR(PlayerAt().x, 40.0f, 1e-4f) << "a dying player neither reads the controls nor moves";
}

TEST_F(PlayerMovementTest, PlayTimeStandsWhileTheEndingShowsAndGoesOnAfterIt)
{
    // The ending tells the run's time: from its start to its end neither the
    // run's clock nor the play-time statistic moves. Other subroutines leave
    // the clock running.
    struct Case
    {
        const char* running;
        float during; // seconds counted over one second of it
    };
    const Case cases[] = {
        {"Ending Cinematic", 0.0f},
        {"Failure Cinematic", 1.0f},
        {"Intro Cinematic", 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.running);
        Place(40.0f, FloorY);
        const float before = ThePlayer().playTime;
        const float statistic = StatisticTotal("stat_playtime");
        ASSERT_TRUE(NSubroutineMgr::GetInstance()->RunSubroutine(new Endless(), NHashedString(c.running), 0));
        Steps(60);
        EXPECT_NEAR(ThePlayer().playTime - before, c.during, 1e-4f);
        EXPECT_NEAR(StatisticTotal("stat_playtime") - statistic, c.during, 1e-4f);
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        Steps(30);
        EXPECT_NEAR(ThePlayer().playTime - before, c.during + 0.5f, 1e-4f) << "the run goes on after it";
    }
}

TEST_F(PlayerMovementTest, RunningToAndFroOnTheFloorAllocatesNothing)
{
    Place(60.0f, FloorY);
    Steps(10);
    // The recorder's own list grows with every step's play time; the game's
    // steps are what is counted.
    achievements.Increased.reserve(achievements.Increased.size() + 1000);
    uint64_t allocations = 0;
    {
        const AllocationCounter counter;
        for (int turn = 0; turn < 4; ++turn)
        {
            Hold(turn % 2 == 0 ? Controls::MoveRight() : Controls::MoveLeft());
            Steps(40);
            injected->ReleaseAll();
            Steps(5);
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_NEAR(PlayerAt().x, 60.0f, 0.01f) << "there and back";
}

TEST_F(PlayerMovementTest, ADeadPlayerComesBackAtItsCheckpointAfterTheDeathPose)
{
    // Checkpoint in room (0, 0); the death happens in room (1, 0).
    ThePlayer().checkpointRoom[0] = 0;
    ThePlayer().checkpointRoom[1] = 0;
    ThePlayer().checkpointPos[0] = 60.0f;
    ThePlayer().checkpointPos[1] = FloorY;
    Enter(1, 0);
    Place(60.0f, FloorY);
    game.livesTextTimer = -1.0f;
    ThePlayer().Die();
    Hold(Controls::MoveRight());
    Steps(35);
    EXPECT_GT(ThePlayer().deathTimer, 0.0f);
    EXPECT_TRUE(InRoom(1, 0));
    EXPECT_NEAR(PlayerAt().x, 60.0f, 1e-4f) << "no controls read while dying";
    Steps(1);
    EXPECT_EQ(ThePlayer().deathTimer, 0.0f);
    EXPECT_TRUE(InRoom(0, 0)) << "the checkpoint's room, compiled";
    EXPECT_EQ(PlayerAt(), NVec3(60.0f, FloorY, 0.0f));
    EXPECT_EQ(Velocity(), NVec3());
    EXPECT_FLOAT_EQ(game.livesTextTimer, 4.0f);
    EXPECT_EQ(game.livesShown, 9 - ThePlayer().deaths);
    Steps(10);
    EXPECT_GT(PlayerAt().x, 60.0f) << "running again";
}
