#pragma once
// FuturaFont: the game's menu font (glyph table "Futura_32_1024.uv").

#include "render/NFont.h"

class FuturaFont : public NFont
{
public:
    static constexpr const char* GlyphTable = "Futura_32_1024.uv";
};
