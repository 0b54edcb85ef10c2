#pragma once
// NPhysicsComponent: the platformer controller. It turns an entity with a
// spatial component into a character that walks along slopes, jumps to
// designed heights (variable height, several jumps, coyote window, re-jump
// lockout, jump buffer), falls with fast-fall gravity up to a terminal speed,
// hugs walls and jumps off them, and tells its owner when it jumps, lands,
// slides, leaves the ground or hugs a wall.
//
// It does not integrate on its own. The owner calls the per-step operations,
// whose names carry their order: in the calculate phase Function1_NeedsName,
// Function1_5_LOL_ApplyMoveAttempt, Function2_NeedsName; in the commit phase
// Function3_Commit_Upkeep, the spatial component's Integrate (or
// Function3_5_Integrate), Function4_Apply_Terminal_Velocity and
// Function5_TickGracePeriods. The spatial component's swept move calls back
// into it: PreMove, Land, HitWall, PostMove, the collision-result and
// slide-factor overrides, and AllowBasingCollision. Up is always
// NPhysicsGlobals::WorldUp. Main thread only.

#include <cstdint>

#include "collision/NCollisionResult.h"
#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NUtilVector.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"

class NBasingComponent;
class NCollisionComponent;
class NEntity;
class NSpatialComponent;

class NPhysicsComponent : public NSerialComponent
{
    N_RTTI_CLASS(NPhysicsComponent, NSerialComponent)

public:
    // (owner, jump index: 0 for the first jump of a series, 1 for the second, ...)
    using JumpCallback = void (*)(NEntity* owner, int jumpIndex);
    // (owner, contact, hard): a walkable landing, hard when the entity had
    // jumped and came down fast or after a full jump.
    using LandCallback = void (*)(NEntity* owner, const NCollisionResult& result, bool hard);
    // (owner, contact, hard): a landing on a surface too steep to stand on.
    using SlideCallback = void (*)(NEntity* owner, const NCollisionResult& result, bool hard);
    // (owner): the entity left the ground, by jumping or walking off.
    using UngroundCallback = void (*)(NEntity* owner);
    // (owner, contact): first move of a wall contact that allows wall jumps.
    using WallHugCallback = void (*)(NEntity* owner, const NCollisionResult& result);
    // (owner, contact): whether this wall may be hugged at all.
    using CanWallHugCallback = bool (*)(NEntity* owner, const NCollisionResult& result);

    // Grace timers, by index.
    enum GraceTimer : int
    {
        Grace_Coyote = 0,        // a jump is still allowed after walking off
        Grace_JumpLockout = 1,   // no new jump right after one
        Grace_JumpBuffer = 2,    // a refused press waits for the landing
        Grace_Wall = 3,          // a wall jump is still allowed after leaving the wall
        GraceTimerCount = 4,
    };
    static constexpr float CoyoteTime = 0.1f;
    static constexpr float JumpLockoutTime = 0.1f;
    static constexpr float JumpBufferTime = 0.1f;
    static constexpr float WallGraceTime = 0.15f;
    // A surface is walkable when its normal points up at least this much.
    static constexpr float WalkableCosine = 0.5f;

    NPhysicsComponent();
    ~NPhysicsComponent() override;

    // Prepares jump 0, which does nothing until InitConstants filled the table.
    void OnSetOwner() override;
    // The event children only; the component reads no keys of its own.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    virtual void SetJumpCallback(JumpCallback callback) { jumpCallback = callback; }
    virtual JumpCallback GetJumpCallback() const { return jumpCallback; }
    virtual void SetLandCallback(LandCallback callback) { landCallback = callback; }
    virtual LandCallback GetLandCallback() const { return landCallback; }
    virtual void SetSlideCallback(SlideCallback callback) { slideCallback = callback; }
    virtual SlideCallback GetSlideCallback() const { return slideCallback; }
    virtual void SetUngroundCallback(UngroundCallback callback) { ungroundCallback = callback; }
    virtual UngroundCallback GetUngroundCallback() const { return ungroundCallback; }
    virtual void SetWallHugCallback(WallHugCallback callback) { wallHugCallback = callback; }
    virtual WallHugCallback GetWallHugCallback() const { return wallHugCallback; }
    virtual void SetCanWallHugCallback(CanWallHugCallback callback) { canWallHugCallback = callback; }
    virtual CanWallHugCallback GetCanWallHugCallback() const { return canWallHugCallback; }

    // ---- Configuration ------------------------------------------------------

    // Jump heights (a copy is kept; index 0 is the first jump of a series),
    // the seconds the first jump takes to its top, the share of a jump's
    // height below which releasing the button cuts it, and the hard-landing
    // factor k; every other number follows from these.
    void InitConstants(float pushOffSpeed, const float* heights, int count, float timeToApex,
                       float ratio, float k);
    // Makes table entry index the jump being made, starting at the current
    // position and game time. Outside the table (or without a spatial
    // component) only the variable-jump decision is reset.
    void InitJumpConstants(int index);
    // A fresh start on the ground, or in the air with one jump spent; the
    // motion is stopped and the spatial state re-initialised.
    void OnSpawn(bool airborne);
    // Sets grace timer index (0..3) to seconds; other indices do nothing.
    void SetGracePeriod(int index, float seconds);
    bool CanJump() const { return jumpsLeft > 0; }
    // The can-wall-hug callback's answer; true without one.
    bool CanHugWall(const NCollisionResult& result);

    // ---- Per step, in this order -------------------------------------------

    // Variable jump height: letting go of the button fixes how much of the
    // rise gravity stays for the rest of the jump.
    void Function1_NeedsName(bool jumpHeld);
    // Walking: sets the velocity across up (on walkable ground, the whole
    // velocity, turned into the slope) and the collision response.
    void Function1_5_LOL_ApplyMoveAttempt(NVec3 move, bool jumpPressed, bool jumpHeld);
    // Jump requests, buffering and gravity.
    void Function2_NeedsName(bool jumpPressed);
    // The jump itself: launch, impart from a rising base, wall jump push.
    void DoJump_Outer();
    // Spends a jump; answers the jumps left.
    int DoJump_Inner();
    // Wall-jump momentum, fading over the momentum window.
    void Function3_Commit_Upkeep(float dt);
    // The spatial component's Integrate, unless the entity is held.
    void Function3_5_Integrate(float dt);
    void Function4_Apply_Terminal_Velocity();
    void Function5_TickGracePeriods(float dt);
    // The collision response of an entity that does not walk: stop (or
    // bounce while bounces remain) on walkable ground, else slide.
    void Function1_5_LOL_NonSentient();

    // ---- Called around and during the swept move ----------------------------

    void PreMove();
    // Detects leaving the ground: probes for it when enabled, else spends a jump.
    void PostMove();
    // A blocking contact whose surface faces up at all.
    void Land(const NCollisionResult& result);
    // A blocking contact within 15 degrees of vertical.
    void HitWall(const NCollisionResult& result);
    // Asked of the entity that was hit: whether the mover may base on it or
    // it on the mover. Refused when this entity rises faster than the rising mover.
    bool AllowBasingCollision(NBasingComponent* mover, NBasingComponent* hit,
                              const NCollisionResult& result);
    // A steep obstacle met while walking stops the entity like a vertical wall.
    void OverrideCollisionResult(NCollisionResult& result);
    // While walking, the sweep's slide keeps no motion along up.
    void OverrideSlideAlphas(float& horizontal, float& vertical, bool fromVelocityResponse);

    // ---- State ---------------------------------------------------------------

    // Bounces that still halve the velocity.
    int bounceCount = 0;
    // A walkable landing happened in the current move / the previous one.
    bool grounded = false;
    bool wasGrounded = false;
    // The latest landing surface was too steep to stand on.
    bool sliding = false;
    // Surface normal of the latest walkable landing.
    NVec3 groundNormal;
    // A wall was hit in the current move / the previous one.
    bool touchingWall = false;
    bool wasTouchingWall = false;
    // Jumps available after a landing; owners set it directly.
    int maxJumps = 1;
    int jumpsLeft = 1;
    // 1: the rise keeps its full gravity; 0: fast gravity at once.
    float jumpCutFactor = 1.0f;
    bool wallJumpEnabled = false;
    int jumpHeightCount = 0;
    float terminalSpeed = 0.0f;
    float configuredPushOffSpeed = 0.0f;
    // The jump being made.
    float jumpHeight = 0.0f;
    float launchSpeed = 0.0f;
    float minimumJumpHeight = 0.0f;
    float jumpStartY = 0.0f;
    // Game time when the jump began; -1 after a landing.
    float jumpStartTime = -1.0f;
    // The variable-jump decision has been taken for this jump.
    bool jumpReleased = false;
    // Running while > 0; see GraceTimer.
    float graceTimers[GraceTimerCount] = {-1.0f, -1.0f, -1.0f, -1.0f};
    // Horizontal direction away from the last wall hit.
    NVec3 wallNormal;
    // Seconds left of wall-jump momentum.
    float momentumTimer = 0.0f;
    // A buffered jump is made on the next jump step.
    bool jumpPending = false;
    NUtilVector<float> jumpHeights;
    float sumOfJumpHeights = 0.0f;
    float ratio = 0.0f;
    float timeToApex = 0.0f;
    float firstJumpHeight = 0.0f;
    float jumpSpeed = 0.0f;
    float riseGravity = 0.0f;
    float fastGravity = 0.0f;
    // Left the ground or jumped since the last walkable landing.
    bool jumped = false;
    // From a walkable landing until the next steep one.
    bool landed = false;
    float hardLandingThreshold = -0.0f;
    float pushOffSpeed = 0.0f;
    float momentumWindow = 0.4f;
    bool groundProbeEnabled = false;
    // Probe length in world skins while sliding.
    float groundProbeFactor = 1.0f;
    // The jumpPressed argument of the latest move attempt.
    bool lastMoveWasJump = false;
    // Set while carried; nothing in the engine reads it.
    bool carried = false;

    JumpCallback jumpCallback = nullptr;
    LandCallback landCallback = nullptr;
    SlideCallback slideCallback = nullptr;
    UngroundCallback ungroundCallback = nullptr;
    WallHugCallback wallHugCallback = nullptr;
    CanWallHugCallback canWallHugCallback = nullptr;

private:
    NSpatialComponent* Spatial() const;
    NBasingComponent* Basing() const;
    NCollisionComponent* Collision() const;
    // The application's game time; 0 when there is no application object.
    static float GameTime();

    // Sweeps a skin's length down from where the entity stands and lands on
    // the first blocking surface facing up; answers whether it is grounded
    // again (or was destroyed by a landing callback).
    bool ProbeForGround();
};
