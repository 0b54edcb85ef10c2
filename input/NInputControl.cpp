/*
 * Reads a control's bound inputs from the input handler's current or previous snapshot and adds
 * them up. Reading the current snapshot also stamps each input that changed with the frame's time
 * and reports its device class, and GetBestInput later uses those stamps to choose which input to
 * show for a device class. GetDelta compares the two snapshots.
 */
#include "input/NInputControl.h"

#include <cmath>

#include "input/NInputHandler.h"
#include "input/NTakenPresses.h"

float NInputControl::GetState(bool readPrevious, bool& active, bool& mouseMoved, EHighLevelDevice& device,
                              float time, const NTakenPresses* taken, uint64_t* held, bool menusControl)
{
    active = false;
    mouseMoved = false;
    if (held != nullptr)
        *held = 0;
    const NInputHandler* const handler = NInputHandler::GetInstance();
    const CompleteInputState* const state = readPrevious ? &handler->previous : &handler->current;
    float sum = 0.0f;
    uint32_t index = 0;
    for (NDefinedInput& input : *this)
    {
        // The position is taken before the taken check, so bit i of held always matches the
        // input's place in binding order, even when earlier inputs are skipped.
        const uint32_t position = index++;
        if (taken != nullptr && taken->KeepsFrom(input, handler->current, menusControl))
            continue;
        float value = 0.0f;
        input.GetState_Inner(state, value, active, mouseMoved);
        sum += value;
        // A value of zero, or NaN, sets no held bit and no stamp, although it has already been
        // added to the sum.
        if (!(std::fabs(value) > 0.0f))
            continue;
        // For example, input 2 sets 0b100, while inputs 63 and 70 both set only HeldBeyond.
        if (held != nullptr)
            *held |= position < 63 ? uint64_t{1} << position : HeldBeyond;
        if (readPrevious)
            continue;
        float before = 0.0f;
        bool scratchActive = false;
        bool scratchMoved = false;
        // The previous reading goes into scratch flags so that it cannot change the caller's
        // active or mouseMoved.
        input.GetState_Inner(&handler->previous, before, scratchActive, scratchMoved);
        if (std::fabs(before - value) > 0.0f)
        {
            device = input.GetHighLevelDevice();
            input.time = time;
        }
    }
    return sum;
}

float NInputControl::GetDelta()
{
    bool active = false;
    bool mouseMoved = false;
    EHighLevelDevice scratch = HighLevelDevice_None;
    const float now = GetState(false, active, mouseMoved, scratch, 0.0f);
    return now - GetState(true, active, mouseMoved, scratch, 0.0f);
}

NDefinedInput NInputControl::GetBestInput(EHighLevelDevice device) const
{
    if (count == 0)
        return NDefinedInput();
    const NDefinedInput* best = nullptr;
    float bestTime = -1.0f;
    for (const NDefinedInput& input : *this)
    {
        // The comparison is strict, so among equal times the earliest-bound input is kept.
        if (input.GetHighLevelDevice() == device && (best == nullptr || input.time > bestTime))
        {
            best = &input;
            bestTime = input.time;
        }
    }
    return best != nullptr ? *best : items[0];
}
