/*
 * Tracks one console-toggling key press through a frame. KeyDown records the press's character and
 * its place in the frame's typing. Toggled then takes the matching text out of that typing, or
 * claims it when it has not arrived yet. Drops discards the claimed text once it is pumped.
 * EndFrame forgets a press that toggled nothing, while heldToggled lets each repeat of a key that
 * did toggle claim its own text.
 */
#include "app/NConsoleKeyText.h"

#include <cstring>

void NConsoleKeyText::KeyCodeText(SDL_Keycode key, char (&out)[5])
{
    // Zeroing the buffer leaves an empty string on the early return and terminates each encoding
    // shorter than four bytes.
    memset(out, 0, sizeof out);
    // Keys without a character carry the scancode mask; below 0x20 and 0x7f
    // are control characters, which SDL never sends as text.
    const uint32_t c = static_cast<uint32_t>(key);
    // Surrogates and code points above 0x10ffff are not characters UTF-8 may encode, so they give
    // no text.
    if ((c & SDLK_SCANCODE_MASK) != 0 || c < 0x20 || c == 0x7f || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return;
    if (c < 0x80)
    {
        out[0] = static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        // For example, é (0xe9) becomes 0xc3 0xa9: 0xe9 >> 6 is 3, and 0xe9 & 0x3f is 0x29.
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

void NConsoleKeyText::KeyDown(const SDL_Keysym& key, bool repeat, uint32_t typed)
{
    char text[5];
    KeyCodeText(key.sym, text);
    // A repeat leaves pressText, pressAt and pressed alone. It only claims its text, and only
    // while the key's last press toggled the console.
    if (repeat)
    {
        // A repeat's text follows it at once, in the same pump.
        if (heldToggled && text[0] != 0)
        {
            memcpy(claimText, text, sizeof claimText);
            claimed = true;
        }
        return;
    }
    // A new press clears heldToggled, so the repeats of a press that does not toggle still type.
    heldToggled = false;
    memcpy(pressText, text, sizeof pressText);
    pressAt = typed;
    pressed = true;
}

void NConsoleKeyText::Toggled(NUtilVector<NTypedEvent>& typed)
{
    if (!pressed)
        return;
    pressed = false;
    heldToggled = true;
    if (pressText[0] == 0)
        return;
    // Only the first SDL_TEXTINPUT equal to the press's character is removed, and the claim is not
    // set then.
    for (uint32_t i = 0; i < typed.count; ++i)
    {
        const SDL_Event& event = typed[i].event;
        if (event.type == SDL_TEXTINPUT && strncmp(event.text.text, pressText, sizeof event.text.text) == 0)
        {
            typed.erase(i, 1);
            return;
        }
    }
    // The text has not been pumped yet, so the next text to arrive is the candidate.
    memcpy(claimText, pressText, sizeof claimText);
    claimed = true;
}

bool NConsoleKeyText::Drops(const char* text)
{
    if (!claimed)
        return false;
    // Any arriving text ends the claim, whether it matches or not, so at most one text is ever
    // dropped.
    claimed = false;
    return strcmp(text, claimText) == 0;
}

void NConsoleKeyText::EndFrame()
{
    // Only the press is forgotten; a claim still open carries over into later frames.
    pressed = false;
}
