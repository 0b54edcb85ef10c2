/*
 * Creates one device buffer per described stream, copies each descriptor's data into it, and
 * records element size and usage per slot. lockStream uses these to size the mapping, and
 * unlockStream uses them to tell the renderer whether a stream holds texture coordinates. dynamic
 * is shared by the whole buffer: once one descriptor is dynamic, every stream created after it is
 * made dynamic, and every stream is locked the dynamic way.
 */
#include "render/NVertBuf.h"

#include "render/NRenderer.h"

#include <cstring>

NVertBuf::NVertBuf(const NVertStr* descriptors, int32_t streams_, int32_t vertices, bool flag)
    : vertexCount(vertices > 0 ? vertices : 0), streamCount(streams_ < 0 ? 0 : (streams_ > MaxStreams ? MaxStreams : streams_))
{
    for (int i = 0; i < MaxStreams; ++i)
        usages[i] = StreamUsage_None;
    for (int i = 0; i < streamCount; ++i) {
        const NVertStr& stream = descriptors[i];
        // Computed in 64 bits, and a negative element size counts as 0 bytes; for example, 100
        // vertices of 12 bytes give 1200.
        const int64_t bytes = int64_t(vertexCount) * (stream.elementSize > 0 ? stream.elementSize : 0);
        CreateVertexStream(unsigned(bytes), stream.data, streams[i], stream.dynamic, flag,
                           IsTexCoordUsage(stream.usage));
        elementSizes[i] = stream.elementSize;
        usages[i] = stream.usage;
    }
    if (NRenderer* renderer = NRenderer::GetInstance())
        renderer->CreateVertexDeclaration(descriptors, streamCount, declaration);
}

void NVertBuf::CreateVertexStream(unsigned byteLength, const void* data, void*& handle, bool dynamicStream,
                                  bool flag, bool texCoord)
{
    dynamic = dynamic || dynamicStream;
    NRenderer* renderer = NRenderer::GetInstance();
    if (!renderer)
        return;
    renderer->CreateVertexBuffer(byteLength, dynamic, flag, handle);
    if (byteLength == 0)
        return; // an empty buffer cannot be mapped
    void* mapped = renderer->LockVertexBuffer(handle, 0, byteLength, false, false);
    // Null data leaves the new buffer's contents as the device made them, but the buffer is still
    // unlocked.
    if (mapped && data)
        memcpy(mapped, data, byteLength);
    renderer->UnlockVertexBuffer(handle, texCoord);
}

void* NVertBuf::lockStream(int index, bool writeOnly, bool flag)
{
    NRenderer* renderer = NRenderer::GetInstance();
    if (!renderer || index < 0 || index >= streamCount)
        return nullptr;
    const unsigned bytes = unsigned(vertexCount * elementSizes[index]);
    if (dynamic)
        return renderer->LockVertexBuffer(streams[index], 0, bytes, writeOnly, !(writeOnly || flag));
    return renderer->LockVertexBuffer(streams[index], 0, bytes, false, false);
}

void NVertBuf::unlockStream(int index)
{
    NRenderer* renderer = NRenderer::GetInstance();
    if (renderer && index >= 0 && index < streamCount)
        renderer->UnlockVertexBuffer(streams[index], IsTexCoordUsage(usages[index]));
}

int NVertBuf::getStreamNumByUsage(StreamUsage usage) const
{
    for (int i = 0; i < streamCount; ++i) {
        if (usages[i] == usage)
            return i;
    }
    return -1;
}

void NVertBuf::free()
{
    // Without a renderer nothing is released and every handle is kept.
    NRenderer* renderer = NRenderer::Instance;
    if (!renderer)
        return;
    for (int i = 0; i < streamCount; ++i) {
        if (streams[i]) {
            renderer->FreeVertexBuffer(streams[i]);
            streams[i] = nullptr;
        }
    }
    if (declaration) {
        renderer->FreeVertexDeclaration(declaration);
        declaration = nullptr;
    }
}
