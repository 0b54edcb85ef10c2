#pragma once
// NKeyText: which key press a typed text belongs to. The window system sends
// the text a key types right after the key's press (or its repeat), in the
// same pump; an input method may hold it back to a later pump. A text that
// belongs to a press goes where the press went: to typing when typing took
// the press, to no one when an Alt shortcut, the console's own key or
// anything else did (opening the console never types its key).
//
// A key going down that types a character awaits its text: the first text
// pumped after it, before another key goes down, is that press's text when
// it comes in the press's own frame, or, from a later frame, when it is the
// key's own character (a key that typed nothing, as a dead key does, takes
// no later text, so no later text is ever lost to it). Every other text is
// typing's. Texts are never told apart by their timestamps: SDL stamps every
// event of one pump alike.

#include "input/NPressTaker.h"

#include <SDL2/SDL_keyboard.h>

class NKeyText
{
public:
    // The text SDL types for a key code: its UTF-8 bytes, or an empty string
    // for keys that type no character (function keys, control characters).
    static void KeyCodeText(SDL_Keycode key, char (&out)[5]);

    // A key went down (a press, or the system's repeat of a held one), and
    // taker has the press.
    void KeyDown(SDL_Keycode key, NPressTaker taker);
    // Who has a text pumped now (a terminated string): the press's taker
    // when it is the awaited press's text, typing otherwise.
    NPressTaker TextTaker(const char* text);
    // The frame's pump is over: a text still awaited comes later, if at all.
    void EndFrame() { laterFrame = true; }

private:
    // The awaited press's character and taker, while one is awaited.
    char character[5] = {};
    NPressTaker taker = NPressTaker::None;
    bool awaiting = false;
    bool laterFrame = false;
};
