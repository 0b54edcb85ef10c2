/*
 * Carries the brain's clock and its decisions. Tick counts down the action, look and strike
 * timers, and hands a run-out wander action to GetNewAction, which chains turn, wait and walk
 * through StartTurn and StartWalk. LookForCandidate and StartWalk both sweep the shared probe
 * point through the octree into a result list leased from SweepLists, and empty that list again
 * before the lease ends. The wish getters and ShouldAttack read positions afresh from the spatial
 * components on each call and change no state. Once action is AIAction_Attack, Tick neither picks
 * new actions nor looks again, and nothing here leaves that state.
 */
#include "components/NAIComponent.h"

#include <cmath>

#include "collision/NCollisionComponent.h"
#include "collision/NCollisionPoint.h"
#include "collision/NCollisionResult.h"
#include "collision/NCollisionSphere.h"
#include "collision/NGameOctree.h"
#include "collision/NSpatialComponent.h"
#include "components/NKnockbackComponent.h"
#include "core/NQuat.h"
#include "core/NRandom.h"
#include "core/NScratchStack.h"
#include "entity/NEntity.h"

namespace
{
constexpr float TwoPi = 6.2831855f;
constexpr uint32_t SweepFlags = 1;
constexpr uint32_t SweepMask = 0xFFFFFFFFu;

// A uniform draw in [0, 1) from the shared source. A replaced source may
// answer negative numbers; the draw must not be.
float Uniform()
{
    // Masking keeps the low 31 bits, so a negative answer still gives a non-negative draw, which
    // the product then scales by 2^-31.
    const unsigned r = static_cast<unsigned>(NRandom::Rand()) & 0x7FFFFFFFu;
    return static_cast<float>(r) * (1.0f / 2147483648.0f);
}

// One result list per nesting depth of running sweeps, kept for reuse: the
// sweeps stop allocating once the deepest nesting has been seen.
NScratchStack<NUtilVector<NCollisionResult>>& SweepLists()
{
    // One static stack for every brain, shared by the nested leases taken in LookForCandidate and
    // StartWalk.
    static NScratchStack<NUtilVector<NCollisionResult>> lists;
    return lists;
}

// to - from with the z difference dropped.
NVec3 Planar(const NVec3& from, const NVec3& to)
{
    NVec3 d = to - from;
    d.z = 0.0f;
    return d;
}

// The live entity behind a handle with its spatial component, or null.
NSpatialComponent* SpatialOfLive(NHandle handle)
{
    NRTTIBase* const object = handle.Get();
    return object != nullptr ? Resolve<NSpatialComponent>(object) : nullptr;
}
} // namespace

NAIComponent::NAIComponent() : probe(new NCollisionPoint())
{
    // The first look is spread over one interval, so brains made on the same step do not all sweep
    // on the same step.
    lookTimer = Uniform() * LookInterval;
    attackTimer = Uniform();
}

NAIComponent::~NAIComponent()
{
    delete probe;
}

NHashedString NAIComponent::GetSerialDataTag() const
{
    static const NHashedString tag("AI");
    return tag;
}

void NAIComponent::CollateSerialData(NDefFileNode&) {}

NVec3 NAIComponent::Facing()
{
    const NSpatialComponent* const spatial = Resolve<NSpatialComponent>(this);
    if (spatial == nullptr)
        return NVec3();
    NQuat rotation = spatial->current.rotation;
    return rotation.toVector();
}

bool NAIComponent::KnockedBack()
{
    const NKnockbackComponent* const knockback = Resolve<NKnockbackComponent>(this);
    return knockback != nullptr && knockback->IsKnockedBack();
}

void NAIComponent::Tick(float dt)
{
    // The action clock runs in every action, attack included, but only wander actions act on it
    // below.
    actionTimer -= dt;

    // The strike clock runs only when the brain is not knocked back, is attacking, and has a live
    // target within 60 degrees of its facing and 4 units away; otherwise attackTimer holds, so
    // ShouldAttack waits until the target has been in front long enough.
    if (!KnockedBack() && action == AIAction_Attack)
    {
        const NSpatialComponent* const self = Resolve<NSpatialComponent>(this);
        const NSpatialComponent* const other = SpatialOfLive(target);
        if (self != nullptr && other != nullptr)
        {
            const NVec3 d = Planar(self->current.position, other->current.position);
            if (Facing().dot(Normalize(d)) >= SightCosine && d.lengthSq() <= StrikeRangeSq)
                attackTimer -= dt;
        }
    }

    // This is the same test as NeedsNewAction: a turn or walk that runs out becomes a wait here,
    // and a wait becomes the next turn or walk.
    if (action != AIAction_Attack && actionTimer <= 0.0f)
        GetNewAction(AIAction_None);

    if (looking && action != AIAction_Attack)
    {
        lookTimer -= dt;
        if (lookTimer <= 0.0f)
        {
            // As many whole intervals as make it positive again, counted at
            // once rather than added one by one.
            lookTimer += LookInterval * (std::floor(-lookTimer / LookInterval) + 1.0f);
            // An infinite dt makes the sum NaN, and rounding can land on zero; either way one
            // whole interval starts again.
            if (!(lookTimer > 0.0f))
                lookTimer = LookInterval;
            LookForCandidate();
        }
    }
}

void NAIComponent::LookForCandidate()
{
    NSpatialComponent* const self = Resolve<NSpatialComponent>(this);
    // Only a candidate that is still an NEntity with a spatial component can be seen; otherwise
    // the look ends with nothing changed.
    NRTTIBase* const object = candidate.Get();
    NEntity* const seen = Cast<NEntity>(object);
    const NSpatialComponent* const other = seen != nullptr ? Resolve<NSpatialComponent>(seen) : nullptr;
    if (self == nullptr || other == nullptr)
        return;
    const NVec3 d = Planar(self->current.position, other->current.position);
    const float distanceSq = d.lengthSq();
    // Example: a candidate 4 units away is seen in any direction, one 10 units away only while the
    // cosine to it is at least 0.5, and one 15 or more units away never, since both distance tests
    // are strict.
    const bool inSight =
        distanceSq < NearSightSq || (distanceSq < FarSightSq && Facing().dot(Normalize(d)) >= SightCosine);
    // Without a collision component of its own the brain never sees anything, even in plain sight.
    if (!inSight || Resolve<NCollisionComponent>(this) == nullptr)
        return;

    NScratchStack<NUtilVector<NCollisionResult>>::Lease lease(SweepLists());
    NUtilVector<NCollisionResult>& results = lease.Get();
    results.setFixed(true);
    // The count is zeroed before and after the sweep, so the next lease of the same list starts
    // empty.
    results.count = 0;
    // The handle is taken before the sweep: seen is a raw pointer, and only the handle can tell
    // afterwards whether the entity still lives.
    const NHandle seenHandle = seen->GetHandle();
    const bool clear = NGameOctree::GetInstance()->Sweep(results, probe, self->current.position,
                                                         other->current.position, SweepFlags, SweepMask);
    // A blocked sweep still reaches when the first thing it hits belongs to the candidate itself;
    // results[0] is read only when the sweep did not come back clear.
    const bool reaches = clear || ResolveEntityFromCollisionInterface<NEntity>(results[0].other) == seen;
    results.count = 0;
    // A controller asked during the sweep may have ended the candidate.
    if (!reaches || seenHandle.Get() == nullptr)
        return;
    // The wander action being left is kept in previousAction.
    previousAction = action;
    action = AIAction_Attack;
    target = seenHandle;
}

void NAIComponent::GetNewAction(TestAIAction)
{
    // Attack falls to default, since it has no successor.
    switch (action)
    {
    case AIAction_Turn:
    case AIAction_Walk:
        previousAction = action;
        action = AIAction_Wait;
        actionTimer = 0.5f + 0.5f * Uniform();
        break;
    case AIAction_Wait:
    case AIAction_None:
        // Each switch sets previousAction, so the action before a wait decides the next one: after
        // a turn the brain walks, and after a walk, or at the start from None, it turns.
        if (previousAction == AIAction_Turn)
            StartWalk();
        else
            StartTurn();
        break;
    default:
        break;
    }
}

void NAIComponent::StartWalk()
{
    NSpatialComponent* const self = Resolve<NSpatialComponent>(this);
    if (self == nullptr)
    {
        // StartTurn also does nothing without a spatial component, so the action stays as it was
        // with its timer run out, and Tick asks again next step.
        StartTurn();
        return;
    }
    const NVec3 start = self->current.position;
    walkGoal = start + direction * WalkLength;
    NCollisionComponent* const collision = Resolve<NCollisionComponent>(this);
    if (collision == nullptr)
    {
        StartTurn();
        return;
    }
    float radius = 0.0f;
    // Only an unnamed sphere primitive gives a radius, scaled by the x scale; any other shape
    // counts as radius 0.
    if (const NCollisionSphere* const sphere = Cast<NCollisionSphere>(collision->GetPrimitiveByName(gNullStr)))
        radius = sphere->Radius * self->current.scale.x;

    // On a clear way the walk lasts the full length short of the radius, for example 19 s with
    // radius 1.
    float walkTime = WalkLength - radius;
    {
        NScratchStack<NUtilVector<NCollisionResult>>::Lease lease(SweepLists());
        NUtilVector<NCollisionResult>& results = lease.Get();
        results.setFixed(true);
        results.count = 0;
        const bool clear = NGameOctree::GetInstance()->Sweep(results, probe, start, walkGoal, SweepFlags, SweepMask);
        const float distance = clear ? 0.0f : (results[0].position - start).length();
        results.count = 0;
        if (!clear)
        {
            // Example with radius 1: a hit 2.5 units ahead is under 3, so the brain turns instead;
            // a hit 8 units ahead gives a 7 s walk that stops short by the radius.
            if (distance < radius + WalkClearance)
            {
                StartTurn();
                return;
            }
            walkTime = distance - radius;
        }
    }
    actionTimer = walkTime;
    previousAction = action;
    action = AIAction_Walk;
}

void NAIComponent::StartTurn()
{
    if (Resolve<NSpatialComponent>(this) == nullptr)
        return;
    const NVec3 f = Facing();
    previousAction = action;
    action = AIAction_Turn;
    const float theta = (Uniform() - 0.5f) * TwoPi;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // Rotates the facing about z by theta and keeps its z.
    direction = NVec3(f.x * c - f.y * s, f.x * s + f.y * c, f.z);
    // Rounding can put the dot of two unit vectors just outside [-1, 1],
    // where acos gives no number and the timer would never run out.
    float dot = f.dot(direction);
    dot = dot > 1.0f ? 1.0f : (dot < -1.0f ? -1.0f : dot);
    // Example: theta 2.0 gives a dot near -0.416 for a level unit facing and acos 2.0, so the turn
    // lasts 2 s; any turn under 1 radian gets 0 s and ends on the next step.
    actionTimer = std::trunc(std::acos(dot));
}

NVec3 NAIComponent::GetMoveAttempt()
{
    // Walking wishes the chosen direction for as long as the action lasts, whatever the distance
    // to walkGoal.
    if (action == AIAction_Walk)
        return direction;
    if (action != AIAction_Attack)
        return NVec3();
    const NSpatialComponent* const self = Resolve<NSpatialComponent>(this);
    const NSpatialComponent* const other = SpatialOfLive(target);
    if (self == nullptr || other == nullptr)
        return NVec3();
    const NVec3 d = Planar(self->current.position, other->current.position);
    const NVec3 toward = Normalize(d);
    // Within 4 units, or with the target outside 60 degrees, the wish is zero and only
    // GetRotationAttempt moves the brain.
    if (Facing().dot(toward) >= SightCosine && d.lengthSq() > StrikeRangeSq)
        return toward;
    return NVec3();
}

float NAIComponent::GetRotationAttempt()
{
    // The sign of the cross product's z picks the turn: it is positive when the direction lies
    // counter-clockwise of the facing.
    if (action == AIAction_Turn)
        return Normalize(Cross(Facing(), direction)).z;
    if (action != AIAction_Attack)
        return 0.0f;
    const NSpatialComponent* const self = Resolve<NSpatialComponent>(this);
    const NSpatialComponent* const other = SpatialOfLive(target);
    if (self == nullptr || other == nullptr)
        return 0.0f;
    const NVec3 toward = Normalize(Planar(self->current.position, other->current.position));
    return Normalize(Cross(Facing(), toward)).z;
}

bool NAIComponent::ShouldAttack()
{
    // The knock-back and timer tests come first, so no position is read while the brain cannot
    // strike.
    if (KnockedBack() || action != AIAction_Attack || attackTimer > 0.0f)
        return false;
    const NSpatialComponent* const self = Resolve<NSpatialComponent>(this);
    const NSpatialComponent* const other = SpatialOfLive(candidate);
    if (self == nullptr || other == nullptr)
        return false;
    const NVec3 d = Planar(self->current.position, other->current.position);
    // Example: 3.9 units away and 10 degrees off strikes; exactly 4 units away, or 20 degrees off,
    // does not.
    return d.lengthSq() < StrikeRangeSq && Facing().dot(Normalize(d)) >= StrikeCosine;
}
