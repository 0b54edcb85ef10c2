/*
 * Holds 16-bit indices in one renderer index buffer: the constructor creates and fills it, lock
 * and unlock map the whole buffer in pairs, and free releases it.
 */
#include "render/NIndBuf.h"

#include "render/NRenderer.h"

#include <cstring>

// A negative count becomes 0; with no renderer the buffer stays null and nothing is copied.
NIndBuf::NIndBuf(const uint16_t* indices, int32_t count, bool dynamic) : indexCount(count > 0 ? count : 0)
{
    NRenderer* renderer = NRenderer::GetInstance();
    if (!renderer)
        return;
    // Two bytes per index, so 300 indices give 600 bytes.
    const unsigned bytes = unsigned(indexCount) * 2u;
    renderer->CreateIndexBuffer(bytes, false, dynamic, buffer);
    if (bytes == 0)
        return; // an empty buffer cannot be mapped
    void* mapped = renderer->LockIndexBuffer(buffer, 0, bytes);
    if (mapped && indices)
        memcpy(mapped, indices, bytes);
    renderer->UnlockIndexBuffer(buffer);
}

uint16_t* NIndBuf::lock()
{
    NRenderer* renderer = NRenderer::GetInstance();
    return renderer ? static_cast<uint16_t*>(renderer->LockIndexBuffer(buffer, 0, unsigned(indexCount) * 2u))
                    : nullptr;
}

void NIndBuf::unlock()
{
    if (NRenderer* renderer = NRenderer::GetInstance())
        renderer->UnlockIndexBuffer(buffer);
}

void NIndBuf::free()
{
    // Clearing buffer afterwards makes a second call do nothing.
    if (buffer && NRenderer::Instance) {
        NRenderer::Instance->FreeIndexBuffer(buffer);
        buffer = nullptr;
    }
}
