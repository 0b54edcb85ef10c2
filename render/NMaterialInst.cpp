/*
 * Ties an instance to at most one template. Attaching goes through the template's AddInstance,
 * which sets the pointer and counts the instance; detaching releases it from the template and
 * clears the pointer here.
 */
#include "render/NMaterialInst.h"

#include "render/NMaterial.h"

NMaterialInst::NMaterialInst(const NMaterialInst& other) : NMaterialInterface(other)
{
    // The copy counts as one more instance of the same template.
    CopyFrom(other);
}

NMaterialInst& NMaterialInst::operator=(const NMaterialInst& other)
{
    if (&other != this) {
        Deinitialize();
        CopyFrom(other);
    }
    return *this;
}

NMaterialInst::~NMaterialInst()
{
    Deinitialize();
}

NTechnique* NMaterialInst::GetTechniqueForPass(NHashedString pass)
{
    // A detached instance has no technique for any pass.
    return templateMaterial ? templateMaterial->GetTechniqueForPass(pass) : nullptr;
}

void NMaterialInst::FlushParams()
{
    if (templateMaterial)
        templateMaterial->FlushParams();
}

void NMaterialInst::SetTemplate(NMaterial* material)
{
    Deinitialize();
    if (material)
        material->AddInstance(this);
}

void NMaterialInst::Deinitialize()
{
    if (templateMaterial)
        templateMaterial->ReleaseInstance(this);
    templateMaterial = nullptr;
}

void NMaterialInst::CopyFrom(const NMaterialInst& other)
{
    if (other.templateMaterial)
        other.templateMaterial->AddInstance(this);
}
