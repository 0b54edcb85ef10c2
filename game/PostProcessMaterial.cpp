#include "game/PostProcessMaterial.h"

#include "game/CRTMaterialParams.h"
#include "game/GrisumRenderNames.h"
#include "game/PostProcessEffect.h"
#include "render/NShaderParams.h"

PostProcessMaterial::PostProcessMaterial()
{
    LoadEffect(PostProcessEffect::File, NHashedString(PostProcessEffect::CacheName), NHashedString(Technique));
}

PostProcessMaterial::~PostProcessMaterial()
{
    UnloadEffect(NHashedString(PostProcessEffect::CacheName));
}

bool PostProcessMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString ColorBufferParam("ColorBuffer");
    static const NHashedString BloomBufferParam("BloomBuffer");
    static const NHashedString BloomScale("BloomScale");
    static const NHashedString PauseOpacity("PauseOpacity");
    static const NHashedString ColorBuffer(GrisumRenderNames::ColorBuffer);

    const NHashedString name = mapping->GetName();
    if (name == ColorBufferParam)
        return CRTMaterialParams::SetTexture(mapping, ColorBuffer);
    if (name == BloomBufferParam || name == BloomScale || name == PauseOpacity)
        return false;
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
