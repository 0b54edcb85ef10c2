#pragma once
// TAZUAudioMixer: the software mixer behind the output device. Its callback
// resamples every playing buffer to 44100 Hz (nearest earlier sample), applies
// volume and pan, sums and clamps into signed 16-bit stereo.

#include "core/NUtilVector.h"

#include <cstdint>
#include <mutex>

class TAZUAudioBuffer;

class TAZUAudioMixer
{
public:
    static constexpr int OutputRate = 44100;
    static constexpr int OutputChannels = 2;
    static constexpr int OutputFrameBytes = 4;
    static constexpr int CallbackFrames = 1024;

    // Every buffer created and not yet released, in creation order. Guarded
    // by the mixer lock.
    static NUtilVector<TAZUAudioBuffer*> ActiveBuffers;

    // The mixer lock (recursive), guarding the list and every buffer's fields.
    // It exists from its first use on, so a device that calls in before Init
    // finds it ready.
    static std::recursive_mutex& GetMixerMutex();

    // Makes sure the mixer lock exists.
    void Init();
    // Nothing: the lock lives until the program ends.
    void Deinit();

    // The device callback: fills length bytes of output (userdata unused).
    static void MixerFunc(void* userdata, unsigned char* output, int length);

private:
    // Moves a playing buffer's cursors over the frames this callback covers.
    static void Advance(TAZUAudioBuffer& buffer, uint32_t frames);
    // Adds one buffer's share of frames from firstFrame on to the sums.
    static void MixBlock(TAZUAudioBuffer& buffer, float* sums, uint32_t firstFrame, uint32_t frames);
    template <int Bits, int Channels>
    static void Mix(TAZUAudioBuffer& buffer, float* sums, uint32_t firstFrame, uint32_t frames);
};
