#pragma once
// NAIComponent: a simple wandering enemy brain. It produces wishes, not
// motion: the owner reads GetMoveAttempt (a direction to walk),
// GetRotationAttempt (which way to turn) and ShouldAttack, acts on them, and
// calls DidAttack after a strike. Its clock runs in Tick, which the owner
// calls once per game step.
//
// Wandering runs turn -> wait -> walk -> wait -> turn ...: a turn picks a
// random direction (uniform within half a turn either way) and lasts the
// whole seconds of its angle; a wait lasts 0.5 to 1 s; a walk aims 20 units
// ahead and lasts the free length in front, short of the owner's radius, at
// one unit per second, unless an obstacle closer than radius + 2 makes it
// turn again. Every quarter second it looks for its candidate: in sight
// within 5 units in any direction, or within 15 units and 60 degrees of its
// facing, with nothing else in between. Once found, the candidate becomes the
// target, and the brain chases it for good. Strikes are allowed while the
// target is ahead within 4 units and 15 degrees and the attack timer has run
// out; the timer runs only while the target is ahead within 4 units, and
// DidAttack winds it up to 1 s. Nothing happens during a knock-back.
//
// Facing is the x axis turned by the owner's current rotation; distances
// are measured in the x-y plane. Random draws come from NRandom. Main thread only.

#include <cstdint>

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"

class NCollisionPoint;
class NSpatialComponent;

// The action codes of the brain.
enum TestAIAction : int32_t
{
    AIAction_None = 0,
    AIAction_Wait = 1,
    AIAction_Turn = 2,
    AIAction_Walk = 3,
    AIAction_Attack = 4,
};

class NAIComponent : public NSerialComponent
{
    N_RTTI_CLASS(NAIComponent, NSerialComponent)

public:
    static constexpr float LookInterval = 0.25f;
    static constexpr float WalkLength = 20.0f;
    // An obstacle nearer than the radius plus this makes the walk a turn.
    static constexpr float WalkClearance = 2.0f;
    static constexpr float NearSightSq = 25.0f;
    static constexpr float FarSightSq = 225.0f;
    static constexpr float SightCosine = 0.5f;
    static constexpr float StrikeRangeSq = 16.0f;
    // cos 15 degrees.
    static constexpr float StrikeCosine = 0.965925f;
    static constexpr float AttackDelay = 1.0f;

    // Draws the first look delay in [0, 0.25) s, then the first attack delay
    // in [0, 1) s; makes the probe point of its sweeps.
    NAIComponent();
    // Deletes the probe point.
    ~NAIComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // One game step of dt seconds: the action clock, the strike clock, a new
    // action when the current one ran out, and the look for the candidate.
    void Tick(float dt);
    // The next action after the current one; the argument is not used.
    void GetNewAction(TestAIAction unused);
    bool NeedsNewAction() const { return action != AIAction_Attack && actionTimer <= 0.0f; }
    // Walking: the chosen direction. Attacking: the unit direction to the
    // target while it is ahead (60 degrees) and farther than 4 units. Zero otherwise.
    NVec3 GetMoveAttempt();
    // Turning (toward the chosen direction) or attacking (toward the target):
    // +1 to turn counter-clockwise, -1 clockwise, 0 when aligned or opposite.
    float GetRotationAttempt();
    bool ShouldAttack();
    void DidAttack() { attackTimer = AttackDelay; }
    void PerformCurrentAction() {}
    void AttackedBy(NHandle) {}

    // The entity the brain looks for and strikes at; the null handle (the
    // default) for none. Only a live entity with a spatial component can be seen.
    void SetCandidate(NHandle entity) { candidate = entity; }
    NHandle GetCandidate() const { return candidate; }
    NCollisionPoint* GetProbe() const { return probe; }

    NVec3 direction;
    NVec3 walkGoal;
    NHandle target;
    float actionTimer = 0.0f;
    float lookTimer = 0.0f;
    float attackTimer = 0.0f;
    int32_t previousAction = AIAction_None;
    int32_t action = AIAction_Wait;
    bool looking = true;

private:
    // The owner's facing; zero without a spatial component.
    NVec3 Facing();
    bool KnockedBack();
    // The sight check for the candidate: in sight and unblocked makes it the target.
    void LookForCandidate();
    // Starts a turn to a random direction; nothing without a spatial component.
    void StartTurn();
    // Starts a walk, or a turn when the way is blocked close ahead.
    void StartWalk();

    NHandle candidate;
    NCollisionPoint* probe = nullptr;
};
