#pragma once
// The stock title picture: fitted to the menus' 4:3 area, never wider than
// 90 % of it, following the menu's slide; its fade first reveals the picture
// and then brightens it from black.

#include "core/NMat4.h"
#include "core/NVecMath.h"
#include "render/NMaterial.h"

class NTexture;

class NDefaultTitleScreenMaterial : public NMaterial
{
public:
    NDefaultTitleScreenMaterial();
    ~NDefaultTitleScreenMaterial() override;
    NDefaultTitleScreenMaterial(const NDefaultTitleScreenMaterial&) = delete;
    NDefaultTitleScreenMaterial& operator=(const NDefaultTitleScreenMaterial&) = delete;

    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // The picture's matrix: image ratio, screen aspect, the menu's slide
    // offset, the picture's scale and its vertical offset.
    static NMat4 Placement(float imageRatio, float aspect, float slide, float scale, float offset);
    // The tint (c, c, c, alpha) at fade progress p from 0 to 1.
    static NVec4 Fade(float progress);

    NTexture* texture = nullptr; // held through the texture cache
};
