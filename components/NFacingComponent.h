#pragma once
// NFacingComponent: the direction its entity faces, read and written directly
// by the components that aim by it (0 none, 1 left (-x), 2 right (+x); other
// values count as none).

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "entity/NSerialComponent.h"

#include <cstdint>

class NFacingComponent : public NSerialComponent
{
    N_RTTI_CLASS(NFacingComponent, NSerialComponent)

public:
    enum Facing : int32_t
    {
        Facing_None = 0,
        Facing_Left = 1,
        Facing_Right = 2,
    };

    NFacingComponent();
    ~NFacingComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    int32_t facing = Facing_None;
};
