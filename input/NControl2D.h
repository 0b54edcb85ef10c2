#pragma once
// NControl2D: four direction controls of one group read together as a stick,
// so that a diagonal is no faster than a straight push and a reversal
// restarts the ramp.

#include "core/NHashedString.h"
#include "input/NControlRamp.h"

class NControl2D
{
public:
    NControlRamp ramp;
    NHashedString group;
    // Negative and positive vertical, positive and negative horizontal.
    NHashedString controls[4];
    // The direction of the last step.
    float lastDirectionX = 0.0f;
    float lastDirectionY = 0.0f;
    // A turn whose dot product with the last direction falls below this
    // restarts the ramp.
    float reversalThreshold = -0.1f;
};
