#include "game/UseBloomMaterial.h"

#include "game/CRTMaterialParams.h"
#include "game/GrisumRenderNames.h"
#include "game/PostProcessEffect.h"
#include "render/NShaderParams.h"

UseBloomMaterial::UseBloomMaterial()
{
    NShader* const shader = PostProcessEffect::Load();
    SetDefaultTechnique(shader, NHashedString(Technique));
    AddTechniqueForPass(shader, NHashedString(PausedTechnique), NHashedString(GrisumRenderNames::BloomPass2Paused));
}

UseBloomMaterial::~UseBloomMaterial()
{
    UnloadEffect(NHashedString(PostProcessEffect::CacheName));
}

bool UseBloomMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString ColorBufferParam("ColorBuffer");
    static const NHashedString BloomBufferParam("BloomBuffer");
    static const NHashedString BloomScale("BloomScale");
    static const NHashedString PauseOpacity("PauseOpacity");
    static const NHashedString BloomBuffer(GrisumRenderNames::BloomBuffer);

    const NHashedString name = mapping->GetName();
    if (name == BloomBufferParam)
        return CRTMaterialParams::SetTexture(mapping, BloomBuffer);
    if (name == ColorBufferParam)
        return false;
    if (name == BloomScale)
        return CRTMaterialParams::SetBloomScale(mapping);
    if (name == PauseOpacity)
        return CRTMaterialParams::SetPauseOpacity(mapping);
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
