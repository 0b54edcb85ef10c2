#pragma once
// NStreamingAudio_NMS: the four-voice synthesiser (two pulse voices, a
// 16-step triangle and a noise voice that plays pitched noise or drums).
// Tunes of timed events are synthesised on the music thread into a ring of
// per-voice elements ahead of the mixer, passed through an optional chain of
// feedback delay lines and converted into 16-bit mono samples at 44100 Hz.
// With the exclusive-channels preference, or for tunes started exclusive, a
// voice of a higher-priority tune silences that voice of the lower ones.

#include "audio/CBufferElement.h"
#include "audio/NMSTune_Playing.h"
#include "audio/NStreamingAudio.h"
#include "core/NHashedString.h"
#include "core/NUtilVector.h"

#include <cstdint>

class NMSTune;
class NReverbLink;

class NStreamingAudio_NMS : public NStreamingAudio
{
public:
    static constexpr int SampleRate = 44100;
    static constexpr int NoteCount = 144;
    static constexpr int FirstDrum = 35;
    static constexpr int DrumCount = 47;

    NStreamingAudio_NMS();
    ~NStreamingAudio_NMS() override;

    // ---- Main thread, under the stream lock ----------------------------------
    void GetTunesPlaying(NUtilVector<NMSTune_Playing>& out);
    // Starts the tune, unless a tune of the same (non-null) name is playing.
    void PlayTune(const NMSTune& tune, const NHashedString& name, const NMSTuneUsage& usage, bool exclusive);
    // Leaves only the silent default tune.
    void ClearTunes();
    bool IsTunePlaying(const NHashedString& name);
    // Removes every playing tune of that name.
    void StopTune(const NHashedString& name);

    // ---- Music thread --------------------------------------------------------
    // With bits 30 and 31 clear, rebuilds the reverb chain: maximum delay in
    // ms in bits 20-29, minimum in bits 12-19, dry bits 8-11 / 15, wet bits
    // 4-7 / 15, softness bits 0-3. Other values do nothing.
    void MsT_PassMsg(unsigned int message) override;
    void MsT_InitStream() override;
    void MsT_DeinitStream() override;
    void MsT_InitialBufferFill(void* region, unsigned int bytes) override;
    // Settles what the mixer took into the reverb, synthesises every tune up
    // to the end of this pass's window and converts the window into samples.
    void MsT_UpdateStream() override;

    // Links of maxDelay, maxDelay / 1.618034, ... ms while at least minDelay
    // and at least one sample long; none unless maxDelay >= minDelay, wet > 0
    // and maxDelay is a finite positive number.
    void InitReverbChain(float maxDelay, float minDelay, float dry, float wet, float softness);
    void DeinitReverbChain();

    // Synthesises every tune, lowest priority first, into the element ring
    // from its fill position until write + amount or the play cursor (bytes).
    void FillNMSBuffer(uint32_t play, uint32_t write, uint32_t amount);
    static float Bounce(const CBufferElement& element);
    // One sample of one tune into one element: events, time, then the voices
    // in mask that the tune may sound there.
    void GetNMSBufferValueForTune(NMSTune_Playing& tune, CBufferElement* element, unsigned char mask, bool exclusive);
    static int SortTunes(const NMSTune_Playing* first, const NMSTune_Playing* second, void* context);
    // The value a summed element becomes as a 16-bit sample.
    static int16_t ToSample(float sum);

    // Gives the stream its zeroed element and output rings for a ring of the
    // given bytes (the asset calls this).
    void AllocateRings(uint32_t bytes);

    const NUtilVector<NReverbLink*>& GetReverbChain() const { return reverb; }
    const CBufferElement* GetElements() const { return elements; }
    const int16_t* GetOutput() const { return output; }
    uint32_t GetRingSamples() const { return ringSamples; }
    float GetNoteFrequency(int note) const { return noteFrequencies[note]; }
    uint16_t GetNoiseRegister() const { return noise; }

private:
    void ApplyEvent(NMSTune_Playing& tune, const NMSEvent& event);
    // The volume a tune of this usage is scaled by, as read at the start of
    // the current synthesis.
    float UsageScale(const NMSTuneUsage& usage) const;

    NUtilVector<NMSTune_Playing> tunes; // ascending priority
    float noteFrequencies[NoteCount] = {};
    float drumClocks[DrumCount] = {};
    float drumLevels[DrumCount] = {};
    uint16_t noise = 1;
    CBufferElement* elements = nullptr;
    int16_t* output = nullptr;
    uint32_t ringSamples = 0;
    int32_t generatedUpTo = 0; // sample index
    NUtilVector<NReverbLink*> reverb;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
};
