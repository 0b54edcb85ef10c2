/*
 * Measures and draws dialog text with one bitmap font at scale 1 for the consumer's layout.
 * Measure turns the point where the font stopped into a byte count. Draw hands the font the same
 * near-white for both of its colours.
 */
#include "components/NDialogFontPainter.h"

#include <algorithm>
#include <cstddef>

#include "core/NColor.h"
#include "render/NFont.h"

float NDialogFontPainter::LineHeight() const { return static_cast<float>(font.metrics.height); }

int NDialogFontPainter::Measure(const char* text, int bytes, float wrapWidth, float maxHeight, float& width,
                                float& height) const
{
    width = 0.0f;
    height = 0.0f;
    if (text == nullptr || bytes <= 0)
        return 0;
    // The limit counts characters, of which there are no more than bytes.
    const char* const stop = font.MeasureText(text, bytes, width, height, 1.0f, 1.0f, wrapWidth, maxHeight, bytes);
    // Clamped to 0..bytes, so a stop pointer outside the text never gives a negative or too large
    // count.
    return static_cast<int>(std::clamp<std::ptrdiff_t>(stop - text, 0, bytes));
}

void NDialogFontPainter::Draw(const char* text, int bytes, float x, float y, float wrapWidth, float maxHeight)
{
    if (text == nullptr || bytes <= 0)
        return;
    const NColor8 nearWhite(252, 252, 252, 255);
    font.DrawShadowedText(text, bytes, x, y, 1.0f, 1.0f, nearWhite, nearWhite, false, wrapWidth, maxHeight, 1.0f,
                          1.0f);
}
