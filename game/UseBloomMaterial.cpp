/*
 * Sets up the material that lays the bloom back, on the shared post-process effect, with its own
 * technique for the paused bloom pass. It answers its values through the shared CRT helper.
 */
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
    bool known = false;
    const bool answered =
        CRTMaterialParams::SetPostProcessParam(mapping, CRTMaterialParams::PostProcessReads::BloomBuffer, true, known);
    if (known)
        return answered;
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
