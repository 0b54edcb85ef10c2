#pragma once
// FuturaFont: the game's menu font (glyph table "Futura_32_1024.uv").

#include "menus/NMenuButton.h"
#include "render/NFont.h"

class FuturaFont : public NFont
{
public:
    static constexpr const char* GlyphTable = "Futura_32_1024.uv";
    // The line height the game's menus place their rows by ("L"), in menu
    // units: one line of text at scale 1, whatever the glyph table's pixel
    // height (a button scales that to NMenuButton::LineUnits).
    static constexpr float LineHeight = NMenuButton::LineUnits;
};
