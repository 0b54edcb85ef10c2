/*
 * Looks up the technique's device handle once, at construction; without a renderer the handle
 * stays null.
 */
#include "render/NTechnique.h"

#include "render/NRenderer.h"

NTechnique::NTechnique(NShader* owner, const char* techniqueName) : shader(owner), name(techniqueName)
{
    if (NRenderer* device = NRenderer::GetInstance())
        handle = device->getShaderTechniqueHandle(owner, techniqueName);
}
