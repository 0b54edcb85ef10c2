/*
 * Loads the plain effect under its cache name and answers four names through the CRT helpers.
 * compFrameMap is bound to the clean frame target. Each call returns the helper's answer directly,
 * and every other name goes to the deferred informants.
 */
#include "game/NoCRTMaterial.h"

#include "game/CRTMaterialParams.h"
#include "game/GrisumRenderNames.h"
#include "render/NShaderParams.h"

NoCRTMaterial::NoCRTMaterial()
{
    LoadEffect(EffectFile, NHashedString(CacheName), NHashedString(Technique));
}

NoCRTMaterial::~NoCRTMaterial()
{
    UnloadEffect(NHashedString(CacheName));
}

bool NoCRTMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    static const NHashedString Overscan("overscan");
    static const NHashedString CompFrameMap("compFrameMap");
    static const NHashedString NearPlaneDepth("nearPlaneDepth");
    static const NHashedString InvNearFarPlaneDepth("invNearFarPlaneDepth");
    // Built from the shared render name, so this texture follows whatever target the clean frame
    // is drawn to.
    static const NHashedString CleanFrame(GrisumRenderNames::CleanFrame);

    const NHashedString name = mapping->GetName();
    // Each name returns its helper's result directly, so a false from a helper is final and does
    // not fall through to the deferred chain.
    if (name == Overscan)
        return CRTMaterialParams::SetOverscan(mapping);
    if (name == CompFrameMap)
        return CRTMaterialParams::SetTexture(mapping, CleanFrame);
    if (name == NearPlaneDepth)
        return CRTMaterialParams::SetNearPlaneDepth(mapping);
    if (name == InvNearFarPlaneDepth)
        return CRTMaterialParams::SetInvNearFarPlaneDepth(mapping);
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
