/*
 * The menu variant reuses the exact Names record of NGenGlyphsMaterial, so both layers load the
 * same effect and atlas.
 */
#pragma once
// Generic controller glyphs in the menus.

#include "render/NDefaultHUDMaterial_Menu.h"
#include "render/NHUDMaterialNames.h"

class NGenGlyphsMaterial_Menu : public NDefaultHUDMaterial_Menu
{
public:
    static constexpr NHUDMaterialNames Names = {"__DRUX_Default_Glyph.fxo", "__Default_Glyph Shader", "HUD", "gen_dxt5.dds", "GEN_BUTTONS_GLYPHS", "mod_white.dds", "__Default_Mod"};
};
