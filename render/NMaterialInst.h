#pragma once
// A material instance: takes its techniques from its template and may answer
// the material-instance parameters differently per drawn object.

#include "render/NMaterialInterface.h"

class NMaterialInst : public NMaterialInterface
{
public:
    NMaterialInst() = default;
    // Attached to the source's template (if any); no deferred informant.
    NMaterialInst(const NMaterialInst& other);
    NMaterialInst& operator=(const NMaterialInst& other);
    // Releases the instance from its template.
    ~NMaterialInst() override;

    NTechnique* GetTechniqueForPass(NHashedString pass) override;
    void FlushParams() override;
    NMaterialInst* GetInstance() override { return this; }
    NMaterial* GetTemplate() override { return templateMaterial; }

    // Leaves the current template and attaches to the new one (null detaches).
    void SetTemplate(NMaterial* material);
    // Leaves the template.
    void Deinitialize();
    // Attaches to the other's template when it has one.
    void CopyFrom(const NMaterialInst& other);

private:
    friend class NMaterial;
    NMaterial* templateMaterial = nullptr; // not owned
};
