#pragma once
// One named picture of a glyph set: its cell in the atlas (u, v, width and
// height in texture coordinates) and its quad as multiples of the drawing
// size (width, height and the offset from the pen).

struct NGlyph
{
    float u = 0.0f;
    float v = 0.0f;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    float widthFactor = 0.0f;
    float heightFactor = 0.0f;
    float xOffsetFactor = 0.0f;
    float yOffsetFactor = 0.0f;
};
