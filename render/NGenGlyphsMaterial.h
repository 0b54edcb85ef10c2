#pragma once
// Generic controller glyphs on the HUD and in the console.

#include "render/NDefaultHUDMaterial.h"
#include "render/NHUDMaterialNames.h"

class NGenGlyphsMaterial : public NDefaultHUDMaterial
{
public:
    static constexpr NHUDMaterialNames Names = {"__DRUX_Default_Glyph.fxo", "__Default_Glyph Shader", "HUD", "gen_dxt5.dds", "GEN_BUTTONS_GLYPHS", "mod_white.dds", "__Default_Mod"};
};
