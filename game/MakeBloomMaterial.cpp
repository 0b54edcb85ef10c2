#include "game/MakeBloomMaterial.h"

#include "game/CRTMaterialParams.h"
#include "game/GrisumRenderNames.h"
#include "game/PostProcessEffect.h"
#include "render/NShaderParams.h"

MakeBloomMaterial::MakeBloomMaterial()
{
    NShader* const shader = PostProcessEffect::Load();
    SetDefaultTechnique(shader, NHashedString(Technique));
    AddTechniqueForPass(shader, NHashedString(PausedTechnique), NHashedString(GrisumRenderNames::BloomPass1Paused));
}

MakeBloomMaterial::~MakeBloomMaterial()
{
    UnloadEffect(NHashedString(PostProcessEffect::CacheName));
}

bool MakeBloomMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString ColorBufferParam("ColorBuffer");
    static const NHashedString BloomBufferParam("BloomBuffer");
    static const NHashedString BloomScale("BloomScale");
    static const NHashedString PauseOpacity("PauseOpacity");
    static const NHashedString ColorBuffer(GrisumRenderNames::ColorBuffer);

    const NHashedString name = mapping->GetName();
    if (name == ColorBufferParam)
        return CRTMaterialParams::SetTexture(mapping, ColorBuffer);
    if (name == BloomBufferParam)
        return false;
    if (name == BloomScale)
        return CRTMaterialParams::SetBloomScale(mapping);
    if (name == PauseOpacity)
        return CRTMaterialParams::SetPauseOpacity(mapping);
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
