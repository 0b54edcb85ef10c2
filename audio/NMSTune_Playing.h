#pragma once
// NMSTune_Playing: a synthesiser tune being played: a copy of the tune's
// data, where it is in its events and in time, the state of its four voices,
// where its generation continues in the ring, and the name, usage and
// exclusive flag it was started with.

#include "audio/NMSEvent.h"
#include "audio/NMSTune.h"
#include "audio/NMSTuneUsage.h"
#include "core/NHashedString.h"
#include "core/NUtilVector.h"

#include <cstdint>

class NMSTune_Playing
{
public:
    static constexpr int VoiceCount = NMSTune::VoiceCount;

    NMSTune_Playing() = default;
    ~NMSTune_Playing() { events.free(); }
    NMSTune_Playing(const NMSTune_Playing&) = default;
    NMSTune_Playing& operator=(const NMSTune_Playing&) = default;

    NUtilVector<NMSEvent> events;
    int32_t priority = 0;
    uint8_t voiceMask = 255;
    int32_t volumes[VoiceCount] = {15, 15, 15, 15};
    int32_t duties[VoiceCount] = {2, 2, 2, 2};
    int32_t loopEvent = -1;
    float time = 0.0f;                       // seconds into the tune
    float phases[VoiceCount] = {};           // cycles, 0 .. 1
    float frequencies[VoiceCount] = {};      // cycles per output sample
    float amplitudes[VoiceCount] = {};
    float bends[VoiceCount] = {};            // semitones
    float bendFactors[VoiceCount] = {1.0f, 1.0f, 1.0f, 1.0f}; // the bends as frequency ratios
    int32_t nextEvent = 0;
    int32_t fillPosition = -1;               // byte offset in the ring; -1 before the first fill
    bool finished = false;
    NHashedString name;
    NMSTuneUsage usage;
    bool exclusive = false;
};
