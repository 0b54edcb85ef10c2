#pragma once
// NControllerComponent: how an entity reads controls. Entities never ask the
// control configuration directly: the player's entity holds a player
// controller, any other entity a controller that answers nothing.

#include "core/NHashedString.h"
#include "entity/NComponent.h"

class NControllerComponent : public NComponent
{
    N_RTTI_CLASS(NControllerComponent, NComponent)

public:
    NControllerComponent() = default;
    ~NControllerComponent() override;

    virtual float GetValue(NHashedString group, NHashedString control) = 0;
    virtual bool IsDownEdge(NHashedString group, NHashedString control) = 0;
    virtual bool IsUpEdge(NHashedString group, NHashedString control) = 0;
    virtual bool IsDown(NHashedString group, NHashedString control) = 0;
    virtual bool IsUp(NHashedString group, NHashedString control) = 0;
    virtual bool IsRepeating(NHashedString group, NHashedString control) = 0;
};
