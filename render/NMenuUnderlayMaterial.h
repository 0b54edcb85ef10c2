#pragma once
// The material of menu underlay panels: the menu HUD placement with the menu
// manager's colour, whose alpha carries the menus' fade, and the fixed
// layout of the panel picture the underlay shader slices into corners,
// edges and centre.

#include "render/NDefaultHUDMaterial_Menu.h"
#include "render/NHUDMaterialNames.h"

class NMenuUnderlayMaterial : public NDefaultHUDMaterial_Menu
{
public:
    static constexpr NHUDMaterialNames Names = {"__DRUX_Default_Menu_Underlay.fxo", "__Default_Menu_Underlay Shader", "HUD", "menu_underlay.dds", "MENU_UNDERLAY_TEXTURE", "mod_white.dds", "__Default_Mod"};

    // The picture's layout as the shader reads it: its size in texels, the
    // fraction of it on each side that is corner, and how many corners long
    // one repeat of its centre is stretched across the panel.
    static constexpr float TexSize = 64.0f;
    static constexpr float TexSplit = 0.25f;
    static constexpr float CenterScale = 3.0f;

    // "OpacityColor", "TexSize", "TexSplit" and "CenterScale"; every other
    // name as the menu HUD material answers it.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
