#include "game/PostProcessMaterial.h"

#include "game/CRTMaterialParams.h"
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
    bool known = false;
    const bool answered =
        CRTMaterialParams::SetPostProcessParam(mapping, CRTMaterialParams::PostProcessReads::ColorBuffer, false, known);
    if (known)
        return answered;
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
