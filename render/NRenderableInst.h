#pragma once
// A renderable instance: drawn by its template, with its own visible flag,
// optional material and instance-scope shader parameters.

#include "render/NRenderableInterface.h"

class NRenderableInst : public NRenderableInterface
{
public:
    NRenderableInst() = default;
    // Visible, no material, no deferred informant, attached to the source's
    // template (if any).
    NRenderableInst(const NRenderableInst& other);
    // Leaves the template and attaches to the source's; visible and material
    // are not copied.
    NRenderableInst& operator=(const NRenderableInst& other);
    // Releases the instance from its template.
    ~NRenderableInst() override;

    // Its own material, otherwise the template's.
    NMaterialInterface* GetMaterial() const override;
    NRenderableInst* GetInstance() override { return this; }
    NRenderable* GetTemplate() override { return templateRenderable; }

    // Leaves the current template and attaches to the new one (null detaches).
    void SetTemplate(NRenderable* renderable);
    void Deinitialize();
    // Attaches to the other's template when it has one.
    void CopyFrom(const NRenderableInst& other);

private:
    friend class NRenderable;
    NRenderable* templateRenderable = nullptr; // not owned
};
