/*
 * A screen material that loads its effect and scanline texture when constructed and releases them
 * by the same cache names when destroyed. SetParam matches each parameter name against a fixed
 * set, answers it through CRTMaterialParams or a constant, and hands every other name to the base
 * informant.
 */
#include "game/ScreenMaterial.h"

#include "core/NVecMath.h"
#include "game/CRTMaterialParams.h"
#include "game/GrisumRenderNames.h"
#include "render/NShaderParams.h"

ScreenMaterial::ScreenMaterial()
{
    LoadEffect(EffectFile, NHashedString(CacheName), NHashedString(Technique));
    LoadTexture(ScanlinesFile, NHashedString(ScanlinesName));
}

ScreenMaterial::~ScreenMaterial()
{
    UnloadEffect(NHashedString(CacheName));
    UnloadTexture(NHashedString(ScanlinesName));
}

bool ScreenMaterial::SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first)
{
    // Hashed once, on the first call, then compared by value for each mapping.
    static const NHashedString Overscan("overscan");
    static const NHashedString CompFrameMap("compFrameMap");
    static const NHashedString ScanlinesMap("scanlinesMap");
    static const NHashedString NearPlaneDepth("nearPlaneDepth");
    static const NHashedString InvNearFarPlaneDepth("invNearFarPlaneDepth");
    static const NHashedString CamPos("camPos");
    static const NHashedString LightPos("lightPos");
    static const NHashedString LightBrightness("lightBrightness");
    static const NHashedString Scanlines(ScanlinesName);
    static const NHashedString CompositeFrame1(GrisumRenderNames::CompositeFrame1);
    static const NHashedString CompositeFrame2(GrisumRenderNames::CompositeFrame2);

    const NHashedString name = mapping->GetName();
    if (name == Overscan)
        return CRTMaterialParams::SetOverscan(mapping);
    // frameSelector chooses the composite frame that is sampled: when set, the second one; when
    // clear, the first.
    if (name == CompFrameMap)
        return CRTMaterialParams::SetTexture(mapping, frameSelector ? CompositeFrame2 : CompositeFrame1);
    if (name == ScanlinesMap)
        return CRTMaterialParams::SetTexture(mapping, Scanlines);
    if (name == NearPlaneDepth)
        return CRTMaterialParams::SetNearPlaneDepth(mapping);
    if (name == InvNearFarPlaneDepth)
        return CRTMaterialParams::SetInvNearFarPlaneDepth(mapping);
    if (name == CamPos)
        return CRTMaterialParams::SetCameraPosition(mapping);
    if (name == LightPos)
    {
        // A fixed light position, the same on every call, with 0 as its fourth component.
        mapping->SetVectorValue(NVec4(-10.0f, -5.0f, 10.0f, 0.0f));
        return true;
    }
    if (name == LightBrightness)
        return CRTMaterialParams::SetLightBrightness(mapping);
    // Names not matched above go to the base informant with pass and first unchanged.
    return NShaderParamInformant::SetParam(mapping, pass, first);
}
