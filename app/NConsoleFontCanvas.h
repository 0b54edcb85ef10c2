#pragma once
// The console's canvas in the running game: the console font measures and
// queues the text at scale 1.

#include "app/NConsoleCanvas.h"

class NFont;

class NConsoleFontCanvas final : public NConsoleCanvas
{
public:
    explicit NConsoleFontCanvas(NFont& consoleFont) : font(consoleFont) {}

    float LineHeight() const override;
    void Measure(const char* text, float& width, float& height) const override;
    void DrawText(float x, float y, const char* text, const NColor8& colour) override;
    void DrawShadowedText(float x, float y, const char* text, const NColor8& colour) override;

private:
    NFont& font;
};
