#pragma once
// The index list of an ".m3d" file in memory: bytes per index and the indices
// as the file stores them (little-endian), owned by the NM3DFileInfo holding it.

#include <cstdint>

struct NM3DIndexInfo
{
    uint32_t indexSize = 0;
    uint8_t* data = nullptr;
};
