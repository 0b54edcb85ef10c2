#pragma once
// ScreenMaterial: the curved CRT glass of the screen model, showing the
// composite frame written this frame under scanlines and the room light.
// The frame selector, which the game writes before every frame, says which
// composite frame that is.

#include "render/NMaterial.h"

class ScreenMaterial : public NMaterial
{
public:
    static constexpr const char* EffectFile = "screen.fxo";
    static constexpr const char* CacheName = "Screen Shader";
    static constexpr const char* Technique = "Screen";
    static constexpr const char* ScanlinesFile = "scanlines.dds";
    static constexpr const char* ScanlinesName = "Scanlines";

    // Loads the effect and the scanline texture.
    ScreenMaterial();
    ~ScreenMaterial() override;
    ScreenMaterial(const ScreenMaterial&) = delete;
    ScreenMaterial& operator=(const ScreenMaterial&) = delete;

    // "overscan" 1 / OverscanPercent; "compFrameMap" "Composite Frame 2"
    // with the selector set, else "Composite Frame 1"; "scanlinesMap" the
    // scanlines; "nearPlaneDepth", "invNearFarPlaneDepth" and "camPos" from
    // the game camera (unset without one); "lightPos" (-10, -5, 10, 0);
    // "lightBrightness" SpecularLight. Every other name goes down the
    // deferred informants.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;

    // Set: this frame's composite is "Composite Frame 2".
    bool frameSelector = false;
};
