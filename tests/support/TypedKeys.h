#pragma once
// Typing as the system delivers it, for tests that hand events to the game's
// event handler or to a text receiver: a key's press, the text it types (for
// a key that types one) and its release, in that order.

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace TypedKeys
{
// A key's press (or repeat) or release.
inline SDL_Event Key(SDL_Scancode key, bool down, uint16_t modifiers = 0, bool repeat = false)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = key;
    event.key.keysym.mod = modifiers;
    // The US layout's key codes: a key that types its character has it as
    // its code, the others their scancode's.
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z)
        event.key.keysym.sym = 'a' + (key - SDL_SCANCODE_A);
    else if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9)
        event.key.keysym.sym = '1' + (key - SDL_SCANCODE_1);
    else if (key == SDL_SCANCODE_0)
        event.key.keysym.sym = '0';
    else if (key == SDL_SCANCODE_SPACE)
        event.key.keysym.sym = ' ';
    else if (key == SDL_SCANCODE_GRAVE)
        event.key.keysym.sym = '`';
    else
        event.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(key);
    return event;
}

inline SDL_Event Text(const char* text)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    snprintf(event.text.text, sizeof event.text.text, "%s", text);
    return event;
}

// The key of one character of Typing's text; SDL_SCANCODE_UNKNOWN for none.
inline SDL_Scancode KeyOf(char c)
{
    if (c >= 'a' && c <= 'z')
        return SDL_Scancode(SDL_SCANCODE_A + (c - 'a'));
    if (c >= '1' && c <= '9')
        return SDL_Scancode(SDL_SCANCODE_1 + (c - '1'));
    switch (c)
    {
    case '0': return SDL_SCANCODE_0;
    case ' ': return SDL_SCANCODE_SPACE;
    case '\n': return SDL_SCANCODE_RETURN;
    case '\t': return SDL_SCANCODE_TAB;
    case '\b': return SDL_SCANCODE_BACKSPACE;
    case '\x7f': return SDL_SCANCODE_DELETE;
    case '\x1b': return SDL_SCANCODE_ESCAPE;
    case '<': return SDL_SCANCODE_LEFT;
    case '>': return SDL_SCANCODE_RIGHT;
    case '^': return SDL_SCANCODE_HOME;
    case '$': return SDL_SCANCODE_END;
    default: return SDL_SCANCODE_UNKNOWN;
    }
}

// The events of keys typed one after the other. Each character is one key:
// small letters, digits and the blank type themselves; '\n' is Return, '\t'
// Tab, '\b' Backspace, '\x7f' Delete, '\x1b' Escape, '<' Left, '>' Right, '^'
// Home and '$' End.
inline std::vector<SDL_Event> Typing(const char* keys)
{
    std::vector<SDL_Event> events;
    for (const char* c = keys; *c != 0; ++c)
    {
        const SDL_Scancode key = KeyOf(*c);
        events.push_back(Key(key, true));
        if ((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == ' ')
        {
            const char text[2] = {*c, 0};
            events.push_back(Text(text));
        }
        events.push_back(Key(key, false));
    }
    return events;
}

// A key's press, or the system's repeat of it.
struct Stroke
{
    SDL_Scancode key;
    bool repeat;
};

// Held keys in a line editor, each case on "abcdef" with the cursor at its
// end: the editing keys act on every repeat, Home and End on their press.
struct HeldKeyCase
{
    const char* what;
    std::vector<Stroke> strokes;
    std::string text;
    int cursor;
};

inline std::vector<HeldKeyCase> HeldKeyCases()
{
    const SDL_Scancode back = SDL_SCANCODE_BACKSPACE, del = SDL_SCANCODE_DELETE, left = SDL_SCANCODE_LEFT,
                       right = SDL_SCANCODE_RIGHT, home = SDL_SCANCODE_HOME, end = SDL_SCANCODE_END;
    return {
        {"Backspace repeats", {{back, false}, {back, true}, {back, true}}, "abc", 3},
        {"Left repeats", {{left, false}, {left, true}, {left, true}}, "abcdef", 3},
        {"Delete repeats", {{home, false}, {del, false}, {del, true}}, "cdef", 0},
        {"Right repeats", {{home, false}, {right, false}, {right, true}}, "abcdef", 2},
        {"Home acts once a press", {{home, false}, {right, false}, {home, true}}, "abcdef", 1},
        {"End acts once a press", {{end, false}, {left, false}, {end, true}}, "abcdef", 5},
    };
}
} // namespace TypedKeys
