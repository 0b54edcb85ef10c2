/*
 * Takes hit points away and gives them back. Damage filters hits by allegiance and by the
 * invulnerability window, then opens the window, knocks the owner back, lowers the pool through
 * NPoolArithmetic and calls the hit and death callbacks. The fixed-step tick counts the window
 * down and tells the knockback component it has landed when the window closes.
 * invulnerabilityTimer is the state the two share.
 */
#include "components/NHealthComponent.h"

#include "collision/NSpatialComponent.h"
#include "components/NAllegianceComponent.h"
#include "components/NKnockbackComponent.h"
#include "components/NPoolArithmetic.h"
#include "entity/NEntity.h"

NHealthComponent::NHealthComponent() = default;
NHealthComponent::~NHealthComponent() = default;

NHashedString NHealthComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Health");
    return tag;
}

void NHealthComponent::CollateSerialData(NDefFileNode&) {}

void NHealthComponent::Damage(int32_t amount, NHandle attacker)
{
    NAllegianceComponent* const own = Resolve<NAllegianceComponent>(this);
    NRTTIBase* const source = attacker.Get();
    // With no attacker object or no allegiance of its own, the check is skipped and the hit goes
    // on; with both, IsEnemy is given the attacker's allegiance, which may be null.
    if (source != nullptr && own != nullptr &&
        !NAllegianceComponent::IsEnemy(own, Resolve<NAllegianceComponent>(source)))
        return;
    if (hitPoints <= 0 || invulnerabilityTimer > 0.0f)
        return;
    invulnerabilityTimer = own != nullptr && own->GetTeam() == 1 ? TeamOneWindow : Window;

    if (NKnockbackComponent* const knockback = Resolve<NKnockbackComponent>(this))
    {
        NSpatialComponent* const mine = Resolve<NSpatialComponent>(this);
        NSpatialComponent* const theirs = source != nullptr ? Resolve<NSpatialComponent>(source) : nullptr;
        if (mine != nullptr && theirs != nullptr)
            knockback->KnockBack(Normalize(mine->current.position - theirs->current.position), 1.0f);
    }

    hitPoints = NPoolArithmetic::Lowered(hitPoints, amount, maxHitPoints);
    if (hitCallback != nullptr)
        hitCallback(owner, attacker);
    // Read again: the hit callback may have changed them.
    if (hitPoints == 0 && deathCallback != nullptr)
        deathCallback(owner, attacker);
}

// The healer is not used; at or above the maximum nothing changes.
void NHealthComponent::Heal(int32_t amount, NHandle)
{
    if (hitPoints < maxHitPoints)
        hitPoints = NPoolArithmetic::Raised(hitPoints, amount, maxHitPoints);
}

void NHealthComponent::Tick_CalcUpdate(float dt, unsigned char groups)
{
    if ((groups & TickGroup_GameFixed) == 0)
        return;
    // The old value is kept so that only the step crossing from positive to zero or below calls
    // Landed. Example: 0.1 with dt 0.15 becomes -0.05 and lands once; later steps only go further
    // below 0.
    const float old = invulnerabilityTimer;
    invulnerabilityTimer = old - dt;
    if (old > 0.0f && invulnerabilityTimer <= 0.0f)
    {
        if (NKnockbackComponent* const knockback = Resolve<NKnockbackComponent>(this))
            knockback->Landed();
    }
}
