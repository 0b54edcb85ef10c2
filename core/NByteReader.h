#pragma once
// Reads fixed-width little-endian fields from a byte range in memory, never
// past its end: a read that does not fit fails and moves nothing. File
// readers take their untrusted bytes through it.

#include <cstddef>
#include <cstdint>
#include <cstring>

class NByteReader
{
public:
    NByteReader(const void* bytes, size_t size) : at(static_cast<const uint8_t*>(bytes)), left(bytes ? size : 0) {}

    size_t Remaining() const { return left; }

    // The next n bytes, or null when fewer remain.
    const uint8_t* Take(uint64_t n)
    {
        if (n > left)
            return nullptr;
        const uint8_t* taken = at;
        at += n;
        left -= size_t(n);
        return taken;
    }

    bool Skip(uint64_t n) { return Take(n) != nullptr || n == 0; }
    // Moves forward n bytes, or to the end when fewer remain.
    void SkipUpTo(uint64_t n) { Take(n < left ? n : left); }

    bool U8(uint8_t& v)
    {
        const uint8_t* p = Take(1);
        if (p)
            v = p[0];
        return p != nullptr;
    }

    bool U16(uint16_t& v)
    {
        const uint8_t* p = Take(2);
        if (p)
            v = uint16_t(p[0] | p[1] << 8);
        return p != nullptr;
    }

    bool U32(uint32_t& v)
    {
        const uint8_t* p = Take(4);
        if (p)
            v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        return p != nullptr;
    }

    bool I32(int32_t& v)
    {
        uint32_t bits = 0;
        if (!U32(bits))
            return false;
        v = int32_t(bits);
        return true;
    }

    // Big-endian, for the formats that store numbers so.
    bool U32BE(uint32_t& v)
    {
        const uint8_t* p = Take(4);
        if (p)
            v = uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
        return p != nullptr;
    }

    bool F32(float& v)
    {
        uint32_t bits = 0;
        if (!U32(bits))
            return false;
        memcpy(&v, &bits, sizeof v);
        return true;
    }

private:
    const uint8_t* at;
    size_t left;
};
