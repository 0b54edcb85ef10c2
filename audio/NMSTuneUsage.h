#pragma once
// NMSTuneUsage: what scales a synthesiser tune: 1 the music volume, 2 the
// sound volume, anything else nothing.

#include <cstdint>

struct NMSTuneUsage
{
    static constexpr int32_t Music = 1;
    static constexpr int32_t Sound = 2;

    int32_t usage = 0;
};
