/*
 * Sets up the flat splash logo's shader, technique and picture, and answers the logo's wvpMat with
 * a scale matrix. The scale comes from the game aspect and the loaded picture's aspect through
 * LogoScale; other parameters go to the splash-logo base.
 */
#include "app/NZRBMaterial.h"

#include "app/NBaseGame.h"
#include "core/NMat4.h"
#include "render/NShaderParams.h"
#include "render/NTexture.h"

NZRBMaterial::NZRBMaterial()
    : NSplashLogoMaterial("__DRUX_ZRB.fxo", NHashedString("__Default_ZRB Shader"), NHashedString("ZRBTech"), "zrb.dds",
                          NHashedString("__Default_ZRB Texture"))
{
}

NVec3 NZRBMaterial::LogoScale(float a, float t)
{
    const float wide = 4.0f / 3.0f;
    // For a = 16/9 and t = 2: k = 1, x = 2/1.778 * 0.618 ≈ 0.695 and y = 0.618. For a = 1: k =
    // 0.75, x ≈ 0.927 and y ≈ 0.464. Because x/y = t/a, the picture keeps its proportions.
    const float k = a >= wide ? 1.0f : a / wide;
    // A screen without width gives the logo zero width instead of dividing by zero.
    const float x = a > 0.0f ? (t / a) * k * 0.618f : 0.0f;
    return NVec3(x, k * 0.618f, 0.618f);
}

float NZRBMaterial::TextureAspect() const
{
    const NTexture* const texture = GetTexture();
    if (texture == nullptr || texture->width <= 0 || texture->height <= 0)
        return 1.0f;
    return static_cast<float>(texture->width) / static_cast<float>(texture->height);
}

bool NZRBMaterial::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    static const NHashedString wvpMat("wvpMat");
    static const NHashedString picture("ZRBTexture");
    const NHashedString name = mapping->GetName();
    if (name == wvpMat)
    {
        const NBaseGame* const game = NBaseGame::GetInstance();
        // Without an application object the logo is scaled for a 4:3 screen.
        const float aspect = game != nullptr ? game->gameAspect : 4.0f / 3.0f;
        mapping->SetMatrixValue(CreateScaleMatrix(LogoScale(aspect, TextureAspect())));
        return true;
    }
    if (name == picture)
    {
        mapping->SetStringValue(GetTextureName());
        return true;
    }
    return NSplashLogoMaterial::SetParam(mapping, passName, first);
}
