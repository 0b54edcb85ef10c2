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

// The takers a press can have; None while it is free.
enum class NPressTaker : uint8_t
{
    None = 0,
    // The console or a menu's text field, while it has the keyboard.
    Typing,
    // Alt with F4, E, Enter or R.
    AltShortcut,
    // The prompt that binds a control, while it is open.
    BindingPrompt,
    // A cinematic's skip.
    Subroutine,
    // The console's own key, or the pause key closing it.
    Console,
    // The pause key opening the pause.
    Pause,
    // Held into the menus from a frame they did not take (the game's, the
    // console's, a fade's): kept from the "Menus" controls alone, which act
    // on it only once it is let go and pressed again; every other control
    // still reads it.
    HeldIntoMenus,
};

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
    // Frees the press the input holds in state when taker has it: the press
    // it took turned out not to be its own. False when it had not.
    bool GiveBack(const NDefinedInput& input, NPressTaker taker, const CompleteInputState& state);
    // The taker of the press the input holds in state: None when it is free,
    // released or no press.
    NPressTaker TakerOf(const NDefinedInput& input, const CompleteInputState& state) const;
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
    // Calls found(input) for every input pressed in now and not in before,
    // in the order the presses came: orderOf(input) gives each press its
    // place (a larger one came later; 0, a press of no known place, comes
    // first, keys before buttons). Uses the record's own scratch table, so
    // it never allocates; found must not start another walk.
    template <class OrderOf, class Found>
    void ForEachNewPressInOrder(const CompleteInputState& before, const CompleteInputState& now, OrderOf&& orderOf,
                                Found&& found)
    {
        uint32_t count = 0;
        NDefinedInput input;
        for (uint32_t slot = 0; slot < SlotCount; ++slot)
        {
            if (!InputAt(slot, input) || !IsPressed(input, now) || IsPressed(input, before))
                continue;
            // Insertion keeps presses of one place in slot order.
            const NewPress press{orderOf(input), slot};
            uint32_t at = count++;
            for (; at > 0 && newPresses[at - 1].order > press.order; --at)
                newPresses[at] = newPresses[at - 1];
            newPresses[at] = press;
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            InputAt(newPresses[i].slot, input);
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
    // The new presses of the walk in progress, by their place.
    struct NewPress
    {
        uint32_t order;
        uint32_t slot;
    };
    NewPress newPresses[SlotCount] = {};
};
