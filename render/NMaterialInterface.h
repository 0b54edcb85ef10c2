#pragma once
// What the renderer asks of a material, template or instance: the technique
// for a render pass, and the material-scope shader parameters.

#include "render/NShaderParamInformant.h"

class NMaterial;
class NMaterialInst;
class NTechnique;

class NMaterialInterface : public NShaderParamInformant
{
public:
    NMaterialInterface() = default;
    NMaterialInterface(const NMaterialInterface& other) : NShaderParamInformant(other) {}
    NMaterialInterface& operator=(const NMaterialInterface&) { return *this; }
    ~NMaterialInterface() override = default;

    virtual NTechnique* GetTechniqueForPass(NHashedString) { return nullptr; }
    virtual void FlushParams() {}
    virtual NMaterialInst* GetInstance() { return nullptr; }
    virtual NMaterial* GetTemplate() { return nullptr; }

    void CopyFrom(const NMaterialInterface&) {}
    void Deinitialize() {}
};
