/*
 * Keeps one owned texture per cache name with a use count. loadTexture and makeTexture first call
 * countAgain, which bumps an existing entry; otherwise they create a texture and file it at count
 * 1. unloadTexture and free count down and drop the entry at zero. registerRenderTargetTexture
 * reuses an existing object in place. The singleton is made on first use, and its destructor
 * clears the static pointer.
 */
#include "render/NTexMgr.h"

#include "render/NTexture.h"

NTexMgr* NTexMgr::Instance = nullptr;

NTexMgr* NTexMgr::GetInstance()
{
    if (!Instance)
        Instance = new NTexMgr();
    return Instance;
}

void NTexMgr::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

NTexMgr::~NTexMgr()
{
    freeAll();
    // The static pointer is cleared only when this object is the singleton, so deleting another
    // instance leaves it alone.
    if (Instance == this)
        Instance = nullptr;
}

NTexture* NTexMgr::file(NTexture* texture, NHashedString cacheName)
{
    NRefCtdTexture entry;
    entry.texture = texture;
    entry.count = 1;
    // Callers only file a name that find did not return, so an insert never meets an existing key.
    textures.insert(entry, cacheName);
    return texture;
}

NTexture* NTexMgr::countAgain(NHashedString cacheName)
{
    NUtilMap<NRefCtdTexture, NHashedString>::Node* cached = textures.find(cacheName);
    if (!cached)
        return nullptr;
    ++cached->value.count;
    return cached->value.texture;
}

NTexture* NTexMgr::loadTexture(const char* fileName, NHashedString cacheName, const char* palette)
{
    if (!fileName)
        return nullptr;
    if (NTexture* cached = countAgain(cacheName))
        return cached;
    return file(new NTexture(fileName, cacheName, palette), cacheName);
}

NTexture* NTexMgr::makeTexture(int32_t width, int32_t height, NTextureFormat format, NHashedString cacheName,
                               bool mipmapped, bool deviceFlag, bool cubeMap)
{
    if (NTexture* cached = countAgain(cacheName))
        return cached;
    return file(new NTexture(width, height, format, cacheName, mipmapped, deviceFlag, cubeMap), cacheName);
}

bool NTexMgr::registerRenderTargetTexture(void* textureHandle, NHashedString cacheName, NRenderTarget* target)
{
    // An existing entry keeps its count unchanged; registering a target does not count it again.
    if (NUtilMap<NRefCtdTexture, NHashedString>::Node* cached = textures.find(cacheName)) {
        cached->value.texture->becomeTargetTexture(textureHandle, cacheName, target);
        return true;
    }
    file(new NTexture(textureHandle, cacheName, target), cacheName);
    return true;
}

NTexture* NTexMgr::get(NHashedString cacheName) const
{
    const NUtilMap<NRefCtdTexture, NHashedString>::Node* cached = textures.find(cacheName);
    return cached ? cached->value.texture : nullptr;
}

void NTexMgr::unloadTexture(NHashedString cacheName)
{
    NUtilMap<NRefCtdTexture, NHashedString>::Node* cached = textures.find(cacheName);
    // Example: count 2 becomes 1 and the call returns; the next call reaches 0 and removes the
    // entry. An unknown name is ignored.
    if (!cached || --cached->value.count > 0)
        return;
    NTexture* const gone = cached->value.texture;
    // The pointer is taken out before remove, because the node holding it goes away.
    textures.remove(cacheName);
    delete gone;
}

void NTexMgr::free(NHashedString cacheName)
{
    NUtilMap<NRefCtdTexture, NHashedString>::Node* cached = textures.find(cacheName);
    if (!cached || --cached->value.count > 0)
        return;
    cached->value.texture->free();
    textures.remove(cacheName);
}

void NTexMgr::freeAll()
{
    for (NUtilMapIter<NRefCtdTexture, NHashedString> n(textures); n.onEntry(); n.next())
        delete n.current->value.texture;
    textures.clear();
}
