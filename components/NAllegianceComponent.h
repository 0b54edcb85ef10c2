#pragma once
// NAllegianceComponent: puts its entity in a team. Two entities whose teams
// differ are enemies; with either side missing a component they count as not
// enemies and as friends at once (the two tests are not each other's
// negation). Team 1 is the one with a meaning elsewhere: its members stay
// invulnerable longer after a hit.
//
// The team starts at 0 and is set by the owner (SetTeam) or by the
// definition's optional "Team" attribute, a whole number.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "entity/NSerialComponent.h"

#include <cstdint>

class NRTTIBase;

class NAllegianceComponent : public NSerialComponent
{
    N_RTTI_CLASS(NAllegianceComponent, NSerialComponent)

public:
    NAllegianceComponent();
    ~NAllegianceComponent() override;

    // Event children, then the optional "Team" attribute. Text that is not a
    // whole number in the 32-bit range is reported and leaves the team as it was.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    int32_t GetTeam() const { return team; }
    void SetTeam(int32_t id) { team = id; }

    // False when either is null; otherwise whether the teams differ.
    static bool IsEnemy(const NAllegianceComponent* a, const NAllegianceComponent* b);
    // True when either is null; otherwise whether the teams are equal.
    static bool IsFriendly(const NAllegianceComponent* a, const NAllegianceComponent* b);

    // The logic core's allegiance lookup: the team of the allegiance component
    // of the entity object belongs to; false when it has none.
    static bool LookUpTeam(NRTTIBase* object, int32_t& team);

private:
    int32_t team = 0;
};
