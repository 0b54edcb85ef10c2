/*
 * Counts an entity's lifetime down by each tick's dt and asks its delete component to delete it
 * once the count reaches zero or below.
 */
#include "components/NLifetimeComponent.h"

#include "core/NRandom.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"

NLifetimeComponent::NLifetimeComponent()
    : phase(static_cast<float>(NRandom::Rand()) * (1.0f / 2147483648.0f) * 6.2831855f)
{
}

NLifetimeComponent::~NLifetimeComponent() = default;

NHashedString NLifetimeComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Lifetime");
    return tag;
}

void NLifetimeComponent::CollateSerialData(NDefFileNode&) {}

void NLifetimeComponent::Tick(float dt)
{
    lifetime -= dt;
    // Every tick at zero or below asks again; with no owner or no delete component, nothing is
    // asked.
    if (lifetime > 0.0f || owner == nullptr)
        return;
    if (NDeleteComponent* const deletion = Resolve<NDeleteComponent>(owner))
        deletion->TryDelete(false);
}
