// RIFF WAVE sounds (".wav"), found through the content sources and built the
// way the audio manager builds them: into memory and as a stream ring, then
// mixed and refilled, so that every byte the header claims is checked against
// what is really there.

#include "audio/NAudioInterface.h"
#include "audio/NAudioMgr.h"
#include "audio/NStreamingAudio.h"
#include "audio/NStreamingAudioMgr.h"
#include "audio/NWaveFile.h"
#include "audio/TAZUAudioMixer.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    // The shortest ring keeps each input quick; its size is no part of the reader.
    NAudioMgr::GetInstance()->SetStreamLength(NAudioMgr::MinStreamLength);
    const FuzzSupport::ContentInput input("input.wav", bytes, size);

    unsigned char output[4096];
    for (const bool stream : {false, true}) {
        NWaveFile* const wave = new NWaveFile();
        NAudioInterface* const sound = wave->Build("input.wav", stream);
        TAZUAudioBuffer* const buffer = wave->GetBuffer();
        if (sound == nullptr || buffer == nullptr || (!stream && wave->GetBufferSize_Memory() > size))
            abort(); // every file gives a sound, and its data never claims more than the file holds
        buffer->Play(true);
        TAZUAudioMixer::MixerFunc(nullptr, output, sizeof output);
        if (NStreamingAudio* const streamed = sound->GetStreamingSound()) {
            // No music thread runs here: the stream is served by hand, then taken back.
            streamed->Play(true);
            NStreamingAudioMgr::MsT_Pass();
            TAZUAudioMixer::MixerFunc(nullptr, output, sizeof output);
            streamed->Stop();
            NStreamingAudioMgr::MsT_Pass();
            NStreamingAudioMgr::MnT_DisposeNow(streamed);
        } else {
            delete sound;
        }
    }
    return 0;
}
