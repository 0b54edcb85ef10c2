/*
 * The composite material's effect is loaded under its cache name at construction and unloaded by
 * the same name at destruction. SetParam answers four parameter names: two frame textures and two
 * camera depth values, all through the shared helpers. It passes every other name down the
 * informant chain.
 */
#include "game/CompositeMaterial.h"

#include "game/CRTMaterialParams.h"
#include "game/GrisumRenderNames.h"
#include "render/NShaderParams.h"

CompositeMaterial::CompositeMaterial()
{
    LoadEffect(EffectFile, NHashedString(CacheName), NHashedString(Technique));
}

CompositeMaterial::~CompositeMaterial()
{
    UnloadEffect(NHashedString(CacheName));
}

bool CompositeMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    // The names are hashed once, on the first call, and not on every parameter lookup.
    static const NHashedString CurFrameMap("curFrameMap");
    static const NHashedString PrevFrameMap("prevFrameMap");
    static const NHashedString NearPlaneDepth("nearPlaneDepth");
    static const NHashedString InvNearFarPlaneDepth("invNearFarPlaneDepth");
    static const NHashedString CleanFrame(GrisumRenderNames::CleanFrame);
    static const NHashedString CompositeFrame1(GrisumRenderNames::CompositeFrame1);
    static const NHashedString CompositeFrame2(GrisumRenderNames::CompositeFrame2);

    const NHashedString name = mapping->GetName();
    if (name == CurFrameMap)
        return CRTMaterialParams::SetTexture(mapping, CleanFrame);
    if (name == PrevFrameMap)
        return CRTMaterialParams::SetTexture(mapping, frameSelector ? CompositeFrame1 : CompositeFrame2);
    if (name == NearPlaneDepth)
        return CRTMaterialParams::SetNearPlaneDepth(mapping);
    if (name == InvNearFarPlaneDepth)
        return CRTMaterialParams::SetInvNearFarPlaneDepth(mapping);
    // Depth parameters and unknown names both return whatever the helper or the informant chain
    // returns.
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
