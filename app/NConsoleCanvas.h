#pragma once
// What the in-game console draws with: the console font's line height, text
// measuring and the two kinds of text drawing. The console lays its frame out
// against this; the console font answers it in the running game.

#include "core/NColor.h"

#include <cstddef>

class NConsoleCanvas
{
public:
    virtual ~NConsoleCanvas() = default;
    // The font's height in pixels.
    virtual float LineHeight() const = 0;
    // The size text takes at scale 1 (line feeds start new lines).
    virtual void Measure(const char* text, float& width, float& height) const = 0;
    // How far length bytes of text on one line move the pen at scale 1.
    virtual float MeasureWidth(const char* text, size_t length) const = 0;
    // The picture the console draws on, in the pixels it draws with: the
    // game's picture as it stands, turned with the screen.
    virtual float ScreenWidth() const = 0;
    virtual float ScreenHeight() const = 0;
    virtual void DrawText(float x, float y, const char* text, const NColor8& colour) = 0;
    // With the font's shadow, offset by one pixel right and down.
    virtual void DrawShadowedText(float x, float y, const char* text, const NColor8& colour) = 0;
};
