#pragma once
// NMSEvent: one time-stamped event of a synthesiser tune. Status 0x80 + voice
// (0..3), 0xC3 the noise voice pitched, 0x83 the noise voice as drums; note,
// velocity, bend and control carry a presence flag in bit 7. A control of
// 0x80 ends the tune, any other present control jumps to the loop event.

#include <cstdint>

struct NMSEvent
{
    static constexpr uint8_t Present = 0x80;

    float time = 0.0f; // seconds from the tune's start
    uint8_t status = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint8_t bend = 0;
    uint8_t control = 0;
};
