#pragma once
// EditorMaterial: the edit mode's material, showing one texture, named by
// whoever uses it, with the technique "TestTech" of "editor.fxo" (cache name
// "Editor Shader"); names it does not know go to its deferred informant.

#include "render/NMaterial.h"

class EditorMaterial : public NMaterial
{
public:
    static constexpr const char* EffectFile = "editor.fxo";
    static constexpr const char* ShaderName = "Editor Shader";
    static constexpr const char* Technique = "TestTech";

    EditorMaterial();
    ~EditorMaterial() override;
    EditorMaterial(const EditorMaterial&) = delete;
    EditorMaterial& operator=(const EditorMaterial&) = delete;

    // "DiffuseMap": the texture cached under textureName.
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override;

    // The texture shown; the null name until the user sets one.
    NHashedString textureName;
};
