#pragma once
// MakeBloomMaterial: the bloom source, drawn at a sixteenth of the screen
// into "Bloom Buffer" from "Color Buffer". While a menu pauses the game the
// paused bloom pass draws it with the paused technique.

#include "render/NMaterial.h"

class MakeBloomMaterial : public NMaterial
{
public:
    static constexpr const char* Technique = "PostProcessMakeBloom";
    static constexpr const char* PausedTechnique = "PostProcessMakeBloomPaused";

    MakeBloomMaterial();
    ~MakeBloomMaterial() override;
    MakeBloomMaterial(const MakeBloomMaterial&) = delete;
    MakeBloomMaterial& operator=(const MakeBloomMaterial&) = delete;

    // "ColorBuffer" the colour buffer; "BloomScale" the bloom step;
    // "PauseOpacity" the menus' backdrop opacity. "BloomBuffer", the target
    // this material draws into, is recognised and left alone. Every other
    // name goes down the deferred informants.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
