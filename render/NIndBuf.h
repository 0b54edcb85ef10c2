#pragma once
// A buffer of 16-bit indices in one device buffer.

#include <cstdint>

class NIndBuf
{
public:
    // Builds the device buffer and fills it with count indices.
    NIndBuf(const uint16_t* indices, int32_t count, bool dynamic);
    NIndBuf(const NIndBuf&) = delete;
    NIndBuf& operator=(const NIndBuf&) = delete;

    uint16_t* lock();
    void unlock();
    // Releases the device buffer.
    void free();

    void* buffer = nullptr;
    int32_t indexCount = 0;
};
