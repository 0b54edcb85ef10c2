#pragma once
// Appends fixed-width little-endian fields to a growing byte array, the
// counterpart of NByteReader for file writers; the bytes then go to disk
// through NAtomicFile.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class NByteWriter
{
public:
    NByteWriter& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    NByteWriter& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    NByteWriter& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    NByteWriter& F32(float v)
    {
        uint32_t bits = 0;
        memcpy(&bits, &v, sizeof bits);
        return U32(bits);
    }
    NByteWriter& Bytes(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        if (size)
            bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
    void Reserve(size_t size) { bytes.reserve(size); }

    const std::vector<uint8_t>& Data() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};
