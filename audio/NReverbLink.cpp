/*
 * Implements one reverb delay line as two float rings of equal length. The mixer advances the live
 * one sample by sample, and Cycle resets the scratch one to the live state before a preview pass
 * runs through it.
 */
#include "audio/NReverbLink.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

NReverbLink::NReverbLink(float delayMs, float dryGain, float wetGain, float soft)
    : dry(dryGain), wet(wetGain), softness(soft)
{
    // Example: 100 ms gives 4410 samples, while 0.01 ms gives 0.441, below 1, so length stays 0
    // and no lines are allocated.
    const double samples = double(delayMs) / 1000.0 * 44100.0;
    // A delay that is not a number, negative or beyond the cap would make a
    // length the conversion cannot hold.
    if (samples >= 1.0)
        length = samples >= double(MaxLength) ? MaxLength : int32_t(samples);
    if (length > 0) {
        live = static_cast<float*>(std::calloc(size_t(length), sizeof(float)));
        scratch = static_cast<float*>(std::calloc(size_t(length), sizeof(float)));
        // If either allocation fails, length drops to 0, so Mix and Cycle never touch either line
        // afterwards.
        if (live == nullptr || scratch == nullptr)
            length = 0;
    }
}

NReverbLink::~NReverbLink()
{
    std::free(live);
    std::free(scratch);
}

void NReverbLink::Mix(float& sample, ReverbRingBuffer which)
{
    if (length <= 0)
        return;
    float* const line = which == ReverbLive ? live : scratch;
    int32_t& index = which == ReverbLive ? liveIndex : scratchIndex;
    const float delayed = line[index];
    // The wet term shrinks as the delayed and current samples diverge. With softness 1, a
    // difference of 1.0 halves it.
    const float out = sample * dry + delayed * wet / (std::fabs(delayed - sample) * softness + 1.0f);
    sample = out;
    line[index] = out;
    index = index + 1 < length ? index + 1 : 0;
}

void NReverbLink::Cycle()
{
    if (length > 0)
        std::memcpy(scratch, live, size_t(length) * sizeof(float));
    scratchIndex = liveIndex;
}
