#pragma once
// NTimerComponent: named timers of definition-built content. Each counts down
// on game steps only and, when it elapses, runs its "OnElapsed" function with
// the entity as self; a looping timer starts over. Definitions set timers up
// ("Timer" children with "Name", "Duration", "Looping" and "OnElapsed") but
// never start them; the logic action "timer" does.
//
// Per game step, for every timer in key order: the record's step rule
// (TimerRecord::Tick), then its function when it elapsed. The names are taken
// before the walk and each looked up again, since a function may start
// timers that are not yet in the map.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NTickable.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"
#include "entity/NSerialComponent.h"

// One timer: its countdown, whether it runs and loops, and its function.
class TimerRecord
{
public:
    // remaining = duration when remaining is negative or restart; then running.
    void Start(bool restart);
    // remaining = duration.
    void Reset();
    // Not running, remaining = duration.
    void Stop();
    // Toggles running.
    void Pause();
    // Keeps the time already run: remaining = d - (duration - remaining), or
    // d when remaining is negative; then duration = d.
    void SetDuration(float d);
    void SetLooping(bool loop) { looping = loop; }
    void SetFunction(const NDefFileNode& node) { function = node; }
    // One game step of dt: nothing unless running with a positive duration;
    // remaining runs down, and once it is 0 or less it is wrapped by whole
    // durations until positive and running becomes looping. True when it elapsed.
    bool Tick(float dt);

    float duration = -1.0f;
    float remaining = -1.0f;
    bool running = false;
    bool looping = false;
    NDefFileNode function;
};

class NTimerComponent : public NSerialComponent, public NTickableGameFixed
{
    N_RTTI_CLASS(NTimerComponent, NSerialComponent)

public:
    NTimerComponent();
    ~NTimerComponent() override;

    // Event children first; then every "Timer" child with a "Name", in file order.
    void ApplyDefinitionData(const NDefFileNode& node) override;
    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Each looks the timer up, making a default record for a new name.
    void StartTimer(NHashedString name, bool restart);
    void ResetTimer(NHashedString name);
    void StopTimer(NHashedString name);
    void PauseTimer(NHashedString name);
    void SetTimerDuration(NHashedString name, float d);
    void SetTimerLooping(NHashedString name, bool looping);
    void SetTimerFunction(NHashedString name, const NDefFileNode& node);

    // The game step (bit 2) runs every timer; other groups do nothing.
    void Tick_CalcUpdate(float dt, unsigned char groups) override;
    void Tick_CommitUpdate(float, unsigned char) override {}

    NUtilMap<TimerRecord, NHashedString> timers;

private:
    // Names of the timers at the start of a step, kept between steps so the
    // walk allocates nothing once it has grown.
    NUtilVector<NHashedString> stepNames;
};
