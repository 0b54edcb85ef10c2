#pragma once
// NAIControllerComponent: the controller of an entity no player steers; it
// answers every query with 0 or false.

#include "input/NControllerComponent.h"

class NAIControllerComponent : public NControllerComponent
{
    N_RTTI_CLASS(NAIControllerComponent, NControllerComponent)

public:
    NAIControllerComponent() = default;
    ~NAIControllerComponent() override;

    float GetValue(NHashedString group, NHashedString control) override;
    bool IsDownEdge(NHashedString group, NHashedString control) override;
    bool IsUpEdge(NHashedString group, NHashedString control) override;
    bool IsDown(NHashedString group, NHashedString control) override;
    bool IsUp(NHashedString group, NHashedString control) override;
    bool IsRepeating(NHashedString group, NHashedString control) override;
};
