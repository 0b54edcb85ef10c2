/*
 * Answers keyboard, modifier and mouse queries from fields a test sets and records cursor calls.
 * It passes pad opens and closes to the SDL adapter, refusing one chosen device and counting
 * handles.
 */
#include "support/FakeInputBackend.h"

// Motion is handed out once and zeroed, so a second read without new motion reports none; the
// buttons stay until the test changes them.
uint32_t FakeInputBackend::GetRelativeMouseState(int32_t& x, int32_t& y)
{
    x = mouseX;
    y = mouseY;
    mouseX = 0;
    mouseY = 0;
    return mouseButtons;
}

const uint8_t* FakeInputBackend::GetKeyboardState(int32_t& count)
{
    count = keyCount;
    return keys;
}

void FakeInputBackend::SetRelativeMouseMode(bool relative)
{
    relativeMode = relative ? 1 : 0;
}

void FakeInputBackend::ShowCursor(bool show)
{
    cursorShown = show ? 1 : 0;
}

SDL_Joystick* FakeInputBackend::JoystickOpen(int32_t deviceIndex)
{
    // A refused index returns null before SDL is asked, so no handle is counted.
    if (deviceIndex == refusedDevice)
        return nullptr;
    SDL_Joystick* const joystick = NSDLInputBackend::JoystickOpen(deviceIndex);
    if (joystick != nullptr)
        ++openJoysticks;
    return joystick;
}

void FakeInputBackend::JoystickClose(SDL_Joystick* joystick)
{
    // A null close still reaches the adapter but changes no count.
    if (joystick != nullptr)
    {
        --openJoysticks;
        ++closedJoysticks;
    }
    NSDLInputBackend::JoystickClose(joystick);
}

SDL_GameController* FakeInputBackend::GameControllerOpen(int32_t deviceIndex)
{
    if (deviceIndex == refusedDevice)
        return nullptr;
    SDL_GameController* const controller = NSDLInputBackend::GameControllerOpen(deviceIndex);
    if (controller != nullptr)
        ++openControllers;
    return controller;
}

void FakeInputBackend::GameControllerClose(SDL_GameController* controller)
{
    if (controller != nullptr)
    {
        --openControllers;
        ++closedControllers;
    }
    NSDLInputBackend::GameControllerClose(controller);
}
