// The arithmetic of the player's movement: the shaped horizontal input, the
// run cycle's phase and the cut and wrap at a room edge, each as a table.

#include "game/PlayerMotion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using PlayerMotion::Axis;

TEST(PlayerMotion, HorizontalInputWidensItsDeadZoneWithAnAnalogueDown)
{
    struct Case
    {
        float right, left, down;
        float u;
    };
    // u = sign(m) max(0, |m| - c) / k with c = min(d, 0.9) and k = 1 - d,
    // or 1 - 0.9 once d is beyond 0.9.
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 1.0f},     // a full key
        {0.0f, 1.0f, 0.0f, -1.0f},    // a full key the other way
        {1.0f, 1.0f, 0.0f, 0.0f},     // both pressed cancel out
        {0.75f, 0.0f, 0.5f, 0.5f},    // (0.75 - 0.5) / 0.5
        {0.0f, 0.75f, 0.5f, -0.5f},   // and to the left
        {0.4f, 0.0f, 0.5f, 0.0f},     // inside the dead zone
        {1.0f, 0.0f, 1.0f, 1.0f},     // a full down key still lets a full key through
        {0.95f, 0.0f, 0.95f, 0.5f},   // (0.95 - 0.9) / 0.1
        {2.0f, 0.0f, 0.0f, 1.0f},     // m is clamped first
        {0.3f, 0.0f, 0.0f, 0.3f},     // no dead zone without down
        {0.0f, 0.0f, 0.9f, 0.0f},     // down alone moves nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "right " << c.right << " left " << c.left << " down " << c.down);
        EXPECT_NEAR(PlayerMotion::HorizontalInput(c.right - c.left, c.down), c.u, 1e-6f);
    }
}

TEST(PlayerMotion, TheRunPhaseAdvancesNineFramesASecondAndStaysBelowSix)
{
    struct Case
    {
        float phase, u, dt;
        float after;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f / 60.0f, 0.15f},
        {0.0f, -0.5f, 1.0f / 60.0f, 0.075f},  // the input's size, not its sign
        {5.9f, 1.0f, 1.0f / 60.0f, 0.05f},    // past 6 it starts again
        {0.0f, 1.0f, 2.0f, 0.0f},             // 18 frames: three whole turns
        {3.0f, 0.0f, 1.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " u " << c.u << " dt " << c.dt);
        const float after = PlayerMotion::AdvanceRunPhase(c.phase, c.u, c.dt);
        EXPECT_NEAR(after, c.after, 1e-4f);
        EXPECT_GE(after, 0.0f);
        EXPECT_LT(after, 6.0f);
    }
}

NSpatialState State(float x, float y, float vx, float vy)
{
    NSpatialState state;
    state.position = NVec3(x, y, 0.0f);
    state.velocity = NVec3(vx, vy, 0.0f);
    return state;
}

TEST(PlayerMotion, AStepAcrossAnEdgeIsCutBackToTheCrossingAndWrapped)
{
    struct Case
    {
        const char* what;
        Axis axis;
        NSpatialState previous, current;
        int direction;
        NVec3 position, velocity;
    };
    // The crossing's fraction t of the step takes the position and the
    // velocity at the same point: previous + t (current - previous).
    const Case cases[] = {
        {"right, half-way", Axis::X, State(319, 100, 100, 0), State(321, 104, 140, 60), 1, NVec3(0, 102, 0),
         NVec3(120, 30, 0)},
        {"left, a quarter", Axis::X, State(1, 50, -40, 0), State(-3, 58, -80, 8), -1, NVec3(320, 52, 0),
         NVec3(-50, 2, 0)},
        {"down, half-way", Axis::Y, State(10, 190, 0, 200), State(12, 194, 0, 210), 1, NVec3(11, 0, 0),
         NVec3(0, 205, 0)},
        {"up, three quarters", Axis::Y, State(30, 3, 5, -150), State(34, -1, 5, -140), -1, NVec3(33, 192, 0),
         NVec3(5, -142.5f, 0)},
        {"from the edge itself", Axis::X, State(320, 80, 96, 0), State(320.5f, 80, 96, 0), 1, NVec3(0, 80, 0),
         NVec3(96, 0, 0)},
        {"on the edge is inside", Axis::X, State(319, 80, 96, 0), State(320, 80, 96, 0), 0, NVec3(320, 80, 0),
         NVec3(96, 0, 0)},
        {"inside", Axis::Y, State(100, 100, 0, 0), State(100, 101, 0, 60), 0, NVec3(100, 101, 0), NVec3(0, 60, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NSpatialState current = c.current;
        EXPECT_EQ(PlayerMotion::CrossRoomEdge(current, c.previous, c.axis), c.direction);
        EXPECT_NEAR(current.position.x, c.position.x, 1e-4f);
        EXPECT_NEAR(current.position.y, c.position.y, 1e-4f);
        EXPECT_NEAR(current.velocity.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(current.velocity.y, c.velocity.y, 1e-3f);
    }
}

TEST(PlayerMotion, APositionOutsideAlreadyIsWrappedAsItIsWithoutACut)
{
    // A respawn marker in row 0 puts the player at y -4; a teleport may put
    // it beyond any edge. No step crossed the edge, so nothing is cut back:
    // a cut would divide by the step's motion along the axis, here 0.
    struct Case
    {
        const char* what;
        Axis axis;
        NSpatialState previous, current;
        int direction;
        NVec3 position;
    };
    const Case cases[] = {
        {"still at y -4", Axis::Y, State(100, -4, 0, 0), State(100, -4, 0, 0), -1, NVec3(100, 192, 0)},
        {"still below the room", Axis::Y, State(100, 196, 0, 0), State(100, 196, 0, 0), 1, NVec3(100, 0, 0)},
        {"still beyond the right edge", Axis::X, State(324, 50, 0, 0), State(324, 50, 0, 0), 1, NVec3(0, 50, 0)},
        {"still beyond the left edge", Axis::X, State(-2, 50, 0, 0), State(-2, 50, 0, 0), -1, NVec3(320, 50, 0)},
        {"moving further out", Axis::Y, State(100, -4, 0, -60), State(100, -5, 0, -70), -1, NVec3(100, 192, 0)},
        {"moving back in from outside", Axis::Y, State(100, -8, 3, 60), State(101, -4, 3, 70), -1,
         NVec3(101, 192, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NSpatialState current = c.current;
        EXPECT_EQ(PlayerMotion::CrossRoomEdge(current, c.previous, c.axis), c.direction);
        EXPECT_TRUE(std::isfinite(current.position.x) && std::isfinite(current.position.y));
        EXPECT_TRUE(std::isfinite(current.velocity.x) && std::isfinite(current.velocity.y));
        EXPECT_EQ(current.position, c.position);
        EXPECT_EQ(current.velocity, c.current.velocity) << "the velocity is kept";
    }
}
} // namespace
