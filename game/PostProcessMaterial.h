#pragma once
// PostProcessMaterial: the final quad of the CRT frame chain, drawing
// "Color Buffer" in the engine's default pass.

#include "render/NMaterial.h"

class PostProcessMaterial : public NMaterial
{
public:
    static constexpr const char* Technique = "PostProcessFinal";

    PostProcessMaterial();
    ~PostProcessMaterial() override;
    PostProcessMaterial(const PostProcessMaterial&) = delete;
    PostProcessMaterial& operator=(const PostProcessMaterial&) = delete;

    // "ColorBuffer" the colour buffer. "BloomBuffer", "BloomScale" and
    // "PauseOpacity", which the bloom techniques of the same effect read, are
    // recognised and left alone. Every other name goes down the deferred
    // informants.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
