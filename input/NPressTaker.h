#pragma once
// NPressTaker: who has a press, decided once as its event is read (or, for
// a press no event told of, as the poll shows it) and recorded while the
// input is held (NTakenPresses).

#include <cstdint>

// The takers a press can have; None while it is free.
enum class NPressTaker : uint8_t
{
    None = 0,
    // The console or a menu's text field, while it has the keyboard.
    Typing,
    // Alt with F4, E, Enter or R.
    AltShortcut,
    // The prompt that binds a control, while it is open.
    BindingPrompt,
    // A cinematic's skip.
    Subroutine,
    // The console's own key, or the pause key closing it.
    Console,
    // The pause key opening the pause.
    Pause,
    // Held into the menus from a frame they did not take (the game's, the
    // console's, a fade's): kept from the "Menus" controls alone, which act
    // on it only once it is let go and pressed again; every other control
    // still reads it.
    HeldIntoMenus,
};
