#pragma once
// NKnockbackComponent: throws its entity away from a hit and marks it as
// knocked back until told that it has landed (the health component does so
// when its invulnerability ends).
//
// A throw replaces the current velocity with 3 x force along the direction
// plus 1.5 x force along +z (whatever the world's up), lifts the entity 0.1
// along +z, makes that the previous and drawn state too and clears the
// physics component's bounce count. Without a spatial or a physics component
// nothing happens, the flag included.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"

class NKnockbackComponent : public NSerialComponent
{
    N_RTTI_CLASS(NKnockbackComponent, NSerialComponent)

public:
    static constexpr float PushPerForce = 3.0f;
    static constexpr float RisePerForce = 1.5f;
    static constexpr float Lift = 0.1f;

    NKnockbackComponent();
    ~NKnockbackComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Throws the owner; the direction is normalised first (zero stays zero).
    // A throw during a throw replaces the velocity again.
    void KnockBack(NVec3 direction, float force);
    // Ends the knocked-back state.
    void Landed() { knockedBack = false; }
    bool IsKnockedBack() const { return knockedBack; }

private:
    bool knockedBack = false;
};
