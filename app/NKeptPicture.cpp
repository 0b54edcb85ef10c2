#include "app/NKeptPicture.h"

#include "render/NRenderPass.h"
#include "render/NRenderTarget.h"
#include "render/NRenderer.h"

NKeptPicture::~NKeptPicture() { Release(); }

void NKeptPicture::Unroute()
{
    if (routed != nullptr)
    {
        routed->keepPictureIn = nullptr;
        routed->startFromPicture = nullptr;
        routed->heldGroups = 0;
        routed = nullptr;
    }
    if (NRenderer* const renderer = NRenderer::Instance)
        renderer->firstDrawnPass = nullptr;
    showing = false;
}

void NKeptPicture::FreeCopy()
{
    if (copy == nullptr)
        return;
    // Without a renderer its device objects went with it.
    if (NRenderer::Instance != nullptr)
        copy->free(false);
    delete copy;
    copy = nullptr;
}

void NKeptPicture::Release()
{
    Unroute();
    FreeCopy();
    captured = false;
    steadyFrames = 0;
}

void NKeptPicture::Route(bool keep, const Key& key, NRenderPass* pass, uint32_t heldGroups)
{
    Unroute();
    NRenderer* const renderer = NRenderer::Instance;
    const bool usable = keep && pass != nullptr && renderer != nullptr && renderer->HasContext() && key.width > 0 &&
                        key.height > 0;
    if (!usable || key != last || pass != lastPass || heldGroups != lastHeldGroups)
    {
        captured = false;
        steadyFrames = 0;
        last = key;
        lastPass = pass;
        lastHeldGroups = heldGroups;
        if (!usable)
            return;
    }
    if (captured)
    {
        pass->startFromPicture = copy;
        pass->heldGroups = heldGroups;
        renderer->firstDrawnPass = pass;
        routed = pass;
        showing = true;
        return;
    }
    if (++steadyFrames < SettleFrames)
        return;
    if (copy != nullptr && (copy->width != key.width || copy->height != key.height))
        FreeCopy();
    if (copy == nullptr)
        copy = new NRenderTarget(NHashedString(), key.width, key.height, NTextureFormat_RGBA, false, true);
    pass->keepPictureIn = copy;
    pass->heldGroups = heldGroups;
    routed = pass;
    captured = true;
}
