#pragma once
// CompositeMaterial: frame persistence. The composite quad blends the clean
// frame with the composite of the frame before into this frame's composite
// frame; the frame selector, which the game writes before every frame, says
// which of the two composite frames holds the frame before.

#include "render/NMaterial.h"

class CompositeMaterial : public NMaterial
{
public:
    static constexpr const char* EffectFile = "composite.fxo";
    static constexpr const char* CacheName = "Composite Shader";
    static constexpr const char* Technique = "Composite";

    CompositeMaterial();
    ~CompositeMaterial() override;
    CompositeMaterial(const CompositeMaterial&) = delete;
    CompositeMaterial& operator=(const CompositeMaterial&) = delete;

    // "curFrameMap" is the clean frame; "prevFrameMap" is "Composite Frame 1"
    // with the selector set, else "Composite Frame 2"; "nearPlaneDepth" and
    // "invNearFarPlaneDepth" come from the game camera (unset without one).
    // Every other name goes down the deferred informants.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;

    // Set: this frame writes "Composite Frame 2" and reads "Composite Frame 1".
    bool frameSelector = false;
};
