#pragma once
// Keys and mouse that a test sets by hand (SDL's keyboard state cannot be
// changed from outside), on top of the SDL adapter, so that pads still come
// from SDL (virtual devices in tests). Records the cursor settings and keeps
// count of the pad handles open.

#include <cstdint>

#include "input/NSDLInputBackend.h"

class FakeInputBackend : public NSDLInputBackend
{
public:
    static constexpr int32_t MaxKeys = 512;

    uint32_t GetRelativeMouseState(int32_t& x, int32_t& y) override;
    const uint8_t* GetKeyboardState(int32_t& keyCount) override;
    uint16_t GetModState() override { return modState; }
    void SetRelativeMouseMode(bool relative) override;
    void ShowCursor(bool show) override;

    SDL_Joystick* JoystickOpen(int32_t deviceIndex) override;
    void JoystickClose(SDL_Joystick* joystick) override;
    SDL_GameController* GameControllerOpen(int32_t deviceIndex) override;
    void GameControllerClose(SDL_GameController* controller) override;

    // Held keys, by scancode; keyCount is the length reported.
    uint8_t keys[MaxKeys] = {};
    int32_t keyCount = MaxKeys;
    // Modifier bits reported (SDL_Keymod).
    uint16_t modState = 0;
    // Motion reported by the next read, then cleared as SDL does.
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    uint32_t mouseButtons = 0;

    // -1 until set.
    int32_t relativeMode = -1;
    int32_t cursorShown = -1;

    // A device index whose opening fails, as a pad that is unplugged or held
    // elsewhere does; -1 for none.
    int32_t refusedDevice = -1;

    // Handles opened and not closed yet.
    int32_t openJoysticks = 0;
    int32_t openControllers = 0;
    // Handles closed so far, by kind.
    int32_t closedJoysticks = 0;
    int32_t closedControllers = 0;
};
