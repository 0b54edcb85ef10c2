#pragma once
// NShieldComponent: a directional shield. While raised it blocks a hit that
// comes from within 60 degrees of the direction its entity faces (the x axis
// turned by the entity's current rotation).

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NVecMath.h"
#include "entity/NSerialComponent.h"

class NShieldComponent : public NSerialComponent
{
    N_RTTI_CLASS(NShieldComponent, NSerialComponent)

public:
    NShieldComponent();
    ~NShieldComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Raises or lowers the shield.
    void SetShielded(bool raised) { shielded = raised; }
    bool IsShielded() const { return shielded; }

    // Whether a hit from direction (pointing from the owner toward the
    // attacker, meant to be of unit length; not normalised here) is blocked:
    // raised and direction . facing >= 0.5. An owner without a spatial
    // component faces nowhere and blocks nothing.
    bool Shields(const NVec3& direction);

private:
    bool shielded = false;
};
