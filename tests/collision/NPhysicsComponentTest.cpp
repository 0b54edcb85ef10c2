/*
 * Tests for NPhysicsComponent, the player controller that handles jumping, falling, walls and
 * landings, run inside the physics world fixture from PhysicsTestSupport. Some tests drive whole
 * frames through Step and judge the traced motion. Others call a single stage, such as HitWall,
 * Land, OverrideCollisionResult, ApplyMoveAttempt or the commit upkeep, with hand-built contacts.
 * Owner callbacks only add to static counters in Notices, which SetUp clears, so each test and
 * each restarted case counts only its own notices. Up is GameUp, which points along negative y, as
 * the normals' dot-product comments show, so rising means y gets smaller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsTestSupport.h"

namespace
{

using namespace physics_test;

// Records what the controller tells its owner.
struct Notices
{
    // Holds the jump index passed to each jump callback, in call order, so a test can check both
    // how many jumps happened and which table entry each one used.
    static std::vector<int> Jumps;
    static int Lands;
    static int HardLands;
    static int Slides;
    static int Ungrounds;
    static int WallHugs;
    // What CanHug answers. A test sets it to false to make the controller refuse a wall hug.
    static bool AllowHug;
    static void Reset()
    {
        Jumps.clear();
        // A chained assignment that zeroes every counter in one statement.
        Lands = HardLands = Slides = Ungrounds = WallHugs = 0;
        AllowHug = true;
    }
    static void Jump(NEntity*, int index) { Jumps.push_back(index); }
    static void Land(NEntity*, const NCollisionResult&, bool hard)
    {
        ++Lands;
        // Hard landings are also counted among Lands, so HardLands is never more than Lands.
        HardLands += hard ? 1 : 0;
    }
    static void Slide(NEntity*, const NCollisionResult&, bool) { ++Slides; }
    static void Unground(NEntity*) { ++Ungrounds; }
    static void WallHug(NEntity*, const NCollisionResult&) { ++WallHugs; }
    static bool CanHug(NEntity*, const NCollisionResult&) { return AllowHug; }
    // Only a component passed here reports to the counters. Tests that skip this call, such as the
    // terminal-speed test, leave every counter at zero.
    static void Attach(NPhysicsComponent* physics)
    {
        physics->SetJumpCallback(&Jump);
        physics->SetLandCallback(&Land);
        physics->SetSlideCallback(&Slide);
        physics->SetUngroundCallback(&Unground);
        physics->SetWallHugCallback(&WallHug);
        physics->SetCanWallHugCallback(&CanHug);
    }
};
// Static data members need these out-of-class definitions. The starting values match what Reset
// sets.
std::vector<int> Notices::Jumps;
int Notices::Lands = 0;
int Notices::HardLands = 0;
int Notices::Slides = 0;
int Notices::Ungrounds = 0;
int Notices::WallHugs = 0;
bool Notices::AllowHug = true;

class NPhysicsComponentTest : public PhysicsWorldTest
{
protected:
    void SetUp() override
    {
        PhysicsWorldTest::SetUp();
        // Clears the counters after the base world is built. Case loops that call TearDown and
        // SetUp therefore also start each case at zero.
        Notices::Reset();
    }

    // A floor whose top is at y = 90, from x = -200 to 200.
    void MakeFloor() { MakeBlock(NVec3(0.0f, 100.0f, 0.0f), 200.0f, 10.0f); }

    // The player standing on the floor.
    NPhysicsComponent* MakeStandingPlayer(float x = 0.0f)
    {
        // The player starts above the floor top at y = 90 and falls onto it. Settle runs until it
        // comes to rest.
        MakeFloor();
        NPhysicsComponent* const physics = MakePlayer(NVec3(x, 80.0f, 0.0f));
        Notices::Attach(physics);
        // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns
        // a pointer.
        EXPECT_TRUE(Settle(physics));
        // Stand a moment, so that nothing of the fall is left in the motion state.
        for (int i = 0; i < 5; ++i)
            Step(physics, false, false);
        // Clears the landing notices from settling, so callers count only what follows.
        Notices::Reset();
        return physics;
    }

    // A contact as the swept move reports it.
    static NCollisionResult Contact(const NVec3& surfaceNormal, const NVec3& position = NVec3())
    {
        // Both normals are set to the same value, so a test can see which one an override changes.
        // Per the tests, surfaceNormal must stay as given.
        NCollisionResult r;
        r.surfaceNormal = surfaceNormal;
        r.responseNormal = surfaceNormal;
        r.position = position;
        r.fraction = 0.5f;
        return r;
    }

    // Summary of one jump, filled in step by step by Jump.
    struct JumpTrace
    {
        float apex = 0.0f;       // highest rise above the start
        float apexTime = 0.0f;   // seconds after the press
        float fastestFall = 0.0f;
        bool landed = false;
        bool anyNaN = false;
    };

    // Presses jump on the first step and holds it for heldSteps steps (all
    // of them when negative), for up to two seconds or until landing.
    JumpTrace Jump(NPhysicsComponent* physics, int heldSteps)
    {
        NSpatialComponent* const spatial = SpatialOf(physics);
        const float startY = spatial->current.position.y;
        JumpTrace trace;
        // 120 steps is the two-second limit, at the 60 steps per second stated elsewhere in this
        // file.
        for (int step = 1; step <= 120; ++step) {
            // For example, heldSteps = 2 holds jump on steps 1 and 2 and releases it from step 3
            // onward.
            const bool held = heldSteps < 0 || step <= heldSteps;
            Step(physics, step == 1, held);
            const NVec3 p = spatial->current.position;
            const NVec3 v = spatial->current.velocity;
            trace.anyNaN |= std::isnan(p.y) || std::isnan(v.y);
            // Measured along GameUp, not along y, because y shrinks as the player rises.
            const float rise = HeightAbove(p, startY);
            if (rise > trace.apex) {
                trace.apex = rise;
                // Recorded in whole steps, so callers allow one Dt of error on the apex time.
                trace.apexTime = step * Dt;
            }
            const float fall = -Dot(v, GameUp);
            if (fall > trace.fastestFall)
                trace.fastestFall = fall;
            // Step 1 is skipped so that the ground the jump starts from does not count as a
            // landing.
            if (step > 1 && physics->grounded) {
                trace.landed = true;
                break;
            }
        }
        return trace;
    }
};

// The expected constants are rebuilt from kinematics. Rising h in time T gives g = 2h/T² =
// 2·33.6/0.105625 ≈ 636.213 and a launch speed of 2h/T ≈ 206.769. Fast gravity is 2g, and the
// terminal speed is √(2g(h0+h1)) = √(2·636.213·55.2) ≈ 265.024.
TEST_F(NPhysicsComponentTest, PlayerNumbersGiveTheDesignedJumps)
{
    NPhysicsComponent* const physics = MakePlayer(NVec3(0.0f, 50.0f, 0.0f));
    // Recomputed from the kinematics of a rise of h in T seconds.
    const double h0 = 33.6, h1 = 21.6, T = 0.325;
    const double g = 2.0 * h0 / (T * T);
    EXPECT_NEAR(physics->jumpSpeed, 2.0 * h0 / T, 1e-3);
    EXPECT_NEAR(physics->riseGravity, g, 1e-2);
    EXPECT_NEAR(physics->fastGravity, 2.0 * g, 2e-2);
    EXPECT_NEAR(physics->terminalSpeed, std::sqrt(2.0 * g * (h0 + h1)), 1e-3);
    EXPECT_NEAR(physics->jumpSpeed, 206.769f, 1e-3f);
    EXPECT_NEAR(physics->riseGravity, 636.213f, 1e-3f);
    EXPECT_NEAR(physics->fastGravity, 1272.426f, 2e-3f);
    EXPECT_NEAR(physics->terminalSpeed, 265.024f, 1e-3f);
    EXPECT_EQ(physics->jumpHeightCount, 2);
    EXPECT_FLOAT_EQ(physics->momentumWindow, 0.4f);
    EXPECT_FLOAT_EQ(physics->pushOffSpeed, 96.0f);

    struct Entry
    {
        int index;
        double height;
        float launch;
        float minimum;
    };
    // The second launch speed is √(2·21.6·636.213) ≈ 165.784. Each minimum height is half its
    // entry's height: 16.8 and 10.8.
    const Entry entries[] = {{0, h0, 206.769f, 16.8f}, {1, h1, 165.784f, 10.8f}};
    for (const Entry& e : entries) {
        // Sets launchSpeed and minimumJumpHeight from the table entry and takes jumpStartY from
        // the body's current y, 50.
        physics->InitJumpConstants(e.index);
        EXPECT_NEAR(physics->launchSpeed, std::sqrt(2.0 * e.height * g), 1e-3) << e.index;
        EXPECT_NEAR(physics->launchSpeed, e.launch, 1e-3f) << e.index;
        EXPECT_NEAR(physics->minimumJumpHeight, e.minimum, 1e-4f) << e.index;
        EXPECT_FLOAT_EQ(physics->jumpStartY, 50.0f);
    }
    // Outside the table only the variable-jump decision is reset.
    physics->jumpReleased = true;
    physics->jumpCutFactor = 0.0f;
    // Index 2 is past the two-entry table. launchSpeed still holds entry 1's value, while the
    // release flag and cut factor go back to their uncut state.
    physics->InitJumpConstants(2);
    EXPECT_NEAR(physics->launchSpeed, 165.784f, 1e-3f);
    EXPECT_FALSE(physics->jumpReleased);
    EXPECT_EQ(physics->jumpCutFactor, 1.0f);
}

TEST_F(NPhysicsComponentTest, HeldJumpReachesTheDesignedApexAndLands)
{
    NPhysicsComponent* const physics = MakeStandingPlayer();
    const float groundY = SpatialOf(physics)->current.position.y;

    const JumpTrace trace = Jump(physics, -1);

    // The 0.6 tolerance allows for sampling the rise only once per step.
    EXPECT_NEAR(trace.apex, 33.6f, 0.6f);
    EXPECT_NEAR(trace.apexTime, 0.325f, Dt + 1e-4f);
    EXPECT_LE(trace.fastestFall, physics->terminalSpeed + 1e-3f);
    EXPECT_FALSE(trace.anyNaN);
    ASSERT_TRUE(trace.landed);
    EXPECT_NEAR(SpatialOf(physics)->current.position.y, groundY, 0.05f);
    // One jump is available again after landing.
    EXPECT_EQ(physics->jumpsLeft, 1);
    EXPECT_EQ(Notices::Jumps, std::vector<int>{0});
    // Leaving the floor reports an unground exactly once.
    EXPECT_EQ(Notices::Ungrounds, 1);
    EXPECT_EQ(Notices::Lands, 1);
    // Coming down after a jump onto the ground is a hard landing (k = 0).
    EXPECT_EQ(Notices::HardLands, 1);
}

TEST_F(NPhysicsComponentTest, ReleasingEarlyCutsTheJumpShort)
{
    NPhysicsComponent* const physics = MakeStandingPlayer();
    // Released from the third step, the jump tops out between 16.2 and 25.6 units, under the full
    // 33.6.
    const JumpTrace tap = Jump(physics, 2);
    ASSERT_TRUE(tap.landed);
    // Released well below the minimum height: fast gravity for the rest of
    // the rise, which then tops out near the minimum height.
    EXPECT_LT(tap.apex, 33.6f - 8.0f);
    EXPECT_GT(tap.apex, 16.8f - 0.6f);
    EXPECT_LT(tap.apexTime, 0.325f);

    // Starts from where the tap landed, which is grounded again. Holding 12 steps must rise higher
    // than the tap but stay below the full apex.
    const JumpTrace mid = Jump(physics, 12);
    ASSERT_TRUE(mid.landed);
    EXPECT_GT(mid.apex, tap.apex);
    EXPECT_LT(mid.apex, 33.6f - 0.6f);
}

TEST_F(NPhysicsComponentTest, VariableJumpCutIsDecidedOnceAtRelease)
{
    NPhysicsComponent* const physics = MakeStandingPlayer();
    NSpatialComponent* const spatial = SpatialOf(physics);
    const float startY = spatial->current.position.y;
    // Two held steps keep the rise under the 16.8 minimum, so the release on the next step takes
    // the cut branch.
    Step(physics, true, true);
    Step(physics, false, true);
    // Released after rising less than the minimum height: cut to fast gravity.
    ASSERT_LT(HeightAbove(spatial->current.position, startY), 16.8f);
    Step(physics, false, false);
    EXPECT_TRUE(physics->jumpReleased);
    // A cut factor of 0 goes with the full fast gravity of 1272.426 pulling against up.
    EXPECT_EQ(physics->jumpCutFactor, 0.0f);
    EXPECT_NEAR(Dot(spatial->current.acceleration, GameUp), -1272.426f, 2e-3f);
    // Pressing nothing further keeps the decision.
    Step(physics, false, false);
    EXPECT_EQ(physics->jumpCutFactor, 0.0f);
}

TEST_F(NPhysicsComponentTest, FallSpeedStopsAtTheTerminalSpeed)
{
    // Starts high above any ground, with no floor made. OnSpawn(true) makes it airborne, so it
    // falls freely for all 120 steps.
    NPhysicsComponent* const physics = MakePlayer(NVec3(0.0f, -2000.0f, 0.0f));
    physics->OnSpawn(true);
    NSpatialComponent* const spatial = SpatialOf(physics);
    float fastest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Step(physics, false, false);
        const float fall = -Dot(spatial->current.velocity, GameUp);
        EXPECT_LE(fall, physics->terminalSpeed + 1e-3f) << "step " << i;
        fastest = std::fmax(fastest, fall);
    }
    // Two seconds at even the rise gravity would pass 1000 units per second, so the fastest fall
    // equals the 265.024 cap.
    EXPECT_NEAR(fastest, 265.024f, 1e-3f);
}

TEST_F(NPhysicsComponentTest, WallSlideFallsAtAFifthOfTheTerminalSpeed)
{
    // A wall whose right face is at x = -40; the player presses into it.
    MakeBlock(NVec3(-50.0f, 0.0f, 0.0f), 10.0f, 1000.0f);
    // Placed 0.5 units right of touching the wall, so the first run step into it makes contact.
    NPhysicsComponent* const physics = MakePlayer(NVec3(-40.0f + PlayerHalfX + 0.5f, -500.0f, 0.0f));
    physics->wallJumpEnabled = true;
    physics->OnSpawn(true);
    NSpatialComponent* const spatial = SpatialOf(physics);
    float fastest = 0.0f;
    for (int i = 0; i < 90; ++i) {
        Step(physics, false, false, NVec3(-PlayerRunSpeed, 0.0f, 0.0f));
        const float fall = -Dot(spatial->current.velocity, GameUp);
        // Only steps in wall contact are held to the slide limit of 0.2 × 265.024 ≈ 53.005.
        if (physics->touchingWall) {
            EXPECT_LE(fall, 53.005f + 1e-3f) << "step " << i;
            fastest = std::fmax(fastest, fall);
        }
    }
    EXPECT_TRUE(physics->touchingWall);
    EXPECT_NEAR(fastest, 0.2f * 265.024f, 1e-3f);
    EXPECT_NEAR(fastest, 53.005f, 1e-3f);
}

TEST_F(NPhysicsComponentTest, UnconfiguredControllerIsNeitherFrozenNorBroken)
{
    MakeFloor();
    // Built with MakeBody and a bare added component, with no InitConstants call, so every jump
    // constant keeps its unconfigured value.
    NEntity* const entity = MakeBody(NVec3(0.0f, 0.0f, 0.0f), PlayerHalfX, PlayerHalfY, false);
    NPhysicsComponent* const physics = entity->AddComponent<NPhysicsComponent>();
    NSpatialComponent* const spatial = SpatialOf(physics);
    // Something threw it down before anyone called InitConstants.
    spatial->current.velocity = NVec3(30.0f, 120.0f, 0.0f);
    // Jump is pressed on the first step and held through step 2, to push the unconfigured jump
    // path as well.
    for (int i = 0; i < 3; ++i)
        Step(physics, false, i < 2, NVec3(30.0f, 0.0f, 0.0f));
    const NVec3 p = spatial->current.position;
    const NVec3 v = spatial->current.velocity;
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(v.x) || std::isnan(v.y));
    EXPECT_FALSE(std::isnan(physics->jumpCutFactor));
    // It keeps falling at the speed it was given, and has moved.
    EXPECT_NEAR(v.y, 120.0f, 1e-3f);
    EXPECT_GT(p.y, 5.0f);
    EXPECT_GT(p.x, 1.0f);
}

TEST_F(NPhysicsComponentTest, CoyoteWindowAcceptsAJumpJustAfterWalkingOff)
{
    struct Case
    {
        int stepsAfterLeaving;
        bool jumps;
    };
    // Walking off opens a 0.1 s window: six steps at 60 per second, the last
    // of them on the edge. One step inside it jumps, one step past it does not.
    for (const Case c : {Case{1, true}, Case{5, true}, Case{7, false}}) {
        SCOPED_TRACE(c.stepsAfterLeaving);
        TearDown();
        SetUp();
        // Starts 10 units from the floor's right edge at x = 200, so running right walks off it.
        NPhysicsComponent* const physics = MakeStandingPlayer(190.0f);
        NSpatialComponent* const spatial = SpatialOf(physics);
        const NVec3 run(PlayerRunSpeed, 0.0f, 0.0f);
        int guard = 0;
        // The guard stops the loop after 119 steps if the player never leaves the floor.
        while (Notices::Ungrounds == 0 && ++guard < 120)
            Step(physics, false, false, run);
        ASSERT_EQ(Notices::Ungrounds, 1) << "never walked off the ledge";
        // Walking off spends the ground jump, and the coyote timer is what allows it back.
        EXPECT_EQ(physics->jumpsLeft, 0);
        EXPECT_GT(physics->graceTimers[NPhysicsComponent::Grace_Coyote], 0.0f);
        for (int i = 1; i < c.stepsAfterLeaving; ++i)
            Step(physics, false, false, run);
        Step(physics, true, true, run);
        if (c.jumps) {
            EXPECT_EQ(Notices::Jumps, std::vector<int>{0});
            // The jump given back is the first one again, at full launch speed.
            EXPECT_NEAR(Dot(spatial->current.velocity, GameUp), 206.769f, 15.0f);
            EXPECT_GT(Dot(spatial->current.velocity, GameUp), 180.0f);
            EXPECT_EQ(physics->jumpsLeft, 0);
        } else {
            EXPECT_TRUE(Notices::Jumps.empty());
            EXPECT_LT(Dot(spatial->current.velocity, GameUp), 0.0f);
            // A refused press is not dropped. It starts the jump buffer timer.
            EXPECT_GT(physics->graceTimers[NPhysicsComponent::Grace_JumpBuffer], 0.0f);
        }
    }
}

TEST_F(NPhysicsComponentTest, JumpBufferJumpsOnLandingWhenPressedJustBefore)
{
    // A dry run finds the step on which a drop onto the floor lands.
    int landingStep = 0;
    {
        MakeFloor();
        NPhysicsComponent* const physics = MakePlayer(NVec3(0.0f, 20.0f, 0.0f));
        physics->OnSpawn(true);
        // The loop ends on the first grounded step, which is then recorded.
        for (int step = 1; step <= 120 && landingStep == 0; ++step) {
            Step(physics, false, false);
            if (physics->grounded)
                landingStep = step;
        }
        // Must be over 7 so the 7-step case presses on a real step. A drop of only 10 steps would
        // leave no room for it.
        ASSERT_GT(landingStep, 10);
    }
    struct Case
    {
        int stepsBeforeLanding;
        bool jumps;
    };
    for (const Case c : {Case{1, true}, Case{5, true}, Case{7, false}}) {
        SCOPED_TRACE(c.stepsBeforeLanding);
        TearDown();
        SetUp();
        MakeFloor();
        NPhysicsComponent* const physics = MakePlayer(NVec3(0.0f, 20.0f, 0.0f));
        Notices::Attach(physics);
        physics->OnSpawn(true);
        NSpatialComponent* const spatial = SpatialOf(physics);
        for (int step = 1; step <= landingStep; ++step) {
            // The press and the hold last for one step only.
            const bool press = step == landingStep - c.stepsBeforeLanding;
            Step(physics, press, press);
            if (press) {
                // In the air with no jump left: refused and remembered.
                EXPECT_TRUE(Notices::Jumps.empty());
                EXPECT_GT(physics->graceTimers[NPhysicsComponent::Grace_JumpBuffer], 0.0f);
            }
        }
        ASSERT_TRUE(physics->grounded);
        // The buffer turns into a pending jump at the moment of landing. It is performed on the
        // next step.
        EXPECT_EQ(physics->jumpPending, c.jumps);
        Step(physics, false, false);
        if (c.jumps) {
            EXPECT_EQ(Notices::Jumps, std::vector<int>{0});
            EXPECT_GT(Dot(spatial->current.velocity, GameUp), 180.0f);
            EXPECT_FALSE(physics->jumpPending);
        } else {
            EXPECT_TRUE(Notices::Jumps.empty());
            EXPECT_TRUE(physics->grounded);
        }
    }
}

TEST_F(NPhysicsComponentTest, SecondJumpWaitsForTheLockoutAndUsesTheSecondHeight)
{
    NPhysicsComponent* const physics = MakeStandingPlayer();
    // Two jumps are allowed: the ground jump and one air jump.
    physics->maxJumps = 2;
    physics->jumpsLeft = 2;
    NSpatialComponent* const spatial = SpatialOf(physics);
    Step(physics, true, true);
    EXPECT_EQ(physics->jumpsLeft, 1);
    // Too soon: refused and buffered.
    Step(physics, true, true);
    EXPECT_EQ(Notices::Jumps, std::vector<int>{0});
    EXPECT_GT(physics->graceTimers[NPhysicsComponent::Grace_JumpBuffer], 0.0f);
    for (int i = 0; i < 6; ++i)
        Step(physics, false, true);
    Step(physics, true, true);
    EXPECT_EQ(Notices::Jumps, (std::vector<int>{0, 1}));
    EXPECT_EQ(physics->jumpsLeft, 0);
    // The air jump launches at the second table entry's speed (less one
    // step of gravity).
    EXPECT_NEAR(Dot(spatial->current.velocity, GameUp), 165.784f - 636.213f * Dt, 0.5f);
    // No third jump.
    for (int i = 0; i < 8; ++i)
        Step(physics, false, true);
    Step(physics, true, true);
    EXPECT_EQ(Notices::Jumps.size(), 2u);
}

TEST_F(NPhysicsComponentTest, WallJumpPushesAwayFromTheWall)
{
    MakeBlock(NVec3(-50.0f, 0.0f, 0.0f), 10.0f, 1000.0f);
    NPhysicsComponent* const physics = MakePlayer(NVec3(-40.0f + PlayerHalfX + 0.5f, -500.0f, 0.0f));
    Notices::Attach(physics);
    physics->wallJumpEnabled = true;
    physics->OnSpawn(true);
    NSpatialComponent* const spatial = SpatialOf(physics);
    const NVec3 intoWall(-PlayerRunSpeed, 0.0f, 0.0f);
    for (int i = 0; i < 5; ++i)
        Step(physics, false, false, intoWall);
    ASSERT_TRUE(physics->touchingWall);
    EXPECT_EQ(Notices::WallHugs, 1);
    // The wall normal points away from the wall, along +x.
    EXPECT_NEAR(physics->wallNormal.x, 1.0f, 1e-5f);
    EXPECT_EQ(physics->jumpsLeft, 0);  // max jumps - 1

    const float xBefore = spatial->current.position.x;
    // Still pressing towards the wall, the push carries the player away.
    Step(physics, true, true, intoWall);
    EXPECT_EQ(Notices::Jumps.size(), 1u);
    EXPECT_GT(spatial->current.velocity.x, 0.0f);
    EXPECT_GT(Dot(spatial->current.velocity, GameUp), 150.0f);
    EXPECT_GT(physics->momentumTimer, 0.0f);
    for (int i = 0; i < 6; ++i)
        Step(physics, false, true, intoWall);
    EXPECT_GT(spatial->current.position.x, xBefore + 3.0f);
    // The push fades: after the momentum window the run takes over again
    // (back towards the wall, or stopped against it).
    float previousX = spatial->current.velocity.x;
    // While off the wall, the x velocity must never grow as the push blends back into the run.
    // Steps with wall contact are skipped, because the contact stops the motion.
    for (int i = 0; i < 24; ++i) {
        Step(physics, false, true, intoWall);
        if (physics->touchingWall)
            continue;  // stopped against the wall again
        EXPECT_LE(spatial->current.velocity.x, previousX + 1e-3f) << "step " << i;
        previousX = spatial->current.velocity.x;
    }
    // 31 steps after the jump, the momentum timer has run out and the run input decides the
    // direction again.
    EXPECT_LE(physics->momentumTimer, 0.0f);
    EXPECT_LE(spatial->current.velocity.x, 0.0f);
}

TEST_F(NPhysicsComponentTest, WallContactDependsOnGroundAndPermission)
{
    NPhysicsComponent* const physics = MakePlayer(NVec3(0.0f, 0.0f, 0.0f));
    Notices::Attach(physics);
    physics->maxJumps = 2;
    physics->jumpsLeft = 0;
    // The normal points along −x, so the wall is on the player's right.
    const NCollisionResult wall = Contact(NVec3(-1.0f, 0.0f, 0.0f));

    // Standing on the ground, a wall is not a wall contact, even with wall jumps enabled.
    physics->grounded = true;
    physics->wallJumpEnabled = true;
    physics->HitWall(wall);
    EXPECT_FALSE(physics->touchingWall);

    physics->grounded = false;
    Notices::AllowHug = false;
    // With CanHug answering false, the contact is refused.
    physics->HitWall(wall);
    EXPECT_FALSE(physics->touchingWall);

    Notices::AllowHug = true;
    physics->wallJumpEnabled = false;
    // Without wall jumps the contact is still recorded, but no jump is refunded and no hug is
    // reported.
    physics->HitWall(wall);
    EXPECT_TRUE(physics->touchingWall);
    EXPECT_EQ(physics->jumpsLeft, 0);
    EXPECT_EQ(Notices::WallHugs, 0);

    physics->wallJumpEnabled = true;
    physics->jumpCutFactor = 0.0f;
    // With wall jumps enabled, one jump is refunded (to maxJumps − 1 = 1), the wall grace starts
    // at 0.15 s, the cut is undone, and the wall normal is copied from the contact.
    physics->HitWall(wall);
    EXPECT_EQ(physics->jumpsLeft, 1);
    EXPECT_FLOAT_EQ(physics->graceTimers[NPhysicsComponent::Grace_Wall], 0.15f);
    EXPECT_EQ(physics->jumpCutFactor, 1.0f);
    EXPECT_NEAR(physics->wallNormal.x, -1.0f, 1e-6f);
    EXPECT_EQ(Notices::WallHugs, 1);
    // Still on the same wall in the next move: no second hug.
    physics->PreMove();
    physics->HitWall(wall);
    EXPECT_EQ(Notices::WallHugs, 1);
}

TEST_F(NPhysicsComponentTest, LandingDecidesBetweenGroundAndSteepSlide)
{
    NPhysicsComponent* const physics = MakePlayer(NVec3(0.0f, 0.0f, 0.0f));
    Notices::Attach(physics);
    NSpatialComponent* const spatial = SpatialOf(physics);
    physics->jumpsLeft = 0;
    physics->jumped = true;

    // Normal . up = 0.2: too steep to stand on.
    const float s = std::sqrt(1.0f - 0.04f);
    // A normal whose dot with up is only 0.2 is too steep to stand on, so the landing becomes a
    // slide: the slide notice fires, not the land notice.
    physics->Land(Contact(NVec3(s, -0.2f, 0.0f)));
    EXPECT_TRUE(physics->sliding);
    EXPECT_FALSE(physics->grounded);
    EXPECT_EQ(Notices::Slides, 1);
    EXPECT_EQ(Notices::Lands, 0);

    // A walkable landing, falling straight down: snaps to the contact.
    physics->graceTimers[NPhysicsComponent::Grace_JumpBuffer] = 0.05f;
    // A previous velocity of (0, 200) is straight down with no sideways part, so the body snaps to
    // the contact's y of 7.
    spatial->previous.velocity = NVec3(0.0f, 200.0f, 0.0f);
    physics->Land(Contact(GameUp, NVec3(0.0f, 7.0f, 0.0f)));
    EXPECT_TRUE(physics->grounded);
    EXPECT_FALSE(physics->sliding);
    EXPECT_TRUE(physics->landed);
    EXPECT_FALSE(physics->jumped);
    EXPECT_TRUE(physics->jumpPending);
    EXPECT_EQ(physics->jumpsLeft, 1);
    EXPECT_EQ(Notices::Lands, 1);
    // jumped was set before this landing, so it is reported as hard, and landing clears jumped.
    EXPECT_EQ(Notices::HardLands, 1);
    EXPECT_FLOAT_EQ(spatial->current.position.y, 7.0f);

    // A landing at a run does not snap.
    physics->PreMove();
    physics->wasGrounded = false;
    // A sideways speed of 96 at landing means no snap, so the position set just before stays put.
    spatial->previous.velocity = NVec3(96.0f, 50.0f, 0.0f);
    spatial->current.position = NVec3(1.0f, 2.0f, 0.0f);
    physics->Land(Contact(GameUp, NVec3(0.0f, 9.0f, 0.0f)));
    EXPECT_EQ(spatial->current.position, NVec3(1.0f, 2.0f, 0.0f));
    // Not after a jump: never reported hard.
    EXPECT_EQ(Notices::HardLands, 1);
}

TEST_F(NPhysicsComponentTest, SteepObstacleWhileWalkingActsAsAWall)
{
    NPhysicsComponent* const physics = MakePlayer(NVec3(0.0f, 0.0f, 0.0f));
    const NVec3 steep = Normalize(NVec3(-1.0f, -0.5f, 0.0f));  // . up = 0.447
    const NVec3 gentle = Normalize(NVec3(-0.5f, -1.0f, 0.0f));  // . up = 0.894
    struct Case
    {
        bool wasGrounded;
        bool sliding;
        NVec3 normal;
        NVec3 expected;
    };
    // Only a steep hit while walking (grounded before the move and not sliding) has its response
    // normal flattened, to (−1, 0, 0). Gentle slopes, hits in the air and hits while sliding keep
    // the surface normal.
    const Case cases[] = {
        {true, false, steep, NVec3(-1.0f, 0.0f, 0.0f)},
        {true, false, gentle, gentle},
        {false, false, steep, steep},
        {true, true, steep, steep},
    };
    for (const Case& c : cases) {
        physics->wasGrounded = c.wasGrounded;
        physics->sliding = c.sliding;
        NCollisionResult r = Contact(c.normal);
        physics->OverrideCollisionResult(r);
        EXPECT_NEAR(r.responseNormal.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(r.responseNormal.y, c.expected.y, 1e-5f);
        EXPECT_EQ(r.surfaceNormal, c.normal);
    }

    // While walking the sweep's slide keeps nothing along up; the velocity
    // response is left alone.
    physics->wasGrounded = true;
    physics->sliding = false;
    float h = 0.3f, v = 0.4f;
    // With the third argument true the vertical alpha is left as is. With false it is zeroed,
    // which stops a walker from being carried along up. The horizontal alpha is never changed.
    physics->OverrideSlideAlphas(h, v, true);
    EXPECT_EQ(v, 0.4f);
    physics->OverrideSlideAlphas(h, v, false);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(h, 0.3f);
}

TEST_F(NPhysicsComponentTest, WalkingFollowsSlopesAndPicksTheResponse)
{
    NPhysicsComponent* const physics = MakePlayer(NVec3(0.0f, 0.0f, 0.0f));
    NSpatialComponent* const spatial = SpatialOf(physics);
    NCollisionInterface* const box =
        physics->owner->GetComponent<NCollisionComponent>()->GetPrimitiveByName(gNullStr);
    const float r = std::sqrt(0.5f);

    physics->grounded = true;
    physics->groundNormal = NVec3(r, -r, 0.0f);  // rising to the left... walking right goes down
    spatial->current.velocity = NVec3(0.0f, 40.0f, 0.0f);
    // On the ground, the move replaces the whole velocity, discarding the earlier (0, 40). It is
    // turned along the slope with its length kept: (96r, 96r) with r = √0.5.
    physics->Function1_5_LOL_ApplyMoveAttempt(NVec3(96.0f, 0.0f, 0.0f), false, false);
    EXPECT_NEAR(spatial->current.velocity.length(), 96.0f, 1e-3f);
    EXPECT_NEAR(spatial->current.velocity.x, 96.0f * r, 1e-3f);
    EXPECT_NEAR(spatial->current.velocity.y, 96.0f * r, 1e-3f);
    EXPECT_EQ(box->GetCollisionResponseType(), CollisionResponse_Slide);

    // A zero move on the ground stops the body dead and selects the Stop response.
    physics->Function1_5_LOL_ApplyMoveAttempt(NVec3(), false, false);
    EXPECT_EQ(box->GetCollisionResponseType(), CollisionResponse_Stop);
    EXPECT_EQ(spatial->current.velocity, NVec3());

    // In the air the move replaces only the part across up.
    physics->grounded = false;
    spatial->current.velocity = NVec3(5.0f, 40.0f, 0.0f);
    // In the air, only the part across up is replaced, by −96. The old 40 along y is kept and the
    // move's 7 along y is ignored. With both flags true, the Slide2 response is chosen and
    // lastMoveWasJump is set.
    physics->Function1_5_LOL_ApplyMoveAttempt(NVec3(-96.0f, 7.0f, 0.0f), true, true);
    EXPECT_EQ(spatial->current.velocity, NVec3(-96.0f, 40.0f, 0.0f));
    EXPECT_EQ(box->GetCollisionResponseType(), CollisionResponse_Slide2);
    EXPECT_TRUE(physics->lastMoveWasJump);
}

TEST_F(NPhysicsComponentTest, NonSentientResponseStopsOrBouncesOnlyOnWalkableGround)
{
    NPhysicsComponent* const physics = MakePlayer(NVec3(0.0f, 0.0f, 0.0f));
    NCollisionInterface* const box =
        physics->owner->GetComponent<NCollisionComponent>()->GetPrimitiveByName(gNullStr);
    // Its dot with up is about 0.447, too steep to count as walkable ground.
    const NVec3 steep = Normalize(NVec3(1.0f, -0.5f, 0.0f));
    struct Case
    {
        bool grounded;
        NVec3 ground;
        int bounces;
        CollisionResponse expected;
    };
    // Stop needs walkable ground and no bounces, Bounce needs walkable ground and at least one
    // bounce, and any other case slides.
    const Case cases[] = {
        {true, GameUp, 0, CollisionResponse_Stop},
        {true, GameUp, 1, CollisionResponse_Bounce},
        {true, steep, 1, CollisionResponse_Slide},
        {false, GameUp, 0, CollisionResponse_Slide},
    };
    for (const Case& c : cases) {
        physics->grounded = c.grounded;
        physics->groundNormal = c.ground;
        physics->bounceCount = c.bounces;
        physics->Function1_5_LOL_NonSentient();
        EXPECT_EQ(box->GetCollisionResponseType(), c.expected);
    }
}

TEST_F(NPhysicsComponentTest, BasingIsRefusedOnlyToAFasterRisingEntity)
{
    NPhysicsComponent* const hit = MakePlayer(NVec3(0.0f, 0.0f, 0.0f));
    NEntity* const moverEntity = MakeBody(NVec3(0.0f, 20.0f, 0.0f), 4.0f, 4.0f, false);
    NBasingComponent* const mover = moverEntity->GetComponent<NBasingComponent>();
    NBasingComponent* const hitBasing = hit->owner->GetComponent<NBasingComponent>();
    NSpatialComponent* const hitSpatial = SpatialOf(hit);
    NSpatialComponent* const moverSpatial = moverEntity->GetComponent<NSpatialComponent>();
    struct Case
    {
        float hitUp, moverUp;
        bool allowed;
    };
    // Refused only when both entities rise and the one being hit rises faster than the mover.
    const Case cases[] = {
        {100.0f, 50.0f, false},  // both rise, the hit one faster
        {50.0f, 100.0f, true},   // the mover rises faster
        {100.0f, -50.0f, true},  // the mover falls
        {-10.0f, -50.0f, true},  // neither rises
    };
    const NCollisionResult r = Contact(GameUp);
    for (const Case& c : cases) {
        hitSpatial->current.velocity = GameUp * c.hitUp;
        moverSpatial->current.velocity = GameUp * c.moverUp;
        EXPECT_EQ(hit->AllowBasingCollision(mover, hitBasing, r), c.allowed) << c.hitUp << " " << c.moverUp;
    }
    // Asked about some other entity's basing component: always allowed.
    hitSpatial->current.velocity = GameUp * 100.0f;
    moverSpatial->current.velocity = GameUp * 50.0f;
    // With the arguments swapped, the first basing component is not the hit's own, and the call
    // allows the contact whatever the speeds.
    EXPECT_TRUE(hit->AllowBasingCollision(hitBasing, mover, r));
}

TEST_F(NPhysicsComponentTest, SpawnAndGracePeriodsResetTheController)
{
    NPhysicsComponent* const physics = MakePlayer(NVec3(0.0f, 0.0f, 0.0f));
    NSpatialComponent* const spatial = SpatialOf(physics);
    physics->maxJumps = 2;
    spatial->current.velocity = NVec3(3.0f, 4.0f, 0.0f);
    spatial->current.acceleration = NVec3(0.0f, 9.0f, 0.0f);
    physics->sliding = true;
    // Spawning in the air leaves one jump fewer than maxJumps, clears sliding and ground state,
    // points the ground normal up, and zeroes the previous velocity and acceleration.
    physics->OnSpawn(true);
    EXPECT_EQ(physics->jumpsLeft, 1);
    EXPECT_FALSE(physics->grounded);
    EXPECT_FALSE(physics->sliding);
    EXPECT_EQ(physics->groundNormal, GameUp);
    EXPECT_EQ(spatial->previous.velocity, NVec3());
    EXPECT_EQ(spatial->previous.acceleration, NVec3());
    // Spawning on the ground gives the full jump count and sets both the current and the previous
    // grounded flags.
    physics->OnSpawn(false);
    EXPECT_EQ(physics->jumpsLeft, 2);
    EXPECT_TRUE(physics->grounded && physics->wasGrounded);

    // Negative indices and indices from 4 up are ignored, so every timer keeps the −1 value it had
    // after spawning.
    for (int index : {-1, 4, 100})
        physics->SetGracePeriod(index, 5.0f);
    for (float t : physics->graceTimers)
        EXPECT_EQ(t, -1.0f);
    physics->SetGracePeriod(3, 0.5f);
    EXPECT_EQ(physics->graceTimers[3], 0.5f);
}

TEST_F(NPhysicsComponentTest, GroundProbeKeepsAWalkerOnTheGround)
{
    struct Case
    {
        bool probe;
        bool lastMoveWasJump;
        bool staysGrounded;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "probe " << c.probe << ", jump " << c.lastMoveWasJump);
        TearDown();
        SetUp();
        NPhysicsComponent* const physics = MakeStandingPlayer();
        physics->groundProbeEnabled = c.probe;
        physics->lastMoveWasJump = c.lastMoveWasJump;
        // A move that found no ground under a walker that was standing.
        physics->PreMove();
        physics->PostMove();
        EXPECT_EQ(physics->grounded, c.staysGrounded);
        EXPECT_EQ(physics->jumpsLeft, c.staysGrounded ? 1 : 0);
        EXPECT_EQ(Notices::Ungrounds, c.staysGrounded ? 0 : 1);
    }
}

TEST_F(NPhysicsComponentTest, MomentumEndingInsideALongStepDoesNotPushBack)
{
    NPhysicsComponent* const physics = MakePlayer(NVec3(0.0f, 0.0f, 0.0f));
    NSpatialComponent* const spatial = SpatialOf(physics);
    physics->wallNormal = NVec3(1.0f, 0.0f, 0.0f);
    const NVec3 run(-96.0f, 10.0f, 0.0f);

    spatial->current.velocity = run;
    // A full 0.4 s window with a zero step gives the whole push: x becomes +96 along the wall
    // normal, and y stays 10.
    physics->momentumTimer = 0.4f;
    physics->Function3_Commit_Upkeep(0.0f);
    EXPECT_EQ(spatial->current.velocity, NVec3(96.0f, 10.0f, 0.0f));

    spatial->current.velocity = run;
    // At half the window, the velocity is halfway between the push (+96) and the run (−96), giving
    // 0.
    physics->momentumTimer = 0.2f;
    physics->Function3_Commit_Upkeep(0.0f);
    EXPECT_NEAR(spatial->current.velocity.x, 0.0f, 1e-4f);

    // 0.01 s left and a step of 0.05 s: the push is over, not reversed.
    spatial->current.velocity = run;
    // The timer runs out within this step. The run velocity comes through unchanged instead of
    // being pushed back toward the wall, and a second call keeps it that way.
    physics->momentumTimer = 0.01f;
    physics->Function3_Commit_Upkeep(0.05f);
    EXPECT_EQ(spatial->current.velocity, run);
    physics->Function3_Commit_Upkeep(0.05f);
    EXPECT_EQ(spatial->current.velocity, run);
}

// A land callback that removes the whole entity, as a death might.
NHandle gDoomed;
// Records the owner's handle before deleting it, so the test can match the handle it holds.
void DestroyOnLand(NEntity* owner, const NCollisionResult&, bool)
{
    gDoomed = owner->GetHandle();
    delete owner;
}

TEST_F(NPhysicsComponentTest, LandCallbackMayDestroyItsEntity)
{
    MakeFloor();
    NPhysicsComponent* const physics = MakePlayer(NVec3(0.0f, 60.0f, 0.0f));
    physics->SetLandCallback(&DestroyOnLand);
    physics->OnSpawn(true);
    const NHandle entity = physics->owner->GetHandle();
    // The frame stages are called one by one, so the handle can be checked right after Integrate,
    // where the landing and its callback happen.
    for (int i = 0; i < 120; ++i) {
        physics->Function2_NeedsName(false);
        physics->Function3_5_Integrate(Dt);
        // Once the entity is gone, the physics pointer points to a deleted component, so the later
        // stages are skipped.
        if (entity.Get() == nullptr)
            break;
        physics->Function4_Apply_Terminal_Velocity();
        physics->Function5_TickGracePeriods(Dt);
    }
    EXPECT_EQ(entity.Get(), nullptr);
    // The deleted entity is the component's own owner.
    EXPECT_EQ(gDoomed, entity);
}

}  // namespace
