#pragma once
// TitleFont: the game's large title font (glyph table "PC_Senior_24.uv").

#include "render/NFont.h"

class TitleFont : public NFont
{
public:
    static constexpr const char* GlyphTable = "PC_Senior_24.uv";
};
