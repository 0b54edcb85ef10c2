#pragma once
// The arithmetic of the player's movement, apart from any entity: the
// horizontal input shaped by the dead zone that an analogue "down" widens,
// the run cycle's phase, and the cut and wrap at a room edge. Player applies
// these each fixed step (PlayerMovement.cpp).
//
// Room edges: a room is RoomWidth x RoomHeight pixels, x to the right and y
// downward. A position beyond an edge goes to the other side of the room it
// enters. When the step itself crossed the edge, the step is first cut back
// to the crossing (the position and the velocity taken at the same fraction
// of the step), so the player arrives with the motion it had at the edge. A
// position that was outside already before the step (a respawn point or a
// teleport destination on the edge) is wrapped as it is: there is no
// crossing to cut back to.

#include "collision/NSpatialComponent.h"

namespace PlayerMotion
{
constexpr float RoomWidth = 320.0f;
constexpr float RoomHeight = 192.0f;
// Pixels per second at full input.
constexpr float RunSpeed = 96.0f;
// Run cycle frames per second at full input, and the frames of the cycle.
constexpr float RunCycleRate = 9.0f;
constexpr float RunCycleFrames = 6.0f;

// The horizontal input u from the horizontal value m (clamped to [-1, 1]
// first) and the JumpDown value d: the dead zone is d (at most 0.9) and the
// rest of the axis is stretched to the full range, so a full press still
// gives |u| = 1.
float HorizontalInput(float move, float down);

// The run cycle's phase after dt seconds at input u, kept in [0, 6).
float AdvanceRunPhase(float phase, float u, float dt);

enum class Axis
{
    X,
    Y,
};

// The edge crossing of one axis: -1 (left or up), +1 (right or down) or 0.
// On a crossing, current is cut back against previous when the step crossed
// the edge, then its position along the axis is wrapped (0 becomes the far
// side). The caller re-initialises the spatial state afterwards, so that the
// next axis sees the wrapped position as the previous one.
int CrossRoomEdge(NSpatialState& current, const NSpatialState& previous, Axis axis);
} // namespace PlayerMotion
