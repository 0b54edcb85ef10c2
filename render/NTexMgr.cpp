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
    if (Instance == this)
        Instance = nullptr;
}

NTexture* NTexMgr::makeTexture(int32_t width, int32_t height, NTextureFormat format, NHashedString cacheName,
                               bool mipmapped, bool deviceFlag, bool cubeMap)
{
    if (NUtilMap<NRefCtdTexture, NHashedString>::Node* cached = textures.find(cacheName)) {
        ++cached->value.count;
        return cached->value.texture;
    }
    NRefCtdTexture entry;
    entry.texture = new NTexture(width, height, format, cacheName, mipmapped, deviceFlag, cubeMap);
    entry.count = 1;
    textures.insert(entry, cacheName);
    return entry.texture;
}

bool NTexMgr::registerRenderTargetTexture(void* textureHandle, NHashedString cacheName, NRenderTarget* target)
{
    NTexture* const wrapped = new NTexture(textureHandle, cacheName, target);
    if (NUtilMap<NRefCtdTexture, NHashedString>::Node* cached = textures.find(cacheName)) {
        delete cached->value.texture;
        cached->value.texture = wrapped;
        return true;
    }
    NRefCtdTexture entry;
    entry.texture = wrapped;
    entry.count = 1;
    textures.insert(entry, cacheName);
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
    if (!cached || --cached->value.count > 0)
        return;
    NTexture* const gone = cached->value.texture;
    textures.remove(cacheName);
    delete gone;
}

void NTexMgr::freeAll()
{
    for (NUtilMapIter<NRefCtdTexture, NHashedString> n(textures); n.onEntry(); n.next())
        delete n.current->value.texture;
    textures.clear();
}
