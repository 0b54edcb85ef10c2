#pragma once
// PostProcessMaterial: the final quad of the CRT frame chain, drawing
// "Color Buffer" in the engine's default pass with the bloom of "Bloom
// Buffer" laid back over it while "Bloom Buffer Pass 2" is on.

#include "render/NMaterial.h"

class PostProcessMaterial : public NMaterial
{
public:
    static constexpr const char* Technique = "PostProcessFinal";

    PostProcessMaterial();
    ~PostProcessMaterial() override;
    PostProcessMaterial(const PostProcessMaterial&) = delete;
    PostProcessMaterial& operator=(const PostProcessMaterial&) = delete;

    // "ColorBuffer" the colour buffer; "BloomBuffer" the bloom buffer;
    // "BloomScale" the bloom step; "BloomMix" the weights of frame and bloom
    // (CRTMaterialParams::SetBloomMix). "PauseOpacity", which the bloom
    // techniques of the same effect read, is recognised and left alone.
    // Every other name goes down the deferred informants.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
