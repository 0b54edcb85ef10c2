#pragma once
// Builds ".dds" files byte by byte for the tests: a 128-byte header with the
// fields the reader looks at, then whatever data the test appends, and a few
// 4 x 4 blocks whose decoded colours are known.

#include <cstdint>
#include <string>

namespace DDSTest
{
constexpr uint32_t MipCountValid = 0x20000;
constexpr uint32_t FourCCValid = 0x4;
constexpr uint32_t RGBValid = 0x40;
constexpr uint32_t CubeMap = 0x200;

inline void PutU32(std::string& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

inline void AppendU16(std::string& bytes, uint16_t value)
{
    bytes += char(value & 0xFF);
    bytes += char(value >> 8);
}

inline void AppendU32(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

struct Header
{
    uint32_t flags = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipCount = 0;
    uint32_t pixelFlags = 0;
    const char* fourCC = "\0\0\0\0";
    uint32_t bitCount = 0;
    uint32_t caps2 = 0;
    const char* magic = "DDS ";

    std::string Bytes() const
    {
        std::string bytes(128, '\0');
        bytes.replace(0, 4, magic, 4);
        PutU32(bytes, 4, 124);
        PutU32(bytes, 8, flags | 0x1007);
        PutU32(bytes, 12, height);
        PutU32(bytes, 16, width);
        PutU32(bytes, 28, mipCount);
        PutU32(bytes, 76, 32);
        PutU32(bytes, 80, pixelFlags);
        bytes.replace(84, 4, fourCC, 4);
        PutU32(bytes, 88, bitCount);
        PutU32(bytes, 112, caps2);
        return bytes;
    }
};

inline Header Compressed(const char* fourCC, uint32_t width, uint32_t height, uint32_t levels = 0)
{
    Header header;
    header.fourCC = fourCC;
    header.pixelFlags = FourCCValid;
    header.width = width;
    header.height = height;
    if (levels > 0) {
        header.flags = MipCountValid;
        header.mipCount = levels;
    }
    return header;
}

inline Header Uncompressed(uint32_t bitCount, uint32_t width, uint32_t height)
{
    Header header;
    header.pixelFlags = RGBValid;
    header.bitCount = bitCount;
    header.width = width;
    header.height = height;
    return header;
}

// Pure 5:6:5 colours decode exactly to these bytes.
constexpr uint16_t Red565 = 0xF800;  // 255, 0, 0
constexpr uint16_t Blue565 = 0x001F; // 0, 0, 255

// A colour block in four-colour mode (first endpoint above the second): each
// pixel's two-bit index picks red (0) or blue (1). indexBits holds pixel
// (x, y) at bit 2 * (4 * y + x).
inline std::string ColourBlock(uint32_t indexBits)
{
    std::string block;
    AppendU16(block, Red565);
    AppendU16(block, Blue565);
    AppendU32(block, indexBits);
    return block;
}

// Left two columns red, right two blue.
constexpr uint32_t LeftRedRightBlue = 0x50505050;

// Four bits of alpha per pixel, every pixel the same nibble.
inline std::string ExplicitAlphaBlock(uint8_t nibble)
{
    std::string block;
    const uint8_t pair = uint8_t(nibble | (nibble << 4));
    for (int i = 0; i < 8; ++i)
        block += char(pair);
    return block;
}

// Interpolated alpha: every pixel takes index 1, i.e. the second endpoint.
inline std::string InterpolatedAlphaBlock(uint8_t first, uint8_t second)
{
    std::string block;
    block += char(first);
    block += char(second);
    for (int i = 0; i < 6; ++i) // 3-bit indices, all 1: bits 001 001 ...
        block += char(0);
    // 16 indices of value 1 packed little-endian, three bits each.
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint64_t(1) << (3 * i);
    for (int i = 0; i < 6; ++i)
        block[size_t(2 + i)] = char((bits >> (8 * i)) & 0xFF);
    return block;
}
}
