/*
 * Sizes a texture's lock buffer at four bytes per pixel and owns that buffer, freeing it on each
 * new Lock, on Unlock and on destruction.
 */
#include "render/NGLObjectTexture.h"

#include <GL/glew.h>

NGLObjectTexture::NGLObjectTexture(uint32_t name, int32_t w, int32_t h, uint32_t format)
    : NGLObject(name), width(w), height(h), internalFormat(format), pixelType(GL_UNSIGNED_BYTE)
{
    // Negative sides count as zero, and the 64-bit product is clamped to INT32_MAX.
    const int64_t bytes = int64_t(w > 0 ? w : 0) * int64_t(h > 0 ? h : 0) * 4;
    byteSize = bytes > INT32_MAX ? INT32_MAX : int32_t(bytes);
}

NGLObjectTexture::~NGLObjectTexture()
{
    Unlock();
}

uint8_t* NGLObjectTexture::Lock()
{
    Unlock();
    lockBuffer = new uint8_t[size_t(byteSize)]();
    return lockBuffer;
}

void NGLObjectTexture::Unlock()
{
    delete[] lockBuffer;
    lockBuffer = nullptr;
}
