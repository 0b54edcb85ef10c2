/*
 * Builds a texture in one of three ways: from a file chosen by its extension, blank through Init,
 * or as a wrapper around a render target's handle. Init asks the renderer for the device texture
 * and records the level count it reports. loadBMP fills level 0 through lock and unlock after
 * Init. free releases only a device texture this object made.
 */
#include "render/NTexture.h"

#include "render/NImage.h"
#include "render/NRenderer.h"

#include <cstring>

NTexture::NTexture(const char* file, NHashedString cacheName, const char* palette)
{
    const size_t length = file ? strlen(file) : 0;
    // Only the last four characters are compared, so "a.DDS" or "x.dds.bak" matches neither branch
    // and leaves handle null.
    const char* extension = length >= 4 ? file + length - 4 : "";
    if (strcmp(extension, ".dds") == 0) {
        if (NRenderer* device = NRenderer::GetInstance()) {
            int w = -1, h = -1, mips = -1;
            device->HandleDDSTexture(file, handle, w, h, mips, cubeMap);
            width = w;
            height = h;
            mipCount = mips;
        }
    } else if (strcmp(extension, ".bmp") == 0) {
        loadBMP(file, palette);
    }
    name = cacheName;
}

NTexture::NTexture(int32_t textureWidth, int32_t textureHeight, NTextureFormat format, NHashedString cacheName,
                   bool mipmapped, bool deviceFlag, bool cube)
{
    Init(textureWidth, textureHeight, format, mipmapped, deviceFlag, cube);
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

void NTexture::Init(int32_t textureWidth, int32_t textureHeight, NTextureFormat format, bool mipmapped,
                    bool deviceFlag, bool cube)
{
    width = textureWidth;
    height = textureHeight;
    // mipCount stays -1 without a renderer; otherwise it takes what the device reports.
    mipCount = -1;
    cubeMap = cube;
    NRenderer* device = NRenderer::GetInstance();
    if (!device)
        return;
    const int levels = mipmapped ? 0 : 1;
    int mips = -1;
    if (cubeMap)
        device->CreateCubeMap(GetOptimalCubeMapSize(width, height), format, levels, deviceFlag, handle, mips);
    else
        device->CreateTexture(width, height, format, levels, deviceFlag, handle, mips, nullptr, 0, false);
    mipCount = mips;
}

int32_t NTexture::GetOptimalCubeMapSize(int32_t w, int32_t h)
{
    const int32_t smaller = w < h ? w : h;
    int32_t size = 1;
    // Example: w 100 and h 70 give a limit of 35; size doubles 1, 2, 4, 8, 16, 32, 64 and stops at
    // 64. Any side of 0 or 1 gives 1.
    while (size <= smaller / 2)
        size *= 2;
    return size;
}

uint8_t* NTexture::lock(unsigned level, bool readOnly)
{
    NRenderer* device = NRenderer::Instance;
    // Null without a renderer or a device texture, so loadBMP then skips the copy.
    return device && handle ? device->LockTexture(handle, level, readOnly) : nullptr;
}

void NTexture::unlock(unsigned level)
{
    if (NRenderer* device = NRenderer::Instance; device && handle)
        device->UnlockTexture(handle, level);
}

void NTexture::loadBMP(const char* file, const char* palette)
{
    NImage image;
    image.loadBMP(file);
    if (palette)
        image.loadPAL(palette);
    mipCount = 1;
    Init(image.getWidth(), image.getHeight(), NTextureFormat_RGBA, false, false, false);
    // Rows go in the image's order, top row first, as a DDS file's rows do,
    // so both kinds of texture share one texture-coordinate convention.
    if (uint8_t* texels = lock(0, false)) {
        const int w = image.getWidth();
        const int h = image.getHeight();
        for (int y = 0; y < h; ++y) {
            // Each row starts w*4 bytes after the previous one: for w 3, row 1 starts at byte 12
            // and its x 2 at byte 20.
            uint8_t* row = texels + size_t(y) * size_t(w) * 4;
            for (int x = 0; x < w; ++x) {
                const NColor8 c = image.getPixel(x, y);
                row[x * 4 + 0] = c.r;
                row[x * 4 + 1] = c.g;
                row[x * 4 + 2] = c.b;
                row[x * 4 + 3] = c.a;
            }
        }
        unlock(0);
    }
    image.free();
}

void NTexture::free()
{
    name = gNullStr;
    // A render target's handle is left to the target, and an absent handle means there is nothing
    // to release; the name is cleared in both cases.
    if (renderTarget || !handle)
        return;
    if (NRenderer* device = NRenderer::Instance) {
        if (cubeMap)
            device->FreeCubeMap(handle);
        else
            device->FreeTexture(handle);
    }
    // handle is nulled even without a renderer, so a second free returns early.
    handle = nullptr;
}

void NTexture::becomeTargetTexture(void* textureHandle, NHashedString cacheName, NRenderTarget* target)
{
    // free runs before renderTarget is set, so a device texture this object made is released; a
    // handle it already wrapped is simply replaced.
    free();
    handle = textureHandle;
    renderTarget = target;
    cubeMap = false;
    width = -1;
    height = -1;
    mipCount = -1;
    name = cacheName;
}
