#pragma once
// NControlRamp: the response curve and ramp that shape a control's raw value.
// While a raw value above the threshold is held, the cap on the shaped value
// starts at the start factor and grows towards the raw value at the ramp
// rate, so several inputs held at once build up gradually.

#include <limits>

class NControlRamp
{
public:
    // Stops the ramp: no start time, the cap back at the start factor.
    void Stop();
    // One tick with this raw value at time (on the tick's clock): starts the
    // ramp when none runs and raw exceeds the threshold, otherwise grows the
    // cap once the delay after the start has passed. The cap never falls
    // while the ramp runs.
    void Advance(float raw, float dt, float time);
    // The smaller of the cap and raw to the response exponent.
    float Shape(float raw) const;

    float responseExponent = 1.0f;
    float startFactor = 1.0f;
    float threshold = 1.0f;
    // Seconds after the start before the cap grows.
    float delay = 0.0f;
    // Per second.
    float rate = 1.0f;
    // The current cap on the shaped value.
    float factor = 1.0f;
    // +infinity while no ramp runs.
    float startTime = std::numeric_limits<float>::infinity();
};
