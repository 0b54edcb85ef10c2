#include "audio/TAZUAudioMixer.h"

#include "audio/TAZUAudioBuffer.h"

#include <algorithm>
#include <cstring>

NUtilVector<TAZUAudioBuffer*> TAZUAudioMixer::ActiveBuffers;

namespace
{
// Frames mixed per pass over the buffers; the sums live on the stack.
constexpr uint32_t BlockFrames = TAZUAudioMixer::CallbackFrames;

bool IsMixable(const TAZUAudioBuffer& buffer)
{
    const int32_t channels = buffer.GetChannels();
    const int32_t bits = buffer.GetBitsPerSample();
    const int32_t rate = buffer.GetSampleRate();
    return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate > 0;
}

template <int Bits>
float ReadSample(const uint8_t* at)
{
    if constexpr (Bits == 8) {
        return float((int(at[0]) - 128) * 256);
    } else {
        int16_t value;
        std::memcpy(&value, at, sizeof value);
        return float(value);
    }
}

// The source frame an output frame reads: the integer part of i x ratio.
// Converted through a signed integer, which the processor does in one step.
inline uint64_t SourceFrame(uint32_t i, double ratio)
{
    return uint64_t(int64_t(double(int64_t(i)) * ratio));
}

// At or beyond either limit the limit; between them truncated toward zero.
int16_t ToOutputSample(float sum)
{
    return int16_t(std::clamp(sum, -32768.0f, 32767.0f));
}
} // namespace

std::recursive_mutex& TAZUAudioMixer::GetMixerMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

void TAZUAudioMixer::Init()
{
    GetMixerMutex();
}

void TAZUAudioMixer::Deinit()
{
}

// Positions and stops one buffer exactly as a frame-by-frame walk of all the
// buffers would; walking buffer by buffer keeps each frame's sum in list order.
template <int Bits, int Channels>
void TAZUAudioMixer::Mix(TAZUAudioBuffer& buffer, float* sums, uint32_t firstFrame, uint32_t frames)
{
    constexpr uint64_t stride = uint64_t(Channels) * (Bits / 8);
    const uint64_t usable = buffer.size - buffer.size % stride;
    const double ratio = double(buffer.sampleRate) / double(TAZUAudioMixer::OutputRate);
    const float volume = buffer.volume;
    const float pan = buffer.pan;
    const float leftPan = pan > 0.0f ? 1.0f - pan : 1.0f;
    const float rightPan = pan < 0.0f ? 1.0f + pan : 1.0f;
    const uint8_t* const data = buffer.data;
    const uint64_t play = buffer.playCursor;
    // At the output rate every output frame reads the next source frame, so
    // whole runs up to the end of the data go without a test per frame.
    const bool sameRate = buffer.sampleRate == TAZUAudioMixer::OutputRate;
    if (!sameRate && frames > 0) {
        // Rounded products grow with the frame index, so when the block's last
        // frame lies inside the data every frame does, and none needs a test.
        const uint64_t lastK = SourceFrame(firstFrame + frames - 1, ratio);
        if (play + lastK * stride < usable) {
            for (uint32_t m = 0; m < frames; ++m) {
                const uint8_t* const from = data + play + SourceFrame(firstFrame + m, ratio) * stride;
                const float left = ReadSample<Bits>(from) * volume;
                const float right =
                    (Channels == 2 ? ReadSample<Bits>(from + Bits / 8) : ReadSample<Bits>(from)) * volume;
                sums[2 * m] += left * leftPan;
                sums[2 * m + 1] += right * rightPan;
            }
            return;
        }
    }
    uint32_t j = 0;
    while (j < frames) {
        const uint64_t k = sameRate ? uint64_t(firstFrame + j) : SourceFrame(firstFrame + j, ratio);
        uint64_t p = play + k * stride;
        if (p >= usable) {
            if (!buffer.loop) {
                // Both cursors go back, so that a later Play starts from the
                // beginning rather than from the stale write cursor.
                buffer.playing = false;
                buffer.playCursor = 0;
                buffer.writeCursor = 0;
                return;
            }
            // A looping buffer without a whole frame has nothing to play;
            // it stays silent rather than dividing by zero.
            if (usable == 0)
                return;
            p %= usable;
        }
        // Cursors and sizes are whole frames, so at least this frame fits.
        const uint64_t fit = sameRate ? (usable - p) / stride : 1;
        const uint32_t run = fit < frames - j ? uint32_t(fit) : frames - j;
        const uint8_t* from = data + p;
        float* to = sums + 2 * j;
        for (uint32_t m = 0; m < run; ++m, from += stride, to += 2) {
            const float left = ReadSample<Bits>(from) * volume;
            const float right = (Channels == 2 ? ReadSample<Bits>(from + Bits / 8) : ReadSample<Bits>(from)) * volume;
            // Multiplying by 1 where the pan leaves a side alone changes nothing.
            to[0] += left * leftPan;
            to[1] += right * rightPan;
        }
        j += run;
    }
}

void TAZUAudioMixer::Advance(TAZUAudioBuffer& buffer, uint32_t frames)
{
    const uint64_t stride = buffer.CursorFrameBytes();
    const uint64_t usable = buffer.WholeFrameBytes();
    if (usable == 0)
        return; // never advances
    uint64_t w = buffer.writeCursor;
    if (w < buffer.playCursor && !buffer.loop) {
        // The previous callback read up to the end. As when the end is met
        // among the samples, both cursors go back, so that a later Play
        // starts from the beginning rather than one chunk in.
        buffer.playing = false;
        buffer.playCursor = 0;
        buffer.writeCursor = 0;
        return;
    }
    // Cursors stay on whole frames, so every read lies inside the data.
    w -= w % stride;
    buffer.playCursor = uint32_t(w);
    const int64_t rate = buffer.sampleRate > 0 ? buffer.sampleRate : 0;
    const uint64_t chunk = uint64_t(int64_t(frames) * rate / TAZUAudioMixer::OutputRate) * stride;
    if (chunk < usable)
        buffer.writeCursor = uint32_t((w + chunk) % usable);
    else
        buffer.writeCursor = w == 0 ? uint32_t(usable) : uint32_t(w);
}

void TAZUAudioMixer::MixBlock(TAZUAudioBuffer& buffer, float* sums, uint32_t firstFrame, uint32_t frames)
{
    const bool mono = buffer.channels == 1;
    if (buffer.bitsPerSample == 8)
        mono ? Mix<8, 1>(buffer, sums, firstFrame, frames) : Mix<8, 2>(buffer, sums, firstFrame, frames);
    else
        mono ? Mix<16, 1>(buffer, sums, firstFrame, frames) : Mix<16, 2>(buffer, sums, firstFrame, frames);
}

void TAZUAudioMixer::MixerFunc(void*, unsigned char* output, int length)
{
    if (output == nullptr || length <= 0)
        return;
    const uint32_t frames = uint32_t(length) / OutputFrameBytes;
    // A trailing partial frame is never mixed; it stays silent.
    std::memset(output + size_t(frames) * OutputFrameBytes, 0, size_t(length) % OutputFrameBytes);

    const std::lock_guard<std::recursive_mutex> lock(GetMixerMutex());
    const uint32_t count = ActiveBuffers.count;
    for (uint32_t b = 0; b < count; ++b) {
        TAZUAudioBuffer& buffer = *ActiveBuffers[b];
        if (buffer.playing)
            Advance(buffer, frames);
    }

    float sums[2 * BlockFrames];
    for (uint32_t first = 0; first < frames; first += BlockFrames) {
        const uint32_t block = frames - first < BlockFrames ? frames - first : BlockFrames;
        std::memset(sums, 0, sizeof(float) * 2 * block);
        for (uint32_t b = 0; b < count; ++b) {
            TAZUAudioBuffer& buffer = *ActiveBuffers[b];
            if (buffer.playing && IsMixable(buffer))
                MixBlock(buffer, sums, first, block);
        }
        int16_t samples[2 * BlockFrames];
        for (uint32_t j = 0; j < 2 * block; ++j)
            samples[j] = ToOutputSample(sums[j]);
        std::memcpy(output + size_t(first) * OutputFrameBytes, samples, sizeof(int16_t) * 2 * block);
    }
}
