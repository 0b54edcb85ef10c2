#pragma once
// SpriteMaterial: the one material every entity sprite shares. It answers
// only the mask colour; each sprite answers its own texture, texture matrix
// and place.
// Effect "sprites.fxo" under the cache name "Sprites Shader", technique
// "SpriteTech" by default for every pass; every value is read afresh at each
// SetParam, and names it does not know go to its deferred informant.

#include "render/NMaterial.h"

class SpriteMaterial : public NMaterial
{
public:
    static constexpr const char* EffectFile = "sprites.fxo";
    static constexpr const char* ShaderName = "Sprites Shader";
    static constexpr const char* Technique = "SpriteTech";

    SpriteMaterial();
    ~SpriteMaterial() override;
    SpriteMaterial(const SpriteMaterial&) = delete;
    SpriteMaterial& operator=(const SpriteMaterial&) = delete;

    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;
};
