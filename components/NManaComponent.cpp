/*
 * Spends and restores a bounded point pool. Damage arms a cooldown that Tick_CalcUpdate counts
 * down on game steps, and Damage is refused until that cooldown falls to 0 or below.
 */
#include "components/NManaComponent.h"

#include "components/NPoolArithmetic.h"
#include "entity/NEntity.h"

NManaComponent::NManaComponent() = default;
NManaComponent::~NManaComponent() = default;

NHashedString NManaComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Mana");
    return tag;
}

void NManaComponent::CollateSerialData(NDefFileNode&) {}

void NManaComponent::Damage(int32_t amount, NHandle spender)
{
    if (points <= 0 || cooldownTimer > 0.0f)
        return;
    // The cooldown is armed before the points are lowered, so even a spend of 0 starts it.
    cooldownTimer = Cooldown;
    // Example: 3 points, amount 5 and maximum 3 give 0, so both callbacks run.
    points = NPoolArithmetic::Lowered(points, amount, maxPoints);
    if (spendCallback != nullptr)
        spendCallback(owner, spender);
    // Read again: the spend callback may have changed them.
    if (points == 0 && emptyCallback != nullptr)
        emptyCallback(owner, spender);
}

void NManaComponent::Heal(int32_t amount, NHandle)
{
    if (points < maxPoints)
        points = NPoolArithmetic::Raised(points, amount, maxPoints);
}

void NManaComponent::Tick_CalcUpdate(float dt, unsigned char groups)
{
    if ((groups & TickGroup_GameFixed) != 0)
        cooldownTimer -= dt;
}
