#pragma once
// A cached texture: its cache name, the device texture and, for the colour
// texture of a render target, the target it belongs to.

#include "core/NHashedString.h"
#include "render/NTextureFormat.h"

#include <cstdint>

class NRenderTarget;

class NTexture
{
public:
    // A blank texture made by the device (one level unless mipmapped).
    NTexture(int32_t width, int32_t height, NTextureFormat format, NHashedString cacheName, bool mipmapped,
             bool deviceFlag, bool cubeMap);
    // Wraps a render target's colour texture; the target keeps owning it.
    NTexture(void* textureHandle, NHashedString cacheName, NRenderTarget* target);
    virtual ~NTexture();
    NTexture(const NTexture&) = delete;
    NTexture& operator=(const NTexture&) = delete;

    // Releases the device texture unless a render target owns it.
    void free();

    NHashedString name;
    void* handle = nullptr;
    NRenderTarget* renderTarget = nullptr;
    bool cubeMap = false;
    int32_t width = -1;
    int32_t height = -1;
    int32_t mipCount = -1; // -1 for render-target textures
};
