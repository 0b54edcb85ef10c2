#pragma once
// The arithmetic of the platformer controller, apart from any entity: the
// numbers a jump table derives, the variable-jump cut, gravity, the fall-speed
// limit, the wall-jump momentum, the grace timers and the walking move turned
// into a slope. NPhysicsComponent applies these to its entity's motion state.

#include "core/NVecMath.h"

namespace NPhysicsRules
{

// What follows from a jump table, the time to the top of the first jump, the
// variable-jump ratio and the hard-landing factor k.
struct JumpConstants
{
    float sumOfHeights = 0.0f;
    float firstHeight = 0.0f;
    // Launch speed of the first jump: it rises firstHeight in timeToApex.
    float jumpSpeed = 0.0f;
    // Gravity while the jump button is held through the rise.
    float riseGravity = 0.0f;
    // Gravity once the button is released (rise gravity / ratio).
    float fastGravity = 0.0f;
    // The speed of a fall from the sum of all heights under rise gravity.
    float terminalSpeed = 0.0f;
    // Velocity along up below which a landing counts as hard.
    float hardLandingThreshold = -0.0f;
};

// A null table or a count below 1 gives a first height of 0, and with it no
// jump speed, no gravity and no terminal speed.
JumpConstants DeriveJumpConstants(const float* heights, int count, float timeToApex, float ratio,
                                  float k);

// The speed that rises `height` under `gravity`: sqrt(2 height gravity); 0
// when that product is not positive.
float LaunchSpeed(float height, float gravity);

// How much of the rise gravity stays once the jump button is let go after
// rising `rise`: 0 below the minimum height, 1 at the full height, linear in
// between. A degenerate range (minimum = full height) gives 0.
float JumpCutFactor(float rise, float minimumHeight, float height);

// Gravity as an acceleration, blended from fast (cut 0) to rise (cut 1) gravity.
NVec3 Gravity(float fastGravity, float riseGravity, float cutFactor, const NVec3& up);

// The fastest allowed fall along up: the terminal speed, a fifth of it while
// sliding down a wall. A terminal speed that is not positive (not configured
// yet) sets no limit, so an unconfigured mover neither freezes nor stops falling.
float FallSpeedLimit(float terminalSpeed, bool wallSlide);

// v with its part along up scaled down so that it falls no faster than limit.
NVec3 LimitFallSpeed(const NVec3& v, const NVec3& up, float limit);

// After a wall jump: the part of v across up pulled towards push with weight
// (1 right after the jump, fading to 0); the part along up is kept.
NVec3 BlendPushOff(const NVec3& v, const NVec3& up, const NVec3& push, float weight);

// A grace timer one step later: counts down and rests at -1.
float TickGraceTimer(float timer, float dt);

// A walking move turned into the slope of the ground at unchanged speed.
NVec3 TurnMoveIntoSlope(const NVec3& move, const NVec3& groundNormal, const NVec3& up);

// The horizontal direction pointing away from a wall with this surface normal.
NVec3 AwayFromWall(const NVec3& surfaceNormal, const NVec3& up);

// A steep normal turned into its part across up, so that a steep obstacle met
// while walking acts as a vertical wall. Zero when the normal has no such part.
NVec3 AcrossUp(const NVec3& normal, const NVec3& up);

}  // namespace NPhysicsRules
