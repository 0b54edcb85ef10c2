#pragma once
// A timer clock that only moves when a test moves it.

#include "core/NTimer.h"

#include <cstdint>

class FakeClock final : public NTimerClock
{
public:
    explicit FakeClock(uint64_t frequency = 1000000, uint64_t start = 5000)
        : Frequency(frequency), Counter(start) {}

    uint64_t GetCounter() const override { return Counter; }
    uint64_t GetFrequency() const override { return Frequency; }
    int64_t GetWallClockSeconds() const override { return WallClock; }

    void AdvanceCounts(uint64_t counts) { Counter += counts; }
    void AdvanceSeconds(double seconds)
    {
        Counter += static_cast<uint64_t>(seconds * static_cast<double>(Frequency) + 0.5);
    }
    void SetCounter(uint64_t counter) { Counter = counter; }
    // Seconds since the epoch that the wall clock answers.
    void SetWallClock(int64_t seconds) { WallClock = seconds; }

private:
    uint64_t Frequency;
    uint64_t Counter;
    int64_t WallClock = 0;
};
