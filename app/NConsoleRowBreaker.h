#pragma once
// NConsoleRowBreaker: one text of the console cut into the rows it is drawn
// on, so that every character lands inside the width the console has on
// screen. A row ends at a line feed, after the last word that fits (the
// spaces at the break are not drawn), or inside a word wider than a whole
// row, never inside a character's bytes (a UTF-8 sequence, an inline glyph).
// Text being typed is broken where the row is full instead, so that a word
// does not jump to the next row under the cursor.
// Widths are the canvas's own glyph advances; a width of 0 or less breaks at
// line feeds only. A row also holds at most MaxRowBytes bytes, so that a run
// of characters without width cannot make one row larger than the console
// can hand its font in a frame.

#include <cstddef>

class NConsoleCanvas;

// Where a row lies in its text.
struct NConsoleRow
{
    size_t start = 0;
    size_t length = 0;
};

class NConsoleRowBreaker
{
public:
    static constexpr size_t MaxRowBytes = 512;

    enum class Breaks
    {
        AtSpaces,
        WhereFull,
    };

    // The text is read, never kept past the breaker's life.
    NConsoleRowBreaker(const char* text, size_t length, float width, const NConsoleCanvas& canvas,
                       Breaks breaks = Breaks::AtSpaces);

    // The next row, front to back; false once the text is used up. An empty
    // text is one empty row, and so is the piece after a final line feed.
    bool Next(NConsoleRow& row);

    // The bytes of the character at text[at], cut short by the end.
    static size_t CharacterBytes(const char* text, size_t at, size_t length);

private:
    const char* text;
    size_t length;
    float width;
    const NConsoleCanvas& canvas;
    Breaks breaks;
    size_t at = 0;
    bool done = false;
};
