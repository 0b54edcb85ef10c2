/*
 * Ties an instance to its template through the template's count. Attaching goes through
 * AddInstance and detaching through Deinitialize. Copying, assignment, SetTemplate and destruction
 * each detach or attach so that the count stays matched.
 */
#include "render/NRenderableInst.h"

#include "render/NRenderable.h"

NRenderableInst::NRenderableInst(const NRenderableInst& other) : NRenderableInterface()
{
    CopyFrom(other);
}

NRenderableInst& NRenderableInst::operator=(const NRenderableInst& other)
{
    // The check prevents self-assignment from releasing the instance and then re-adding it.
    if (&other != this) {
        Deinitialize();
        CopyFrom(other);
    }
    return *this;
}

NRenderableInst::~NRenderableInst()
{
    Deinitialize();
}

NMaterialInterface* NRenderableInst::GetMaterial() const
{
    // The instance's own material wins; without one, the template's material is used.
    if (material || !templateRenderable)
        return material;
    return templateRenderable->GetMaterial();
}

void NRenderableInst::SetTemplate(NRenderable* renderable)
{
    Deinitialize();
    if (renderable)
        renderable->AddInstance(this);
}

void NRenderableInst::Deinitialize()
{
    if (templateRenderable)
        templateRenderable->ReleaseInstance(this);
    templateRenderable = nullptr;
}

void NRenderableInst::CopyFrom(const NRenderableInst& other)
{
    // A copy is attached to the same template, adding one to its count, rather than just copying
    // the pointer.
    if (other.templateRenderable)
        other.templateRenderable->AddInstance(this);
}
