#pragma once
// NTypedEvent: one event of the frame's typing, in the order the pump read
// them: a key press typing took, a text typing took, or the press that
// opens or closes the console. Each press was decided once, as its event was
// read, and only what typing took is kept here.

#include <SDL2/SDL_events.h>

struct NTypedEvent
{
    // A key press carries the modifiers held as it went down, as the input
    // handler read them from the events (the window system's own may not
    // name a modifier pressed earlier in the same pump).
    SDL_Event event = {};
    // The press opens or closes the console (NPressTaker::Console): typing
    // hands it to no one, and opens or closes the console in its place, so
    // what was typed before it goes where the keyboard was then.
    bool togglesConsole = false;
};
