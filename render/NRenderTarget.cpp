/*
 * Builds, frees and binds an off-screen target through the renderer, and publishes its colour
 * texture in the texture cache under its name. initTarget and free run as a pair, with rebuild
 * true around a device reset. holdsCacheCount records whether this target's publishing created the
 * cache entry, so free takes back only a count it added. Each renderer call is skipped when there
 * is no renderer instance.
 */
#include "render/NRenderTarget.h"

#include "render/NRenderer.h"
#include "render/NTexMgr.h"
#include "render/NTexture.h"

NRenderTarget::NRenderTarget(NHashedString targetName, int32_t w, int32_t h, NTextureFormat f, bool mips,
                             bool isCreated)
{
    ConstructExternally(targetName, w, h, f, mips, isCreated);
}

void NRenderTarget::ConstructExternally(NHashedString targetName, int32_t w, int32_t h, NTextureFormat f,
                                        bool mips, bool isCreated)
{
    width = w;
    height = h;
    format = f;
    mipmapped = mips;
    created = isCreated;
    initTarget(targetName, false);
}

void NRenderTarget::initTarget(NHashedString newName, bool rebuild)
{
    if (NRenderer* renderer = NRenderer::GetInstance())
        renderer->initRenderTarget(this, framebuffer, colourTexture, depthStencil, rebuild);
    // A rebuild keeps the current name, so the same cache entry is published again.
    if (!rebuild && newName != gNullStr)
        name = newName;
    if (name != gNullStr) {
        NTexMgr* cache = NTexMgr::GetInstance();
        // This is checked before registering: a name not yet loaded gets its entry from this
        // registration.
        holdsCacheCount = !cache->isLoaded(name);
        cache->registerRenderTargetTexture(colourTexture, name, this);
    }
}

void NRenderTarget::free(bool rebuild)
{
    if (name != gNullStr && NTexMgr::Instance) {
        if (holdsCacheCount)
            NTexMgr::Instance->unloadTexture(name);
        holdsCacheCount = false;
        // Holders of the name keep the entry; its texture must not point at
        // the device texture released below (a rebuild publishes the new one).
        NTexture* const kept = NTexMgr::Instance->get(name);
        // Only an entry still tied to this target is touched. A rebuild keeps the link so that the
        // republished texture is found under the same entry.
        if (kept && kept->renderTarget == this) {
            kept->handle = nullptr;
            if (!rebuild)
                kept->renderTarget = nullptr;
        }
    }
    if (NRenderer* renderer = NRenderer::GetInstance())
        renderer->freeRenderTarget(this, framebuffer, colourTexture, depthStencil, rebuild);
}

void NRenderTarget::setAsActiveTarget(int index)
{
    if (NRenderer* renderer = NRenderer::GetInstance())
        renderer->setRenderTarget(this, index);
    // Drawing into the target leaves any mipmaps out of date.
    mipmapsStale = true;
}

void NRenderTarget::CopyToBuffer(NColor8* pixels, unsigned byteSize, NHashedString bufferName)
{
    if (NRenderer* renderer = NRenderer::GetInstance())
        renderer->CopySurfaceToBuffer(colourTexture, pixels, byteSize, bufferName);
}
