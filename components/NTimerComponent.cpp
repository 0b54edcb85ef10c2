/*
 * Keeps named countdown timers in a map keyed by name, together with the functions they run when
 * they elapse. TimerRecord holds the rule for a single timer. The component's public calls create
 * records on demand. Definition data sets up the duration, looping and function. On each
 * game-fixed step, every record present at the start of the step is ticked by name, and the
 * OnElapsed function of each timer that elapsed is run.
 */
#include "components/NTimerComponent.h"

#include "core/NHandle.h"
#include "entity/NEntity.h"

void TimerRecord::Start(bool restart)
{
    // A negative remaining value means the countdown was never set, since the default is -1.
    // Otherwise a restart is needed to rewind it, and a paused or stopped timer resumes where it
    // left off.
    if (remaining < 0.0f || restart)
        remaining = duration;
    running = true;
}

void TimerRecord::Reset() { remaining = duration; }

void TimerRecord::Stop()
{
    running = false;
    remaining = duration;
}

void TimerRecord::Pause() { running = !running; }

void TimerRecord::SetDuration(float d)
{
    // The time already spent is kept. Example: duration 5 with remaining 3 means 2 s have run;
    // SetDuration(8) then gives remaining 6.
    remaining = remaining < 0.0f ? d : d - (duration - remaining);
    duration = d;
}

bool TimerRecord::Tick(float dt)
{
    // Writing !(duration > 0) also excludes a NaN duration.
    if (!running || !(duration > 0.0f))
        return false;
    remaining -= dt;
    if (remaining > 0.0f)
        return false;
    // A step that covers several periods elapses once.
    while (!(remaining > 0.0f))
        remaining += duration;
    // A non-looping timer stops here. Its remaining value is already refilled, so a later
    // Start(false) resumes from there.
    running = looping;
    return true;
}

NTimerComponent::NTimerComponent()
{
    // Fixed: clearing it every step must not give back what it grew to.
    stepNames.setFixed(true);
}
NTimerComponent::~NTimerComponent() = default;

// Setup only: no timer is started from here. A name that is already in the map updates the
// existing record, so repeated Timer children with one name merge into a single record.
void NTimerComponent::ApplyDefinitionData(const NDefFileNode& node)
{
    NDefinedComponent::ApplyDefinitionData(node);
    static const NHashedString timerTag("Timer");
    static const NHashedString nameKey("Name");
    static const NHashedString durationKey("Duration");
    static const NHashedString loopingKey("Looping");
    static const NHashedString onElapsed("OnElapsed");
    for (const NDefFileNode& child : node.Children)
    {
        if (child.NodeName != timerTag)
            continue;
        const auto* const name = child.KeyValues.find(nameKey);
        if (name == nullptr)
            continue;
        TimerRecord& record = timers[NHashedString(name->value.c_str())];
        if (const auto* const duration = child.KeyValues.find(durationKey))
            record.SetDuration(duration->value.GetFloat());
        if (const auto* const looping = child.KeyValues.find(loopingKey))
            record.SetLooping(looping->value ^ "true");
        for (const NDefFileNode& function : child.Children)
        {
            // Only the first valid OnElapsed child is kept.
            if (function.NodeName == onElapsed && !function.bInvalid)
            {
                record.SetFunction(function);
                break;
            }
        }
    }
}

NHashedString NTimerComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Timer");
    return tag;
}

void NTimerComponent::CollateSerialData(NDefFileNode&) {}

void NTimerComponent::StartTimer(NHashedString name, bool restart) { timers[name].Start(restart); }
void NTimerComponent::ResetTimer(NHashedString name) { timers[name].Reset(); }
void NTimerComponent::StopTimer(NHashedString name) { timers[name].Stop(); }
void NTimerComponent::PauseTimer(NHashedString name) { timers[name].Pause(); }
void NTimerComponent::SetTimerDuration(NHashedString name, float d) { timers[name].SetDuration(d); }
void NTimerComponent::SetTimerLooping(NHashedString name, bool looping) { timers[name].SetLooping(looping); }
void NTimerComponent::SetTimerFunction(NHashedString name, const NDefFileNode& node)
{
    timers[name].SetFunction(node);
}

void NTimerComponent::Tick_CalcUpdate(float dt, unsigned char groups)
{
    if ((groups & TickGroup_GameFixed) == 0)
        return;
    // The function of one timer may add timers (inserting into the map under
    // the walk) or end this component (a respawn): walk a snapshot of the
    // names, find each again, and stop once the component is gone.
    stepNames.clear();
    for (NUtilMapIter<TimerRecord, NHashedString> it(timers); it.onEntry(); it.next())
        stepNames.push(it.current->key);
    // Handles are taken up front, so a function that destroys this component can be detected
    // afterwards through self.Get().
    const NHandle self = GetHandle();
    const NHandle entity = owner != nullptr ? owner->GetHandle() : NHandle();
    for (uint32_t i = 0; i < stepNames.count; ++i)
    {
        // A name removed during the walk is skipped. Timers added during the walk wait for the
        // next step.
        auto* const entry = timers.find(stepNames[i]);
        if (entry == nullptr || !entry->value.Tick(dt))
            continue;
        // The timer's function runs with the owner entity as self and an empty handle as the
        // second argument.
        NDefinedComponent::RunFunction_Internal(entry->value.function, entity, NHandle());
        if (self.Get() == nullptr)
            return;
    }
}
