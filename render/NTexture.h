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
    // A texture read from a file: ".dds" (lower case only) by the device,
    // ".bmp" through NImage with an optional ".pal" palette; any other name
    // gives no device texture.
    NTexture(const char* file, NHashedString cacheName, const char* palette);
    // A blank texture made by the device (one level unless mipmapped).
    NTexture(int32_t width, int32_t height, NTextureFormat format, NHashedString cacheName, bool mipmapped,
             bool deviceFlag, bool cubeMap);
    // Wraps a render target's colour texture; the target keeps owning it.
    NTexture(void* textureHandle, NHashedString cacheName, NRenderTarget* target);
    virtual ~NTexture();
    NTexture(const NTexture&) = delete;
    NTexture& operator=(const NTexture&) = delete;

    // Makes the device texture (a cube map reports only its level count).
    void Init(int32_t width, int32_t height, NTextureFormat format, bool mipmapped, bool deviceFlag, bool cubeMap);
    // The largest power of two not above the smaller side (1 below 2).
    static int32_t GetOptimalCubeMapSize(int32_t width, int32_t height);

    uint8_t* lock(unsigned level, bool readOnly);
    void unlock(unsigned level);
    // Releases the device texture unless a render target owns it.
    void free();
    // Turns this object into the wrapper of a render target's colour texture,
    // letting go of a device texture of its own first; the address stays, so
    // whoever holds the texture sees the target.
    void becomeTargetTexture(void* textureHandle, NHashedString cacheName, NRenderTarget* target);

    NHashedString name;
    void* handle = nullptr;
    NRenderTarget* renderTarget = nullptr;
    bool cubeMap = false;
    int32_t width = -1;
    int32_t height = -1;
    int32_t mipCount = -1; // -1 for render-target textures

private:
    void loadBMP(const char* file, const char* palette);
};
