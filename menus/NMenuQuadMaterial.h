#pragma once
// The material of button background quads: the menu HUD placement with the
// menu manager's colour, whose alpha carries the menus' fade.

#include "render/NDefaultHUDMaterial_Menu.h"
#include "render/NHUDMaterialNames.h"

class NMenuQuadMaterial : public NDefaultHUDMaterial_Menu
{
public:
    static constexpr NHUDMaterialNames Names = {"__DRUX_Default_Menu_Quad.fxo", "__Default_Menu_Quad Shader", "HUD",
                                                "menu_quad.dds", "MENU_QUAD_TEXTURE", "mod_white.dds", "__Default_Mod"};

    // "OpacityColor"; every other name as the menu HUD material answers it.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
