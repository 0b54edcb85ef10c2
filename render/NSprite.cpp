/*
 * A renderable instance that answers "DiffuseMap" with its texture's cache name and holds one load
 * of that texture in the renderer's texture cache. LoadTex gives back the previous load before
 * taking a new one, and the destructor gives back the last one after clearing the parameters of
 * the effect it was drawn with.
 */
#include "render/NSprite.h"

#include "render/NMaterialInterface.h"
#include "render/NRenderer.h"
#include "render/NShader.h"
#include "render/NShaderParams.h"
#include "render/NTechnique.h"
#include "render/NTexture.h"

NSprite::~NSprite()
{
    // The effect may still hold this sprite's texture as a bound value.
    if (NMaterialInterface* const drawnWith = GetMaterial()) {
        // Without a material, a technique for the empty pass name or an effect, nothing is
        // cleared.
        NTechnique* const technique = drawnWith->GetTechniqueForPass(gNullStr);
        if (technique != nullptr && technique->shader != nullptr)
            technique->shader->ClearAllParams();
    }
    texture = nullptr;
    if (textureName != gNullStr) {
        if (NRenderer* const renderer = NRenderer::GetInstance())
            renderer->unloadTexture(textureName);
    }
}

bool NSprite::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    static const NHashedString DiffuseMap("DiffuseMap");
    if (mapping->GetName() == DiffuseMap) {
        mapping->SetStringValue(textureName);
        return true;
    }
    return NShaderParamInformant::SetParam(mapping, passName, first);
}

void NSprite::LoadTex(const NString& file, NHashedString cacheName)
{
    NRenderer* const renderer = NRenderer::GetInstance();
    // Without a renderer the sprite keeps its current texture and name.
    if (renderer == nullptr)
        return;
    // Each load is balanced by one unload: a sprite given a new texture lets
    // go of the one it held.
    if (textureName != gNullStr)
        renderer->unloadTexture(textureName);
    textureName = cacheName;
    texture = renderer->loadTexture(file.c_str(), cacheName, nullptr);
}

NVec2 NSprite::GetTextureDimensions() const
{
    // A texture reporting a zero or negative side counts as none.
    if (texture == nullptr || texture->width <= 0 || texture->height <= 0)
        return NVec2(0.0f, 0.0f);
    return NVec2(static_cast<float>(texture->width), static_cast<float>(texture->height));
}
