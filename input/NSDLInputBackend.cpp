/*
 * Adapts the raw-input interface to SDL by forwarding each call to the matching SDL function.
 * Every method only converts types: SDL's int out-parameters become int32_t through local ints,
 * SDL_bool becomes bool, SDL_Keymod is narrowed to uint16_t, and int32_t axis or button numbers
 * are cast to SDL's game-controller enums. The close calls only reach SDL while the matching
 * subsystem is still initialised. Get hands out one function-local instance, built on its first
 * call.
 */
#include "input/NSDLInputBackend.h"

NSDLInputBackend& NSDLInputBackend::Get()
{
    // A function-local static is constructed once, on the first call, and the same object is
    // returned to every later caller.
    static NSDLInputBackend backend;
    return backend;
}

uint32_t NSDLInputBackend::GetRelativeMouseState(int32_t& x, int32_t& y)
{
    int mx = 0;
    int my = 0;
    // SDL writes through int pointers, so the values land in local ints first and are then copied
    // into the int32_t references.
    const uint32_t buttons = SDL_GetRelativeMouseState(&mx, &my);
    x = mx;
    y = my;
    return buttons;
}

const uint8_t* NSDLInputBackend::GetKeyboardState(int32_t& keyCount)
{
    int count = 0;
    const uint8_t* const keys = SDL_GetKeyboardState(&count);
    // When SDL returns no array the count is forced to 0, so a caller that loops to keyCount reads
    // nothing.
    keyCount = keys != nullptr ? count : 0;
    return keys;
}

uint16_t NSDLInputBackend::GetModState()
{
    // SDL_Keymod fits in 16 bits, so the narrowing cast keeps every modifier bit.
    return static_cast<uint16_t>(SDL_GetModState());
}

void NSDLInputBackend::SetRelativeMouseMode(bool relative)
{
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
}

void NSDLInputBackend::ShowCursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

int32_t NSDLInputBackend::NumJoysticks()
{
    return SDL_NumJoysticks();
}

bool NSDLInputBackend::IsGameController(int32_t deviceIndex)
{
    return SDL_IsGameController(deviceIndex) == SDL_TRUE;
}

SDL_Joystick* NSDLInputBackend::JoystickOpen(int32_t deviceIndex)
{
    return SDL_JoystickOpen(deviceIndex);
}

void NSDLInputBackend::JoystickClose(SDL_Joystick* joystick)
{
    // Once the subsystem has shut down SDL has freed every handle itself.
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0)
        SDL_JoystickClose(joystick);
}

const char* NSDLInputBackend::JoystickName(SDL_Joystick* joystick)
{
    return SDL_JoystickName(joystick);
}

SDL_GameController* NSDLInputBackend::GameControllerOpen(int32_t deviceIndex)
{
    return SDL_GameControllerOpen(deviceIndex);
}

void NSDLInputBackend::GameControllerClose(SDL_GameController* controller)
{
    // The same guard as JoystickClose, here for the game-controller subsystem.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_GameControllerClose(controller);
}

int32_t NSDLInputBackend::JoystickNumAxes(SDL_Joystick* joystick)
{
    return SDL_JoystickNumAxes(joystick);
}

int32_t NSDLInputBackend::JoystickNumButtons(SDL_Joystick* joystick)
{
    return SDL_JoystickNumButtons(joystick);
}

int32_t NSDLInputBackend::JoystickNumHats(SDL_Joystick* joystick)
{
    return SDL_JoystickNumHats(joystick);
}

int32_t NSDLInputBackend::JoystickNumBalls(SDL_Joystick* joystick)
{
    return SDL_JoystickNumBalls(joystick);
}

int16_t NSDLInputBackend::JoystickGetAxis(SDL_Joystick* joystick, int32_t axis)
{
    return SDL_JoystickGetAxis(joystick, axis);
}

uint8_t NSDLInputBackend::JoystickGetButton(SDL_Joystick* joystick, int32_t button)
{
    return SDL_JoystickGetButton(joystick, button);
}

uint8_t NSDLInputBackend::JoystickGetHat(SDL_Joystick* joystick, int32_t hat)
{
    return SDL_JoystickGetHat(joystick, hat);
}

void NSDLInputBackend::JoystickGetBall(SDL_Joystick* joystick, int32_t ball, int32_t& dx, int32_t& dy)
{
    // The locals start at 0, so dx and dy read 0 for any coordinate SDL leaves unwritten.
    int x = 0;
    int y = 0;
    SDL_JoystickGetBall(joystick, ball, &x, &y);
    dx = x;
    dy = y;
}

int16_t NSDLInputBackend::GameControllerGetAxis(SDL_GameController* controller, int32_t axis)
{
    // The caller passes an SDL_GameControllerAxis value as an int32_t; it is cast straight back,
    // with no range check here.
    return SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(axis));
}

uint8_t NSDLInputBackend::GameControllerGetButton(SDL_GameController* controller, int32_t button)
{
    return SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button));
}
