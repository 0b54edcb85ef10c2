#pragma once
// NManaComponent: a spendable pool, the twin of the health component without
// its allegiance check and knock-back: a spend (Damage) is refused while the
// pool is empty or cooling down, opens a 0.275 s cooldown, lowers the points
// and runs the spend callback, then the empty callback when the points are 0.
// Points stay within [0, maximum] whatever the amount.

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NTickable.h"
#include "entity/NSerialComponent.h"

#include <cstdint>

class NEntity;

class NManaComponent : public NSerialComponent, public NTickableGameFixed
{
    N_RTTI_CLASS(NManaComponent, NSerialComponent)

public:
    // (owner, spender): the spender is a copy of the handle given, null for none.
    using Callback = void (*)(NEntity* owner, NHandle spender);

    static constexpr float Cooldown = 0.275f;

    NManaComponent();
    ~NManaComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Spends amount; a negative amount raises the points, at most to the maximum.
    void Damage(int32_t amount, NHandle spender);
    // Below the maximum: up by amount, at most to the maximum. No callback.
    void Heal(int32_t amount, NHandle giver);

    // Game steps run the cooldown down; nothing else.
    void Tick_CalcUpdate(float dt, unsigned char groups) override;
    void Tick_CommitUpdate(float, unsigned char) override {}

    int32_t points = 3;
    int32_t maxPoints = 3;
    float cooldownTimer = 0.0f;
    // Installed by the owner.
    Callback spendCallback = nullptr;
    Callback emptyCallback = nullptr;
};
