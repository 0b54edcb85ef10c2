#pragma once
// The 20-byte header that starts every ".m3d" mesh file.

#include <cstdint>

struct NM3DHeader
{
    static constexpr uint32_t MagicValue = 0x64336D2E; // the bytes ".m3d"
    static constexpr uint32_t Size = 20;

    uint32_t magic = MagicValue;
    uint8_t majorVersion = 2;
    uint8_t minorVersion = 1;
    uint16_t reserved = 0;
    uint32_t streamCount = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};
