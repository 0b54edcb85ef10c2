#pragma once
// NNamedControl: one named control of a control group, the inputs bound to
// it, and its value in the last tick and the tick before.

#include <cstdint>

#include "core/NHashedString.h"
#include "input/NControlRamp.h"
#include "input/NInputControl.h"

class NNamedControl
{
public:
    // One tick's shaping of the raw value read before: keeps the old value as
    // the previous one; mouse motion, or nothing held, bypasses the ramp and
    // the curve.
    void Evaluate(float dt, float time);
    // The press holding the control was taken: it reads released from now,
    // so the next tick finds no edge in it.
    void Release();

    NControlRamp ramp;
    // Not counted among the visible controls nor listed by the controls menu.
    bool hidden = false;
    NHashedString name;
    // Bound inputs in binding order.
    NInputControl inputs;
    // Multiplies the raw value when the curve is bypassed.
    float directScale = 1.0f;
    // Multiplies the shaped value.
    float curveScale = 1.0f;
    float value = 0.0f;
    float previousValue = 0.0f;
    // The sum of the bound inputs' values in the last tick.
    float rawValue = 0.0f;
    // Some bound input was nonzero in the last tick.
    bool active = false;
    // Some bound mouse-motion input was nonzero in the last tick.
    bool mouseMotion = false;
    // The bound inputs that held the control in the last tick, by position
    // (NInputControl::GetState's held).
    uint64_t heldInputs = 0;
    // Seconds until the next auto-repeat.
    float repeatTimer = 0.0f;
};
