#pragma once
// NTypedEvent: one event of the frame's typing, a key's press (or the
// system's repeat of it) or a typed text, with what decides where it goes.
// A press is decided once, as its own event tells it (its place among the
// presses and the modifiers held as it went down), and everything that
// reads it reads that decision: the text the system sends for the press
// follows it, whoever has the keyboard by then.

#include "input/NPendingChanges.h"
#include "input/NTakenPresses.h"

#include <SDL2/SDL_events.h>

struct NTypedEvent
{
    SDL_Event event = {};
    // A key press's own event, as the input handler counted it (order 0 for
    // a repeat, or a key it does not count).
    NPressEvent press;
    // Who has the press, once decided.
    NPressTaker taker = NPressTaker::None;
    bool decided = false;
    // A text: the key whose press (or repeat) the system sent it for, the
    // event just before it in the pump; SDL_SCANCODE_UNKNOWN for a text of
    // no key press (a composition's, or one typed in by a test).
    SDL_Scancode textOf = SDL_SCANCODE_UNKNOWN;
};
