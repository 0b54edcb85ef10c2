// The console's rows: a text broken at line feeds, after the last word that
// fits, and inside a word wider than a row, measured glyph by glyph.

#include "app/NConsoleCanvas.h"
#include "app/NConsoleRowBreaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every byte moves the pen 5 pixels but 'W' (9) and the bytes below 32
// other than the line feed (0, as the font skips them).
class AdvanceCanvas final : public NConsoleCanvas
{
public:
    float LineHeight() const override { return 10.0f; }
    void Measure(const char* text, float& width, float& height) const override
    {
        width = MeasureWidth(text, std::char_traits<char>::length(text));
        height = 10.0f;
    }
    float MeasureWidth(const char* text, size_t length) const override
    {
        float width = 0.0f;
        for (size_t i = 0; i < length; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            width += c == 'W' ? 9.0f : c < 32 ? 0.0f : 5.0f;
        }
        return width;
    }
    float ScreenWidth() const override { return 0.0f; }
    float ScreenHeight() const override { return 0.0f; }
    void DrawText(float, float, const char*, const NColor8&) override {}
    void DrawShadowedText(float, float, const char*, const NColor8&) override {}
};

std::vector<std::string> Rows(const std::string& text, float width,
                              NConsoleRowBreaker::Breaks breaks = NConsoleRowBreaker::Breaks::AtSpaces)
{
    const AdvanceCanvas canvas;
    NConsoleRowBreaker breaker(text.data(), text.size(), width, canvas, breaks);
    std::vector<std::string> rows;
    NConsoleRow row;
    while (breaker.Next(row) && rows.size() <= text.size() + 1)
    {
        EXPECT_LE(row.start + row.length, text.size());
        // Only a row of one character may be wider than the width.
        if (row.length > NConsoleRowBreaker::CharacterBytes(text.data(), row.start, text.size()) && width > 0.0f)
            EXPECT_LE(canvas.MeasureWidth(text.data() + row.start, row.length), width);
        rows.push_back(text.substr(row.start, row.length));
    }
    return rows;
}
} // namespace

TEST(ConsoleRowBreakerTest, BreaksAtSpacesInsideLongWordsAndAtLineFeeds)
{
    const struct
    {
        const char* why;
        std::string text;
        float width;
        std::vector<std::string> rows;
    } cases[] = {
        {"an empty text is one empty row", "", 50.0f, {""}},
        {"a text that fits is one row", "abc def", 100.0f, {"abc def"}},
        {"an exact fit stays on one row", "abc def", 35.0f, {"abc def"}},
        {"a pixel short breaks at the space", "abc def", 34.0f, {"abc", "def"}},
        {"after the last word that fits", "ab cd ef gh", 35.0f, {"ab cd", "ef gh"}},
        {"a word wider than a row is cut where the row is full", "abcdefghij", 20.0f, {"abcd", "efgh", "ij"}},
        {"a short word first, then the long one cut", "ab cdefghijkl", 20.0f, {"ab", "cdef", "ghij", "kl"}},
        {"the spaces of a break are not drawn", "ab    cd", 10.0f, {"ab", "cd"}},
        {"spaces at the end make no row", "abcd   ", 20.0f, {"abcd"}},
        {"an indent is kept and not broken at", "  abcdef", 20.0f, {"  ab", "cdef"}},
        {"real advances: wide letters take more room", "WWWW iiii", 40.0f, {"WWWW", "iiii"}},
        {"a wide letter waits for the next row", "iiiiiiiW", 40.0f, {"iiiiiii", "W"}},
        {"a character wider than the row still goes in", "WW", 5.0f, {"W", "W"}},
        {"line feeds end rows, empty ones included", "one\n\ntwo", 100.0f, {"one", "", "two"}},
        {"a final line feed leaves an empty row", "one\n", 100.0f, {"one", ""}},
        {"line feeds and width together", "ab cd\nefghij", 20.0f, {"ab", "cd", "efgh", "ij"}},
        {"a UTF-8 character is never split", "\xC3\xA9\xC3\xA9\xC3\xA9", 10.0f,
         {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"}},
        {"an inline glyph is never split", std::string("ab\x7F") + "12345678cd", 20.0f,
         {"ab", std::string("\x7F") + "12345678", "cd"}},
        {"no width: line feeds only", "abc def\nghi", 0.0f, {"abc def", "ghi"}},
        {"bytes without width still make rows of bounded size", std::string(600, '\x01'), 20.0f,
         {std::string(NConsoleRowBreaker::MaxRowBytes, '\x01'), std::string(600 - NConsoleRowBreaker::MaxRowBytes, '\x01')}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows(c.text, c.width), c.rows) << c.why;
}

// Typed text is cut where the row is full, its spaces kept, so that the
// cursor's word stays where it is typed.
TEST(ConsoleRowBreakerTest, TypedTextBreaksWhereTheRowIsFull)
{
    using Breaks = NConsoleRowBreaker::Breaks;
    EXPECT_EQ(Rows("> ab cdefgh", 20.0f, Breaks::WhereFull), (std::vector<std::string>{"> ab", " cde", "fgh"}));
    EXPECT_EQ(Rows("> ", 20.0f, Breaks::WhereFull), (std::vector<std::string>{"> "}));
}

// Nothing is lost in a long text broken at any width: the rows and the
// spaces dropped at their breaks make the text again.
TEST(ConsoleRowBreakerTest, TheRowsHoldEveryCharacterInOrder)
{
    std::string text;
    for (int word = 0; word < 60; ++word)
        text += std::string(static_cast<size_t>(1 + word * 7 % 23), static_cast<char>('a' + word % 26)) +
                (word % 9 == 8 ? "\n" : word % 4 == 3 ? "  " : " ");
    for (const float width : {5.0f, 17.0f, 50.0f, 64.0f, 115.0f, 400.0f})
    {
        const std::vector<std::string> rows = Rows(text, width);
        std::string joined;
        std::string visible;
        for (const std::string& row : rows)
            joined += row;
        for (const char c : text)
        {
            if (c != ' ' && c != '\n')
                visible += c;
        }
        std::string joinedVisible;
        for (const char c : joined)
        {
            if (c != ' ')
                joinedVisible += c;
        }
        EXPECT_EQ(joinedVisible, visible) << width;
    }
}
