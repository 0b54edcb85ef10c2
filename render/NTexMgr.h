#pragma once
// The texture cache: textures counted under the name their callers choose.
// The first load under a name decides the file; every load is balanced by one
// unload. The renderer finds the texture to bind to a sampler here.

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

    // A texture file under the name; a cached name is counted once more and
    // its texture returned whatever file was asked for. Null file: null.
    NTexture* loadTexture(const char* file, NHashedString cacheName, const char* palette);
    // A blank texture under the name; a cached name is counted once more and
    // its texture returned unchanged.
    NTexture* makeTexture(int32_t width, int32_t height, NTextureFormat format, NHashedString cacheName,
                          bool mipmapped, bool deviceFlag, bool cubeMap);
    // Publishes a render target's colour texture under the name. A cached
    // name keeps its count and its NTexture object, which now wraps the
    // target, so sprites and materials holding it draw the target.
    bool registerRenderTargetTexture(void* textureHandle, NHashedString cacheName, NRenderTarget* target);
    NTexture* get(NHashedString cacheName) const;
    bool isLoaded(NHashedString cacheName) const { return textures.exists(cacheName); }
    // Counts down; the texture is deleted at the last unload.
    void unloadTexture(NHashedString cacheName);
    // As unloadTexture, but the last one frees the texture's device texture
    // and drops the entry without deleting the object.
    void free(NHashedString cacheName);
    // Deletes every cached texture, whatever the counts.
    void freeAll();
    void DoShutdownMessaging() {}

    NUtilMap<NRefCtdTexture, NHashedString> textures;

private:
    NTexture* file(NTexture* texture, NHashedString cacheName);
    // Counts the cached entry once more; null when the name is not cached.
    NTexture* countAgain(NHashedString cacheName);
};
