#pragma once
// An off-screen surface: a colour texture, a framebuffer object and a
// depth-24 / stencil-8 buffer, made by the renderer (the depth-stencil buffer
// when the target is first drawn into). The renderer keeps every
// target in its list and rebuilds it around a device reset (a target whose
// size did not change keeps its device objects through it).

#include "core/NColor.h"
#include "core/NHashedString.h"
#include "render/NTextureFormat.h"

#include <cstdint>

class NRenderTarget
{
public:
    // Stores the fields and builds the target's device objects.
    NRenderTarget(NHashedString name, int32_t width, int32_t height, NTextureFormat format, bool mipmapped,
                  bool created);
    NRenderTarget(const NRenderTarget&) = delete;
    NRenderTarget& operator=(const NRenderTarget&) = delete;

    // Builds the device objects; outside a rebuild the target joins the
    // renderer's list and a non-null name becomes its name. A named target
    // publishes its colour texture in the texture cache under the name.
    void initTarget(NHashedString newName, bool rebuild);
    // Withdraws the published texture and releases the device objects;
    // outside a rebuild the target leaves the renderer's list.
    void free(bool rebuild);
    // Binds the target as target index (index 0 also sets the viewport).
    void setAsActiveTarget(int index);
    // Reads the colour texture as RGBA bytes, bottom row first.
    void CopyToBuffer(NColor8* pixels, unsigned byteSize, NHashedString name);

    // Stores the fields and builds the device objects of a target made
    // without them (by a class that decides its size first).
    void ConstructExternally(NHashedString name, int32_t width, int32_t height, NTextureFormat format,
                             bool mipmapped, bool created);

    int32_t width = 0;
    int32_t height = 0;
    NTextureFormat format = NTextureFormat_RGBA;
    bool mipmapped = false;
    bool created = false;
    NHashedString name;
    void* framebuffer = nullptr;
    void* colourTexture = nullptr;
    void* depthStencil = nullptr;
    bool mipmapsStale = false;
    // The depth the last clear asked for while the target had no
    // depth-stencil buffer: the buffer starts from it once it is made.
    bool depthClearPending = false;
    float pendingDepth = 1.0f;

protected:
    // A target without device objects until ConstructExternally builds them.
    NRenderTarget() = default;

private:
    // True while the cache entry under the name counts this target: when
    // publishing made the entry. A target taking a name others already hold
    // adds no count, so it must take none away when it is freed.
    bool holdsCacheCount = false;
};
