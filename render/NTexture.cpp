#include "render/NTexture.h"

#include "render/NRenderer.h"

NTexture::NTexture(int32_t textureWidth, int32_t textureHeight, NTextureFormat format, NHashedString cacheName,
                   bool mipmapped, bool deviceFlag, bool cube)
    : cubeMap(cube), width(textureWidth), height(textureHeight)
{
    if (NRenderer* device = NRenderer::GetInstance()) {
        if (cubeMap)
            device->CreateCubeMap(width, format, mipmapped ? 0 : 1, deviceFlag, handle, mipCount);
        else
            device->CreateTexture(width, height, format, mipmapped ? 0 : 1, deviceFlag, handle, mipCount, nullptr,
                                  0, false);
    }
    name = cacheName;
}

NTexture::NTexture(void* textureHandle, NHashedString cacheName, NRenderTarget* target)
    : name(cacheName), handle(textureHandle), renderTarget(target)
{
}

NTexture::~NTexture()
{
    free();
}

void NTexture::free()
{
    name = gNullStr;
    if (renderTarget || !handle)
        return;
    if (NRenderer* device = NRenderer::Instance) {
        if (cubeMap)
            device->FreeCubeMap(handle);
        else
            device->FreeTexture(handle);
    }
    handle = nullptr;
}
