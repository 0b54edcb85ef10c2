/*
 * Fixes the file and cache names that a menu text material passes to SetNames: the HUD effect, the
 * font texture and a modulation texture.
 */
#pragma once
// The engine font's text in the menus.

#include "render/NDefaultHUDMaterial_Menu.h"
#include "render/NHUDMaterialNames.h"

class NDefaultMenuFontMaterial : public NDefaultHUDMaterial_Menu
{
public:
    static constexpr NHUDMaterialNames Names = {"__DRUX_Default_HUD.fxo", "__Default_Font Shader", "HUD", "Font_Tahoma_8_256.dds", "__Default_Font_Tahoma_8", "mod_white.dds", "__Default_Mod"};
};
