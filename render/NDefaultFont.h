#pragma once
// The engine's stock font: the glyph table "Font_Tahoma_8_256.uv". Its
// texture is bound by the material the owner assigns.

#include "render/NFont.h"

class NDefaultFont : public NFont
{
public:
    NDefaultFont() { LoadMapping("Font_Tahoma_8_256.uv"); }
};
