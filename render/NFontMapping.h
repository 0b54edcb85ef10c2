#pragma once
// One glyph of a bitmap font: its cell in the atlas (left, top, right and
// bottom texture coordinates) and its horizontal metrics in pixels. The quad
// is width pixels wide and starts leftBearing pixels right of the pen; the pen
// then moves on by leftBearing + width + rightBearing.

struct NFontMapping
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float width = 0.0f;
    float leftBearing = 0.0f;
    float rightBearing = 0.0f;

    float Advance() const { return leftBearing + width + rightBearing; }
};
