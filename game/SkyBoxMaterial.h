#pragma once
// SkyBoxMaterial: the sky box model behind the monitor, a flat dark grey
// fogged by the game camera's depth range.
// Effect "skybox.fxo" under the cache name "SkyBox Shader", technique
// "SkyBoxTech" by default for every pass; every value is read afresh at each
// SetParam, and names it does not know go to its deferred informant.

#include "render/NMaterial.h"

class SkyBoxMaterial : public NMaterial
{
public:
    static constexpr const char* EffectFile = "skybox.fxo";
    static constexpr const char* ShaderName = "SkyBox Shader";
    static constexpr const char* Technique = "SkyBoxTech";

    SkyBoxMaterial();
    ~SkyBoxMaterial() override;
    SkyBoxMaterial(const SkyBoxMaterial&) = delete;
    SkyBoxMaterial& operator=(const SkyBoxMaterial&) = delete;

    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
