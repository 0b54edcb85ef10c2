#pragma once
// Anything a render group can draw: a visible flag, a material, the
// renderable-scope shader parameters and the draw calls themselves.

#include "render/NShaderParamInformant.h"

class NMaterialInterface;
class NRenderable;
class NRenderableInst;
class NRenderer;

class NRenderableInterface : public NShaderParamInformant
{
public:
    NRenderableInterface() = default;
    // Copies visible and material; no deferred informant.
    NRenderableInterface(const NRenderableInterface& other);
    NRenderableInterface& operator=(const NRenderableInterface& other);
    ~NRenderableInterface() override = default;

    virtual NMaterialInterface* GetMaterial() const { return material; }
    virtual NRenderableInst* GetInstance() { return nullptr; }
    virtual NRenderable* GetTemplate() { return nullptr; }
    // Issues the draw calls; the instance is the one being drawn, if any.
    virtual void RenderWith(NRenderer*, NRenderableInst*) {}

    // Clears the material's effect parameters, when there is a material.
    void FlushParams();
    void CopyFrom(const NRenderableInterface& other);
    void Deinitialize();

    bool visible = true;
    NMaterialInterface* material = nullptr; // not owned
};
