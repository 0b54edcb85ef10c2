#pragma once
// Writes ".m3d" mesh files for tests byte by byte: a 20-byte header, the
// tangent byte of versions 2.x with x > 0, the index size and indices, then
// per stream its usage, its element size and its data.

#include "core/NVecMath.h"

#include <cstdint>
#include <cstring>
#include <vector>

class M3DWriter
{
public:
    M3DWriter& U8(uint8_t v)
    {
        Bytes.push_back(v);
        return *this;
    }
    M3DWriter& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    M3DWriter& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    M3DWriter& F32(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return U32(bits);
    }
    M3DWriter& Header(uint8_t major, uint8_t minor, uint32_t streams, uint32_t vertices, uint32_t indices)
    {
        U8('.').U8('m').U8('3').U8('d').U8(major).U8(minor).U16(0);
        return U32(streams).U32(vertices).U32(indices);
    }
    // Index size 2 and the indices.
    M3DWriter& Indices(const std::vector<uint16_t>& indices)
    {
        U32(2);
        for (const uint16_t i : indices)
            U16(i);
        return *this;
    }
    M3DWriter& Stream(uint32_t usage, uint32_t elementSize) { return U32(usage).U32(elementSize); }
    M3DWriter& Vec3s(uint32_t usage, const std::vector<NVec3>& v)
    {
        Stream(usage, 12);
        for (const NVec3& p : v)
            F32(p.x).F32(p.y).F32(p.z);
        return *this;
    }
    M3DWriter& Vec2s(uint32_t usage, const std::vector<NVec2>& v)
    {
        Stream(usage, 8);
        for (const NVec2& p : v)
            F32(p.x).F32(p.y);
        return *this;
    }
    M3DWriter& Positions(const std::vector<NVec3>& v) { return Vec3s(0, v); }
    M3DWriter& Filler(size_t n, uint8_t value = 0xAB)
    {
        Bytes.insert(Bytes.end(), n, value);
        return *this;
    }

    std::vector<unsigned char> Bytes;
};
