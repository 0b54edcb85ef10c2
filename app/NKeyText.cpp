/*
 * Encodes a key code as the UTF-8 text it types and matches pumped texts to presses: KeyDown
 * stores the press's character and taker, TextTaker gives that taker the first text after it when
 * it comes in the same frame or equals the character, and EndFrame marks later frames.
 */
#include "app/NKeyText.h"

#include <cstring>

void NKeyText::KeyCodeText(SDL_Keycode key, char (&out)[5])
{
    memset(out, 0, sizeof out);
    // Keys without a character carry the scancode mask; below 0x20 and 0x7f
    // are control characters, which SDL never sends as text.
    const uint32_t c = static_cast<uint32_t>(key);
    if ((c & SDLK_SCANCODE_MASK) != 0 || c < 0x20 || c == 0x7f || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return;
    if (c < 0x80)
    {
        out[0] = static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        // For example 0xe9 gives 0xc3 then 0xa9, since 233 >> 6 is 3 and 233 & 0x3f is 0x29.
        out[0] = static_cast<char>(0xc0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out[0] = static_cast<char>(0xe0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out[2] = static_cast<char>(0x80 | (c & 0x3f));
    }
    else
    {
        out[0] = static_cast<char>(0xf0 | (c >> 18));
        out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out[3] = static_cast<char>(0x80 | (c & 0x3f));
    }
}

void NKeyText::KeyDown(SDL_Keycode key, NPressTaker pressTaker)
{
    KeyCodeText(key, character);
    taker = pressTaker;
    awaiting = character[0] != 0;
    laterFrame = false;
}

NPressTaker NKeyText::TextTaker(const char* text)
{
    if (!awaiting)
        return NPressTaker::Typing;
    // Cleared first, so each press is matched to one text at most.
    awaiting = false;
    return !laterFrame || strcmp(text, character) == 0 ? taker : NPressTaker::Typing;
}
