#pragma once
// The pixel formats a device texture can be created with; codes from 4096 up
// are compressed.

#include <cstdint>

enum NTextureFormat : int32_t
{
    NTextureFormat_RGB = 1,
    NTextureFormat_RGBA = 2,
    NTextureFormat_RGBA16F = 3,
    NTextureFormat_RGBA32F = 4,
    NTextureFormat_R16F = 5,
    NTextureFormat_DXT1 = 4097,
    NTextureFormat_DXT3 = 4098,
    NTextureFormat_DXT5 = 4099,
};

inline bool IsCompressedFormat(NTextureFormat format)
{
    return format >= 4096;
}
