#pragma once
// NConsoleKeyText: keeps the character that the console's own key types out
// of every text receiver, so opening or closing the console never types it.
//
// The key's press is seen in the event pump, in event order, with the
// character it types on the current layout. When that press toggles the
// console, the press claims one text: the first text equal to its character
// pumped after the press, whether it came in the same pump (still in the
// frame's cache) or in a later one. Only that one text is taken, once; a text
// pumped in a later frame that is not the key's character ends the claim (the
// key typed nothing, as a dead key does), so no later text is ever lost to it.
// A held console key's repeats type nothing either. Texts are never told
// apart by their timestamps: SDL stamps every event of one pump alike.

#include "core/NString.h"
#include "core/NUtilVector.h"

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

class NConsoleKeyText
{
public:
    // The text SDL types for a key code: its UTF-8 bytes, or an empty string
    // for keys that type no character (function keys, control characters).
    static void KeyCodeText(SDL_Keycode key, char (&out)[5]);

    // A key bound to the console went down; cached is the number of texts
    // already in the frame's cache, where the press's own text may follow.
    void KeyDown(SDL_Keycode key, bool repeat, uint32_t cached);
    // How many of the frame's cached texts were typed before this frame's
    // press of the key: they belong to whoever had the keyboard before it.
    uint32_t TextsBeforePress() const { return pressed ? pressAt : 0; }
    // The console toggled by its key this frame, and the cache holds only
    // what was typed since the press: the press's text is taken out of it
    // when it is there, else claimed from later pumps.
    void Toggled(NUtilVector<NString>& cache);
    // A text arrived in the pump: true when it is the claimed text, which is
    // then dropped.
    bool Drops(const char* text);
    // The frame's texts were handed on; a press not toggling is forgotten.
    void EndFrame();
    bool Claiming() const { return claimed; }

private:
    // The character of this frame's press of the key, and where its text
    // can start in the cache.
    char pressText[5] = {};
    uint32_t pressAt = 0;
    bool pressed = false;
    // The text taken from later pumps, while claimed.
    char claimText[5] = {};
    bool claimed = false;
    // The last press toggled the console, so its repeats type nothing.
    bool heldToggled = false;
};
