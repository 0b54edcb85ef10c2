#pragma once
// MonitorMaterial: the monitor frame model around the CRT screen, tinted by
// the BorderBrightness setting and lit like the screen by the game camera
// and the fixed light.
// Effect "monitor.fxo" under the cache name "Monitor Shader", technique
// "MonitorTech" by default for every pass; every value is read afresh at each
// SetParam, and names it does not know go to its deferred informant.

#include "render/NMaterial.h"

class MonitorMaterial : public NMaterial
{
public:
    static constexpr const char* EffectFile = "monitor.fxo";
    static constexpr const char* ShaderName = "Monitor Shader";
    static constexpr const char* Technique = "MonitorTech";

    MonitorMaterial();
    ~MonitorMaterial() override;
    MonitorMaterial(const MonitorMaterial&) = delete;
    MonitorMaterial& operator=(const MonitorMaterial&) = delete;

    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
