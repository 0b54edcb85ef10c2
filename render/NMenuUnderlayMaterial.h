#pragma once
// The picture under the menus.

#include "render/NDefaultHUDMaterial_Menu.h"
#include "render/NHUDMaterialNames.h"

class NMenuUnderlayMaterial : public NDefaultHUDMaterial_Menu
{
public:
    static constexpr NHUDMaterialNames Names = {"__DRUX_Default_Menu_Underlay.fxo", "__Default_Menu_Underlay Shader", "HUD", "menu_underlay.dds", "MENU_UNDERLAY_TEXTURE", "mod_white.dds", "__Default_Mod"};
};
