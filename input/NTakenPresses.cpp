/*
 * Maps every pressable input to one fixed slot and back, and keeps one NPressTaker per slot.
 * SlotOf and InputAt are inverses over the slot range, so LetGoReleased can rebuild each slot's
 * input and test it against the state. Take, HandOn and TakerOf find the slot first and return
 * early for an input with no slot. A press counts only when the input reads at least
 * PressThreshold in absolute value and did not come from mouse motion.
 */
#include "input/NTakenPresses.h"

#include <cmath>

bool NTakenPresses::IsPressed(const NDefinedInput& input, const CompleteInputState& state)
{
    float value = 0.0f;
    bool active = false;
    bool mouseMoved = false;
    // GetState_Inner fills value and mouseMoved. Mouse motion is never a press, however large it
    // reads, and the absolute value lets a negative axis direction count.
    input.GetState_Inner(&state, value, active, mouseMoved);
    return !mouseMoved && std::fabs(value) >= PressThreshold;
}

int32_t NTakenPresses::SlotOf(const NDefinedInput& input)
{
    const int32_t code = input.GetCode();
    const auto within = [code](uint32_t first, uint32_t count, int32_t base) -> int32_t {
        const int64_t index = int64_t{code} - base;
        // The range is checked in 64 bits, so a code far below base or far past count cannot wrap.
        // For example, mouse button code 1 gives index 0 and slot FirstMouseSlot, while code 0
        // gives -1.
        return index >= 0 && index < int64_t{count} ? static_cast<int32_t>(first + static_cast<uint32_t>(index)) : -1;
    };
    if (input.kind == NDefinedInput::KindDigital)
    {
        switch (input.source)
        {
        case NDefinedInput::DigitalKey: return within(0, CompleteInputState::KeyCount, 0);
        // Mouse buttons are numbered from 1.
        case NDefinedInput::DigitalMouseButton: return within(FirstMouseSlot, MouseButtonSlots, 1);
        case NDefinedInput::DigitalJoystickButton: return within(FirstJoystickSlot, JoystickButtonSlots, 0);
        case NDefinedInput::DigitalControllerButton:
            return within(FirstControllerSlot, CompleteInputState::ControllerButtonCount, 0);
        default: return -1;
        }
    }
    if (input.kind != NDefinedInput::KindAnalog || input.source < NDefinedInput::AnalogJoystickFirst ||
        input.source > NDefinedInput::AnalogRightTrigger)
        return -1;
    const float direction = input.GetDirection();
    // A direction of 0 or NaN fails both comparisons and has no slot.
    if (!(direction > 0.0f) && !(direction < 0.0f))
        return -1;
    const uint32_t source = static_cast<uint32_t>(input.source) - FirstAnalogSource;
    // Each axis or hat gets two adjacent slots, the positive direction first. For example, source
    // AnalogJoystickFirst + 2 with direction -0.7 lands on FirstAnalogSlot + 5.
    return static_cast<int32_t>(FirstAnalogSlot + 2 * source + (direction > 0.0f ? 0u : 1u));
}

bool NTakenPresses::InputAt(uint32_t slot, NDefinedInput& input)
{
    const auto digital = [&input](int32_t source, uint32_t code) {
        input = NDefinedInput::Digital(source, static_cast<int32_t>(code));
        return true;
    };
    if (slot < FirstMouseSlot)
        return digital(NDefinedInput::DigitalKey, slot);
    if (slot < FirstJoystickSlot)
        return digital(NDefinedInput::DigitalMouseButton, slot - FirstMouseSlot + 1);
    if (slot < FirstControllerSlot)
        return digital(NDefinedInput::DigitalJoystickButton, slot - FirstJoystickSlot);
    if (slot < FirstAnalogSlot)
        return digital(NDefinedInput::DigitalControllerButton, slot - FirstControllerSlot);
    if (slot >= SlotCount)
        return false;
    const uint32_t index = slot - FirstAnalogSlot;
    // This undoes SlotOf: index / 2 recovers the source and index % 2 recovers the sign. Slot
    // FirstAnalogSlot + 5 gives source FirstAnalogSource + 2 with direction -1.
    input = NDefinedInput::Analog(static_cast<int32_t>(FirstAnalogSource + index / 2), index % 2 == 0 ? 1.0f : -1.0f);
    return true;
}

bool NTakenPresses::Take(const NDefinedInput& input, NPressTaker taker, const CompleteInputState& state)
{
    const int32_t slot = SlotOf(input);
    if (slot < 0 || taker == NPressTaker::None || !IsPressed(input, state))
        return false;
    NPressTaker& current = takers[slot];
    // Only a free slot is claimed. Taking again with the same taker returns true, while a
    // different taker leaves the slot unchanged and gets false.
    if (current == NPressTaker::None)
        current = taker;
    return current == taker;
}

bool NTakenPresses::HandOn(const NDefinedInput& input, NPressTaker from, NPressTaker to)
{
    const int32_t slot = SlotOf(input);
    // state is not consulted here, so the slot changes hands whether or not the input is still
    // held.
    if (slot < 0 || takers[slot] != from)
        return false;
    takers[slot] = to;
    return true;
}

NPressTaker NTakenPresses::TakerOf(const NDefinedInput& input, const CompleteInputState& state) const
{
    const int32_t slot = SlotOf(input);
    if (slot < 0 || !IsPressed(input, state))
        return NPressTaker::None;
    return takers[slot];
}

void NTakenPresses::LetGoReleased(const CompleteInputState& state)
{
    NDefinedInput input;
    for (uint32_t slot = 0; slot < SlotCount; ++slot)
    {
        // Only taken slots are tested. InputAt succeeds for every slot below SlotCount, so each
        // taken slot is rebuilt and checked against state.
        if (takers[slot] != NPressTaker::None && InputAt(slot, input) && !IsPressed(input, state))
            takers[slot] = NPressTaker::None;
    }
}
