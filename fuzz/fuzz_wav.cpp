// RIFF WAVE sounds (".wav"), found through the content sources and built the
// way the audio manager builds them: into memory and as a stream ring, then
// mixed and refilled, so that every byte the header claims is checked against
// what is really there.

#include "audio/NWaveFile.h"
#include "audio/TAZUAudioMixer.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzSupport::Init();
    const FuzzSupport::ContentInput input("input.wav", bytes, size);

    unsigned char output[4096];
    for (const bool stream : {false, true}) {
        NWaveFile wave;
        wave.Build("input.wav", stream);
        TAZUAudioBuffer* const buffer = wave.GetBuffer();
        if (buffer == nullptr || (wave.GetBufferSize_Memory() > size && !stream))
            abort(); // the data chunk must never claim more than the file holds
        buffer->Play(true);
        TAZUAudioMixer::MixerFunc(nullptr, output, sizeof output);
        if (stream && wave.StreamFromFile()) {
            char ring[512];
            wave.FillBuffer(ring, sizeof ring, false, wave.GetFile());
            wave.FillBuffer(ring, sizeof ring, true, wave.GetFile());
        }
    }
    return 0;
}
