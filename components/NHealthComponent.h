#pragma once
// NHealthComponent: hit points that attackers take away, with a short
// invulnerability after every accepted hit, an allegiance check, a knock-back
// away from the attacker and two callbacks, hit then death.
//
// One hit (Damage), in order: an attacker that is alive while the owner has
// an allegiance must be an enemy (no allegiance of its own is no enemy); a
// dead owner, or one still invulnerable, takes nothing; the window opens
// (1.0 s for team 1, else 0.275 s); the owner is knocked back away from the
// attacker when both have a spatial component and the owner can be knocked
// back; the hit points drop; the hit callback runs, then, with the hit points
// read again, the death callback when they are 0.
//
// Each game step the window runs down; the step that closes it also ends the
// knock-back. Hit points stay within [0, maximum] whatever the amount.

#include "content/NDefFile.h"
#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NTickable.h"
#include "entity/NSerialComponent.h"

#include <cstdint>

class NEntity;

class NHealthComponent : public NSerialComponent, public NTickableGameFixed
{
    N_RTTI_CLASS(NHealthComponent, NSerialComponent)

public:
    // (owner, attacker): the attacker is a copy of the handle given, null for none.
    using Callback = void (*)(NEntity* owner, NHandle attacker);

    static constexpr float TeamOneWindow = 1.0f;
    static constexpr float Window = 0.275f;

    NHealthComponent();
    ~NHealthComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // One hit of amount from the attacker (an entity, a component or a
    // primitive; null for none). A negative amount raises the hit points, at
    // most to the maximum.
    void Damage(int32_t amount, NHandle attacker);
    // Below the maximum: up by amount, at most to the maximum. No callback.
    void Heal(int32_t amount, NHandle healer);
    bool IsDead() const { return hitPoints <= 0; }

    void Tick_CalcUpdate(float dt, unsigned char groups) override;
    void Tick_CommitUpdate(float, unsigned char) override {}

    int32_t hitPoints = 3;
    int32_t maxHitPoints = 3;
    // Positive while hits are refused; keeps running below 0.
    float invulnerabilityTimer = 0.0f;
    // Installed by the owner.
    Callback hitCallback = nullptr;
    Callback deathCallback = nullptr;
};
