#pragma once
// CompleteInputState: one frame's raw input as the input handler read it:
// keys, mouse, and the selected joystick or game controller.

#include <cstdint>

#include "core/NUtilVector.h"

// A raw axis value, -32768 to 32767 (triggers 0 to 32767).
using TAZUJoyAxisState = int16_t;
// 1 while the button is pressed.
using TAZUJoyButtonState = uint8_t;
// Hat bits: 1 up, 2 right, 4 down, 8 left; 0 centred.
using TAZUJoyHatState = uint8_t;

// A trackball's motion since the previous read.
struct TAZUJoyBallState
{
    int32_t x = 0;
    int32_t y = 0;
};

struct CompleteInputState
{
    // Scancodes kept; higher ones are not.
    static constexpr uint32_t KeyCount = 256;
    // The array sizes in controller mode, in the controller interface's order.
    static constexpr uint32_t ControllerAxisCount = 6;
    static constexpr uint32_t ControllerButtonCount = 15;

    // Nonzero while the key with that scancode is held.
    uint8_t keyStates[KeyCount] = {};
    // The key a text editor repeats while it is held (0 for none), and the
    // seconds until its next repeat. The editors set both, each by its own
    // rules (NInputHandler::StartKeyRepeat on a press); poll lowers the
    // countdown by the frame time, never below 0.
    uint8_t repeatKey = 0;
    float repeatCountdown = 0.0f;
    // Seconds from a press to the key's first repeat, and between repeats.
    static constexpr float RepeatFirstDelay = 0.25f;
    static constexpr float RepeatNextDelay = 0.05f;
    // A countdown left within this of 0 is 0: a delay of a whole number of
    // frames then falls due in its last frame, not one later for the float
    // rounding of the frame times taken from it.
    static constexpr float RepeatRounding = 1e-4f;
    // The keyboard's modifier bits (SDL_Keymod) at the read: which Shift,
    // Ctrl and Alt keys the platform counts as held, and Caps Lock.
    uint16_t keyModifiers = 0;
    // Relative motion since the previous poll (positive y is down).
    int32_t mouseMotionX = 0;
    int32_t mouseMotionY = 0;
    // Bit n - 1 set while mouse button n is held (1 left, 2 middle, 3 right).
    uint32_t mouseButtons = 0;

    // Plain joystick arrays: empty unless a plain joystick is open.
    NUtilVector<TAZUJoyAxisState> joyAxes;
    NUtilVector<TAZUJoyButtonState> joyButtons;
    NUtilVector<TAZUJoyHatState> joyHats;
    NUtilVector<TAZUJoyBallState> joyBalls;
    // Game-controller arrays: ControllerAxisCount and ControllerButtonCount
    // entries in controller mode, empty otherwise.
    NUtilVector<TAZUJoyAxisState> controllerAxes;
    NUtilVector<TAZUJoyButtonState> controllerButtons;

    // Whether Left or Right Alt is held.
    bool AltHeld() const { return keyStates[AltKeys[0]] != 0 || keyStates[AltKeys[1]] != 0; }
    // The scancodes of Left and Right Alt.
    static constexpr uint8_t AltKeys[2] = {226, 230};
};
