#pragma once
// The material of the depth backdrop's quad: a flat backdrop colour.

#include "render/NMaterial.h"

class NDepthBackdropMaterial : public NMaterial
{
public:
    NDepthBackdropMaterial();
    ~NDepthBackdropMaterial() override;
    NDepthBackdropMaterial(const NDepthBackdropMaterial&) = delete;
    NDepthBackdropMaterial& operator=(const NDepthBackdropMaterial&) = delete;

    // "BackdropColor" is mid grey at half opacity.
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;
};
