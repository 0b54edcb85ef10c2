/*
 * Loads a splash logo's effect and texture into the renderer's caches under the given names, and
 * unloads both by those names when destroyed.
 */
#include "app/NSplashLogoMaterial.h"

#include "core/NCore.h"
#include "render/NRenderer.h"

NSplashLogoMaterial::NSplashLogoMaterial(const char* effectFile, NHashedString shader, NHashedString technique,
                                         const char* textureFile, NHashedString textureCacheName)
    : shaderName(shader), textureName(textureCacheName)
{
    if (NCore* const core = NCore::GetInstance())
        core->DebuggerHook();
    // Made only while the renderer runs; nothing is loaded without one.
    NRenderer* const renderer = NRenderer::Instance;
    if (renderer == nullptr)
        return;
    // A shader that fails to load leaves no default technique set, but the texture still loads.
    if (NShader* const effect = renderer->loadShader(effectFile, shaderName))
        SetDefaultTechnique(effect, technique);
    texture = renderer->loadTexture(textureFile, textureName, nullptr);
}

NSplashLogoMaterial::~NSplashLogoMaterial()
{
    if (NRenderer* const renderer = NRenderer::Instance)
    {
        // Unloads by the names the constructor stored; without a renderer nothing is unloaded.
        renderer->unloadShader(shaderName);
        renderer->unloadTexture(textureName);
    }
}
