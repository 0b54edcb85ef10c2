#pragma once
// CBufferElement: one output sample of the synthesiser under construction:
// the four voices' values and, per voice, the priority of the tune that owns
// it at this sample (255 for none).

#include <cstdint>

struct CBufferElement
{
    static constexpr uint8_t NoOwner = 255;

    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t owners[4] = {NoOwner, NoOwner, NoOwner, NoOwner};

    void Clear()
    {
        for (int k = 0; k < 4; ++k) {
            values[k] = 0.0f;
            owners[k] = NoOwner;
        }
    }
};
