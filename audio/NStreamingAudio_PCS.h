#pragma once
// NStreamingAudio_PCS: the PC-speaker synthesiser. Tunes handed to it are
// generated on the music thread as +8191/-8193 square waves into a mix ring
// of 16-bit mono samples at 44100 Hz and copied into the stream's ring ahead
// of the mixer. The speaker is monophonic: the tune of highest priority
// overwrites the others sample by sample, rests included. A silent looping
// rest of priority 0 is always present.

#include "audio/NPCSTune_Playing.h"
#include "audio/NStreamingAudio.h"
#include "core/NUtilVector.h"

#include <cstdint>

class NPCSTune;

class NStreamingAudio_PCS : public NStreamingAudio
{
public:
    static constexpr int SampleRate = 44100;
    static constexpr int PitchCount = 108;
    static constexpr int16_t High = 8191;
    static constexpr int16_t Low = -8193;

    NStreamingAudio_PCS();
    ~NStreamingAudio_PCS() override;

    // Main thread, under the stream lock. A tune without notes is finished at
    // once. Started below a tune that has already generated ahead of the
    // mixer, it stays silent up to where that tune's generation reached.
    void PlayTune(const NPCSTune& tune);
    // Leaves only the silent looping rest of priority 0.
    void ClearTunes();

    void MsT_InitStream() override;
    void MsT_DeinitStream() override;
    // Generates from the mixer's write cursor up to twice what it consumed
    // since the last pass, never past its play cursor, and copies that part
    // into the stream's ring.
    void MsT_UpdateStream() override;
    void MsT_InitialBufferFill(void* region, unsigned int bytes) override;

    // Generates one tune into the mix ring from its fill position up to
    // start + count (wrapping) or the stop position. Every note lasts at least
    // one sample, so a pass always ends.
    void FillPCSBuffer(NPCSTune_Playing& tune, unsigned int stop, unsigned int start, unsigned int count);
    static int SortTunes(const NPCSTune_Playing* first, const NPCSTune_Playing* second, void* context);

    // Gives the stream its zero-filled mix ring of the given bytes (the asset
    // calls this with its ring's size).
    void AllocateMixRing(uint32_t bytes);

    float GetFrequency(int pitch) const { return frequencies[pitch]; }
    const NUtilVector<NPCSTune_Playing>& GetTunes() const { return tunes; }
    const int16_t* GetMixRing() const { return mixRing; }
    uint32_t GetMixRingBytes() const { return mixRingBytes; }

private:
    // PlayTune without telling the audio manager's observer (the silent rest).
    void QueueTune(const NPCSTune& tune);

    NUtilVector<NPCSTune_Playing> tunes; // ascending priority
    float frequencies[PitchCount] = {};  // cycles per output sample
    int16_t* mixRing = nullptr;
    uint32_t mixRingBytes = 0;
};
