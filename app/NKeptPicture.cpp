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
        routed->keepFrameIn = nullptr;
        routed->heldGroups = 0;
        routed->pictureCopied = false;
        routed = nullptr;
    }
    if (NRenderer* const renderer = NRenderer::Instance)
        renderer->firstDrawnPass = nullptr;
    showing = false;
}

namespace
{
void FreeTarget(NRenderTarget*& target)
{
    if (target == nullptr)
        return;
    // Without a renderer its device objects went with it.
    if (NRenderer::Instance != nullptr)
        target->free(false);
    delete target;
    target = nullptr;
}

// A target of the given size, made anew when the one there has another.
void SizeTarget(NRenderTarget*& target, int32_t width, int32_t height)
{
    if (target != nullptr && (target->width != width || target->height != height))
        FreeTarget(target);
    if (target == nullptr)
        target = new NRenderTarget(NHashedString(), width, height, NTextureFormat_RGBA, false, true);
}
} // namespace

void NKeptPicture::FreeCopy()
{
    FreeTarget(copy);
}

void NKeptPicture::FreeFrame()
{
    FreeTarget(frame);
}

void NKeptPicture::Release()
{
    Unroute();
    FreeCopy();
    FreeFrame();
    captured = false;
    capturing = false;
    steadyFrames = 0;
}

void NKeptPicture::Route(bool keep, const Key& key, NRenderPass* pass, uint32_t heldGroups, bool intoWindow)
{
    // What the frame drawn since the last call made of the copy: one that
    // was to be kept holds the picture only when made, and one that could
    // not be shown is shown no more.
    const bool copied = routed != nullptr && routed->pictureCopied;
    if (capturing)
        captured = copied;
    else if (showing && !copied)
        captured = false;
    capturing = false;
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
        if (intoWindow)
            SizeTarget(frame, key.width, key.height);
        else
            FreeFrame();
        pass->keepFrameIn = frame;
        pass->startFromPicture = copy;
        pass->heldGroups = heldGroups;
        pass->pictureCopied = false;
        renderer->firstDrawnPass = pass;
        routed = pass;
        showing = true;
        return;
    }
    if (++steadyFrames < SettleFrames)
        return;
    SizeTarget(copy, key.width, key.height);
    pass->keepPictureIn = copy;
    pass->heldGroups = heldGroups;
    pass->pictureCopied = false;
    routed = pass;
    capturing = true;
}
