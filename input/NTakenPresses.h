#pragma once
// NTakenPresses: who took each press. A press is one input going down: a
// key, a mouse button, a joystick or controller button, or one direction of
// a pad's axis or hat pushed past half way (mouse motion is never a press).
// The taker that acts on a press (a skipped cinematic, typing, a binding, a
// shortcut) records it here, and the press is then that taker's alone until
// the input is let go: no control reads it (NControlConfig), and readers of
// the raw input state that take presses of their own ask here whose it is.
//
// Every input has one slot, so the record is a fixed table: taking, asking
// and letting go never allocate.

#include <cstdint>

#include "input/CompleteInputState.h"
#include "input/NDefinedInput.h"
#include "input/NPressTaker.h"

class NTakenPresses
{
public:
    // An input reading at least this much is pressed.
    static constexpr float PressThreshold = 0.5f;
    // Joystick buttons beyond this many are never taken.
    static constexpr uint32_t JoystickButtonSlots = 128;

    // Records the taker of the press the input holds in state. False, and
    // nothing recorded, when the input is no press or is not pressed there;
    // a press another taker took first stays that taker's (false as well).
    bool Take(const NDefinedInput& input, NPressTaker taker, const CompleteInputState& state);
    // The taker of the press the input holds in state: None when it is free,
    // released or no press.
    NPressTaker TakerOf(const NDefinedInput& input, const CompleteInputState& state) const;
    // Hands the press the input holds to `to` when `from` has it (None
    // frees it); false otherwise.
    bool HandOn(const NDefinedInput& input, NPressTaker from, NPressTaker to);
    // Frees the presses whose inputs read released in state.
    void LetGoReleased(const CompleteInputState& state);
    // Whether a control reads nothing of the input: its press is taken,
    // and (for a press held into the menus) the control is one of the
    // menus' (menusControl).
    bool KeepsFrom(const NDefinedInput& input, const CompleteInputState& state, bool menusControl) const
    {
        const NPressTaker taker = TakerOf(input, state);
        return taker != NPressTaker::None && (taker != NPressTaker::HeldIntoMenus || menusControl);
    }

    // Whether the input reads pressed in state.
    static bool IsPressed(const NDefinedInput& input, const CompleteInputState& state);
    // Whether the input can be pressed and taken (mouse motion cannot).
    static bool IsPress(const NDefinedInput& input) { return SlotOf(input) >= 0; }
    // Calls found(input) for every input pressed in now and not in before,
    // in slot order (keys, then buttons, then pad directions). Never
    // allocates.
    template <class Found>
    static void ForEachNewPress(const CompleteInputState& before, const CompleteInputState& now, Found&& found)
    {
        NDefinedInput input;
        for (uint32_t slot = 0; InputAt(slot, input); ++slot)
        {
            if (IsPressed(input, now) && !IsPressed(input, before))
                found(input);
        }
    }

private:
    // The slots, in order: keys, mouse buttons, joystick buttons, controller
    // buttons, then both directions of every pad axis and hat.
    static constexpr uint32_t MouseButtonSlots = 32;
    static constexpr uint32_t FirstAnalogSource = NDefinedInput::AnalogJoystickFirst;
    static constexpr uint32_t AnalogSlots =
        2 * static_cast<uint32_t>(NDefinedInput::AnalogRightTrigger - NDefinedInput::AnalogJoystickFirst + 1);
    static constexpr uint32_t FirstMouseSlot = CompleteInputState::KeyCount;
    static constexpr uint32_t FirstJoystickSlot = FirstMouseSlot + MouseButtonSlots;
    static constexpr uint32_t FirstControllerSlot = FirstJoystickSlot + JoystickButtonSlots;
    static constexpr uint32_t FirstAnalogSlot = FirstControllerSlot + CompleteInputState::ControllerButtonCount;
    static constexpr uint32_t SlotCount = FirstAnalogSlot + AnalogSlots;

    // The slot of an input, or -1 for one that is no press.
    static int32_t SlotOf(const NDefinedInput& input);
    // The input of a slot; false past the last.
    static bool InputAt(uint32_t slot, NDefinedInput& input);

    NPressTaker takers[SlotCount] = {};
};
