/*
 * Gives a sprite two textures: a normal one and an EGA one loaded from the same file name with an
 * ega_ prefix. The DiffuseMap shader parameter gets whichever key matches the running game's
 * EGAMode. LoadTex and ReleaseTextures handle both keys together, and the destructor clears the
 * effect's bound values before releasing them.
 */
#include "game/AdjustableSprite.h"

#include "core/NCore.h"
#include "game/GrisumGame.h"
#include "render/NMaterialInterface.h"
#include "render/NRenderer.h"
#include "render/NShader.h"
#include "render/NShaderParams.h"
#include "render/NTechnique.h"

namespace
{
bool EGALook()
{
    // dynamic_cast yields null when the core instance is not a GrisumGame, which gives the normal
    // look.
    const GrisumGame* const game = dynamic_cast<const GrisumGame*>(NCore::Instance);
    return game != nullptr && game->EGAMode;
}
} // namespace

AdjustableSprite::~AdjustableSprite()
{
    // The effect may still hold this sprite's texture as a bound value.
    if (NMaterialInterface* const drawnWith = GetMaterial())
    {
        NTechnique* const technique = drawnWith->GetTechniqueForPass(gNullStr);
        if (technique != nullptr && technique->shader != nullptr)
            technique->shader->ClearAllParams();
    }
    ReleaseTextures();
}

bool AdjustableSprite::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    static const NHashedString DiffuseMap("DiffuseMap");
    if (mapping->GetName() == DiffuseMap)
    {
        mapping->SetStringValue(EGALook() ? egaKey : normalKey);
        return true;
    }
    return NShaderParamInformant::SetParam(mapping, passName, first);
}

void AdjustableSprite::LoadTex(const NString& file, NHashedString name)
{
    ReleaseTextures();
    normalKey = name;
    // For name Coin and file coin.png, the keys are Coin and EGA_Coin, loaded from coin.png and
    // ega_coin.png.
    egaKey = NHashedString((NString("EGA_") + name.getString()).c_str());
    NRenderer* const renderer = NRenderer::GetInstance();
    // Without a renderer, the keys stay set but nothing is loaded.
    if (renderer == nullptr)
        return;
    renderer->loadTexture(file.c_str(), normalKey, nullptr);
    renderer->loadTexture((NString("ega_") + file).c_str(), egaKey, nullptr);
}

void AdjustableSprite::ReleaseTextures()
{
    if (normalKey == gNullStr && egaKey == gNullStr)
        return;
    // Only a renderer still there holds the cache the textures went into.
    if (NRenderer* const renderer = NRenderer::Instance)
    {
        renderer->unloadTexture(normalKey);
        renderer->unloadTexture(egaKey);
    }
    normalKey = gNullStr;
    egaKey = gNullStr;
}
