#pragma once
// A device texture: its GL name, size, formats and the buffer a lock reads
// level pixels into.

#include "render/NGLObject.h"

#include <cstdint>

class NGLObjectTexture : public NGLObject
{
public:
    NGLObjectTexture(uint32_t name, int32_t width, int32_t height, uint32_t internalFormat);
    ~NGLObjectTexture() override;

    // A new buffer of byteSize bytes, kept as the lock buffer (a previous one
    // is freed first).
    uint8_t* Lock();
    // Frees the lock buffer, if any.
    void Unlock();

    int32_t width = 0;
    int32_t height = 0;
    uint32_t internalFormat = 0;
    uint32_t pixelType = 0;       // always unsigned byte
    uint8_t* lockBuffer = nullptr; // null while not locked
    int32_t byteSize = 0;          // width * height * 4, whatever the format
    // A render target's texture is made without storage: the levels are laid
    // out, and attached to the target's framebuffer, when the target is first
    // drawn into or read (NRenderer::MakeTargetStorage). Zero once made.
    int32_t pendingLevels = 0;
    uint32_t pendingFramebuffer = 0;
};
