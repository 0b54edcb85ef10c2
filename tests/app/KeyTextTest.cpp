// Which key press a typed text belongs to: the character a key types, as
// SDL sends it in a text event, and the rule that gives a text the taker of
// the press it was sent for.

#include "app/NKeyText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(KeyText, AKeyCodeTypesItsCharacterInUtf8)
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
        NKeyText::KeyCodeText(c.key, text);
        EXPECT_EQ(std::string(text), c.text) << c.name;
    }
}

// Each case pumps tokens: "A:x" a key typing x goes down and an Alt
// shortcut has it, "T:x" one typing took, "Esc" Escape (no character) goes
// down for no one, "|" ends the frame, anything else is a text. What is
// checked is who has each text, in order: "typing" or "no one".
TEST(KeyText, ATextGoesWhereThePressItWasSentForWent)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> tokens;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"a text with no press is typing's", {"a", "b"}, {"typing", "typing"}},
        {"a shortcut's text is no one's, the next text typing's", {"A:r", "r", "z"}, {"no one", "typing"}},
        {"a typed key's text is typing's", {"T:r", "r"}, {"typing"}},
        {"in the press's frame, a shifted text is still the press's", {"A:r", "R"}, {"no one"}},
        {"from a later frame, the key's own character is the press's", {"A:r", "|", "r", "r"}, {"no one", "typing"}},
        {"from a later frame, another text ends the wait", {"A:r", "|", "d", "r"}, {"typing", "typing"}},
        {"another key going down ends the wait", {"A:r", "Esc", "r"}, {"typing"}},
        {"each press awaits its own text", {"A:r", "r", "T:s", "s", "A:r", "r"}, {"no one", "typing", "no one"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NKeyText keyText;
        std::vector<std::string> texts;
        for (const std::string& token : c.tokens)
        {
            if (token == "|")
                keyText.EndFrame();
            else if (token == "Esc")
                keyText.KeyDown(SDLK_ESCAPE, NPressTaker::None);
            else if (token.size() == 3 && token[1] == ':')
                keyText.KeyDown(static_cast<SDL_Keycode>(token[2]),
                                token[0] == 'A' ? NPressTaker::AltShortcut : NPressTaker::Typing);
            else
                texts.push_back(keyText.TextTaker(token.c_str()) == NPressTaker::Typing ? "typing" : "no one");
        }
        EXPECT_EQ(texts, c.texts);
    }
}
