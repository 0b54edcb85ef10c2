#pragma once
// NRawInputBackend: where the input handler reads raw input from and opens
// pads through. The platform adapter is the default; tests put their own in.

#include <cstdint>

#include <SDL.h>

class NRawInputBackend
{
public:
    virtual ~NRawInputBackend() = default;

    // Relative mouse motion since the previous call; returns the button mask.
    virtual uint32_t GetRelativeMouseState(int32_t& x, int32_t& y) = 0;
    // The key array indexed by scancode, and its length.
    virtual const uint8_t* GetKeyboardState(int32_t& keyCount) = 0;
    // The keyboard's modifier bits (SDL_Keymod): held Shift keys, Caps Lock.
    virtual uint16_t GetModState() = 0;
    virtual void SetRelativeMouseMode(bool relative) = 0;
    virtual void ShowCursor(bool show) = 0;

    virtual int32_t NumJoysticks() = 0;
    virtual bool IsGameController(int32_t deviceIndex) = 0;
    virtual SDL_Joystick* JoystickOpen(int32_t deviceIndex) = 0;
    virtual void JoystickClose(SDL_Joystick* joystick) = 0;
    // Null when the device has no name.
    virtual const char* JoystickName(SDL_Joystick* joystick) = 0;
    virtual SDL_GameController* GameControllerOpen(int32_t deviceIndex) = 0;
    virtual void GameControllerClose(SDL_GameController* controller) = 0;

    virtual int32_t JoystickNumAxes(SDL_Joystick* joystick) = 0;
    virtual int32_t JoystickNumButtons(SDL_Joystick* joystick) = 0;
    virtual int32_t JoystickNumHats(SDL_Joystick* joystick) = 0;
    virtual int32_t JoystickNumBalls(SDL_Joystick* joystick) = 0;
    virtual int16_t JoystickGetAxis(SDL_Joystick* joystick, int32_t axis) = 0;
    virtual uint8_t JoystickGetButton(SDL_Joystick* joystick, int32_t button) = 0;
    virtual uint8_t JoystickGetHat(SDL_Joystick* joystick, int32_t hat) = 0;
    virtual void JoystickGetBall(SDL_Joystick* joystick, int32_t ball, int32_t& dx, int32_t& dy) = 0;
    virtual int16_t GameControllerGetAxis(SDL_GameController* controller, int32_t axis) = 0;
    virtual uint8_t GameControllerGetButton(SDL_GameController* controller, int32_t button) = 0;
};
