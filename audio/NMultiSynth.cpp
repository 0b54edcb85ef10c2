/*
 * The MultiSynth asset fixes mono 16-bit output at the synth's rate, starts its ring silent, and
 * for each interface request builds a synth stream whose rings match its buffer length and hands
 * it to the music thread.
 */
#include "audio/NMultiSynth.h"

#include "audio/NStreamingAudioMgr.h"
#include "audio/NStreamingAudio_NMS.h"

#include <cstring>

NMultiSynth::NMultiSynth()
{
    SetFormat(1, 16, NStreamingAudio_NMS::SampleRate);
}

void NMultiSynth::PreFillBuffer(void* first, unsigned int firstBytes, void*, unsigned int)
{
    // Only the first region is zeroed; the second is ignored.
    if (first != nullptr)
        std::memset(first, 0, firstBytes);
}

NAudioInterface* NMultiSynth::GetAudioInterface()
{
    NStreamingAudio_NMS* const synth = new NStreamingAudio_NMS();
    synth->SetAsset(this);
    synth->AllocateRings(BufferLen_Bytes());
    NStreamingAudioMgr::MnT_AddSound(synth);
    return synth;
}
