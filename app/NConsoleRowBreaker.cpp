/*
 * Cuts one text into rows, one per call. Each Next call measures characters from the saved
 * position with the canvas, and stops at a line feed, the end, the byte cap or the width. The
 * break mode then picks the row's end: AtSpaces backs up to the last space that follows something
 * drawn and skips the spaces at the break, while WhereFull cuts where the width ran out. at and
 * done carry the position from one call to the next.
 */
#include "app/NConsoleRowBreaker.h"

#include "app/NConsoleCanvas.h"
#include "core/NUTF8.h"

NConsoleRowBreaker::NConsoleRowBreaker(const char* text, size_t length, float width, const NConsoleCanvas& canvas,
                                       Breaks breaks)
    : text(text != nullptr ? text : ""), length(text != nullptr ? length : 0), width(width), canvas(canvas),
      breaks(breaks)
{
}

size_t NConsoleRowBreaker::CharacterBytes(const char* text, size_t at, size_t length)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t bytes = 1;
    if (lead == NUTF8Helper::ImageTokenByte)
        bytes = NUTF8Helper::ImageTokenLength;
    else if (lead >= 0xC0)
    {
        while (bytes < 4 && at + bytes < length && (static_cast<unsigned char>(text[at + bytes]) & 0xC0) == 0x80)
            ++bytes;
    }
    // The clamp keeps a cut-short sequence or image token from reaching past length. A stray
    // continuation byte counts as one byte.
    return bytes < length - at ? bytes : length - at;
}

bool NConsoleRowBreaker::Next(NConsoleRow& row)
{
    if (done)
        return false;
    const size_t start = at;
    size_t i = start;
    float x = 0.0f;
    // A space is a place to break only once the row holds something drawn
    // before it: a row of nothing but the spaces of an indent helps no one.
    bool drawnBefore = false;
    size_t lastSpace = start;
    // The first character always goes in, so every row moves the text on.
    while (i < length && text[i] != '\n')
    {
        const size_t bytes = CharacterBytes(text, i, length);
        // The i > start test lets the first character in even when it alone is too wide, so every
        // row moves on at least one character.
        if (i > start && i - start + bytes > MaxRowBytes)
            break;
        const float advance = canvas.MeasureWidth(text + i, bytes);
        if (i > start && width > 0.0f && x + advance > width)
            break;
        if (text[i] == ' ')
        {
            if (drawnBefore && breaks == Breaks::AtSpaces)
                lastSpace = i;
        }
        else
            drawnBefore = true;
        x += advance;
        i += bytes;
    }
    if (i >= length || text[i] == '\n')
    {
        row = NConsoleRow{start, i - start};
        // Skipping the line feed and leaving done false makes the next call return the empty row
        // after a final line feed. For "a\n", the calls give {0,1}, then {2,0}, then false.
        at = i + 1;
        done = i >= length;
        return true;
    }
    if (breaks == Breaks::WhereFull)
    {
        row = NConsoleRow{start, i - start};
        // at stays on the character that did not fit, which then starts the next row.
        at = i;
        return true;
    }
    // The row breaks at the character that did not fit when it is itself a space, else at the last
    // space. For "ab cd" with room for "ab c", the row is "ab" and the next row starts at "cd".
    const size_t end = text[i] != ' ' && lastSpace > start ? lastSpace : i;
    size_t rowEnd = end;
    while (rowEnd > start && text[rowEnd - 1] == ' ')
        --rowEnd;
    size_t next = end;
    while (next < length && text[next] == ' ')
        ++next;
    row = NConsoleRow{start, rowEnd - start};
    at = next;
    done = next >= length;
    return true;
}
