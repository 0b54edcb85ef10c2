/*
 * Builds the bloom-source material on the shared post-process shader, with a second technique for
 * the paused bloom pass. SetParam asks the shared CRT helper first and falls back to the deferred
 * informants only for names the helper does not know.
 */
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
    bool known = false;
    const bool answered =
        CRTMaterialParams::SetPostProcessParam(mapping, CRTMaterialParams::PostProcessReads::ColorBuffer, true, known);
    // known means the helper recognised the name. Its answer, even false, then ends the lookup.
    if (known)
        return answered;
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
