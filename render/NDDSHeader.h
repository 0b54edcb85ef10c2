#pragma once
// The 128-byte header of a ".dds" texture file, read field by field, and the
// byte layout of the levels that follow it. Only what the game uses is
// accepted: DXT1, DXT3 and DXT5 blocks and 24- or 32-bit colour.

#include "render/NTextureFormat.h"

#include <cstddef>
#include <cstdint>

class NDDSHeader
{
public:
    static constexpr size_t Size = 128;
    // No side may exceed this, whatever the driver allows.
    static constexpr int32_t MaxSide = 16384;
    static constexpr uint32_t FlagMipMapCount = 0x20000;
    static constexpr uint32_t PixelFourCC = 0x4;
    static constexpr uint32_t PixelRGB = 0x40;
    static constexpr uint32_t Caps2CubeMap = 0x200;

    // Reads the header from size bytes. False, with reason set to a short
    // English text, for a file the game cannot use: too short, not a DDS
    // file, a side of 0 or above maxSide, an unsupported pixel format.
    bool Parse(const uint8_t* bytes, size_t size, int32_t maxSide, const char*& reason);

    // Bytes of one level of a texture of the given size: 4 x 4 blocks of
    // unitBytes (partial blocks count whole) or pixels of unitBytes.
    static uint64_t LevelBytes(int32_t width, int32_t height, int level, int unitBytes, bool blocks);
    // One side of a level: halved per level, never below 1.
    static int32_t LevelSide(int32_t side, int level);
    // Levels in a full chain down to 1 x 1 for that size.
    static int FullChainLevels(int32_t width, int32_t height);
    // The levels worth creating: the header's count bounded by the full chain
    // and by the data present (a level must start before the data ends; the
    // first level is always kept).
    int LevelsWithin(uint64_t dataBytes) const;

    // Fields as stored.
    uint32_t magic = 0;
    uint32_t flags = 0;
    int32_t height = 0;
    int32_t width = 0;
    uint32_t mipMapCount = 0;
    uint32_t pixelFormatFlags = 0;
    uint32_t fourCC = 0;
    uint32_t rgbBitCount = 0;
    uint32_t caps2 = 0;

    // What the fields mean.
    NTextureFormat format = NTextureFormat_RGBA;
    int unitBytes = 0;
    bool blocks = false;
    bool cubeMap = false;
    int levelCount = 1; // the header's count: 1 unless the count field is valid
};
