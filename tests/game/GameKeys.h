#pragma once
// Keys handed to the real game as the window system hands them: each key's
// event (with the modifiers held as it goes down or up) and the text it
// types into the game's event pump, and the keyboard state under them in the
// harness's input backend.

#include "game/GameHarness.h"
#include "support/TypedKeys.h"

#include <SDL.h>

namespace GameKeys
{
inline void Push(SDL_Event event)
{
    SDL_PushEvent(&event);
}

// Typed text, one text event a character.
inline void Type(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
    {
        const char one[2] = {*c, '\0'};
        Push(TypedKeys::Text(one));
    }
}

// The modifier keys the backend holds now, as SDL's modifier bits.
inline uint16_t HeldModifiers(const GameHarness& harness)
{
    const struct
    {
        SDL_Scancode key;
        uint16_t bit;
    } modifiers[] = {{SDL_SCANCODE_LSHIFT, KMOD_LSHIFT}, {SDL_SCANCODE_RSHIFT, KMOD_RSHIFT},
                     {SDL_SCANCODE_LCTRL, KMOD_LCTRL},   {SDL_SCANCODE_RCTRL, KMOD_RCTRL},
                     {SDL_SCANCODE_LALT, KMOD_LALT},     {SDL_SCANCODE_RALT, KMOD_RALT}};
    uint16_t held = 0;
    for (const auto& modifier : modifiers)
    {
        if (harness.Input.keys[modifier.key] != 0)
            held = static_cast<uint16_t>(held | modifier.bit);
    }
    return held;
}

// A key going down (with the text it types) or up: its event into the pump
// and the keyboard state the input handler reads. A repeat is the system's
// repeat of a held key.
inline void Key(GameHarness& harness, SDL_Scancode code, bool down, const char* text = nullptr, bool repeat = false)
{
    harness.Input.keys[code] = down ? 1 : 0;
    Push(TypedKeys::Key(code, down, HeldModifiers(harness), repeat));
    if (down && text != nullptr)
        Type(text);
}

// Frames one at a time; how often full screen flipped in them (Alt+Enter).
inline int FramesCountingFlips(GameHarness& harness, int count)
{
    int flips = 0;
    for (int i = 0; i < count; ++i)
    {
        const bool before = harness.Game().Fullscreen;
        harness.Step(1);
        flips += harness.Game().Fullscreen != before ? 1 : 0;
    }
    return flips;
}

// A press, one frame, the release, one frame.
inline void Tap(GameHarness& harness, SDL_Scancode code, const char* text = nullptr)
{
    Key(harness, code, true, text);
    harness.Step(1);
    Key(harness, code, false);
    harness.Step(1);
}
} // namespace GameKeys
