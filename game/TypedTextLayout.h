#pragma once
// TypedTextLayout: draws the revealed part of a cinematic's typed text in the
// text box. Each line of the text starts after its leading blanks, and the
// lines it wraps onto start there too, so where a line starts depends on how
// the lines above it wrapped. The lines are measured when the revealed text
// changes (while typing only adds to it, from the line being typed on) and
// every other frame only draws them.

#include "core/NUtilVector.h"

#include <cstdint>

class GameFont;
class TypedFont;

class TypedTextLayout
{
public:
    // Queues the revealed text's lines with the font; nothing without a font.
    void Draw(GameFont* font, const TypedFont& typed);
    // Forgets what was measured: for a new font.
    void Reset();
    // How many lines have been measured since the layout was made.
    uint64_t GetMeasuredLineCount() const { return measuredLines; }

private:
    // One line of the text from byte start: its drawn bytes [first, end)
    // (after its blanks, up to its line feed) and where they go.
    struct Line
    {
        int start = 0;
        int first = 0;
        int end = 0;
        float indent = 0.0f;
        float y = 0.0f;
    };

    // Lays out text from the line that starts at byte start (at height y).
    void Measure(GameFont& font, const char* text, int length, int start, float y);

    // The text the lines were measured for.
    NUtilVector<char> measured;
    NUtilVector<Line> lines;
    // Where the line after the last one would start, and its first byte.
    int nextStart = 0;
    float nextY = 0.0f;
    uint64_t measuredLines = 0;
};
