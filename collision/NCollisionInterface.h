#pragma once
// The collision primitive as the collision world sees it, the controller that
// places a primitive in the world, and the callback types primitives carry.
// A primitive registers itself in the world (NGameOctree) for exactly as long
// as it exists.

#include <cstdint>

#include "collision/NAABB.h"
#include "collision/NCollisionResult.h"
#include "collision/NExpandedCollision.h"
#include "collision/NTightExtents.h"
#include "core/NQuat.h"
#include "core/NRTTIBase.h"
#include "core/NUtilVector.h"
#include "core/NVecMath.h"

class NCollisionInterface;

// What a sweep does with the rest of the motion after a blocking contact, and
// what the spatial component does with the velocity.
enum CollisionResponse : int32_t
{
    CollisionResponse_Stop = 0,
    CollisionResponse_Slide = 1,
    // Treated exactly like Slide here; the platformer controller tells them apart.
    CollisionResponse_Slide2 = 2,
    CollisionResponse_Bounce = 3,
    // Record the contact and carry on past it.
    CollisionResponse_PassThrough = 4,
};

// (self, other, contact): IHitOther when self hit other, OtherHitMe when other hit self.
using NCollisionHitCallback = bool (*)(NCollisionInterface* self, NCollisionInterface* other,
                                       const NCollisionResult& result);
// (self, other): answers "does self block other" or "does self respond to other".
using NCollisionPairTest = bool (*)(NCollisionInterface* self, NCollisionInterface* other);

// Where a primitive is, and who it belongs to. Implemented by the spatial
// component; a primitive never owns its controller.
class NCollisionInterfaceController
{
public:
    virtual NVec3 GetPosition() = 0;
    virtual NQuat GetRotation() = 0;
    virtual NVec3 GetScale() = 0;
    // The object the primitive belongs to; the way from a primitive to its entity.
    virtual NRTTIBase* GetCollisionOwner() = 0;
    // May adjust the earliest contact of a sweep (its response normal, say)
    // before the sweep resolves it.
    virtual void OverrideCollisionResult(NCollisionResult& result) = 0;
    // May change the slide factors; fromVelocityResponse tells the spatial
    // component's velocity response (true) from the sweep itself (false).
    virtual void OverrideSlideAlphas(float& horizontal, float& vertical,
                                     bool fromVelocityResponse) = 0;

protected:
    // Not deleted through this interface.
    ~NCollisionInterfaceController() = default;
};

class NCollisionInterface : public NRTTIBase
{
    N_RTTI_CLASS(NCollisionInterface, NRTTIBase)

public:
    // Registers the primitive in the collision world (once).
    NCollisionInterface();
    // Leaves the collision world.
    ~NCollisionInterface() override;
    NCollisionInterface(const NCollisionInterface&) = delete;
    NCollisionInterface& operator=(const NCollisionInterface&) = delete;

    // Appends the pieces other's centre point must be swept against; answers
    // whether this primitive handled the pair.
    virtual bool GatherExpandedGeometry(NUtilVector<NExpandedCollision>& out,
                                        NCollisionInterface* other, NCollisionInterface* mover) = 0;
    // Whether this primitive takes part in a query with this filter mask.
    virtual bool PassesFilters(const uint32_t& flags, const uint32_t& mask) = 0;
    // Whether other, placed at position, overlaps this primitive where it stands.
    virtual bool Intersects(NCollisionInterface* other, const NVec3& position,
                            NCollisionInterface* mover) = 0;
    // Extent relative to the primitive's own origin.
    virtual NAABB GetBoundingAABB() = 0;
    // The world region a move of this primitive from start to end can touch.
    virtual NAABB GetTraversalAABB(const NVec3& start, const NVec3& end) = 0;
    // A primitive without a controller: it can be swept or tested, but no
    // query ever finds it.
    virtual bool IsTracePrimitive() = 0;
    virtual bool PingsOther(NCollisionInterface* other) = 0;
    virtual bool BlocksOther(NCollisionInterface* other) = 0;

    virtual void SetIHitOtherCallback(NCollisionHitCallback callback) = 0;
    virtual NCollisionHitCallback GetIHitOtherCallback() = 0;
    virtual void SetOtherHitMeCallback(NCollisionHitCallback callback) = 0;
    virtual NCollisionHitCallback GetOtherHitMeCallback() = 0;
    virtual void SetBlocksCallback(NCollisionPairTest callback) = 0;
    virtual NCollisionPairTest GetBlocksCallback() = 0;
    virtual void SetRespondsCallback(NCollisionPairTest callback) = 0;
    virtual NCollisionPairTest GetRespondsCallback() = 0;
    virtual void SetController(NCollisionInterfaceController* controller) = 0;
    virtual NCollisionInterfaceController* GetController() = 0;
    virtual void SetCollisionResponseType(CollisionResponse response) = 0;
    virtual CollisionResponse GetCollisionResponseType() = 0;
    virtual void SetCollisionFilterType(uint32_t filter) = 0;
    virtual uint32_t GetCollisionFilterType() = 0;
    virtual void SetCollision(bool enabled) = 0;

    // The world's early-out, never part of the answer of a query: the region
    // this primitive's pieces (gathered against a mover reaching at most
    // `reach` from its centre along each axis) and its overlap answers can
    // occupy, read afresh from the controller for every pass. An answer that
    // leaves out a reachable piece would lose contacts; without one (false)
    // the primitive always gets the full test.
    virtual bool GetTightExtents(const NVec3& reach, NTightExtents& out)
    {
        (void)reach;
        (void)out;
        return false;
    }
    // How far this primitive, moving, reaches from its centre along each
    // axis, as candidates grow their pieces by it; false when its size is not
    // that simple, which turns the early-out off for its queries.
    virtual bool GetSweepReach(NVec3& reach)
    {
        (void)reach;
        return false;
    }
};
