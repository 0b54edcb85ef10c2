#pragma once
// Rounded controller glyphs on the HUD and in the console.

#include "render/NDefaultHUDMaterial.h"
#include "render/NHUDMaterialNames.h"

class NXboxGlyphsMaterial : public NDefaultHUDMaterial
{
public:
    static constexpr NHUDMaterialNames Names = {"__DRUX_Default_Glyph.fxo", "__Default_Glyph Shader", "HUD", "xbox_dxt5.dds", "XBOX_BUTTONS_GLYPHS", "mod_white.dds", "__Default_Mod"};
};
