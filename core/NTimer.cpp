#include "core/NTimer.h"

#include <SDL2/SDL_timer.h>

namespace
{
class NPerformanceClock final : public NTimerClock
{
public:
    uint64_t GetCounter() const override { return SDL_GetPerformanceCounter(); }
    uint64_t GetFrequency() const override { return SDL_GetPerformanceFrequency(); }
};
} // namespace

NTimerClock& NTimerClock::Performance()
{
    static NPerformanceClock clock;
    return clock;
}

int64_t NTimerClock::GetWallClockSeconds() const
{
    return static_cast<int64_t>(std::time(nullptr));
}

constinit NTimer gTimerObj;
NTimer* gTimer = &gTimerObj;

const NTimerClock& NTimer::ActiveClock() const
{
    return Clock ? *Clock : NTimerClock::Performance();
}

bool NTimer::getLocalTime(std::tm& out) const
{
    const std::time_t seconds = static_cast<std::time_t>(ActiveClock().GetWallClockSeconds());
    return localtime_r(&seconds, &out) != nullptr;
}

uint64_t NTimer::Now() const
{
    return ActiveClock().GetCounter();
}

bool NTimer::init()
{
    const uint64_t frequency = ActiveClock().GetFrequency();
    SecondsPerCount = frequency ? 1.0 / static_cast<double>(frequency) : 0.0;
    StartCounter = Now();
    LastCounter = StartCounter;
    Delta = 0.0;
    return true;
}

void NTimer::update()
{
    const uint64_t counter = Now();
    // A counter that steps back (a replaced clock) gives no time rather than
    // an unsigned wrap into centuries.
    if (Paused || counter < LastCounter)
        Delta = 0.0;
    else
        Delta = static_cast<double>(counter - LastCounter) * SecondsPerCount;
    LastCounter = counter;
}

float NTimer::getAbsoluteTime() const
{
    // Ending a pause moves the start forward past a reading taken during the
    // pause; until the next update that difference is negative, and an unsigned
    // subtraction would turn it into an enormous time.
    if (LastCounter <= StartCounter)
        return 0.0f;
    return static_cast<float>(static_cast<double>(LastCounter - StartCounter) * SecondsPerCount);
}

bool NTimer::pause()
{
    if (Paused)
    {
        StartCounter += Now() - PauseStartCounter;
        Paused = false;
    }
    else
    {
        PauseStartCounter = Now();
        Paused = true;
    }
    return Paused;
}

bool NTimer::pause(bool paused)
{
    if (paused != Paused)
        pause();
    return Paused;
}
