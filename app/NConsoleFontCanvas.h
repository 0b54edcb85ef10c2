#pragma once
// The console's canvas in the running game: the console font measures and
// queues the text at scale 1 on a picture of the size the game gives.

#include "app/NConsoleCanvas.h"

class NFont;

class NConsoleFontCanvas final : public NConsoleCanvas
{
public:
    NConsoleFontCanvas(NFont& consoleFont, float width, float height)
        : font(consoleFont), screenWidth(width), screenHeight(height)
    {
    }

    float LineHeight() const override;
    void Measure(const char* text, float& width, float& height) const override;
    float MeasureWidth(const char* text, size_t length) const override;
    float ScreenWidth() const override { return screenWidth; }
    float ScreenHeight() const override { return screenHeight; }
    void DrawText(float x, float y, const char* text, const NColor8& colour) override;
    void DrawShadowedText(float x, float y, const char* text, const NColor8& colour) override;

private:
    NFont& font;
    float screenWidth;
    float screenHeight;
};
