/*
 * Implements copying and resetting of a renderable's visible flag and material; assignment clears
 * the target with Deinitialize, then copies with CopyFrom.
 */
#include "render/NRenderableInterface.h"

#include "render/NMaterialInterface.h"

NRenderableInterface::NRenderableInterface(const NRenderableInterface& other)
    : NShaderParamInformant(other), visible(other.visible), material(other.material)
{
}

NRenderableInterface& NRenderableInterface::operator=(const NRenderableInterface& other)
{
    // Without this guard, self-assignment would null the material in Deinitialize and then copy
    // that null back from itself.
    if (&other != this) {
        Deinitialize();
        CopyFrom(other);
    }
    return *this;
}

void NRenderableInterface::FlushParams()
{
    if (material)
        material->FlushParams();
}

void NRenderableInterface::CopyFrom(const NRenderableInterface& other)
{
    visible = other.visible;
    material = other.material;
}

void NRenderableInterface::Deinitialize()
{
    visible = true;
    material = nullptr;
}
