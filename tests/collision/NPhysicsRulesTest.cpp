/*
 * Checks the pure jump and fall formulas of NPhysicsRules against numbers worked out by hand. The
 * player's designer table feeds DeriveJumpConstants, and its outputs feed LaunchSpeed, Gravity,
 * FallSpeedLimit and LimitFallSpeed, much as a character controller would chain them. Table-driven
 * cases pin down what each formula returns on empty, zero, negative and NaN input, where the rule
 * is to return zero motion instead of NaN or infinity. The remaining tests cover the grace timer,
 * the push-off blend and the slope and wall projections, all measured against an explicit up
 * vector.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "collision/NPhysicsRules.h"

namespace
{

using namespace NPhysicsRules;

// The player's designer numbers: heights {33.6, 21.6}, 0.325 s to the top,
// ratio 0.5, up along -y.
constexpr float kPlayerHeights[] = {33.6f, 21.6f};
constexpr float kPlayerTimeToApex = 0.325f;
constexpr float kPlayerRatio = 0.5f;
const NVec3 kGameUp(0.0f, -1.0f, 0.0f);

// Compares each axis separately within the same tolerance, so a failure names the axis that is
// off.
void ExpectVecNear(const NVec3& actual, const NVec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(NPhysicsRulesTest, PlayerJumpTableDerivesItsSpeedsAndGravities)
{
    // A timeToApex of 0.325 with h0 = 33.6 gives 67.2 / 0.325 = 206.769 for the speed and 67.2 /
    // 0.105625 = 636.213 for the gravity; the fast gravity is that divided by the ratio 0.5, and
    // the terminal speed is sqrt(2 × 636.213 × 55.2) ≈ 265.024.
    const JumpConstants c =
        DeriveJumpConstants(kPlayerHeights, 2, kPlayerTimeToApex, kPlayerRatio, 0.0f);

    // Worked out again in double precision from the kinematics: a rise of h
    // in time T under constant deceleration starts at 2h/T and decelerates by
    // 2h/T^2; a fall from the whole table's height reaches sqrt(2 g sum).
    const double h0 = 33.6, h1 = 21.6, T = 0.325;
    const double speed = 2.0 * h0 / T;
    const double g = 2.0 * h0 / (T * T);
    const double terminal = std::sqrt(2.0 * g * (h0 + h1));

    EXPECT_NEAR(c.jumpSpeed, speed, 1e-3);
    EXPECT_NEAR(c.riseGravity, g, 1e-2);
    EXPECT_NEAR(c.fastGravity, g / 0.5, 2e-2);
    EXPECT_NEAR(c.terminalSpeed, terminal, 1e-3);
    // The figures the designers work from.
    EXPECT_NEAR(c.jumpSpeed, 206.769f, 1e-3f);
    EXPECT_NEAR(c.riseGravity, 636.213f, 1e-3f);
    EXPECT_NEAR(c.fastGravity, 1272.426f, 2e-3f);
    EXPECT_NEAR(c.terminalSpeed, 265.024f, 1e-3f);
    EXPECT_FLOAT_EQ(c.sumOfHeights, 55.2f);
    EXPECT_FLOAT_EQ(c.firstHeight, 33.6f);
    EXPECT_EQ(c.hardLandingThreshold, 0.0f);
    // EXPECT_EQ treats -0.0 as equal to 0.0, so only the signbit check proves that the threshold
    // comes out as negative zero.
    EXPECT_TRUE(std::signbit(c.hardLandingThreshold));

    // Each table entry launches at the speed that rises exactly its height.
    EXPECT_NEAR(LaunchSpeed(h0, c.riseGravity), std::sqrt(2.0 * h0 * g), 1e-3);
    EXPECT_NEAR(LaunchSpeed(h1, c.riseGravity), std::sqrt(2.0 * h1 * g), 1e-3);
    EXPECT_NEAR(LaunchSpeed(h1, c.riseGravity), 165.784f, 1e-3f);
    // sqrt(2 × h0 × 2h0/T²) reduces to 2h0/T, so the first entry's launch speed must equal
    // jumpSpeed.
    EXPECT_NEAR(LaunchSpeed(h0, c.riseGravity), c.jumpSpeed, 1e-3f);
}

TEST(NPhysicsRulesTest, DegenerateTablesDeriveNoMotionInsteadOfNonsense)
{
    // Each case holds the inputs to DeriveJumpConstants, followed by the five outputs it should
    // produce.
    struct Case
    {
        const char* what;
        const float* heights;
        int count;
        float timeToApex;
        float ratio;
        float k;
        float speed, rise, fast, terminal, threshold;
    };
    const float one[] = {32.0f};
    const float negative[] = {-5.0f};
    // With h = 32 and T = 0.3 the speed is 64 / 0.3 = 213.333 and the gravity is 64 / 0.09 =
    // 711.111, and a single entry falls at sqrt(2 × 711.111 × 32) = 213.333. A factor of -0.5
    // gives -0.5 × 213.333 = -106.667 for the threshold. A ratio of 0 yields a fast gravity of 0
    // rather than a division by zero. A negative height still gives -20 and -40, but the terminal
    // speed comes out as 0.
    const Case cases[] = {
        {"single jump, ratio 1", one, 1, 0.3f, 1.0f, 0.0f, 213.333f, 711.111f, 711.111f, 213.333f,
         0.0f},
        {"hard-landing factor", one, 1, 0.3f, 1.0f, -0.5f, 213.333f, 711.111f, 711.111f, 213.333f,
         -106.667f},
        {"no table", nullptr, 3, 0.3f, 0.5f, 0.0f, 0, 0, 0, 0, 0},
        {"empty table", one, 0, 0.3f, 0.5f, 0.0f, 0, 0, 0, 0, 0},
        {"no time to apex", one, 1, 0.0f, 0.5f, 0.0f, 0, 0, 0, 0, 0},
        {"no ratio", one, 1, 0.3f, 0.0f, 0.0f, 213.333f, 711.111f, 0, 213.333f, 0},
        {"negative height", negative, 1, 0.5f, 0.5f, 0.0f, -20.0f, -40.0f, -80.0f, 0, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const JumpConstants c = DeriveJumpConstants(t.heights, t.count, t.timeToApex, t.ratio, t.k);
        EXPECT_NEAR(c.jumpSpeed, t.speed, 1e-3f);
        EXPECT_NEAR(c.riseGravity, t.rise, 1e-3f);
        EXPECT_NEAR(c.fastGravity, t.fast, 1e-3f);
        EXPECT_NEAR(c.terminalSpeed, t.terminal, 1e-3f);
        EXPECT_NEAR(c.hardLandingThreshold, t.threshold, 1e-3f);
        // No degenerate table may leave a NaN terminal speed behind.
        EXPECT_FALSE(std::isnan(c.terminalSpeed));
    }
    // A negative height or a zero gravity launches at 0, so no square root of a negative number is
    // taken.
    EXPECT_EQ(LaunchSpeed(-5.0f, 40.0f), 0.0f);
    EXPECT_EQ(LaunchSpeed(10.0f, 0.0f), 0.0f);
}

TEST(NPhysicsRulesTest, JumpCutFactorRampsFromMinimumToFullHeight)
{
    // The player's first jump: minimum 16.8 = 33.6 x 0.5; second: 10.8 = 21.6 x 0.5.
    EXPECT_FLOAT_EQ(33.6f * kPlayerRatio, 16.8f);
    EXPECT_FLOAT_EQ(21.6f * kPlayerRatio, 10.8f);
    struct Case
    {
        float rise, minimum, height, cut;
    };
    // The cut is (rise − minimum) / (height − minimum), clamped to [0, 1]. For example, (25.2 −
    // 16.8) / 16.8 = 0.5 and (16.2 − 10.8) / 10.8 = 0.5. When minimum equals height, only a rise
    // above the height reaches 1.
    const Case cases[] = {
        {0.0f, 16.8f, 33.6f, 0.0f},    {16.8f, 16.8f, 33.6f, 0.0f},  {25.2f, 16.8f, 33.6f, 0.5f},
        {33.6f, 16.8f, 33.6f, 1.0f},   {40.0f, 16.8f, 33.6f, 1.0f},  {-3.0f, 10.8f, 21.6f, 0.0f},
        {16.2f, 10.8f, 21.6f, 0.5f},
        // Ratio 1: the range is empty and the rise decides nothing.
        {5.0f, 32.0f, 32.0f, 0.0f},    {32.0f, 32.0f, 32.0f, 0.0f},  {40.0f, 32.0f, 32.0f, 1.0f},
        // No table yet: nothing to measure against.
        {0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& t : cases) {
        const float cut = JumpCutFactor(t.rise, t.minimum, t.height);
        EXPECT_NEAR(cut, t.cut, 1e-5f) << t.rise << " of " << t.minimum << ".." << t.height;
    }
    // A NaN rise falls back to no cut at all rather than spreading NaN.
    EXPECT_EQ(JumpCutFactor(NAN, 16.8f, 33.6f), 0.0f);
}

TEST(NPhysicsRulesTest, GravityBlendsFromFastToRiseByTheCutFactor)
{
    ExpectVecNear(Gravity(1272.426f, 636.213f, 1.0f, kGameUp), NVec3(0, 636.213f, 0), 1e-3f);
    ExpectVecNear(Gravity(1272.426f, 636.213f, 0.0f, kGameUp), NVec3(0, 1272.426f, 0), 1e-3f);
    // The blend is fast + (rise − fast) × cut, so 1272.426 − 636.213 × 0.5 = 954.3195. It points
    // against up, which here is +y because the game's up is −y.
    ExpectVecNear(Gravity(1272.426f, 636.213f, 0.5f, kGameUp), NVec3(0, 954.3195f, 0), 1e-3f);
    // Zero gravities give a zero vector whatever the up direction.
    ExpectVecNear(Gravity(0, 0, 1.0f, NVec3(0, 0, 1)), NVec3(), 0.0f);
}

TEST(NPhysicsRulesTest, FallSpeedIsLimitedAlongUpOnly)
{
    const float terminal = 265.024f;
    EXPECT_NEAR(FallSpeedLimit(terminal, false), 265.024f, 1e-4f);
    // A wall slide caps the fall at a fifth of terminal: 265.024 × 0.2 = 53.005.
    EXPECT_NEAR(FallSpeedLimit(terminal, true), 53.005f, 1e-3f);

    // Falling (along +y for the game's up) at 400 with a run of 96 across.
    const NVec3 falling(96.0f, 400.0f, 0.0f);
    // Only the part along −up is clamped (400 drops to the limit), and the 96 across is kept.
    ExpectVecNear(LimitFallSpeed(falling, kGameUp, FallSpeedLimit(terminal, false)),
                  NVec3(96.0f, terminal, 0.0f), 1e-3f);
    ExpectVecNear(LimitFallSpeed(falling, kGameUp, FallSpeedLimit(terminal, true)),
                  NVec3(96.0f, 53.0048f, 0.0f), 1e-3f);
    // Rising and slow falls are left alone.
    const NVec3 rising(-40.0f, -206.0f, 0.0f);
    EXPECT_EQ(LimitFallSpeed(rising, kGameUp, terminal), rising);
    const NVec3 slow(0.0f, 100.0f, 0.0f);
    EXPECT_EQ(LimitFallSpeed(slow, kGameUp, terminal), slow);
}

TEST(NPhysicsRulesTest, UnconfiguredTerminalSpeedNeitherFreezesNorBreaksTheFall)
{
    const NVec3 falling(3.0f, 0.0f, -250.0f);
    for (const bool wall : {false, true}) {
        // A terminal speed of 0 would cap falls at zero. The expected result is that the velocity
        // passes through unchanged, with or without a wall slide.
        const float limit = FallSpeedLimit(0.0f, wall);
        const NVec3 v = LimitFallSpeed(falling, NVec3(0, 0, 1), limit);
        EXPECT_EQ(v, falling) << "wall slide " << wall;
    }
    EXPECT_EQ(LimitFallSpeed(NVec3(), NVec3(0, 0, 1), FallSpeedLimit(0.0f, false)), NVec3());
    // A NaN limit also leaves the velocity as it is.
    EXPECT_EQ(LimitFallSpeed(NVec3(0, 0, -1), NVec3(0, 0, 1), FallSpeedLimit(NAN, false)),
              NVec3(0, 0, -1));
}

TEST(NPhysicsRulesTest, PushOffMomentumFadesFromThePushToTheOwnRun)
{
    const NVec3 v(-96.0f, -150.0f, 0.0f);
    const NVec3 push(96.0f, 0.0f, 0.0f);
    // The part across up blends from the push (weight 1) to the mover's own run (weight 0), so at
    // 0.5, −96 and 96 average to 0. The −150 along up is always kept.
    ExpectVecNear(BlendPushOff(v, kGameUp, push, 1.0f), NVec3(96.0f, -150.0f, 0.0f), 1e-4f);
    ExpectVecNear(BlendPushOff(v, kGameUp, push, 0.5f), NVec3(0.0f, -150.0f, 0.0f), 1e-4f);
    ExpectVecNear(BlendPushOff(v, kGameUp, push, 0.0f), v, 1e-4f);
}

TEST(NPhysicsRulesTest, GraceTimersCountDownAndRestAtMinusOne)
{
    // A 0.1 s window at 60 steps per second: still open after five steps,
    // closed after seven (the sixth lands on the edge, where rounding decides).
    const float dt = 1.0f / 60.0f;
    // After five steps 0.1 − 5/60 ≈ 0.0167 is left. The sixth step lands on about 0, so the check
    // waits for the seventh.
    float t = 0.1f;
    for (int i = 0; i < 5; ++i)
        t = TickGraceTimer(t, dt);
    EXPECT_GT(t, 0.0f);
    t = TickGraceTimer(TickGraceTimer(t, dt), dt);
    EXPECT_LE(t, 0.0f);
    for (int i = 0; i < 100; ++i)
        t = TickGraceTimer(t, dt);
    // Once expired, the timer sits at −1 and further ticks leave it there.
    EXPECT_EQ(t, -1.0f);
    EXPECT_EQ(TickGraceTimer(-1.0f, dt), -1.0f);
}

TEST(NPhysicsRulesTest, WalkingMoveFollowsTheSlopeAtUnchangedSpeed)
{
    const NVec3 up(0.0f, 0.0f, 1.0f);
    const float s = std::sqrt(0.5f);
    struct Case
    {
        const char* what;
        NVec3 move, ground, expected;
    };
    const Case cases[] = {
        {"flat", NVec3(96, 0, 0), up, NVec3(96, 0, 0)},
        {"uphill", NVec3(96, 0, 0), NVec3(-s, 0, s), NVec3(96 * s, 0, 96 * s)},
        {"downhill", NVec3(-96, 0, 0), NVec3(-s, 0, s), NVec3(-96 * s, 0, -96 * s)},
        // Across the slope's fall line the move stays level.
        {"across", NVec3(0, 50, 0), NVec3(-s, 0, s), NVec3(0, 50, 0)},
        {"still", NVec3(), NVec3(-s, 0, s), NVec3()},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        // The move is turned into the ground plane but keeps its length. Uphill, 96 becomes (96s,
        // 0, 96s) with s = √0.5, and its length is still 96.
        const NVec3 m = TurnMoveIntoSlope(t.move, t.ground, up);
        ExpectVecNear(m, t.expected, 1e-3f);
        EXPECT_NEAR(m.length(), t.move.length(), 1e-3f);
    }
}

TEST(NPhysicsRulesTest, WallAndSteepNormalsKeepOnlyTheirPartAcrossUp)
{
    const NVec3 up(0.0f, 0.0f, 1.0f);
    // The part of the normal across up is normalised. For (−0.97, 0, 0.2425) that drops the z
    // component and scales −0.97 up to −1.
    ExpectVecNear(AwayFromWall(NVec3(-0.97f, 0.0f, 0.2425f), up), NVec3(-1, 0, 0), 1e-5f);
    ExpectVecNear(AcrossUp(NVec3(0.8f, 0.0f, 0.6f), up), NVec3(1, 0, 0), 1e-5f);
    ExpectVecNear(AcrossUp(NVec3(0.0f, -0.6f, 0.8f), up), NVec3(0, -1, 0), 1e-5f);
    // A normal straight along up has no such part.
    EXPECT_EQ(AcrossUp(up, up), NVec3());
    EXPECT_EQ(AwayFromWall(up, up), NVec3());
}

}  // namespace
