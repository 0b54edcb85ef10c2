#pragma once
// NMSTune: a synthesiser tune: its events in file order, a priority, the
// voices it may use, per-voice volume (0..15) and pulse duty selector
// (0: 12.5 %, 1: 25 %, 3: 75 %, else 50 %), and the event a loop jumps to.
//
// Tune file (little-endian): int32 unused, int32 major, int32 minor; four
// voice blocks of int32 volume, int32 duty and, from version 1.1 on, one
// enabled byte; int32 event count; 12-byte events (float time, status, note,
// velocity, bend, control, 3 unused); from 1.1 on an int32 loop event index.

#include "audio/NMSEvent.h"
#include "core/NUtilVector.h"

#include <cstddef>
#include <cstdint>

class NMSTune
{
public:
    static constexpr int VoiceCount = 4;
    static constexpr size_t EventBytes = 12;

    // The default tune: no events, priority 0, every voice, volumes 15, duties
    // 2, no loop.
    NMSTune();
    // Reads the tune file through the content sources. A file that cannot be
    // read gives the default tune with the given priority and mask. Counts
    // never reach past the bytes present and a loop index outside the events
    // is none.
    NMSTune(const char* path, int priority, unsigned char voiceMask);
    ~NMSTune();
    NMSTune(const NMSTune&) = default;
    NMSTune& operator=(const NMSTune&) = default;

    // Replaces the events, volumes, duties, loop index and (from version 1.1
    // on) the voice mask with what the bytes hold; false when not even the
    // voice blocks are present (the tune then has no events).
    bool LoadFromBytes(const uint8_t* bytes, size_t size);
    // Whether the status names a voice (0x80..0x83, 0xC3, and 136 and 137,
    // which the reader has already turned into 0xC3 and 0x83).
    static bool IsKnownStatus(uint8_t status);

    NUtilVector<NMSEvent> events;
    int32_t priority = 0;
    uint8_t voiceMask = 255;
    int32_t volumes[VoiceCount] = {15, 15, 15, 15};
    int32_t duties[VoiceCount] = {2, 2, 2, 2};
    int32_t loopEvent = -1;
};
