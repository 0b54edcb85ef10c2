#pragma once
// A whole ".m3d" file in memory, as PrepareM3D captures it and SaveM3D
// writes it: the header, the tangent flag, the index list and the streams.
// It owns the index and stream data it points to.

#include "core/NUtilVector.h"
#include "render/NM3DHeader.h"
#include "render/NM3DIndexInfo.h"
#include "render/NM3DVertexStreamInfo.h"

#include <cstdint>

class NM3DFileInfo
{
public:
    NM3DFileInfo() = default;
    ~NM3DFileInfo();
    NM3DFileInfo(const NM3DFileInfo&) = delete;
    NM3DFileInfo& operator=(const NM3DFileInfo&) = delete;

    // Releases the data and goes back to the defaults: ".m3d" 2.1, counts 0,
    // tangent flag 0, no index data, no streams.
    void Reset();

    NM3DHeader header;
    uint8_t tangentFlag = 0;
    NM3DIndexInfo indexInfo;
    NUtilVector<NM3DVertexStreamInfo> streams;
};
