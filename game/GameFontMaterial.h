#pragma once
// GameFontMaterial: the game font's screen material. Text positions are in
// units of a 320 x 200 screen with the origin at the top left, whatever the
// window's size, so the text lands in the game's frame like its pictures.

#include "render/NDefaultHUDMaterial.h"
#include "render/NHUDMaterialNames.h"

class GameFontMaterial : public NDefaultHUDMaterial
{
public:
    static constexpr NHUDMaterialNames Names = {"__DRUX_Default_HUD.fxo", "__Default_Font Shader", "HUD",
                                                "PC_Senior_6.dds",        "Game Font Texture",     "mod_white.dds",
                                                "__Default_Mod"};

    // "invHalfScreenWidth" 1/160, "invHalfScreenHeight" 1/100, "xOffset" and
    // "yOffset" 0; every other name as the plain HUD material answers it.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
