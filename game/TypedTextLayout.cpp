/*
 * Keeps a copy of the text it last measured and the lines it measured. Draw compares the revealed
 * text with the copy. When the text only grew, it measures again from the last open line;
 * otherwise it starts over. It then queues every line that is not blank. Measure splits the text
 * at line feeds, indents each line by its leading blanks and moves y down by the rows its wrapped
 * text took.
 */
#include "game/TypedTextLayout.h"

#include "core/NColor.h"
#include "game/EndingCinematic.h"
#include "game/GameFont.h"
#include "game/TypedFont.h"
#include "render/NFontMapping.h"

#include <algorithm>
#include <cstring>

void TypedTextLayout::Reset()
{
    measured.count = 0;
    lines.count = 0;
    nextStart = 0;
    nextY = EndingCinematic::TextY;
}

void TypedTextLayout::Draw(GameFont* font, const TypedFont& typed)
{
    if (font == nullptr)
        return;
    const char* const text = typed.GetDisplay();
    const int length = text != nullptr ? std::max(0, int(typed.GetTypedCount())) : 0;
    const int old = int(measured.count);
    const bool same = length == old && (length == 0 || memcmp(text, measured.items, size_t(length)) == 0);
    if (!same)
    {
        // It counts as growth only when the old text is a prefix of the new one; a shrink or a
        // change goes through Reset and measures everything.
        const bool extends = old > 0 && length > old && memcmp(text, measured.items, size_t(old)) == 0;
        if (!extends)
        {
            Reset();
        }
        else if (lines.count > 0 && lines[lines.count - 1].end == old)
        {
            // The last line had not reached its line feed: typing goes on
            // in it, so it is measured again.
            const Line& last = lines[lines.count - 1];
            nextStart = last.start;
            nextY = last.y;
            --lines.count;
        }
        for (int i = int(measured.count); i < length; ++i)
            measured.push(text[i]);
        Measure(*font, text, length, nextStart, nextY);
    }
    const NColor8 white(255, 255, 255, 255);
    const float bottom = EndingCinematic::TextBottom;
    for (const Line& line : lines)
    {
        // Blank lines are not drawn but still take up their height.
        if (line.first < line.end)
            font->DrawText(text + line.first, line.end - line.first, EndingCinematic::TextX + line.indent, line.y,
                           1.0f, 1.0f, white, white, false, EndingCinematic::TextWrap - line.indent, bottom - line.y);
    }
}

void TypedTextLayout::Measure(GameFont& font, const char* text, int length, int start, float y)
{
    const NFontMapping* const blank = font.FindGlyph(' ');
    const float blankWidth = blank != nullptr ? blank->Advance() : 0.0f;
    const float lineHeight = float(font.metrics.height);
    const float lineAdvance = lineHeight * font.lineSpacing;
    const float bottom = EndingCinematic::TextBottom;
    while (start < length && y < bottom)
    {
        Line line;
        line.start = start;
        line.y = y;
        line.end = start;
        while (line.end < length && text[line.end] != '\n')
            ++line.end;
        line.first = start;
        while (line.first < line.end && text[line.first] == ' ')
            ++line.first;
        // Six blanks 8 units wide give an indent of 48, capped at half the wrap width.
        line.indent = std::min(float(line.first - start) * blankWidth, EndingCinematic::TextWrap / 2.0f);
        float rows = 1.0f;
        if (line.first < line.end)
        {
            float width = 0.0f;
            float height = 0.0f;
            font.MeasureText(text + line.first, line.end - line.first, width, height, 1.0f, 1.0f,
                             EndingCinematic::TextWrap - line.indent, bottom - y, line.end - line.first);
            // With line height 20 and spacing 1.5 the advance is 30; a measured height of 50 gives
            // 1 + 30 / 30 = 2 rows and moves y by 60.
            rows += std::max(0.0f, height - lineHeight) / lineAdvance;
            ++measuredLines;
        }
        lines.push(line);
        y += rows * lineAdvance;
        // Steps past the line feed; a last line without one leaves start at length + 1.
        start = line.end + 1;
    }
    nextStart = start;
    nextY = y;
}
