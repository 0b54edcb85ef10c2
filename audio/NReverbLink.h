#pragma once
// NReverbLink: one feedback delay line of the synthesiser's reverb. The live
// line carries the samples the mixer has taken; the scratch line is a copy of
// it through which the samples still ahead of the mixer are previewed.

#include <cstdint>

enum ReverbRingBuffer : int32_t { ReverbLive = 0, ReverbScratch = 1 };

class NReverbLink
{
public:
    // The longest line a link holds, in samples (ten seconds).
    static constexpr int32_t MaxLength = 441000;

    // A line of trunc(delayMs / 1000 x 44100) samples (at most MaxLength; 0
    // for a delay that is not a positive number), both lines zeroed.
    NReverbLink(float delayMs, float dry, float wet, float softness);
    ~NReverbLink();
    NReverbLink(const NReverbLink&) = delete;
    NReverbLink& operator=(const NReverbLink&) = delete;

    // Mixes the line's delayed value into the sample, softened by how far
    // the two differ, and feeds the result back into the line. A line of
    // length 0 leaves the sample alone.
    void Mix(float& sample, ReverbRingBuffer line);
    // The scratch line and index become copies of the live ones.
    void Cycle();

    int32_t GetLength() const { return length; }

private:
    int32_t length = 0;
    float* live = nullptr;
    float* scratch = nullptr;
    float dry = 1.0f;
    float wet = 0.0f;
    int32_t liveIndex = 0;
    int32_t scratchIndex = 0;
    float softness = 0.0f;
};
