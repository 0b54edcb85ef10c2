#pragma once
// A renderable instance that binds one texture as "DiffuseMap"; the sprite
// component makes one per sprite and gives it its template and material.

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NVecMath.h"
#include "render/NRenderableInst.h"

class NTexture;

class NSprite : public NRenderableInst
{
public:
    NSprite() = default;
    // Clears the parameters its effect holds and gives the texture back.
    ~NSprite() override;
    NSprite(const NSprite&) = delete;
    NSprite& operator=(const NSprite&) = delete;

    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;

    // Loads the texture under cacheName (a texture loaded before is given
    // back first).
    virtual void LoadTex(const NString& file, NHashedString cacheName);

    // The texture's width and height; (0, 0) without a texture.
    NVec2 GetTextureDimensions() const;

    NHashedString textureName;
    NTexture* texture = nullptr; // held through the texture cache
};
