#pragma once
// NPusherComponent: lets one moving entity shove another out of its way. A
// pusher's swept move queues a push on every pushable entity it hits; at the
// end of the pusher's moving step the spatial component sweeps each target by
// its push (through the target's own collision) and empties the queue.

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NUtilVector.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"

// One pending push: the entity to move and by how much.
struct PushAttempt
{
    NHandle target;
    NVec3 push;
};

class NPusherComponent : public NSerialComponent
{
    N_RTTI_CLASS(NPusherComponent, NSerialComponent)

public:
    NPusherComponent();
    ~NPusherComponent() override;

    // Event children first; then "CanBePushed" and "CanPush", each true
    // exactly when its text is "true" in any case; absent ones are kept.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    void QueuePushAttempt(NHandle target, const NVec3& push);

    // The push a hit queues: away from the mover along the hit's response
    // normal, scaled by the part of the move not completed, the step length
    // and the mover's speed after the hit: −(1 − fraction)·normal·step·speed.
    static NVec3 ComputePush(float fraction, const NVec3& responseNormal, float stepLength, float speed);

    // This entity's swept moves queue pushes on the entities they hit.
    bool canPush = false;
    // Other entities' swept moves may queue pushes on this one.
    bool canBePushed = false;
    // Pending pushes, in the order they were queued. Fixed: emptying it keeps
    // its storage.
    NUtilVector<PushAttempt> pushQueue;
};
