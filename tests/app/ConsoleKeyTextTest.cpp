// The character a console key types on the keyboard's layout, as SDL sends
// it in a text event: UTF-8 for any character, nothing for other keys.

#include "app/NConsoleKeyText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(ConsoleKeyText, AKeyCodeTypesItsCharacterInUtf8)
{
    struct Case
    {
        const char* name;
        SDL_Keycode key;
        std::string text;
    };
    const Case cases[] = {
        {"backquote", SDLK_BACKQUOTE, "`"},
        {"superscript two, on the same key of another layout", 0xb2, "\xc2\xb2"},
        {"a three-byte character", 0x20ac, "\xe2\x82\xac"},
        {"a four-byte character", 0x1f600, "\xf0\x9f\x98\x80"},
        {"a function key", SDLK_F1, ""},
        {"a control character", SDLK_TAB, ""},
        {"delete", SDLK_DELETE, ""},
        {"a surrogate", 0xd800, ""},
        {"past the last character", 0x110000, ""},
    };
    for (const Case& c : cases)
    {
        char text[5];
        memset(text, 'x', sizeof text);
        NConsoleKeyText::KeyCodeText(c.key, text);
        EXPECT_EQ(std::string(text), c.text) << c.name;
    }
}
