#pragma once
// NSplashLogoMaterial: what the splash logo materials share: an effect and a
// texture loaded into the caches under their own names when the material is
// made, and unloaded when it goes.

#include "core/NHashedString.h"
#include "render/NMaterial.h"

class NTexture;

class NSplashLogoMaterial : public NMaterial
{
public:
    NSplashLogoMaterial(const char* effectFile, NHashedString shaderName, NHashedString technique,
                        const char* textureFile, NHashedString textureName);
    ~NSplashLogoMaterial() override;
    NSplashLogoMaterial(const NSplashLogoMaterial&) = delete;
    NSplashLogoMaterial& operator=(const NSplashLogoMaterial&) = delete;

    NTexture* GetTexture() const { return texture; }
    NHashedString GetTextureName() const { return textureName; }

private:
    NHashedString shaderName;
    NHashedString textureName;
    NTexture* texture = nullptr; // the texture cache's
};
