#pragma once
// NPlayerControllerComponent: the controller of the entity the player steers.
// It answers from the control configuration at the threshold 0.5, and
// nothing at all while the game is paused.

#include "input/NControllerComponent.h"

class NPlayerControllerComponent : public NControllerComponent
{
    N_RTTI_CLASS(NPlayerControllerComponent, NControllerComponent)

public:
    static constexpr float Threshold = 0.5f;

    NPlayerControllerComponent() = default;
    ~NPlayerControllerComponent() override;

    float GetValue(NHashedString group, NHashedString control) override;
    bool IsDownEdge(NHashedString group, NHashedString control) override;
    bool IsUpEdge(NHashedString group, NHashedString control) override;
    bool IsDown(NHashedString group, NHashedString control) override;
    bool IsUp(NHashedString group, NHashedString control) override;
    bool IsRepeating(NHashedString group, NHashedString control) override;

    // The application's answer.
    bool GamePaused() const;
};
