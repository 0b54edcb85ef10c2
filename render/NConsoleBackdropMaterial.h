#pragma once
// The material of the console and menu bands. With the menu-opacity flag
// the band follows the menus' fade; without it the band is always shown.

#include "render/NMaterial.h"

class NConsoleBackdropMaterial : public NMaterial
{
public:
    explicit NConsoleBackdropMaterial(bool menuOpacity);
    ~NConsoleBackdropMaterial() override;
    NConsoleBackdropMaterial(const NConsoleBackdropMaterial&) = delete;
    NConsoleBackdropMaterial& operator=(const NConsoleBackdropMaterial&) = delete;

    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    bool menuOpacity = false;
};
