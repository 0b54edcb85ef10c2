#pragma once
// Describes one vertex stream handed to a vertex buffer or a vertex
// declaration: the caller's data, the bytes per vertex and the semantic.

#include "render/StreamUsage.h"

#include <cstdint>

struct NVertStr
{
    const void* data = nullptr;   // read while the buffer is built; not owned
    int32_t elementSize = 0;      // bytes per vertex of this stream
    StreamUsage usage = StreamUsage_None;
    bool dynamic = false;         // the stream is rewritten often
};
