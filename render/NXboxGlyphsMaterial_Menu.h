/*
 * Gives the menu material for the rounded controller glyphs the same seven names as
 * NXboxGlyphsMaterial, on the menu base class.
 */
#pragma once
// Rounded controller glyphs in the menus.

#include "render/NDefaultHUDMaterial_Menu.h"
#include "render/NHUDMaterialNames.h"

class NXboxGlyphsMaterial_Menu : public NDefaultHUDMaterial_Menu
{
public:
    static constexpr NHUDMaterialNames Names = {"__DRUX_Default_Glyph.fxo", "__Default_Glyph Shader", "HUD", "xbox_dxt5.dds", "XBOX_BUTTONS_GLYPHS", "mod_white.dds", "__Default_Mod"};
};
