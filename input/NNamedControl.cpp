#include "input/NNamedControl.h"

void NNamedControl::Evaluate(float dt, float time)
{
    previousValue = value;
    // Mouse motion is a speed, not a press: it passes through unclamped.
    if (!active || mouseMotion)
    {
        ramp.Stop();
        value = rawValue * directScale;
        return;
    }
    ramp.Advance(rawValue, dt, time);
    value = ramp.Shape(rawValue) * curveScale;
}

void NNamedControl::Release()
{
    ramp.Stop();
    value = 0.0f;
    rawValue = 0.0f;
    active = false;
    heldInputs = 0;
}
