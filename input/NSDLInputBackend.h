/*
 * Declares the SDL implementation of NRawInputBackend: one override for each pure virtual, with a
 * shared instance reached through Get.
 */
#pragma once
// NSDLInputBackend: raw input read straight from SDL, the input handler's
// backend outside tests.

#include "input/NRawInputBackend.h"

class NSDLInputBackend : public NRawInputBackend
{
public:
    // The process's one SDL adapter.
    static NSDLInputBackend& Get();

    // The int32_t out-parameters and returns stand where SDL uses int; the .cpp copies through
    // local ints to fill them.
    uint32_t GetRelativeMouseState(int32_t& x, int32_t& y) override;
    const uint8_t* GetKeyboardState(int32_t& keyCount) override;
    uint16_t GetModState() override;
    void SetRelativeMouseMode(bool relative) override;
    void ShowCursor(bool show) override;

    int32_t NumJoysticks() override;
    bool IsGameController(int32_t deviceIndex) override;
    // A handle opened here is closed through JoystickClose, which skips SDL once its joystick
    // subsystem has shut down.
    SDL_Joystick* JoystickOpen(int32_t deviceIndex) override;
    void JoystickClose(SDL_Joystick* joystick) override;
    const char* JoystickName(SDL_Joystick* joystick) override;
    SDL_GameController* GameControllerOpen(int32_t deviceIndex) override;
    void GameControllerClose(SDL_GameController* controller) override;

    int32_t JoystickNumAxes(SDL_Joystick* joystick) override;
    int32_t JoystickNumButtons(SDL_Joystick* joystick) override;
    int32_t JoystickNumHats(SDL_Joystick* joystick) override;
    int32_t JoystickNumBalls(SDL_Joystick* joystick) override;
    int16_t JoystickGetAxis(SDL_Joystick* joystick, int32_t axis) override;
    uint8_t JoystickGetButton(SDL_Joystick* joystick, int32_t button) override;
    uint8_t JoystickGetHat(SDL_Joystick* joystick, int32_t hat) override;
    void JoystickGetBall(SDL_Joystick* joystick, int32_t ball, int32_t& dx, int32_t& dy) override;
    int16_t GameControllerGetAxis(SDL_GameController* controller, int32_t axis) override;
    // button is an SDL_GameControllerButton value carried as an int32_t and cast back in the .cpp.
    uint8_t GameControllerGetButton(SDL_GameController* controller, int32_t button) override;
};
