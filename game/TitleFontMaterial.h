#pragma once
// TitleFontMaterial: the title font's material, placed as menu text is.

#include "render/NDefaultHUDMaterial_Menu.h"
#include "render/NHUDMaterialNames.h"

class TitleFontMaterial : public NDefaultHUDMaterial_Menu
{
public:
    static constexpr NHUDMaterialNames Names = {"__DRUX_Default_HUD.fxo", "__Default_Font Shader", "HUD",
                                                "PC_Senior_24.dds",       "Title Font Texture",    "mod_white.dds",
                                                "__Default_Mod"};
};
