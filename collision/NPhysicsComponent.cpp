/*
 * Drives a platformer character through its sibling spatial, collision and basing components,
 * which are looked up through the owner on every use. Configuration turns the designed jump
 * heights into speeds and gravities through NPhysicsRules. The owner's per-step calls turn input
 * into velocity, collision response and gravity. The swept move then calls PreMove, Land, HitWall
 * and PostMove, which rebuild the grounded, wall and jump state. The grace timers, jumpsLeft and
 * the grounded and wall flags are shared by all of these calls. Where an owner callback or
 * unbasing may destroy the entity, a handle taken beforehand is checked before any member is
 * touched again.
 */
#include "collision/NPhysicsComponent.h"

#include "collision/NBasingComponent.h"
#include "collision/NCollisionComponent.h"
#include "collision/NGameOctree.h"
#include "collision/NPhysicsGlobals.h"
#include "collision/NPhysicsRules.h"
#include "collision/NSpatialComponent.h"
#include "core/NCore.h"
#include "core/NHandle.h"
#include "entity/NEntity.h"

// groundNormal starts as WorldUp, so a fresh component passes the walkable test.
NPhysicsComponent::NPhysicsComponent() : groundNormal(NPhysicsGlobals::WorldUp) {}

NPhysicsComponent::~NPhysicsComponent() = default;

void NPhysicsComponent::OnSetOwner()
{
    // Until InitConstants has run, jumpHeightCount is 0, so this only resets jumpReleased and
    // jumpCutFactor.
    InitJumpConstants(0);
}

void NPhysicsComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    // No keys of this component are read beyond what the base class handles.
    NDefinedComponent::ApplyDefinitionData(node);
}

NHashedString NPhysicsComponent::GetSerialDataTag() const
{
    // The static local builds the hashed tag once and reuses it.
    static const NHashedString tag("Physics");
    return tag;
}

void NPhysicsComponent::CollateSerialData(NDefFileNode& /*node*/) {}

NSpatialComponent* NPhysicsComponent::Spatial() const
{
    // The component is looked up again on every call; without an owner the answer is null.
    return owner ? owner->GetComponent<NSpatialComponent>() : nullptr;
}

NBasingComponent* NPhysicsComponent::Basing() const
{
    return owner ? owner->GetComponent<NBasingComponent>() : nullptr;
}

NCollisionComponent* NPhysicsComponent::Collision() const
{
    return owner ? owner->GetComponent<NCollisionComponent>() : nullptr;
}

float NPhysicsComponent::GameTime()
{
    const NCore* const app = NCore::GetInstance();
    // Without an application object the time is 0, and every jump timing comparison then sees 0.
    return app ? app->stepTime : 0.0f;
}

// ---- Configuration ----------------------------------------------------------

void NPhysicsComponent::InitConstants(float pushOff, const float* heights, int count,
                                      float apexTime, float jumpRatio, float k)
{
    // Null or negative input empties the table; count 0 also keeps DeriveJumpConstants from
    // reading heights.
    if (heights == nullptr || count < 0)
        count = 0;
    jumpHeights.setSize(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i)
        jumpHeights[static_cast<uint32_t>(i)] = heights[i];
    // InitJumpConstants checks the index against both this count and the table's own size.
    jumpHeightCount = count;

    // Example: heights {2, 1}, apexTime 0.5, ratio 0.5 and k 1 give jumpSpeed 8, riseGravity 16,
    // fastGravity 32, terminalSpeed 8·√1.5 ≈ 9.8 and hardLandingThreshold −8.
    const NPhysicsRules::JumpConstants c =
        NPhysicsRules::DeriveJumpConstants(heights, count, apexTime, jumpRatio, k);
    sumOfJumpHeights = c.sumOfHeights;
    ratio = jumpRatio;
    timeToApex = apexTime;
    configuredPushOffSpeed = pushOff;
    firstJumpHeight = c.firstHeight;
    jumpSpeed = c.jumpSpeed;
    riseGravity = c.riseGravity;
    fastGravity = c.fastGravity;
    terminalSpeed = c.terminalSpeed;
    hardLandingThreshold = c.hardLandingThreshold;
    // Every reconfiguration restores the active push-off speed to the configured one and the
    // momentum window to 0.4 s.
    pushOffSpeed = configuredPushOffSpeed;
    momentumWindow = 0.4f;
}

void NPhysicsComponent::InitJumpConstants(int index)
{
    NSpatialComponent* const spatial = Spatial();
    // The spatial component is needed for the start height, so without it the jump keeps its
    // previous numbers.
    if (index >= 0 && index < jumpHeightCount && spatial != nullptr &&
        static_cast<uint32_t>(index) < jumpHeights.count) {
        jumpHeight = jumpHeights[static_cast<uint32_t>(index)];
        // √(2·h·g): height 2 with riseGravity 16 gives 8, the derived jumpSpeed; a second jump of
        // height 1 gives about 5.66.
        launchSpeed = NPhysicsRules::LaunchSpeed(jumpHeight, riseGravity);
        jumpStartY = spatial->current.position.y;
        // With height 2 and ratio 0.5, releasing the button below a rise of 1 cuts straight to
        // fast gravity.
        minimumJumpHeight = jumpHeight * ratio;
        // Function1_NeedsName reads this start time for the apex timeout, and Land reads it for
        // the hard-landing test.
        jumpStartTime = GameTime();
    }
    // This reset happens even for an index outside the table, so each jump gets a fresh
    // variable-height decision.
    jumpReleased = false;
    jumpCutFactor = 1.0f;
}

void NPhysicsComponent::OnSpawn(bool airborne)
{
    // An airborne spawn counts as one jump spent: with maxJumps 2, one jump is left.
    jumpsLeft = airborne ? maxJumps - 1 : maxJumps;
    jumpCutFactor = 1.0f;
    grounded = !airborne;
    wasGrounded = !airborne;
    sliding = false;
    groundNormal = NPhysicsGlobals::WorldUp;
    if (NSpatialComponent* const spatial = Spatial()) {
        spatial->current.velocity = NVec3();
        spatial->current.acceleration = NVec3();
        // Init runs on the motion zeroed just above.
        spatial->Init();
    }
}

void NPhysicsComponent::SetGracePeriod(int index, float seconds)
{
    // Casting to unsigned turns a negative index into a huge value, so one comparison rejects both
    // ends.
    if (static_cast<unsigned>(index) < static_cast<unsigned>(GraceTimerCount))
        graceTimers[index] = seconds;
}

bool NPhysicsComponent::CanHugWall(const NCollisionResult& result)
{
    // Without a callback, any wall may be hugged.
    return canWallHugCallback ? canWallHugCallback(owner, result) : true;
}

// ---- Per step ---------------------------------------------------------------

void NPhysicsComponent::Function1_NeedsName(bool jumpHeld)
{
    if (!jumpHeld) {
        NSpatialComponent* const spatial = Spatial();
        // jumpReleased makes the release decision happen once per jump, on the first step the
        // button is up.
        if (spatial != nullptr && !jumpReleased) {
            jumpReleased = true;
            // Measured on y: the rise for the game's up vector (0, -1, 0).
            const float rise = jumpStartY - spatial->current.position.y;
            // Example: minimum 1, height 2 and a rise of 1.5 give 0.5, halfway between rise and
            // fast gravity; a rise at or below the minimum gives 0.
            jumpCutFactor = NPhysicsRules::JumpCutFactor(rise, minimumJumpHeight, jumpHeight);
        }
        return;
    }
    // Holding the button past the apex time closes the decision with the factor unchanged, so the
    // full rise gravity stays.
    if (GameTime() - jumpStartTime > timeToApex)
        jumpReleased = true;
}

void NPhysicsComponent::Function1_5_LOL_ApplyMoveAttempt(NVec3 move, bool jumpPressed,
                                                         bool jumpHeld)
{
    const NVec3& up = NPhysicsGlobals::WorldUp;
    // Walkable means the ground normal's dot with up is at least 0.5; pressing jump always takes
    // the airborne branch.
    const bool walking = grounded && !jumpPressed && Dot(groundNormal, up) >= WalkableCosine;
    CollisionResponse response;
    if (walking) {
        lastMoveWasJump = false;
        if (move.lengthSq() == 0.0f) {
            // With no input on walkable ground the response is Stop, so the entity does not drift
            // down the slope.
            response = CollisionResponse_Stop;
        } else {
            // The move keeps its length but follows the slope's incline along its own direction.
            move = NPhysicsRules::TurnMoveIntoSlope(move, groundNormal, up);
            response = (jumpHeld || sliding) ? CollisionResponse_Slide2 : CollisionResponse_Slide;
        }
    } else {
        lastMoveWasJump = jumpPressed;
        response = (jumpPressed || jumpHeld || sliding) ? CollisionResponse_Slide2
                                                        : CollisionResponse_Slide;
    }

    if (NCollisionComponent* const collision = Collision())
        collision->SetCollisionResponse(response);

    if (NSpatialComponent* const spatial = Spatial()) {
        // Walking replaces the whole velocity; otherwise only the part across up is replaced.
        // Example with up +z: v (3,0,−5) and move (1,2,0) give (1,2,−5).
        NVec3& v = spatial->current.velocity;
        if (walking)
            v = move;
        else
            v = (move - Projection(move, up)) + Projection(v, up);
    }
}

void NPhysicsComponent::Function2_NeedsName(bool jumpPressed)
{
    // jumpPending is set by Land when a buffered press was waiting, so the jump happens without a
    // new press.
    if (jumpPressed || jumpPending) {
        bool allowed;
        // A wall contact or a running wall grace refills jumps, so a wall jump is always allowed
        // when enabled.
        if ((touchingWall || graceTimers[Grace_Wall] > 0.0f) && wallJumpEnabled) {
            jumpsLeft = maxJumps;
            allowed = true;
        } else {
            // The coyote window allows a jump even after walking off spent the last one;
            // DoJump_Outer gives that jump back.
            allowed = jumpsLeft > 0 || graceTimers[Grace_Coyote] > 0.0f;
        }
        // A press refused by lockout or by no jumps left is buffered for 0.1 s, which Land turns
        // into jumpPending; a pending jump ignores lockout.
        if (allowed && (graceTimers[Grace_JumpLockout] <= 0.0f || jumpPending))
            DoJump_Outer();
        else
            graceTimers[Grace_JumpBuffer] = JumpBufferTime;
    }
    // Gravity is set every step: cut factor 1 gives riseGravity and 0 gives fastGravity. Example:
    // 16 and 32 at factor 0.5 give 24 against up.
    if (NSpatialComponent* const spatial = Spatial())
        spatial->current.acceleration = NPhysicsRules::Gravity(fastGravity, riseGravity,
                                                               jumpCutFactor,
                                                               NPhysicsGlobals::WorldUp);
}

void NPhysicsComponent::DoJump_Outer()
{
    const NVec3& up = NPhysicsGlobals::WorldUp;
    // The coyote timer is read before it is cleared, for the refund below.
    const float coyote = graceTimers[Grace_Coyote];
    jumpPending = false;
    // The buffer is cleared so a later landing cannot jump again, and the lockout blocks an
    // immediate second jump.
    graceTimers[Grace_JumpBuffer] = -1.0f;
    graceTimers[Grace_JumpLockout] = JumpLockoutTime;
    // Jumping inside the coyote window gives back the jump spent by walking off.
    if (coyote > 0.0f) {
        graceTimers[Grace_Coyote] = -1.0f;
        jumpsLeft += 1;
    }
    // With maxJumps 2, a full count gives index 0 and one spent jump gives index 1; the coyote
    // refund keeps a walk-off jump at index 0.
    const int index = maxJumps - jumpsLeft;
    InitJumpConstants(index);

    NBasingComponent* const basing = Basing();
    if (NSpatialComponent* const spatial = Spatial()) {
        NVec3 v = spatial->current.velocity;
        // The launch replaces the motion along up, so a falling entity still gets the full jump;
        // horizontal speed is kept.
        v = v - Projection(v, up) + up * launchSpeed;

        // Only a base moving up adds speed. Example: base rising at 4 with impart 0.5 adds 2.
        if (basing != nullptr && basing->base != nullptr) {
            NBasingComponent* const baseBasing = Resolve<NBasingComponent>(basing->base);
            NSpatialComponent* const baseSpatial = Resolve<NSpatialComponent>(basing->base);
            if (baseBasing != nullptr && baseBasing->impart > 0.0f && baseSpatial != nullptr) {
                const NVec3 b = Projection(baseSpatial->current.velocity, up);
                if (Dot(b, up) > 0.0f)
                    v += b * baseBasing->impart;
            }
        }

        // A wall jump replaces the horizontal motion with the push away from the wall and starts
        // the momentum window that Function3_Commit_Upkeep fades out.
        if ((touchingWall || graceTimers[Grace_Wall] > 0.0f) && wallJumpEnabled) {
            graceTimers[Grace_Wall] = -1.0f;
            v = Projection(v, up) + wallNormal * pushOffSpeed;
            momentumTimer = momentumWindow;
        }
        spatial->current.velocity = v;
    }

    // A jump from the ground is spent by PostMove when the entity leaves it;
    // an air jump is spent now. Either may run logic that destroys the entity.
    const NHandle self = GetHandle();
    if (basing != nullptr && basing->base != nullptr)
        basing->TryUnbase(false);
    else if (!grounded)
        DoJump_Inner();

    // index is still the value computed before InitJumpConstants, so the callback reports the jump
    // just made.
    if (self.Get() != nullptr && jumpCallback)
        jumpCallback(owner, index);
}

int NPhysicsComponent::DoJump_Inner()
{
    jumped = true;
    // A full count means the entity is leaving the ground now.
    if (jumpsLeft == maxJumps) {
        NSpatialComponent* const spatial = Spatial();
        // The coyote window opens only when the velocity does not point away from the ground, as
        // when walking off rather than jumping.
        if (spatial != nullptr && Dot(spatial->current.velocity, groundNormal) <= 0.0f)
            graceTimers[Grace_Coyote] = CoyoteTime;
        // Unbasing and the callback run logic that may destroy the entity.
        const NHandle self = GetHandle();
        NBasingComponent* const basing = Basing();
        if (basing != nullptr && basing->base != nullptr)
            basing->TryUnbase(false);
        if (self.Get() != nullptr && ungroundCallback)
            ungroundCallback(owner);
        // If the entity was destroyed, nothing is spent and 0 is answered.
        if (self.Get() == nullptr)
            return 0;
    }
    jumpsLeft -= 1;
    return jumpsLeft;
}

void NPhysicsComponent::Function3_Commit_Upkeep(float dt)
{
    // The negated test also stops on NaN.
    if (!(momentumTimer > 0.0f))
        return;
    momentumTimer -= dt;
    NSpatialComponent* const spatial = Spatial();
    if (spatial == nullptr)
        return;
    // A step longer than the time left must not push the other way.
    float weight = momentumWindow > 0.0f ? momentumTimer / momentumWindow : 0.0f;
    weight = weight < 0.0f ? 0.0f : (weight > 1.0f ? 1.0f : weight);
    spatial->current.velocity =
        NPhysicsRules::BlendPushOff(spatial->current.velocity, NPhysicsGlobals::WorldUp,
                                    wallNormal * pushOffSpeed, weight);
}

void NPhysicsComponent::Function3_5_Integrate(float dt)
{
    NBasingComponent* const basing = Basing();
    // An entity held on its base does not integrate its own motion.
    if (basing != nullptr && basing->base != nullptr && basing->held)
        return;
    if (NSpatialComponent* const spatial = Spatial())
        spatial->Integrate(dt);
}

void NPhysicsComponent::Function4_Apply_Terminal_Velocity()
{
    NSpatialComponent* const spatial = Spatial();
    if (spatial == nullptr)
        return;
    // Against a wall that allows wall jumps the fall is limited to a fifth of terminal speed: 9.8
    // becomes 1.96.
    const float limit = NPhysicsRules::FallSpeedLimit(terminalSpeed,
                                                      touchingWall && wallJumpEnabled);
    spatial->current.velocity = NPhysicsRules::LimitFallSpeed(spatial->current.velocity,
                                                              NPhysicsGlobals::WorldUp, limit);
}

void NPhysicsComponent::Function5_TickGracePeriods(float dt)
{
    // Each timer counts down and stops at −1, so "running" simply means greater than 0.
    for (float& timer : graceTimers)
        timer = NPhysicsRules::TickGraceTimer(timer, dt);
}

void NPhysicsComponent::Function1_5_LOL_NonSentient()
{
    CollisionResponse response = CollisionResponse_Slide;
    // Only walkable ground stops or bounces the entity; steep ground and air give Slide.
    if (grounded) {
        if (Dot(groundNormal, NPhysicsGlobals::WorldUp) >= WalkableCosine)
            response = bounceCount > 0 ? CollisionResponse_Bounce : CollisionResponse_Stop;
    }
    if (NCollisionComponent* const collision = Collision())
        collision->SetCollisionResponse(response);
}

// ---- Around and during the swept move ---------------------------------------

void NPhysicsComponent::PreMove()
{
    // The contact flags are cleared so that only contacts met during this move set them again; the
    // was-flags keep the previous move.
    wasGrounded = grounded;
    grounded = false;
    wasTouchingWall = touchingWall;
    touchingWall = false;
}

void NPhysicsComponent::PostMove()
{
    // Only the step from grounded to not grounded is handled here.
    if (!wasGrounded || grounded)
        return;

    // After a jump the probe is skipped, so the entity is not snapped back onto the ground.
    if (groundProbeEnabled && !lastMoveWasJump && ProbeForGround())
        return;
    // Walking off spends the first jump and may open the coyote window.
    DoJump_Inner();
}

bool NPhysicsComponent::ProbeForGround()
{
    NSpatialComponent* const spatial = Spatial();
    NCollisionComponent* const collision = Collision();
    NCollisionInterface* const mine = collision ? collision->GetPrimitiveByName(gNullStr) : nullptr;
    if (spatial == nullptr || mine == nullptr)
        return false;

    const NVec3& up = NPhysicsGlobals::WorldUp;
    // While sliding the probe reaches groundProbeFactor skins instead of one.
    const float factor = sliding ? groundProbeFactor : 1.0f;
    NGameOctree* const world = NGameOctree::GetInstance();
    const NVec3 from = spatial->current.position;
    const NVec3 to = from - up * (factor * world->GetSkin());
    const uint32_t flags = 2;
    const uint32_t mask = 0xFFFFFFFFu;
    // Lists of this call's own: a landing's callbacks may move this entity
    // again and probe once more before this loop is done.
    NUtilVector<NCollisionResult> probeResults;
    world->Sweep(probeResults, mine, from, to, flags, mask);
    NUtilVector<NHandle> probeHandles;
    // The hits are kept as handles so that primitives deleted by a landing read as null later.
    for (const NCollisionResult& hit : probeResults)
        probeHandles.push(hit.other ? hit.other->GetHandle() : NHandle());

    // Land runs callbacks, which may delete primitives, this entity's
    // components or the entity itself: everything is looked up again by
    // handle after each landing.
    const NHandle self = GetHandle();
    const NHandle mineHandle = mine->GetHandle();
    // The loop ends as soon as a landing makes the entity grounded.
    for (uint32_t i = 0; i + 1 < probeResults.count && i < probeHandles.count && !grounded; ++i) {
        NCollisionInterface* const own = Cast<NCollisionInterface>(mineHandle.Get());
        NCollisionInterface* const other = Cast<NCollisionInterface>(probeHandles[i].Get());
        NSpatialComponent* const current = Spatial();
        if (own == nullptr || current == nullptr)
            break;
        if (other == nullptr || !other->BlocksOther(own))
            continue;
        NCollisionResult hit = probeResults[i];
        hit.other = other;
        // Only surfaces facing up at all are landed on, after the entity is moved to the contact
        // point.
        if (Dot(hit.surfaceNormal, up) > 0.0f) {
            current->current.position = hit.position;
            current->PositionChanged();
            Land(hit);
            if (self.Get() == nullptr)
                return true;
        }
    }
    // A steep surface sets sliding but not grounded, so the probe then counts as failed.
    return grounded;
}

void NPhysicsComponent::Land(const NCollisionResult& result)
{
    const NVec3& up = NPhysicsGlobals::WorldUp;

    // Unbasing and the callbacks run logic that may destroy the entity.
    const NHandle self = GetHandle();
    // The entity stays based only when it lands on its own base, which must have a basing
    // component.
    if (NBasingComponent* const basing = Basing(); basing != nullptr && basing->base != nullptr) {
        NEntity* const hitEntity = ResolveEntityFromCollisionInterface<NEntity>(result.other);
        NBasingComponent* const hitBasing =
            hitEntity ? hitEntity->GetComponent<NBasingComponent>() : nullptr;
        if (hitBasing == nullptr || hitEntity != basing->base) {
            basing->TryUnbase(false);
            if (self.Get() == nullptr)
                return;
        }
    }
    NSpatialComponent* const spatial = Spatial();

    // A surface too steep to walk on is a slide. Example: threshold −8 and a velocity of −10 along
    // up make it hard, if a walkable landing came first.
    if (Dot(result.surfaceNormal, up) < WalkableCosine) {
        sliding = true;
        if (slideCallback) {
            const float along = spatial ? Dot(up, spatial->current.velocity) : 0.0f;
            slideCallback(owner, result, landed && hardLandingThreshold > along);
            if (self.Get() == nullptr)
                return;
        }
        // Clearing landed means later steep contacts are not reported as hard until the next
        // walkable landing.
        landed = false;
        return;
    }

    sliding = false;
    groundNormal = result.surfaceNormal;
    grounded = true;

    // On ground that was already walked on, jumps are refilled but no landing is reported.
    if (wasGrounded) {
        if (jumpsLeft < maxJumps) {
            jumpsLeft = maxJumps;
            jumpCutFactor = 1.0f;
        }
        return;
    }

    const float buffered = graceTimers[Grace_JumpBuffer];
    graceTimers[Grace_Coyote] = -1.0f;
    graceTimers[Grace_JumpLockout] = -1.0f;
    // A press buffered in the air becomes a jump on the next Function2_NeedsName step.
    if (buffered > 0.0f)
        jumpPending = true;

    // A landing is hard when the previous speed along up was below the threshold or the jump
    // lasted at least timeToApex. It is only reported as hard if the entity had jumped.
    bool hard = spatial != nullptr && hardLandingThreshold > Dot(up, spatial->previous.velocity);
    if (!hard)
        hard = jumpStartTime > 0.0f && GameTime() - jumpStartTime >= timeToApex;
    if (landCallback) {
        landCallback(owner, result, jumped && hard);
        if (self.Get() == nullptr)
            return;
    }

    jumped = false;
    landed = true;
    // Setting −1 disables the time-based hard test until the next jump.
    jumpStartTime = -1.0f;
    jumpsLeft = maxJumps;
    jumpCutFactor = 1.0f;

    // The callback may have taken the spatial component away.
    if (NSpatialComponent* const after = Spatial()) {
        const NVec3 pv = after->previous.velocity;
        const NVec3 across = pv - Projection(pv, up);
        // When the horizontal speed is almost zero, the entity snaps to the contact point; moving
        // sideways keeps the swept position.
        if (across.lengthSq() < 0.001f) {
            after->current.position = result.position;
            after->PositionChanged();
        }
    }
}

void NPhysicsComponent::HitWall(const NCollisionResult& result)
{
    // A grounded entity never hugs walls.
    if (grounded)
        return;
    if (canWallHugCallback && !canWallHugCallback(owner, result))
        return;
    touchingWall = true;
    if (!wallJumpEnabled)
        return;
    // A wall contact leaves at least maxJumps − 1 jumps.
    jumpsLeft = maxJumps - 1 > jumpsLeft ? maxJumps - 1 : jumpsLeft;
    wallNormal = NPhysicsRules::AwayFromWall(result.surfaceNormal, NPhysicsGlobals::WorldUp);
    graceTimers[Grace_Wall] = WallGraceTime;
    jumpCutFactor = 1.0f;
    // The hug callback fires only on the first move of a contact.
    if (!wasTouchingWall && wallHugCallback)
        wallHugCallback(owner, result);
}

bool NPhysicsComponent::AllowBasingCollision(NBasingComponent* mover, NBasingComponent* hit,
                                             const NCollisionResult& /*result*/)
{
    // This only concerns contacts with this entity's own basing component.
    if (hit == nullptr || hit != Basing())
        return true;
    NSpatialComponent* const moverSpatial = Resolve<NSpatialComponent>(mover);
    NSpatialComponent* const hitSpatial = Resolve<NSpatialComponent>(hit);
    if (moverSpatial == nullptr || hitSpatial == nullptr)
        return true;
    const NVec3& up = NPhysicsGlobals::WorldUp;
    const float moverUp = Dot(moverSpatial->current.velocity, up);
    const float hitUp = Dot(hitSpatial->current.velocity, up);
    // Example: a mover rising at 2 hitting this entity rising at 5 is refused; a mover that is not
    // rising is always allowed.
    return !(moverUp > 0.0f && hitUp > moverUp);
}

void NPhysicsComponent::OverrideCollisionResult(NCollisionResult& result)
{
    const NVec3& up = NPhysicsGlobals::WorldUp;
    // This applies only while walking: grounded last move, not sliding, and the obstacle is
    // steeper than walkable.
    if (!wasGrounded || sliding || !(Dot(result.responseNormal, up) < WalkableCosine))
        return;
    // The normal loses its up part. Example with up +z: (0.8, 0, 0.6) becomes (1, 0, 0); the
    // length check keeps the original normal when no direction results.
    const NVec3 across = NPhysicsRules::AcrossUp(result.responseNormal, up);
    if (across.lengthSq() > 0.0f)
        result.responseNormal = across;
}

void NPhysicsComponent::OverrideSlideAlphas(float& /*horizontal*/, float& vertical,
                                            bool fromVelocityResponse)
{
    // Velocity-response slides keep their vertical alpha.
    if (!fromVelocityResponse && !sliding && wasGrounded)
        vertical = 0.0f;
}
