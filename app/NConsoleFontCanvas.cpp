/*
 * Answers the console canvas with the console font. Every measure and draw runs at scale 1, with
 * the text's byte length clamped to int, and each draw passes the one colour for both colour
 * arguments.
 */
#include "app/NConsoleFontCanvas.h"

#include "render/NFont.h"

#include <climits>
#include <cstring>

namespace
{
// The font takes lengths as int, so a text longer than INT_MAX bytes is passed as INT_MAX bytes.
int Length(const char* text)
{
    const size_t length = strlen(text);
    return length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}
} // namespace

float NConsoleFontCanvas::LineHeight() const { return static_cast<float>(font.metrics.height); }

void NConsoleFontCanvas::Measure(const char* text, float& width, float& height) const
{
    font.MeasureText(text, INT_MAX, width, height, 1.0f, 1.0f, 0.0f, 0.0f, Length(text));
}

float NConsoleFontCanvas::MeasureWidth(const char* text, size_t length) const
{
    float measured = 0.0f;
    float ignored = 0.0f;
    // This uses the same clamp as Length, but on the caller's length rather than strlen, because
    // the bytes after length may belong to the rest of the line.
    const int bytes = length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
    font.MeasureText(text, INT_MAX, measured, ignored, 1.0f, 1.0f, 0.0f, 0.0f, bytes);
    return measured;
}

void NConsoleFontCanvas::DrawText(float x, float y, const char* text, const NColor8& colour)
{
    font.DrawText(text, Length(text), x, y, 1.0f, 1.0f, colour, colour, false, 0.0f, 0.0f);
}

void NConsoleFontCanvas::DrawShadowedText(float x, float y, const char* text, const NColor8& colour)
{
    font.DrawShadowedText(text, Length(text), x, y, 1.0f, 1.0f, colour, colour, false, 0.0f, 0.0f, 1.0f, 1.0f);
}
