/*
 * Stateless math for the controller: jump numbers from designed heights, launch speed,
 * variable-jump gravity, fall limits, wall push-off blending, grace-timer ticking, and slope and
 * wall directions.
 */
#include "collision/NPhysicsRules.h"

#include <cmath>

namespace NPhysicsRules
{

JumpConstants DeriveJumpConstants(const float* heights, int count, float timeToApex, float ratio,
                                  float k)
{
    JumpConstants c;
    if (heights != nullptr) {
        for (int i = 0; i < count; ++i)
            c.sumOfHeights += heights[i];
        if (count >= 1)
            c.firstHeight = heights[0];
    }
    // A jump reaching height h in time T at constant deceleration starts at 2h/T and slows by that
    // speed over T; a non-positive time leaves speed and gravity at their defaults.
    if (timeToApex > 0.0f) {
        c.jumpSpeed = 2.0f * c.firstHeight / timeToApex;
        c.riseGravity = c.jumpSpeed / timeToApex;
    }
    if (ratio > 0.0f)
        c.fastGravity = c.riseGravity / ratio;
    if (c.firstHeight > 0.0f)
        c.terminalSpeed = c.jumpSpeed * std::sqrt(c.sumOfHeights / c.firstHeight);
    // fabs makes the threshold never positive, whatever the sign of k.
    c.hardLandingThreshold = c.jumpSpeed * -std::fabs(k);
    return c;
}

float LaunchSpeed(float height, float gravity)
{
    const float twice = 2.0f * height * gravity;
    // A non-positive product gives 0 instead of the square root of a negative number.
    return twice > 0.0f ? std::sqrt(twice) : 0.0f;
}

float JumpCutFactor(float rise, float minimumHeight, float height)
{
    const float f = (rise - minimumHeight) / (height - minimumHeight);
    // When height equals the minimum, 0/0 gives NaN and becomes 0; a nonzero numerator over 0
    // becomes an infinity that the clamp takes to 0 or 1.
    if (std::isnan(f))
        return 0.0f;
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

NVec3 Gravity(float fastGravity, float riseGravity, float cutFactor, const NVec3& up)
{
    return up * -(fastGravity + cutFactor * (riseGravity - fastGravity));
}

float FallSpeedLimit(float terminalSpeed, bool wallSlide)
{
    // The negated test also turns a NaN speed into no limit.
    if (!(terminalSpeed > 0.0f))
        return INFINITY;
    return wallSlide ? 0.2f * terminalSpeed : terminalSpeed;
}

NVec3 LimitFallSpeed(const NVec3& v, const NVec3& up, float limit)
{
    NVec3 vv = Projection(v, up);
    const float s = Dot(vv, up);
    // Only a downward speed beyond the limit is scaled: −12 with limit 9.8 becomes −9.8.
    if (s < -limit)
        vv *= -limit / s;
    return (v - Projection(v, up)) + vv;
}

NVec3 BlendPushOff(const NVec3& v, const NVec3& up, const NVec3& push, float weight)
{
    const NVec3 vv = Projection(v, up);
    const NVec3 vh = v - vv;
    // The part along up is kept; weight 1 gives the push as the horizontal motion and 0 leaves v
    // unchanged.
    return vv + vh + (push - vh) * weight;
}

float TickGraceTimer(float timer, float dt)
{
    const float t = timer - dt;
    // Timers stop at −1, the idle value.
    return t > -1.0f ? t : -1.0f;
}

NVec3 TurnMoveIntoSlope(const NVec3& move, const NVec3& groundNormal, const NVec3& up)
{
    // Removing the side axis from the ground normal leaves its tilt in the move's vertical plane.
    // Callers pass only a non-zero move, since it is normalized here.
    const NVec3 side = Normalize(Cross(Normalize(move), up));
    const NVec3 g = groundNormal - Projection(groundNormal, side);
    const NVec3 m = move - Projection(move, g);
    return Normalize(m) * move.length();
}

NVec3 AwayFromWall(const NVec3& surfaceNormal, const NVec3& up)
{
    return Normalize(surfaceNormal - Projection(surfaceNormal, up));
}

NVec3 AcrossUp(const NVec3& normal, const NVec3& up)
{
    return Normalize(Cross(up, Normalize(Cross(normal, up))));
}

}  // namespace NPhysicsRules
