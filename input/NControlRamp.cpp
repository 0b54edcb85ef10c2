/*
 * Stop clears the ramp, Advance starts it or eases the cap towards the raw value each tick, and
 * Shape caps the curved raw value.
 */
#include "input/NControlRamp.h"

#include <algorithm>
#include <cmath>

void NControlRamp::Stop()
{
    startTime = std::numeric_limits<float>::infinity();
    factor = startFactor;
}

void NControlRamp::Advance(float raw, float dt, float time)
{
    if (startTime > time && raw > threshold)
    {
        startTime = time;
        factor = startFactor;
    }
    else if (time > startTime + delay)
    {
        const float step = std::clamp(dt * rate, 0.0f, 1.0f);
        // The step is clamped to 0..1 so a long tick cannot overshoot. With rate 2 and dt 0.1, a
        // cap of 0.5 under raw 1 becomes 0.6.
        factor += step * (std::max(raw, factor) - factor);
    }
}

float NControlRamp::Shape(float raw) const
{
    const float curved = static_cast<float>(std::pow(static_cast<double>(raw), static_cast<double>(responseExponent)));
    return std::min(factor, curved);
}
