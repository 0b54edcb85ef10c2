#pragma once
// A vertex buffer: up to 16 separate streams, one device buffer each, named
// by their usage, and the vertex declaration built from their descriptors.

#include "render/StreamUsage.h"
#include "render/NVertStr.h"

#include <cstdint>

class NVertBuf
{
public:
    static constexpr int MaxStreams = 16;

    // Builds one device buffer per descriptor, filled from its data (streams
    // beyond MaxStreams are ignored).
    NVertBuf(const NVertStr* descriptors, int32_t streamCount, int32_t vertexCount, bool flag);
    NVertBuf(const NVertBuf&) = delete;
    NVertBuf& operator=(const NVertBuf&) = delete;

    // Maps one stream; null for a stream that does not exist.
    void* lockStream(int index, bool writeOnly, bool flag);
    void unlockStream(int index);
    // The first stream with that usage, or -1.
    int getStreamNumByUsage(StreamUsage usage) const;
    // Releases every stream's device buffer and the declaration.
    void free();

    void* streams[MaxStreams] = {};
    int32_t elementSizes[MaxStreams] = {};
    StreamUsage usages[MaxStreams] = {};
    int32_t vertexCount = 0;
    int32_t streamCount = 0;
    void* declaration = nullptr;
    bool dynamic = false;

private:
    void CreateVertexStream(unsigned byteLength, const void* data, void*& handle, bool dynamicStream, bool flag,
                            bool texCoord);
};
