// One mixer callback (1024 output frames, 4096 bytes) with 1, 4 and 16 playing
// voices, beside a memcpy of the same 4096 bytes. Voices are looping 16-bit
// stereo at 44100 Hz or 16-bit mono at 22050 Hz. Report the callback time per
// voice over the memcpy time, and 16 voices' share of the 23.2 ms of sound a
// callback covers.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/TAZUAudioBuffer.h"
#include "audio/TAZUAudioMixer.h"

namespace
{
struct Voices
{
    Voices(int count, int32_t channels, int32_t rate)
    {
        format[0] = channels;
        format[1] = 16;
        format[2] = rate;
        TAZUAudioBufferDesc desc;
        desc.size = uint32_t(rate) * uint32_t(channels) * 2; // one second
        desc.format = format;
        for (int v = 0; v < count; ++v) {
            TAZUAudioBuffer* buffer = TAZUAudioBuffer::CreateFromDesc(desc);
            for (uint32_t i = 0; i < desc.size; ++i)
                buffer->GetData()[i] = uint8_t(i * 31 + uint32_t(v) * 7);
            buffer->SetVolume(0.5f);
            buffer->SetPan(v % 2 ? 0.25f : -0.25f);
            buffer->Play(true);
            buffers.push_back(buffer);
        }
    }
    ~Voices()
    {
        for (TAZUAudioBuffer* buffer : buffers)
            TAZUAudioBuffer::Release(buffer);
    }
    int32_t format[3];
    std::vector<TAZUAudioBuffer*> buffers;
};

void Mix(benchmark::State& state, int32_t channels, int32_t rate)
{
    const Voices voices(int(state.range(0)), channels, rate);
    unsigned char output[4096];
    for (auto _ : state) {
        TAZUAudioMixer::MixerFunc(nullptr, output, sizeof output);
        benchmark::DoNotOptimize(output);
        benchmark::ClobberMemory();
    }
    state.counters["voices"] = double(state.range(0));
}

void BM_Mixer_Stereo44100(benchmark::State& state)
{
    Mix(state, 2, 44100);
}

void BM_Mixer_Mono22050(benchmark::State& state)
{
    Mix(state, 1, 22050);
}

void BM_Memcpy4096(benchmark::State& state)
{
    std::vector<unsigned char> from(4096, 0x5A), to(4096);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BM_Memcpy4096);
BENCHMARK(BM_Mixer_Stereo44100)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_Mixer_Mono22050)->Arg(1)->Arg(4)->Arg(16);
