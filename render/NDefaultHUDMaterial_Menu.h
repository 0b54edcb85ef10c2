#pragma once
// A screen-space material for menu drawing: positions follow the menus' 4:3
// virtual screen fitted inside the game resolution, and the top menu's slide.

#include "render/NDefaultHUDMaterial.h"

class NDefaultHUDMaterial_Menu : public NDefaultHUDMaterial
{
public:
    // The slide offset made ready for the x offset: scaled by (4/3) / aspect
    // above 4:3, then handed to the top menu's override.
    static float MenuXOffsetTerm();
    // 0 handed to the top menu's override.
    static float MenuYOffsetTerm();

    // The four position parameters from the menu layout; every other name
    // as the plain HUD material answers it.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
