#pragma once
// NConsoleKeyText: keeps the press of a key that opens or closes the console,
// and the character it types, out of every text receiver, so opening or
// closing the console never types it.
//
// The key's press is seen in the event pump, in event order, with the
// character it types on the current layout. When that press toggles the
// console, everything typed before it goes where the keyboard went then, the
// press itself to no one, and the press claims one text: the first text
// equal to its character pumped after the press, whether it came in the same
// pump (still in the frame's typing) or in a later one. Only that one text is
// taken, once; a text pumped in a later frame that is not the key's character
// ends the claim (the key typed nothing, as a dead key does), so no later
// text is ever lost to it. A held console key's repeats type nothing either.
// Texts are never told apart by their timestamps: SDL stamps every event of
// one pump alike.

#include "app/NTypedEvent.h"
#include "core/NUtilVector.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keyboard.h>

#include <cstdint>

class NConsoleKeyText
{
public:
    // The text SDL types for a key code: its UTF-8 bytes, or an empty string
    // for keys that type no character (function keys, control characters).
    static void KeyCodeText(SDL_Keycode key, char (&out)[5]);

    // A key that opens or closes the console went down; typed is the number
    // of presses and texts already in the frame's typing, where the press
    // itself comes next.
    void KeyDown(const SDL_Keysym& key, bool repeat, uint32_t typed);
    // How much of the frame's typing came before this frame's press of the
    // key: it belongs to whoever had the keyboard before it.
    uint32_t TypedBeforePress() const { return pressed ? pressAt : 0; }
    // The console toggled this frame, and the typing holds only what came
    // from the press on: the press's text is taken out of it when it is
    // there, else the text is claimed from later pumps. (The press itself
    // is the console's, and typing skips it.)
    void Toggled(NUtilVector<NTypedEvent>& typed);
    // A text arrived in the pump: true when it is the claimed text, which is
    // then dropped.
    bool Drops(const char* text);
    // The frame's texts were handed on; a press not toggling is forgotten.
    void EndFrame();
    bool Claiming() const { return claimed; }

private:
    // This frame's press of the key: its character and its place in the
    // typing.
    char pressText[5] = {};
    uint32_t pressAt = 0;
    bool pressed = false;
    // The text taken from later pumps, while claimed.
    char claimText[5] = {};
    bool claimed = false;
    // The last press toggled the console, so its repeats type nothing.
    bool heldToggled = false;
};
