// The capture of a changed input for rebinding: NInputHandler::GetAnyChangedInput.
// The order of the tests decides which input wins when several change in one
// frame: a stick, trigger or joystick axis crossing wins over a key or mouse
// event, which wins over a pad button or hat; a horizontal mouse swipe wins
// over any key or mouse button.

#include "input/NInputHandler.h"

#include <cmath>

#include "input/NDefinedInput.h"

namespace
{
// A mouse swipe is captured beyond this many units of motion in one frame.
constexpr int32_t MouseSwipe = 10;
// A stick is captured when it passes half way.
constexpr int32_t StickHalfWay = 16384;
// A hat axis counts as pushed beyond this.
constexpr float HatPushed = 0.01f;

int32_t Magnitude(int32_t raw)
{
    return raw < 0 ? -raw : raw;
}

bool NewlyPressed(uint8_t now, uint8_t before)
{
    return now != 0 && before == 0;
}

bool Crosses(int32_t now, int32_t before)
{
    return Magnitude(now) > StickHalfWay && Magnitude(before) <= StickHalfWay;
}

float SignOf(int32_t raw)
{
    return raw > 0 ? 1.0f : -1.0f;
}

// Steps 1 to 3: the mouse, then the mouse buttons, then the keys.
bool FindKeyOrMouse(const CompleteInputState& cur, const CompleteInputState& prev, NDefinedInput& found)
{
    if (Magnitude(cur.mouseMotionX) > MouseSwipe)
    {
        found = NDefinedInput::Analog(NDefinedInput::AnalogMouseX, cur.mouseMotionX > 0 ? 1.0f : -1.0f);
        return true;
    }
    // Mask values in the order they are tried, with the codes that read them.
    static constexpr uint32_t ButtonMasks[] = {2, 1, 4, 8, 16, 32, 64};
    for (int32_t i = 0; i < 7; ++i)
    {
        const uint32_t mask = ButtonMasks[i];
        if ((cur.mouseButtons & mask) != 0 && (prev.mouseButtons & mask) == 0)
        {
            found = NDefinedInput::Digital(NDefinedInput::DigitalMouseButton, i + 1);
            return true;
        }
    }
    for (uint32_t scancode = 0; scancode < CompleteInputState::KeyCount; ++scancode)
    {
        if (NewlyPressed(cur.keyStates[scancode], prev.keyStates[scancode]))
        {
            found = NDefinedInput::Digital(NDefinedInput::DigitalKey, static_cast<int32_t>(scancode));
            return true;
        }
    }
    return false;
}

bool FindControllerAxis(const CompleteInputState& cur, const CompleteInputState& prev, NDefinedInput& found)
{
    if (cur.controllerAxes.count <= 5)
        return false;
    const auto has = [&prev](uint32_t axis) { return prev.controllerAxes.count > axis; };
    for (uint32_t axis = 4; axis <= 5; ++axis)
    {
        if (!has(axis))
            continue;
        // The threshold is on the trigger's 0-255 scale.
        const int32_t now = NDefinedInput::ScaleTrigger(cur.controllerAxes[axis]);
        const int32_t before = NDefinedInput::ScaleTrigger(prev.controllerAxes[axis]);
        if (now > NDefinedInput::TriggerDeadZone && before <= NDefinedInput::TriggerDeadZone)
        {
            found = NDefinedInput::Analog(axis == 4 ? NDefinedInput::AnalogLeftTrigger
                                                    : NDefinedInput::AnalogRightTrigger,
                                          1.0f);
            return true;
        }
    }
    for (uint32_t axis = 0; axis <= 3; ++axis)
    {
        if (!has(axis) || !Crosses(cur.controllerAxes[axis], prev.controllerAxes[axis]))
            continue;
        // Stick y points down; its sources read up as positive.
        const bool vertical = axis == 1 || axis == 3;
        const float sign = SignOf(cur.controllerAxes[axis]);
        found = NDefinedInput::Analog(NDefinedInput::AnalogLeftStickX + static_cast<int32_t>(axis),
                                      vertical ? -sign : sign);
        return true;
    }
    return false;
}

bool FindControllerButton(const CompleteInputState& cur, const CompleteInputState& prev, NDefinedInput& found)
{
    const uint32_t buttons = cur.controllerButtons.count < prev.controllerButtons.count
                                 ? cur.controllerButtons.count
                                 : prev.controllerButtons.count;
    for (uint32_t b = 0; b < buttons && b < CompleteInputState::ControllerButtonCount; ++b)
    {
        if (NewlyPressed(cur.controllerButtons[b], prev.controllerButtons[b]))
        {
            found = NDefinedInput::Digital(NDefinedInput::DigitalControllerButton, static_cast<int32_t>(b));
            return true;
        }
    }
    return false;
}

bool FindJoystickAxis(const CompleteInputState& cur, const CompleteInputState& prev, NDefinedInput& found)
{
    for (uint32_t k = 0; k < cur.joyAxes.count && k < NDefinedInput::JoystickAxisSources; ++k)
    {
        if (prev.joyAxes.count <= k || !Crosses(cur.joyAxes[k], prev.joyAxes[k]))
            continue;
        // Axis k is named by the source that reads it.
        const int32_t source = NDefinedInput::AnalogJoystickFirst + 7 * static_cast<int32_t>(k / 6) +
                               static_cast<int32_t>(k % 6);
        found = NDefinedInput::Analog(source, SignOf(cur.joyAxes[k]));
        return true;
    }
    return false;
}

bool FindHat(const CompleteInputState& cur, const CompleteInputState& prev, NDefinedInput& found)
{
    if (cur.joyHats.count == 0 || prev.joyHats.count == 0 || cur.joyHats[0] == 0)
        return false;
    const float* const now = TAZUHatValues[cur.joyHats[0] & 15];
    const float* const before = TAZUHatValues[prev.joyHats[0] & 15];
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        if (std::fabs(now[axis]) > HatPushed && !(std::fabs(before[axis]) > HatPushed))
        {
            found = NDefinedInput::Analog(axis == 0 ? NDefinedInput::AnalogHatX : NDefinedInput::AnalogHatY,
                                          now[axis] > 0.0f ? 1.0f : -1.0f);
            return true;
        }
    }
    return false;
}

bool FindJoystickButton(const CompleteInputState& cur, const CompleteInputState& prev, NDefinedInput& found)
{
    const uint32_t buttons = cur.joyButtons.count < prev.joyButtons.count ? cur.joyButtons.count
                                                                          : prev.joyButtons.count;
    for (uint32_t b = 0; b < buttons; ++b)
    {
        if (NewlyPressed(cur.joyButtons[b], prev.joyButtons[b]))
        {
            found = NDefinedInput::Digital(NDefinedInput::DigitalJoystickButton, static_cast<int32_t>(b));
            return true;
        }
    }
    return false;
}
} // namespace

bool NInputHandler::GetAnyChangedInput(NDefinedInput& out) const
{
    const CompleteInputState& cur = current;
    const CompleteInputState& prev = previous;
    NDefinedInput found;
    const bool keyOrMouse = FindKeyOrMouse(cur, prev, found);

    // An axis crossing replaces a key or mouse event of the same frame.
    const bool axis = controllerMode ? FindControllerAxis(cur, prev, found) : FindJoystickAxis(cur, prev, found);
    if (!axis && !keyOrMouse)
    {
        const bool button = controllerMode
                                ? FindControllerButton(cur, prev, found)
                                : (FindHat(cur, prev, found) || FindJoystickButton(cur, prev, found));
        if (!button)
            return false;
    }
    out = found;
    return true;
}
