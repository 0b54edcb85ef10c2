/*
 * Reset frees the owned index and stream arrays, then restores every field to its default; the
 * destructor runs it.
 */
#include "render/NM3DFileInfo.h"

NM3DFileInfo::~NM3DFileInfo()
{
    Reset();
}

void NM3DFileInfo::Reset()
{
    delete[] indexInfo.data;
    for (NM3DVertexStreamInfo& stream : streams)
        delete[] stream.data;
    streams.free();
    header = NM3DHeader();
    tangentFlag = 0;
    indexInfo = NM3DIndexInfo();
}
