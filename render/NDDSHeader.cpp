/*
 * Reads the fixed-size DDS header from a byte buffer and works out the texture's size, format,
 * storage unit and usable mip-level count. On any check it fails it answers false with a reason
 * string, and the fields read before that refusal stay set. The static helpers size each mip
 * level, which lets LevelsWithin tell how many levels the data bytes actually reach.
 */
#include "render/NDDSHeader.h"

namespace
{
uint32_t ReadU32(const uint8_t* bytes, size_t offset)
{
    // Little-endian assembly, so the result does not depend on the host's byte order.
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    // The first character goes in the lowest byte, matching ReadU32 of the same four bytes in the
    // file.
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

}

int32_t NDDSHeader::LevelSide(int32_t side, int level)
{
    // An int32 shift by 31 or more is undefined, so such levels count as 0; every level is at
    // least 1 pixel, e.g. side 100 gives 12 at level 3 and 1 at level 7.
    const int32_t reduced = level >= 31 ? 0 : side >> level;
    return reduced > 0 ? reduced : 1;
}

bool NDDSHeader::Parse(const uint8_t* bytes, size_t size, int32_t maxSide, const char*& reason)
{
    // The length check comes before any read; the furthest read ends at byte 115.
    if (!bytes || size < Size) {
        reason = "the file is shorter than a DDS header";
        return false;
    }
    magic = ReadU32(bytes, 0);
    flags = ReadU32(bytes, 8);
    const uint32_t rawHeight = ReadU32(bytes, 12);
    const uint32_t rawWidth = ReadU32(bytes, 16);
    mipMapCount = ReadU32(bytes, 28);
    pixelFormatFlags = ReadU32(bytes, 80);
    fourCC = ReadU32(bytes, 84);
    rgbBitCount = ReadU32(bytes, 88);
    caps2 = ReadU32(bytes, 112);

    if (magic != FourCC('D', 'D', 'S', ' ')) {
        reason = "the file is not a DDS file";
        return false;
    }
    const uint32_t limit = uint32_t(maxSide < MaxSide ? maxSide : MaxSide);
    if (rawWidth == 0 || rawHeight == 0 || rawWidth > limit || rawHeight > limit) {
        reason = "the texture size is zero or larger than the graphics driver allows";
        return false;
    }
    width = int32_t(rawWidth);
    height = int32_t(rawHeight);
    cubeMap = (caps2 & Caps2CubeMap) != 0;

    bool known = false;
    if (pixelFormatFlags & PixelFourCC) {
        if (fourCC == FourCC('D', 'X', 'T', '1')) {
            format = NTextureFormat_DXT1;
            unitBytes = 8;
            known = true;
        } else if (fourCC == FourCC('D', 'X', 'T', '3')) {
            format = NTextureFormat_DXT3;
            unitBytes = 16;
            known = true;
        } else if (fourCC == FourCC('D', 'X', 'T', '5')) {
            format = NTextureFormat_DXT5;
            unitBytes = 16;
            known = true;
        }
        // An unrecognised code leaves blocks and known false.
        blocks = known;
    }
    // Uncompressed colour overrides a four-character code.
    if (pixelFormatFlags & PixelRGB) {
        // This refuses even when a DXT code matched above.
        if (rgbBitCount != 24 && rgbBitCount != 32) {
            reason = "only 24- and 32-bit uncompressed colour is supported";
            return false;
        }
        format = rgbBitCount == 32 ? NTextureFormat_RGBA : NTextureFormat_RGB;
        unitBytes = int(rgbBitCount / 8);
        blocks = false;
        known = true;
    }
    if (!known) {
        reason = "the pixel format is not DXT1, DXT3, DXT5 or 24- or 32-bit colour";
        return false;
    }

    const int fullChain = FullChainLevels(width, height);
    levelCount = 1;
    if ((flags & FlagMipMapCount) && mipMapCount > 1)
        levelCount = mipMapCount > uint32_t(fullChain) ? fullChain : int(mipMapCount);
    return true;
}

uint64_t NDDSHeader::LevelBytes(int32_t w, int32_t h, int level, int unit, bool inBlocks)
{
    uint64_t across = uint64_t(LevelSide(w, level));
    uint64_t down = uint64_t(LevelSide(h, level));
    if (inBlocks) {
        // Rounds up to 4×4 blocks, e.g. 10×6 DXT1 at level 0 is 3×2 blocks of 8 bytes, 48 in all.
        across = (across + 3) / 4;
        down = (down + 3) / 4;
    }
    // A non-positive unit gives 0 bytes.
    return across * down * uint64_t(unit > 0 ? unit : 0);
}

int NDDSHeader::FullChainLevels(int32_t w, int32_t h)
{
    // Gives 1 plus floor(log2) of the larger side.
    int32_t side = w > h ? w : h;
    int levels = 1;
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

int NDDSHeader::LevelsWithin(uint64_t dataBytes) const
{
    uint64_t start = 0;
    int levels = 0;
    // Counts the levels that start inside the data, even a partial one, capped at levelCount; e.g.
    // 4×4 RGBA levels take 64, 16 and 4 bytes, so with 70 bytes the starts are 0, 64 and 80,
    // giving 2.
    while (levels < levelCount && (levels == 0 || start < dataBytes)) {
        start += LevelBytes(width, height, levels, unitBytes, blocks);
        ++levels;
    }
    return levels;
}
