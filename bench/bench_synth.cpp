// One generation pass that produces 0.125 s of fresh sound (the mixer's
// cursors moved on by 11026 bytes since the last pass), for the PC speaker
// with one tune playing and for the four-voice synthesiser with all four
// voices sounding through a three-link reverb chain, beside a memset of the
// same 44100-byte ring. Report each pass over the memset, and each pass's
// share of the 125 ms of sound it produces (goal: under 1 %).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/NAudioMgr.h"
#include "audio/NMSTune.h"
#include "audio/NMultiSynth.h"
#include "audio/NPCSParser.h"
#include "audio/NPCSTune.h"
#include "audio/NPCSpeaker.h"
#include "audio/NStreamingAudioMgr.h"
#include "audio/NStreamingAudio_NMS.h"
#include "audio/NStreamingAudio_PCS.h"
#include "audio/TAZUAudioBuffer.h"

namespace
{
constexpr uint32_t StepBytes = 11026; // 0.125 s of 16-bit mono at 44100 Hz

// Moves the mixer's cursors on by one step and runs one pass.
template <class Stream>
void Passes(benchmark::State& state, Stream* stream)
{
    TAZUAudioBuffer* const ring = stream->GetAsset()->GetBuffer();
    ring->Play(true);
    uint32_t position = 0;
    for (auto _ : state) {
        position = (position + StepBytes) % ring->GetSize();
        ring->SetCurrentPosition(position);
        stream->MsT_UpdateStream();
        benchmark::ClobberMemory();
    }
    NStreamingAudioMgr::MnT_DisposeNow(stream);
}

void BM_PCSpeakerPass(benchmark::State& state)
{
    NAudioMgr::GetInstance();
    NStreamingAudio_PCS* const speaker = static_cast<NStreamingAudio_PCS*>((new NPCSpeaker())->Build(nullptr, true));
    NPCSTune tune;
    NPCSParser::ParsePlayString(NString("T180 16A4 E D 8A3. D4 F 16E 8G 16E 4A. P60 32C6 C# 16D"), tune);
    tune.loop = true;
    tune.priority = 5;
    speaker->PlayTune(tune);
    Passes(state, speaker);
}

void BM_MultiSynthPass(benchmark::State& state)
{
    NAudioMgr::GetInstance();
    NStreamingAudio_NMS* const synth = static_cast<NStreamingAudio_NMS*>((new NMultiSynth())->Build(nullptr, true));
    synth->MsT_PassMsg(100u << 20 | 30u << 12 | 15u << 8 | 6u << 4 | 2u);
    NMSTune tune;
    const uint8_t on = 0x80;
    const uint8_t notes[4] = {69, 64, 45, 36};
    for (uint8_t k = 0; k < 4; ++k) {
        NMSEvent event;
        event.status = uint8_t(0x80 + k);
        event.note = uint8_t(on | notes[k]);
        event.velocity = on | 110;
        event.bend = k == 1 ? on | 70 : 0;
        tune.events.push(event);
    }
    tune.priority = 3;
    synth->PlayTune(tune, NHashedString("Bench"), NMSTuneUsage(), false);
    Passes(state, synth);
}

void BM_MemsetRing(benchmark::State& state)
{
    std::vector<unsigned char> ring(44100);
    unsigned char value = 0;
    for (auto _ : state) {
        std::memset(ring.data(), value++, ring.size());
        benchmark::DoNotOptimize(ring.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BM_MemsetRing);
BENCHMARK(BM_PCSpeakerPass);
BENCHMARK(BM_MultiSynthPass);
