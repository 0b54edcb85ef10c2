#include "game/PlayerMotion.h"

#include <algorithm>
#include <cmath>

namespace PlayerMotion
{
namespace
{
// The widest dead zone, and the stretch that goes with it (1 - 0.9 in float).
constexpr float MaxDeadZone = 0.9f;
constexpr float MaxDeadZoneStretch = 0.1000000238f;

float& Along(NVec3& v, Axis axis) { return axis == Axis::X ? v.x : v.y; }
float Along(const NVec3& v, Axis axis) { return axis == Axis::X ? v.x : v.y; }

// Moves the state back to fraction t of the step that began at previous.
void CutBack(NSpatialState& current, const NSpatialState& previous, float t)
{
    current.position = previous.position + (current.position - previous.position) * t;
    current.velocity = previous.velocity + (current.velocity - previous.velocity) * t;
}
} // namespace

float HorizontalInput(float move, float down)
{
    const float m = std::clamp(move, -1.0f, 1.0f);
    const float deadZone = down <= MaxDeadZone ? down : MaxDeadZone;
    const float stretch = down <= MaxDeadZone ? 1.0f - down : MaxDeadZoneStretch;
    const float sign = m > 0.0f ? 1.0f : (m < 0.0f ? -1.0f : 0.0f);
    return sign * std::max(0.0f, std::fabs(m) - deadZone) / stretch;
}

float AdvanceRunPhase(float phase, float u, float dt)
{
    phase += RunCycleRate * std::fabs(u) * dt;
    while (phase >= RunCycleFrames)
        phase -= RunCycleFrames;
    return phase;
}

int CrossRoomEdge(NSpatialState& current, const NSpatialState& previous, Axis axis)
{
    const float size = axis == Axis::X ? RoomWidth : RoomHeight;
    const float p = Along(current.position, axis);
    const float q = Along(previous.position, axis);
    int direction = 0;
    float edge = 0.0f;
    if (p > size)
    {
        direction = 1;
        edge = size;
    }
    else if (p < 0.0f)
    {
        direction = -1;
        edge = 0.0f;
    }
    else
    {
        return 0;
    }
    // The step crossed the edge only when it began on the room's side of it;
    // then p - q is not 0 and has the direction's sign.
    const bool crossed = direction > 0 ? q <= edge : q >= edge;
    if (crossed)
        CutBack(current, previous, (edge - q) / (p - q));
    Along(current.position, axis) = direction > 0 ? 0.0f : size;
    return direction;
}
} // namespace PlayerMotion
