/*
 * Builds the PC-speaker asset: a mono 16-bit format at the speaker's sample rate, a ring zeroed
 * before first play, and a streaming voice whose mix ring matches the asset's ring in bytes and is
 * registered with the music thread.
 */
#include "audio/NPCSpeaker.h"

#include "audio/NStreamingAudioMgr.h"
#include "audio/NStreamingAudio_PCS.h"

#include <cstring>

NPCSpeaker::NPCSpeaker()
{
    SetFormat(1, 16, NStreamingAudio_PCS::SampleRate);
}

void NPCSpeaker::PreFillBuffer(void* first, unsigned int firstBytes, void*, unsigned int)
{
    if (first != nullptr)
        std::memset(first, 0, firstBytes);
}

NAudioInterface* NPCSpeaker::GetAudioInterface()
{
    NStreamingAudio_PCS* const speaker = new NStreamingAudio_PCS();
    speaker->SetAsset(this);
    speaker->AllocateMixRing(BufferLen_Bytes());
    NStreamingAudioMgr::MnT_AddSound(speaker);
    return speaker;
}
