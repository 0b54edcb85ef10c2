/*
 * Implements the throw. Only with both a spatial and a physics component does KnockBack rewrite
 * the velocity and height, reinitialise the spatial state, reset the bounces and set the flag that
 * Landed clears.
 */
#include "components/NKnockbackComponent.h"

#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "entity/NEntity.h"

NKnockbackComponent::NKnockbackComponent() = default;
NKnockbackComponent::~NKnockbackComponent() = default;

NHashedString NKnockbackComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Knockback");
    return tag;
}

void NKnockbackComponent::CollateSerialData(NDefFileNode&) {}

void NKnockbackComponent::KnockBack(NVec3 direction, float force)
{
    NSpatialComponent* const spatial = Resolve<NSpatialComponent>(this);
    NPhysicsComponent* const physics = Resolve<NPhysicsComponent>(this);
    if (spatial == nullptr || physics == nullptr)
        return;
    const NVec3 n = Normalize(direction);
    // Example: direction (2, 0, 0), force 1 gives velocity (3, 0, 1.5).
    spatial->current.velocity = n * (PushPerForce * force) + NVec3(0.0f, 0.0f, RisePerForce * force);
    spatial->current.position.z += Lift;
    spatial->Init();
    physics->bounceCount = 0;
    knockedBack = true;
}
