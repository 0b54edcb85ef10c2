/*
 * Chooses one of five prebuilt effect files by quality, loads it under a matching cache name for
 * the material's lifetime, and supplies the pass's shader parameters. The constructor and
 * EffectCacheNameFor clamp the quality through the same table, so a name worked out ahead matches
 * the one the material loaded under. SetParam answers the backbuffer, frame-size, smoothing-switch
 * and fade parameters from the running application and hands every other parameter to the base
 * pass material.
 */
#include "render/NPreHUDPassMaterial.h"

#include "core/NCore.h"
#include "core/NVecMath.h"
#include "render/NShaderParams.h"

namespace
{
struct QualityEffect
{
    const char* file;
    const char* cacheName;
};

const QualityEffect Effects[] = {
    {"__DRUX_FXAA_None.fxo", "__PreHUD_Pass Shader (FXAA: None)"},
    {"__DRUX_FXAA_Low.fxo", "__PreHUD_Pass Shader (FXAA: Low)"},
    {"__DRUX_FXAA_Medium.fxo", "__PreHUD_Pass Shader (FXAA: Medium)"},
    {"__DRUX_FXAA_High.fxo", "__PreHUD_Pass Shader (FXAA: High)"},
    {"__DRUX_FXAA_Ultra.fxo", "__PreHUD_Pass Shader (FXAA: Ultra)"},
};
constexpr int HighestQuality = int(sizeof Effects / sizeof Effects[0]) - 1;

const QualityEffect& EffectOf(int quality)
{
    // Out-of-range quality is clamped, not rejected: -3 picks entry 0, 2 picks entry 2 and 9 picks
    // entry 4, HighestQuality being 5 - 1.
    return Effects[quality <= 0 ? 0 : (quality >= HighestQuality ? HighestQuality : quality)];
}
}

NHashedString NPreHUDPassMaterial::EffectCacheNameFor(int quality)
{
    return NHashedString(EffectOf(quality).cacheName);
}

NPreHUDPassMaterial::NPreHUDPassMaterial(int quality)
{
    const QualityEffect& chosen = EffectOf(quality);
    effectCacheName = NHashedString(chosen.cacheName);
    LoadEffect(chosen.file, effectCacheName, NHashedString("PreHUDPassTechnique"));
}

NPreHUDPassMaterial::~NPreHUDPassMaterial()
{
    // Unloads by the name kept at construction, so effectCacheName must not change in between.
    UnloadEffect(effectCacheName);
}

bool NPreHUDPassMaterial::SetParam(NShaderParamMapping* mapping, NHashedString passName,
                                   NShaderParamInformant* first)
{
    static const NHashedString Backbuffer("PreHUDPassBackbuffer");
    static const NHashedString Target("__DRUX_PreHUD_Pass_Texture");
    static const NHashedString RcpFrame("rcpFrame");
    static const NHashedString UseFXAA("bUseFXAA");
    static const NHashedString FadeOut("FadeOut");

    const NHashedString name = mapping->GetName();
    if (name == Backbuffer) {
        mapping->SetStringValue(Target);
        return true;
    }
    const NCore& app = NCore::Current();
    if (name == RcpFrame) {
        mapping->SetVectorValue(NVec4(1.0f / static_cast<float>(app.GetGameWidth()),
                                      1.0f / static_cast<float>(app.GetGameHeight()), 0.0f, 0.0f));
        return true;
    }
    if (name == UseFXAA) {
        mapping->SetBoolValue(true);
        return true;
    }
    if (name == FadeOut) {
        mapping->SetFloatValue(app.GetFadeOut());
        return true;
    }
    return NRiftAwarePassMaterial::SetParam(mapping, passName, first);
}
