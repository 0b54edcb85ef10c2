#pragma once
// UseBloomMaterial: the bloom laid back over "Color Buffer" from "Bloom
// Buffer". While a menu pauses the game the paused bloom pass draws it with
// the paused technique. The game shows its quad only to the paused pass:
// otherwise the final quad lays the bloom back itself (PostProcessMaterial).

#include "render/NMaterial.h"

class UseBloomMaterial : public NMaterial
{
public:
    static constexpr const char* Technique = "PostProcessUseBloom";
    static constexpr const char* PausedTechnique = "PostProcessUseBloomPaused";

    UseBloomMaterial();
    ~UseBloomMaterial() override;
    UseBloomMaterial(const UseBloomMaterial&) = delete;
    UseBloomMaterial& operator=(const UseBloomMaterial&) = delete;

    // "BloomBuffer" the bloom buffer; "BloomScale" the bloom step;
    // "PauseOpacity" the menus' backdrop opacity. "ColorBuffer", the target
    // this material draws into, is recognised and left alone. Every other
    // name goes down the deferred informants.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
