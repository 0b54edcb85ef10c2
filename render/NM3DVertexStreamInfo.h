#pragma once
// One vertex stream of an ".m3d" file in memory: its usage, bytes per vertex
// and the data as the file stores it (little-endian), owned by the
// NM3DFileInfo holding it.

#include "render/StreamUsage.h"

#include <cstdint>

struct NM3DVertexStreamInfo
{
    StreamUsage usage = StreamUsage_None;
    uint32_t elementSize = 0;
    uint8_t* data = nullptr;
};
