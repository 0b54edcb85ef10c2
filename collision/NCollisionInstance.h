#pragma once
// The concrete base of every collision shape: the callbacks, the controller,
// the response, the filter type and the enabled flag, with the filter, trace
// and block/respond answers built on them. The shape itself stays abstract.

#include "collision/NCollisionInterface.h"

class NCollisionInstance : public NCollisionInterface
{
    N_RTTI_CLASS(NCollisionInstance, NCollisionInterface)

public:
    // Starts as every creator in the engine wants it (slide, filter type 1,
    // enabled, no callbacks, no controller); creators change what differs.
    NCollisionInstance() = default;

    bool PassesFilters(const uint32_t& flags, const uint32_t& mask) override;
    bool IsTracePrimitive() override;
    bool PingsOther(NCollisionInterface* other) override;
    bool BlocksOther(NCollisionInterface* other) override;

    void SetIHitOtherCallback(NCollisionHitCallback callback) override { HitOther = callback; }
    NCollisionHitCallback GetIHitOtherCallback() override { return HitOther; }
    void SetOtherHitMeCallback(NCollisionHitCallback callback) override { HitMe = callback; }
    NCollisionHitCallback GetOtherHitMeCallback() override { return HitMe; }
    void SetBlocksCallback(NCollisionPairTest callback) override { Blocks = callback; }
    NCollisionPairTest GetBlocksCallback() override { return Blocks; }
    void SetRespondsCallback(NCollisionPairTest callback) override { Responds = callback; }
    NCollisionPairTest GetRespondsCallback() override { return Responds; }
    // Tells the world, which files the primitive by where its controller puts it.
    void SetController(NCollisionInterfaceController* controller) override;
    NCollisionInterfaceController* GetController() override { return Controller; }
    void SetCollisionResponseType(CollisionResponse response) override { Response = response; }
    CollisionResponse GetCollisionResponseType() override { return Response; }
    void SetCollisionFilterType(uint32_t filter) override { FilterType = filter; }
    uint32_t GetCollisionFilterType() override { return FilterType; }
    void SetCollision(bool enabled) override { Enabled = enabled; }
    bool GetCollision() const { return Enabled; }

protected:
    NCollisionHitCallback HitOther = nullptr;
    NCollisionHitCallback HitMe = nullptr;
    NCollisionPairTest Blocks = nullptr;
    NCollisionPairTest Responds = nullptr;
    NCollisionInterfaceController* Controller = nullptr;
    CollisionResponse Response = CollisionResponse_Slide;
    uint32_t FilterType = 1;
    bool Enabled = true;
};
