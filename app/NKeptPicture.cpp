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

void NKeptPicture::Route(bool keep, const Key& key, NRenderPass* pass)
{
    Unroute();
    NRenderer* const renderer = NRenderer::Instance;
    const bool usable = keep && pass != nullptr && renderer != nullptr && renderer->HasContext() && key.width > 0 &&
                        key.height > 0;
    if (!usable || key != last)
    {
        captured = false;
        steadyFrames = 0;
        last = key;
        if (!usable)
            return;
    }
    if (captured)
    {
        pass->startFromPicture = copy;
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
    routed = pass;
    captured = true;
}
