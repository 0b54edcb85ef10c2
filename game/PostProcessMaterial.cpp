/*
 * Draws the final post-process pass with the shared post effect, loading it under its cache name
 * on construction and releasing that same name on destruction. SetParam answers the three bloom
 * parameters directly, then offers the name to the CRT post-process helper, and only sends names
 * that the helper does not recognise to the base informant.
 */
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
    // Must use the same cache name as the load so that the shared count drops by exactly one.
    UnloadEffect(NHashedString(PostProcessEffect::CacheName));
}

bool PostProcessMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString BloomBuffer("BloomBuffer");
    static const NHashedString BloomScale("BloomScale");
    static const NHashedString BloomMix("BloomMix");
    const NHashedString name = mapping->GetName();
    if (name == BloomBuffer)
        return CRTMaterialParams::SetTexture(mapping, NHashedString(GrisumRenderNames::BloomBuffer));
    if (name == BloomScale)
        return CRTMaterialParams::SetBloomScale(mapping);
    if (name == BloomMix)
        return CRTMaterialParams::SetBloomMix(mapping);
    bool known = false;
    const bool answered =
        CRTMaterialParams::SetPostProcessParam(mapping, CRTMaterialParams::PostProcessReads::ColorBuffer, false, known);
    // A recognised name returns the helper's answer even when it is false, so it never reaches the
    // deferred informants.
    if (known)
        return answered;
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
