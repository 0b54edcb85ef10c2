#pragma once
// NoCRTMaterial: the plain path without the CRT simulation, one full-screen
// quad showing the clean frame.

#include "render/NMaterial.h"

class NoCRTMaterial : public NMaterial
{
public:
    static constexpr const char* EffectFile = "nocrt.fxo";
    static constexpr const char* CacheName = "No CRT Shader";
    static constexpr const char* Technique = "NoCRT";

    NoCRTMaterial();
    ~NoCRTMaterial() override;
    NoCRTMaterial(const NoCRTMaterial&) = delete;
    NoCRTMaterial& operator=(const NoCRTMaterial&) = delete;

    // "overscan" 1 / OverscanPercent; "compFrameMap" the clean frame;
    // "nearPlaneDepth" and "invNearFarPlaneDepth" from the game camera
    // (unset without one). Every other name goes down the deferred informants.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
