#pragma once
// The texture cache: textures counted under the name their callers choose.
// The renderer finds the texture to bind to a sampler here.

#include "core/NHashedString.h"
#include "core/NUtilMap.h"
#include "render/NTextureFormat.h"

#include <cstdint>

class NRenderTarget;
class NTexture;

class NTexMgr
{
public:
    struct NRefCtdTexture
    {
        NTexture* texture = nullptr; // owned
        int32_t count = 0;
    };

    static NTexMgr* Instance;
    // The cache, created empty on first use.
    static NTexMgr* GetInstance();
    // Deletes every cached texture and the cache (shutdown and tests).
    static void DestroyInstance();

    NTexMgr() = default;
    ~NTexMgr();
    NTexMgr(const NTexMgr&) = delete;
    NTexMgr& operator=(const NTexMgr&) = delete;

    // A blank texture under the name; a cached name is counted once more and
    // its texture returned unchanged.
    NTexture* makeTexture(int32_t width, int32_t height, NTextureFormat format, NHashedString cacheName,
                          bool mipmapped, bool deviceFlag, bool cubeMap);
    // Publishes a render target's colour texture under the name, replacing
    // the cached texture (and keeping the count) when the name is taken.
    bool registerRenderTargetTexture(void* textureHandle, NHashedString cacheName, NRenderTarget* target);
    NTexture* get(NHashedString cacheName) const;
    bool isLoaded(NHashedString cacheName) const { return textures.exists(cacheName); }
    // Counts down; the texture is deleted at the last unload.
    void unloadTexture(NHashedString cacheName);
    // Deletes every cached texture, whatever the counts.
    void freeAll();

    NUtilMap<NRefCtdTexture, NHashedString> textures;
};
