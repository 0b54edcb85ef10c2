/*
 * Moves an entity through one fixed step and reacts to what it hits. Integrate advances the
 * current state from the previous one by velocity Verlet. It then runs DoSweptMove between the
 * physics component's PreMove and PostMove, applies the pushes that move queued, and carries the
 * riders standing on it. Pushes and riders start nested swept moves, so each depth leases its own
 * working lists from static scratch stacks. Any callback may destroy the entities involved, so
 * each stage holds handles, looks them up again and stops once the mover is gone. Writes to
 * current.position are followed by PositionChanged so the collision world sees them.
 */
#include "collision/NSpatialComponent.h"

#include <algorithm>

#include "collision/NBasingComponent.h"
#include "collision/NCollisionComponent.h"
#include "collision/NGameOctree.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NPhysicsGlobals.h"
#include "collision/NPusherComponent.h"
#include "core/NCore.h"
#include "core/NHandle.h"
#include "core/NScratchStack.h"
#include "core/NUtilVector.h"
#include "entity/NEntity.h"

// Null until a program sets it; DoSweptMove only calls it when it is set.
NSpatialComponent::GlobalHitCallback NSpatialComponent::MyGlobalCallback = nullptr;

namespace
{
// Resolve's step from a collision primitive: its controller's collision owner.
NRTTIBase* PrimitiveCollisionOwner(NRTTIBase* object)
{
    NCollisionInterface* const primitive = Cast<NCollisionInterface>(object);
    // Each missing link, whether not a primitive, no controller or no owner, ends in null rather
    // than a fault.
    NCollisionInterfaceController* const controller = primitive != nullptr ? primitive->GetController() : nullptr;
    return controller != nullptr ? controller->GetCollisionOwner() : nullptr;
}

// Working lists of the moves, one set per nesting depth (a hit callback, a
// push or a rider's move starts another move inside one): after the first
// steps a fixed step allocates nothing for them.
struct SweptMoveLists
{
    // Room for more contacts than a move meets in a crowded room from the
    // start, so that a rare busy move does not grow the lists mid-game.
    SweptMoveLists()
    {
        // Only a starting capacity: a move with more contacts still grows the lists, and the grown
        // storage stays with that depth.
        results.setMinCapacity(16);
        touched.setMinCapacity(16);
    }
    NUtilVector<NCollisionResult> results;
    NUtilVector<NHandle> touched;
};

NScratchStack<SweptMoveLists>& SweptMoveScratch()
{
    static NScratchStack<SweptMoveLists> stack;
    return stack;
}

// Rider handles are copied here before any rider moves; a rider's move can carry riders of its
// own, hence one list per depth.
NScratchStack<NUtilVector<NHandle>>& RiderScratch()
{
    static NScratchStack<NUtilVector<NHandle>> stack;
    return stack;
}

// Holds a pusher's queue copied out before its targets move.
NScratchStack<NUtilVector<PushAttempt>>& PushScratch()
{
    static NScratchStack<NUtilVector<PushAttempt>> stack;
    return stack;
}

// An emptied list that keeps its storage.
template <class T>
NUtilVector<T>& Emptied(NUtilVector<T>& list)
{
    list.setFixed(true);
    // Only the count is reset; with the list fixed, the storage stays for the next use.
    list.count = 0;
    return list;
}

// Null when the handle's object is gone or is not a collision primitive.
NCollisionInterface* ResolvePrimitive(const NHandle& handle)
{
    return Cast<NCollisionInterface>(handle.Get());
}

float FixedStepLength()
{
    // With no core instance the step length is 0, which makes every computed push zero, so no push
    // is ever queued.
    const NCore* const core = NCore::GetInstance();
    return core != nullptr ? core->stepDelta : 0.0f;
}
} // namespace

namespace NSpatialDetail
{
// Walks primitive → controller → collision owner, which must be a component → that component's
// owner, returned only if it is an entity.
NRTTIBase* OwnerEntityOfPrimitive(NCollisionInterface* primitive)
{
    if (primitive == nullptr)
        return nullptr;
    NCollisionInterfaceController* const controller = primitive->GetController();
    if (controller == nullptr)
        return nullptr;
    NComponent* const owner = Cast<NComponent>(controller->GetCollisionOwner());
    if (owner == nullptr || owner->owner == nullptr)
        return nullptr;
    return Cast<NEntity>(owner->owner);
}
} // namespace NSpatialDetail

// Each construction sets the same static hook again, so later ones change nothing.
NSpatialComponent::NSpatialComponent()
{
    // Primitives reach their entity through this component, from the first
    // spatial component on.
    NEntity::PrimitiveOwnerStep = &PrimitiveCollisionOwner;
}

NSpatialComponent::~NSpatialComponent()
{
    // A primitive left pointing here would have the world call a dead
    // controller; without one it is only a trace primitive.
    if (NGameOctree* const world = NGameOctree::Instance)
    {
        // Every primitive in the world is checked, because the destructor only knows primitives by
        // the controller they name.
        for (NCollisionInterface* primitive : world->GetPrimitives())
        {
            if (primitive != nullptr && primitive->GetController() == this)
                primitive->SetController(nullptr);
        }
    }
}

NHashedString NSpatialComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Spatial");
    return tag;
}

void NSpatialComponent::CollateSerialData(NDefFileNode&) {}

NSpatialComponent* NSpatialComponent::Init()
{
    previous = current;
    render = current;
    lastRender = current;
    // The collision world is told at once, so queries made before the first step find the
    // primitives at the new position.
    PositionChanged();
    return this;
}

void NSpatialComponent::PositionChanged()
{
    if (NGameOctree* const world = NGameOctree::Instance)
        world->ControllerMoved(this);
}

void NSpatialComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    static const NHashedString vectorName("Vector");
    static const NHashedString positionName("Position");
    static const NHashedString velocityName("Velocity");
    static const NHashedString accelerationName("Acceleration");
    static const NHashedString scaleName("Scale");
    static const NHashedString rotationName("Rotation");

    NSerialComponent::ApplyDefinitionData(node);
    // References into current let one loop read all four vectors; a child that is missing leaves
    // its field as it was.
    const struct
    {
        const NHashedString& name;
        NVec3& field;
    } vectors[] = {
        {positionName, current.position},
        {velocityName, current.velocity},
        {accelerationName, current.acceleration},
        {scaleName, current.scale},
    };
    for (const auto& entry : vectors)
    {
        const NDefFileNode& child = node.GetChildByName(entry.name);
        if (!child.bInvalid)
            AppendVector(child.GetChildByName(vectorName), entry.field);
    }
    const NDefFileNode& rotation = node.GetChildByName(rotationName);
    if (!rotation.bInvalid)
        current.rotation = GetQuaternion(rotation.GetChildByName(vectorName));
    // Called last, so the first step integrates from, and the first frame draws, the loaded values
    // rather than defaults.
    Init();
}

// Example: previous x = 0, current x = 4, fraction 0.25 gives render x = 1.
void NSpatialComponent::Interpolate(float fraction)
{
    lastRender = render;
    const auto blend = [fraction](const NVec3& from, const NVec3& to) { return from + (to - from) * fraction; };
    render.position = blend(previous.position, current.position);
    render.velocity = blend(previous.velocity, current.velocity);
    render.acceleration = blend(previous.acceleration, current.acceleration);
    render.scale = blend(previous.scale, current.scale);
}

NMat4 NSpatialComponent::GetWorldMatrix() const
{
    return CreateScaleMatrix(render.scale) * CreateTranslationMatrix(render.position);
}

NMat4 NSpatialComponent::GetWorldMatrixRotInj(NMat4 m)
{
    return CreateScaleMatrix(render.scale) * render.rotation.toMatrix(true) * m *
           CreateTranslationMatrix(render.position);
}

// Example: v = 2, aOld = −10, dt = 0.1 gives 0.2 − 0.05 = 0.15.
NVec3 NSpatialComponent::VerletDisplacement(const NVec3& velocity, const NVec3& previousAcceleration, float dt)
{
    return velocity * dt + previousAcceleration * (dt * dt * 0.5f);
}

// Example: v = 2, aOld = aNew = −10, dt = 0.1 gives 2 − 20·0.05 = 1.
NVec3 NSpatialComponent::VerletVelocity(const NVec3& velocity, const NVec3& previousAcceleration,
                                        const NVec3& acceleration, float dt)
{
    return velocity + (previousAcceleration + acceleration) * (dt * 0.5f);
}

// Example with up = y and a floor normal (0,1,0): v = (3,−4,0) gives (3, −4·vertical, 0). A
// vertical factor of 0 stops the fall into the floor, and 1 keeps it.
NVec3 NSpatialComponent::SlideVelocity(const NVec3& velocity, const NVec3& normal, const NVec3& up,
                                       float horizontal, float vertical)
{
    const NVec3 along = velocity - Projection(velocity, normal);
    const NVec3 alongVertical = Projection(along, up);
    const NVec3 alongHorizontal = along - alongVertical;
    const NVec3 inVertical = Projection(velocity, up);
    const NVec3 inHorizontal = velocity - inVertical;
    return alongVertical + (inVertical - alongVertical) * vertical + alongHorizontal +
           (inHorizontal - alongHorizontal) * horizontal;
}

// Example: distance 2, hold 1, dt = 1/60 gives k = 1/3 and a new distance of about 1.667. Any dt
// of 0.05 s or more gives k = 1, which snaps to the hold distance.
float NSpatialComponent::HoldDistanceStep(float distance, float holdDistance, float dt)
{
    const float k = std::clamp(HoldPullRate * dt, 0.0f, 1.0f);
    return distance + k * (holdDistance - distance);
}

void NSpatialComponent::Integrate(float dt)
{
    // Read before previous is overwritten, because the displacement needs the acceleration of the
    // step before.
    const NVec3 previousAcceleration = previous.acceleration;
    const NVec3 velocity = current.velocity;
    previous = current;
    const NVec3 displacement = VerletDisplacement(velocity, previousAcceleration, dt);
    // current.position already holds the target. DoSweptMove keeps it when nothing is hit, and by
    // default replaces it with the resolved position when something is.
    current.position += displacement;
    PositionChanged();
    // The velocity is updated before the move, so the sweep's velocity response acts on the new
    // velocity.
    current.velocity = VerletVelocity(velocity, previousAcceleration, current.acceleration, dt);
    // Written as !(… > 0) so a NaN length, like a zero one, also skips the move.
    if (!(displacement.lengthSq() > 0.0f))
        return;

    // The moves below run callbacks and logic that may end this entity.
    const NHandle self = GetHandle();
    const NVec3 from = previous.position;
    const NVec3 to = current.position;
    if (NPhysicsComponent* const physics = owner != nullptr ? owner->GetComponent<NPhysicsComponent>() : nullptr)
    {
        const NHandle physicsHandle = physics->GetHandle();
        physics->PreMove();
        DoSweptMove(from, to);
        // If the entity was destroyed during the move, PostMove is skipped.
        if (self.Get() == nullptr)
            return;
        // Looked up again, since the physics component may have been removed while its entity
        // lives.
        if (NPhysicsComponent* const stillThere = Cast<NPhysicsComponent>(physicsHandle.Get()))
            stillThere->PostMove();
    }
    else
    {
        DoSweptMove(from, to);
    }
    // The owner is checked here because CarryChildren uses it without checking.
    if (self.Get() == nullptr || owner == nullptr)
        return;
    // Applies the pushes this step's swept move queued on the pusher.
    ApplyPushes();
    if (self.Get() == nullptr)
        return;
    CarryChildren(dt);
}

void NSpatialComponent::ApplyPushes()
{
    NPusherComponent* const pusher = Resolve<NPusherComponent>(this);
    if (pusher == nullptr)
        return;
    // The targets' moves run logic that may change the queue or end this
    // entity: work from a copy and empty the queue first.
    const NScratchStack<NUtilVector<PushAttempt>>::Lease lease(PushScratch());
    NUtilVector<PushAttempt>& pending = Emptied(lease.Get());
    for (const PushAttempt& attempt : pusher->pushQueue)
        pending.push(attempt);
    // Emptied without giving back storage, which the next push would take again.
    Emptied(pusher->pushQueue);
    const NHandle self = GetHandle();
    for (const PushAttempt& attempt : pending)
    {
        // A target's move may end the pusher, so the loop stops at once.
        if (self.Get() == nullptr)
            return;
        // A target that is gone or has no spatial component is skipped.
        NSpatialComponent* const target = Resolve<NSpatialComponent>(attempt.target.Get());
        if (target == nullptr)
            continue;
        const NVec3 from = target->current.position;
        // The push is a swept displacement through the target's own collision and sets no
        // velocity; the target's hits run their usual reactions.
        target->DoSweptMove(from, from + attempt.push);
    }
}

void NSpatialComponent::CarryChildren(float dt)
{
    NBasingComponent* basing = owner->GetComponent<NBasingComponent>();
    if (basing == nullptr)
        return;
    // The base's actual motion this step, after collision resolution, since current is final by
    // now.
    const NVec3 delta = current.position - previous.position;
    const NHandle self = GetHandle();
    const NHandle basingHandle = basing->GetHandle();

    // Riders may leave (or end) during their own moves and so change the
    // list: move the riders there were when the step began, each while it
    // is still riding here.
    const NScratchStack<NUtilVector<NHandle>>::Lease lease(RiderScratch());
    NUtilVector<NHandle>& riders = Emptied(lease.Get());
    for (NEntity* rider : basing->children)
    {
        if (rider != nullptr)
            riders.push(rider->GetHandle());
    }

    for (const NHandle& riderHandle : riders)
    {
        if (self.Get() == nullptr)
            return;
        // Looked up again for each rider, since an earlier rider's move may remove the basing
        // component.
        basing = Cast<NBasingComponent>(basingHandle.Get());
        if (basing == nullptr)
            return;
        NEntity* const rider = Cast<NEntity>(riderHandle.Get());
        // A rider no longer in the children list has left during the carrying and is not moved.
        if (rider == nullptr || basing->children.find(rider) < 0)
            continue;
        NSpatialComponent* spatial = rider->GetComponent<NSpatialComponent>();
        if (spatial == nullptr)
            continue;
        NBasingComponent* const riderBasing = rider->GetComponent<NBasingComponent>();

        if (riderBasing != nullptr && riderBasing->held)
        {
            // Held riders move by the base's delta without a sweep. Their distance then eases
            // towards the length of holdOffset along their current direction; the direction of
            // holdOffset is not used.
            spatial->current.position += delta;
            const NVec3 offset = spatial->current.position - current.position;
            const float distance = HoldDistanceStep(offset.length(), riderBasing->holdOffset.length(), dt);
            spatial->current.position = current.position + Normalize(offset) * distance;
            spatial->PositionChanged();
        }
        else if (delta.lengthSq() > 0.0f)
        {
            const NHandle spatialHandle = spatial->GetHandle();
            const NHandle riderBasingHandle = riderBasing != nullptr ? riderBasing->GetHandle() : NHandle();
            const NVec3 from = spatial->current.position;
            spatial->DoSweptMove(from, from + delta);
            // PostBaseMoved runs only when the rider still has its basing component after its
            // move.
            if (NBasingComponent* const stillBasing = Cast<NBasingComponent>(riderBasingHandle.Get()))
                stillBasing->PostBaseMoved();
            // If the rider's spatial component did not survive its move, the rotation reset is
            // skipped.
            spatial = Cast<NSpatialComponent>(spatialHandle.Get());
            if (spatial == nullptr)
                continue;
        }
        // Every rider that stays gets the identity rotation.
        spatial->current.rotation = NQuat();
    }
}

void NSpatialComponent::DoSweptMove(const NVec3& fromRef, const NVec3& toRef)
{
    // Copies: the caller may pass this component's own fields.
    const NVec3 from = fromRef;
    const NVec3 to = toRef;
    if (owner == nullptr)
        return;
    NCollisionComponent* const collision = owner->GetComponent<NCollisionComponent>();
    if (collision == nullptr)
        return;
    // The main primitive is the one filed under the null name.
    NCollisionInterface* mine = collision->GetPrimitiveByName(gNullStr);
    if (mine == nullptr)
        return;

    // Lists of this call's own: the callbacks below may start other moves.
    const NScratchStack<SweptMoveLists>::Lease lease(SweptMoveScratch());
    NUtilVector<NCollisionResult>& results = Emptied(lease.Get().results);
    const uint32_t flags = 0;
    const uint32_t mask = collision->sweepMask;
    // A true result counts as an unobstructed move: the mover goes straight to `to` and no hit is
    // processed.
    if (NGameOctree::GetInstance()->Sweep(results, mine, from, to, flags, mask))
    {
        current.position = to;
        PositionChanged();
        return;
    }

    // Callbacks run logic that may destroy what was hit, the mover's
    // primitive or the mover itself. Everything is held by handle from here
    // on and looked up again before each use.
    const NHandle self = GetHandle();
    const NHandle ownerHandle = owner->GetHandle();
    const NHandle mineHandle = mine->GetHandle();
    // The last result carries the sweep's final position; the ones before it are the hits, in the
    // order they happened.
    const uint32_t hits = results.count - 1;
    NUtilVector<NHandle>& touched = Emptied(lease.Get().touched);
    for (uint32_t i = 0; i < hits; ++i)
        touched.push(results[i].other != nullptr ? results[i].other->GetHandle() : NHandle());
    // Copied before the callbacks run, so the sweep's own final position is kept whatever they do
    // to the results.
    const NVec3 resolvedPosition = results[hits].position;

    const auto alive = [&self]() { return self.Get() != nullptr; };
    // Refreshes entry i's primitive in the record handed to callbacks and
    // answers it together with the mover's primitive (both null when either is gone).
    const auto pair = [&](uint32_t i, NCollisionInterface*& other) {
        other = ResolvePrimitive(touched[i]);
        results[i].other = other;
        mine = ResolvePrimitive(mineHandle);
        return other != nullptr && mine != nullptr;
    };

    // Hit callbacks and basing.
    for (uint32_t i = 0; i < hits; ++i)
    {
        NCollisionInterface* other = nullptr;
        if (!pair(i, other))
            continue;
        if (NCollisionHitCallback hit = mine->GetIHitOtherCallback())
            hit(mine, other, results[i]);
        if (!pair(i, other))
            continue;
        if (NCollisionHitCallback hitMe = other->GetOtherHitMeCallback())
            hitMe(other, mine, results[i]);
        if (!pair(i, other))
            continue;
        NBasingComponent* const myBasing = Resolve<NBasingComponent>(mine);
        NBasingComponent* const theirBasing = Resolve<NBasingComponent>(other);
        if (myBasing == nullptr || theirBasing == nullptr)
            continue;
        // Basing needs a basing component on both sides; the other side's physics component, when
        // present, can veto it.
        if (NPhysicsComponent* const theirPhysics = Resolve<NPhysicsComponent>(other);
            theirPhysics != nullptr && !theirPhysics->AllowBasingCollision(myBasing, theirBasing, results[i]))
            continue;
        NBasingComponent::ResolveBasingCollision(myBasing, theirBasing, results[i]);
    }
    if (!alive())
        return;
    // Applied after callbacks and basing. With it off, a pushed or carried mover stays where it
    // started, while one moved by Integrate keeps its unobstructed target.
    if (applyResolvedPosition)
    {
        current.position = resolvedPosition;
        PositionChanged();
    }

    // Velocity response, each hit applied to the velocity the earlier ones left.
    for (uint32_t i = 0; i < hits && applyVelocityResponse; ++i)
    {
        NCollisionInterface* other = nullptr;
        if (!pair(i, other) || !other->BlocksOther(mine))
            continue;
        NVec3& v = current.velocity;
        const NVec3& n = results[i].responseNormal;
        switch (mine->GetCollisionResponseType())
        {
        case CollisionResponse_Stop:
            v = NVec3();
            break;
        case CollisionResponse_Slide:
        case CollisionResponse_Slide2:
        {
            float horizontal = NPhysicsGlobals::SlideAlphaHorizontal;
            float vertical = NPhysicsGlobals::SlideAlphaVertical;
            // The primitive's controller may replace the global factors; true marks the call as
            // coming from the velocity response.
            if (NCollisionInterfaceController* const controller = mine->GetController())
                controller->OverrideSlideAlphas(horizontal, vertical, true);
            v = SlideVelocity(v, n, NPhysicsGlobals::WorldUp, horizontal, vertical);
            break;
        }
        case CollisionResponse_Bounce:
            // Example: v = (0,−4,0) off a floor with n = (0,1,0) becomes (0,4,0). With bounceCount
            // 2 it is halved to (0,2,0) and the count drops to 1; at 0 the bounce keeps full
            // speed.
            v = v - Projection(v, n) * 2.0f;
            if (NPhysicsComponent* const physics = owner->GetComponent<NPhysicsComponent>();
                physics != nullptr && physics->bounceCount >= 1)
            {
                --physics->bounceCount;
                v = v * 0.5f;
            }
            break;
        default:
            break;
        }
    }

    // Landings, then walls, for the platformer controller.
    if (NPhysicsComponent* const physics = owner->GetComponent<NPhysicsComponent>())
    {
        const NHandle physicsHandle = physics->GetHandle();
        const NVec3 up = NPhysicsGlobals::WorldUp;
        // All landings of the move run before any wall contact.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (uint32_t i = 0; i < hits; ++i)
            {
                NCollisionInterface* other = nullptr;
                if (!alive() || !pair(i, other) || !other->BlocksOther(mine))
                    continue;
                // The physics component is looked up for each hit; once it is gone the pass ends,
                // and so does the next.
                NPhysicsComponent* const target = Cast<NPhysicsComponent>(physicsHandle.Get());
                if (target == nullptr)
                    break;
                // Measured with the surface normal, not the response normal. A surface tilted
                // slightly upward (0 < along < WallSine) gets Land and then HitWall; a ceiling
                // steeper than that gets neither.
                const float along = results[i].surfaceNormal.dot(up);
                if (pass == 0 && along > 0.0f)
                    target->Land(results[i]);
                else if (pass == 1 && std::fabs(along) < WallSine)
                    target->HitWall(results[i]);
            }
        }
        if (!alive())
            return;
    }

    // Collision callback, pushes and the global hook.
    const float stepLength = FixedStepLength();
    for (uint32_t k = 0; k < hits; ++k)
    {
        if (!alive())
            return;
        NCollisionInterface* other = nullptr;
        // The result is ignored, so the collision callback runs even when the hit primitive is
        // gone; only .other is refreshed for it.
        pair(k, other);
        if (collisionCallback != nullptr)
        {
            collisionCallback(Cast<NEntity>(ownerHandle.Get()), results[k]);
            if (!alive())
                return;
        }
        if (!pair(k, other))
            continue;
        NEntity* const hitEntity = ResolveEntityFromCollisionInterface<NEntity>(other);
        // Pushes need the hit primitive to ping the mover; it does not need to block.
        if (hitEntity != nullptr && other->PingsOther(mine))
        {
            NPusherComponent* const myPusher = Resolve<NPusherComponent>(this);
            NPusherComponent* const theirPusher = Resolve<NPusherComponent>(hitEntity);
            if (myPusher != nullptr && theirPusher != nullptr && myPusher->canPush && theirPusher->canBePushed)
            {
                const NVec3 push = NPusherComponent::ComputePush(results[k].fraction, results[k].responseNormal,
                                                                 stepLength, current.velocity.length());
                if (push.lengthSq() > 0.0f)
                    myPusher->QueuePushAttempt(hitEntity->GetHandle(), push);
            }
        }
        // Called for every hit that resolves to an entity, whether or not it pings or is pushed.
        if (hitEntity != nullptr && MyGlobalCallback != nullptr)
            MyGlobalCallback(Cast<NEntity>(ownerHandle.Get()), hitEntity);
    }
}

// Without an owner or a physics component the result is left as the world made it.
void NSpatialComponent::OverrideCollisionResult(NCollisionResult& result)
{
    if (NPhysicsComponent* const physics = owner != nullptr ? owner->GetComponent<NPhysicsComponent>() : nullptr)
        physics->OverrideCollisionResult(result);
}

// Without a physics component the factors are left as they came in.
void NSpatialComponent::OverrideSlideAlphas(float& horizontal, float& vertical, bool fromVelocityResponse)
{
    if (NPhysicsComponent* const physics = owner != nullptr ? owner->GetComponent<NPhysicsComponent>() : nullptr)
        physics->OverrideSlideAlphas(horizontal, vertical, fromVelocityResponse);
}
