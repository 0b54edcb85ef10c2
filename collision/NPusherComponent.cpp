/*
 * Loads a pusher's two flags from its definition, keeps the queue of pending pushes that swept
 * moves fill, and sizes each push from the hit that caused it.
 */
#include "collision/NPusherComponent.h"

NPusherComponent::NPusherComponent()
{
    pushQueue.setFixed(true);
}

NPusherComponent::~NPusherComponent() = default;

NHashedString NPusherComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Pusher");
    return tag;
}

void NPusherComponent::CollateSerialData(NDefFileNode&) {}

void NPusherComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    static const NHashedString canBePushedName("CanBePushed");
    static const NHashedString canPushName("CanPush");

    NSerialComponent::ApplyDefinitionData(node);
    if (node.KeyValues.exists(canBePushedName))
        canBePushed = node.GetKeyValue(canBePushedName) ^ "true";
    if (node.KeyValues.exists(canPushName))
        canPush = node.GetKeyValue(canPushName) ^ "true";
}

void NPusherComponent::QueuePushAttempt(NHandle target, const NVec3& push)
{
    pushQueue.push(PushAttempt{target, push});
}

// Example: fraction 0.25, a step of 1/60 s and speed 12 give −0.75·(1/60)·12 = −0.15, a push of
// 0.15 against the normal. A fraction of 1 or a speed of 0 gives a zero push, which the spatial
// component does not queue.
NVec3 NPusherComponent::ComputePush(float fraction, const NVec3& responseNormal, float stepLength, float speed)
{
    return responseNormal * (-(1.0f - fraction) * stepLength * speed);
}
