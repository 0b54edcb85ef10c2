#include "input/NInputControl.h"

#include <cmath>

#include "input/NInputHandler.h"

float NInputControl::GetState(bool readPrevious, bool& active, bool& mouseMoved, EHighLevelDevice& device,
                              float time)
{
    active = false;
    mouseMoved = false;
    const NInputHandler* const handler = NInputHandler::GetInstance();
    const CompleteInputState* const state = readPrevious ? &handler->previous : &handler->current;
    float sum = 0.0f;
    for (NDefinedInput& input : *this)
    {
        float value = 0.0f;
        input.GetState_Inner(state, value, active, mouseMoved);
        sum += value;
        if (readPrevious || !(std::fabs(value) > 0.0f))
            continue;
        float before = 0.0f;
        bool scratchActive = false;
        bool scratchMoved = false;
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
        if (input.GetHighLevelDevice() == device && (best == nullptr || input.time > bestTime))
        {
            best = &input;
            bestTime = input.time;
        }
    }
    return best != nullptr ? *best : items[0];
}
