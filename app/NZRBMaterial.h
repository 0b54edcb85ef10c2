#pragma once
// NZRBMaterial: the material of the flat splash logo: its picture, scaled to
// keep its proportions on any screen.

#include "app/NSplashLogoMaterial.h"
#include "core/NVecMath.h"

class NZRBMaterial : public NSplashLogoMaterial
{
public:
    NZRBMaterial();

    // "wvpMat" (the logo scale) and "ZRBTexture"; others go to the splash.
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // The logo's scale on a screen of aspect a for a picture of aspect t
    // (width over height): 61.8 % of the screen height on screens at least
    // 4:3 wide, shrinking with narrower ones.
    static NVec3 LogoScale(float a, float t);
    // The picture's aspect; 1 when no picture was loaded.
    float TextureAspect() const;
};
