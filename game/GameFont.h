#pragma once
// GameFont: the game's own bitmap font (glyph table "PC_Senior_6.uv"), drawn
// into the 320 x 200 frame through a GameFontMaterial its owner sets.

#include "render/NFont.h"

class GameFont : public NFont
{
public:
    static constexpr const char* GlyphTable = "PC_Senior_6.uv";
};
