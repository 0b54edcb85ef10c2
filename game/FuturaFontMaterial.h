#pragma once
// FuturaFontMaterial: the menu font's material, placed as menu text is.

#include "render/NDefaultHUDMaterial_Menu.h"
#include "render/NHUDMaterialNames.h"

class FuturaFontMaterial : public NDefaultHUDMaterial_Menu
{
public:
    static constexpr NHUDMaterialNames Names = {"__DRUX_Default_HUD.fxo", "__Default_Font Shader", "HUD",
                                                "Futura_32_1024.dds",     "FONT_Futura_32_1024",   "mod_white.dds",
                                                "__Default_Mod"};
};
