/*
 * Holds the names of one effect and two textures, loads them into the renderer's caches once,
 * unloads them on destruction, and answers the effect's screen-space parameters. SetNames must run
 * before Init, since Init loads whatever names are stored at that moment. The loaded flag ties the
 * destructor's unloads to an earlier Init. Texture parameters are answered with cache names, and
 * the inverse half screen sizes come from the core's game resolution.
 */
#include "render/NDefaultHUDMaterial.h"

#include "core/NCore.h"
#include "core/NVecMath.h"
#include "render/NHUDMaterialNames.h"
#include "render/NRenderer.h"
#include "render/NShaderParams.h"

NDefaultHUDMaterial::~NDefaultHUDMaterial()
{
    // The caches outlive the device only briefly at shutdown; without it
    // there is nothing left to give back.
    NRenderer* const renderer = NRenderer::Instance;
    if (!loaded || !renderer)
        return;
    renderer->unloadShader(effectCacheName);
    renderer->unloadTexture(elementTextureCacheName);
    renderer->unloadTexture(modulationTextureCacheName);
}

void NDefaultHUDMaterial::SetNames(const NHUDMaterialNames& names)
{
    effectFile = names.effectFile;
    effectCacheName = NHashedString(names.effectCacheName);
    techniqueName = NHashedString(names.technique);
    elementTextureFile = names.elementTextureFile;
    elementTextureCacheName = NHashedString(names.elementTextureCacheName);
    modulationTextureFile = names.modulationTextureFile;
    modulationTextureCacheName = NHashedString(names.modulationTextureCacheName);
}

void NDefaultHUDMaterial::Init()
{
    NRenderer* const renderer = NRenderer::GetInstance();
    if (loaded || !renderer)
        return;
    // Set before the loads, so the destructor unloads even when a load failed.
    loaded = true;
    // A null shader only leaves the default technique unset; the textures are still loaded.
    if (NShader* const shader = renderer->loadShader(effectFile, effectCacheName))
        SetDefaultTechnique(shader, techniqueName);
    renderer->loadTexture(elementTextureFile, elementTextureCacheName, nullptr);
    renderer->loadTexture(modulationTextureFile, modulationTextureCacheName, nullptr);
}

bool NDefaultHUDMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString ElemTex("elemTex");
    static const NHashedString ModTex("modTex");
    static const NHashedString ModColor("modColor");
    static const NHashedString InvHalfScreenWidth("invHalfScreenWidth");
    static const NHashedString InvHalfScreenHeight("invHalfScreenHeight");
    static const NHashedString XOffset("xOffset");
    static const NHashedString YOffset("yOffset");
    const NHashedString name = mapping->GetName();
    if (name == ElemTex) {
        mapping->SetStringValue(elementTextureCacheName);
        return true;
    }
    if (name == ModTex) {
        mapping->SetStringValue(modulationTextureCacheName);
        return true;
    }
    if (name == ModColor) {
        // Constant opaque white for every draw; nothing here reads the core.
        mapping->SetVectorValue(NVec4(1.0f, 1.0f, 1.0f, 1.0f));
        return true;
    }
    const NCore* const core = NCore::GetInstance();
    if (name == InvHalfScreenWidth) {
        // 2 / width maps a span of pixels onto clip space's span of 2; e.g. 1280 pixels wide gives
        // 0.0015625.
        mapping->SetFloatValue(2.0f / static_cast<float>(core ? core->GetGameWidth() : 0));
        return true;
    }
    if (name == InvHalfScreenHeight) {
        // Same for the height; e.g. 720 pixels gives about 0.00278.
        mapping->SetFloatValue(2.0f / static_cast<float>(core ? core->GetGameHeight() : 0));
        return true;
    }
    if (name == XOffset || name == YOffset) {
        // The plain HUD material applies no shift; the menu subclass answers both offsets itself.
        mapping->SetFloatValue(0.0f);
        return true;
    }
    return NMaterial::SetParam(mapping, pass, first);
}
