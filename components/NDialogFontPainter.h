#pragma once
// NDialogFontPainter: the dialog consumer's texts measured and drawn with a
// bitmap font at scale 1, shadowed one unit down and right, near-white.

#include "components/NDialogTextPainter.h"

class NFont;

class NDialogFontPainter : public NDialogTextPainter
{
public:
    explicit NDialogFontPainter(NFont& font) : font(font) {}

    // The font's height.
    float LineHeight() const override;
    // The text must end at the given bytes (a terminator there), as the
    // consumer's strings do: the font measures up to the terminator.
    int Measure(const char* text, int bytes, float wrapWidth, float maxHeight, float& width,
                float& height) const override;
    void Draw(const char* text, int bytes, float x, float y, float wrapWidth, float maxHeight) override;

private:
    NFont& font;
};
