#pragma once
// Real-time clock of the frame loop: frame delta, absolute time since start and
// pausing, measured on a high-resolution counter. The counter comes through
// NTimerClock so tests can step time by hand.

#include <cstdint>
#include <ctime>

// Source of counter values for NTimer. The default reads SDL's performance counter.
class NTimerClock
{
public:
    virtual ~NTimerClock() = default;
    virtual uint64_t GetCounter() const = 0;
    virtual uint64_t GetFrequency() const = 0;
    // The wall-clock time in seconds since the epoch (UTC); the system's
    // clock by default.
    virtual int64_t GetWallClockSeconds() const;

    // The process-wide clock over SDL_GetPerformanceCounter.
    static NTimerClock& Performance();
};

class NTimer
{
public:
    constexpr NTimer() = default;

    // Reads the counter frequency and starts measuring from now. Always true.
    bool init();
    // Takes a new counter reading: the delta since the last update (0 while paused).
    void update();
    // Time of the last update since init, less the paused spans, in seconds.
    float getAbsoluteTime() const;
    double getDelta() const { return Delta; }
    bool isPaused() const { return Paused; }
    // The wall-clock time of this timer's clock as local time (the TZ
    // setting applies); false when it cannot be converted.
    bool getLocalTime(std::tm& out) const;

    // Toggles the pause; returns the new state.
    bool pause();
    // Sets the pause state; asking for the current state changes nothing.
    bool pause(bool paused);

    // Replaces the counter source (null restores the performance counter).
    // Call init() afterwards: readings of two clocks do not mix.
    void SetClock(const NTimerClock* clock) { Clock = clock; }

private:
    // The replaced clock, else the performance counter.
    const NTimerClock& ActiveClock() const;
    uint64_t Now() const;

    uint64_t StartCounter = 0;
    uint64_t LastCounter = 0;
    double SecondsPerCount = 0.0;
    double Delta = 0.0;
    bool Paused = false;
    uint64_t PauseStartCounter = 0;
    const NTimerClock* Clock = nullptr;
};

// The application's frame clock.
extern NTimer gTimerObj;
extern NTimer* gTimer;
