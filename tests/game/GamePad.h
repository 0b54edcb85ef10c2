#pragma once
// A virtual game controller that the running game opens as its pad: its
// buttons reach the game through SDL's event pump, as a real pad's do.

#include "game/GameHarness.h"
#include "input/NInputHandler.h"
#include "support/VirtualPads.h"

#include <SDL.h>

#include <cstdint>

class GamePad
{
public:
    explicit GamePad(GameHarness& harness) : device(VirtualPads::AttachController("Game Test Pad"))
    {
        // The game lists the pads as its input starts: started again, it
        // finds this one and opens it.
        harness.Game().InputDeinit();
        harness.Game().InputInit();
        if (NInputHandler::sGameController != nullptr)
            joystick = SDL_GameControllerGetJoystick(NInputHandler::sGameController);
    }
    ~GamePad()
    {
        if (NInputHandler* const input = NInputHandler::Instance)
            input->UnassignJoystick();
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
    }
    GamePad(const GamePad&) = delete;
    GamePad& operator=(const GamePad&) = delete;

    // Whether the game opened the pad.
    bool Opened() const { return joystick != nullptr; }

    void Hold(SDL_GameControllerButton button, bool down)
    {
        if (joystick != nullptr)
            SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    }

private:
    int32_t device;
    SDL_Joystick* joystick = nullptr;
};
