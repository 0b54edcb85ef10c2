/*
 * Builds a pitch table and keeps a priority-sorted list of tunes that always begins with the
 * silent rest. PlayTune and ClearTunes run on the main thread under the stream lock. Each
 * MsT_UpdateStream takes the mixer's generation window and drops finished tunes. It then generates
 * every tune into the mix ring, lowest priority first, so higher tunes overwrite lower ones sample
 * by sample. Finally it copies the window into the stream's ring.
 */
#include "audio/NStreamingAudio_PCS.h"

#include "audio/NAudioMgr.h"
#include "audio/NPCSParser.h"
#include "audio/NPCSTune.h"
#include "audio/NStreamingAudioMgr.h"
#include "audio/TAZUAudioBuffer.h"
#include "core/NQuickSort.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
using StreamLock = std::lock_guard<std::recursive_mutex>;

constexpr float TwoPi = 6.283185307179586f;
constexpr float SampleSeconds = 1.0f / float(NStreamingAudio_PCS::SampleRate);

// The silent looping rest of priority 0 that keeps the list from emptying.
NPCSTune SilentRest()
{
    NPCSTune rest;
    NPCSParser::ParsePlayString(NString("1R"), rest);
    rest.loop = true;
    rest.priority = 0;
    return rest;
}
} // namespace

NStreamingAudio_PCS::NStreamingAudio_PCS()
{
    for (int n = 0; n < PitchCount; ++n) {
        // 1.0594630943592953 is the twelfth root of 2, so each step is a semitone and pitch 57 is
        // 440 Hz. Dividing by the sample rate gives cycles per sample: pitch 57 gives 440/44100 ≈
        // 0.00998, and pitch 69 gives 880 Hz ≈ 0.01995.
        const long double power = std::pow(1.0594630943592953L, (long double)(n - 57));
        frequencies[n] = float(440.0L * power / (long double)SampleRate);
    }
    // Finished tunes leave the list on the music thread, which never frees storage.
    tunes.setFixed(true);
    QueueTune(SilentRest());
}

NStreamingAudio_PCS::~NStreamingAudio_PCS()
{
    std::free(mixRing);
    tunes.free();
}

void NStreamingAudio_PCS::AllocateMixRing(uint32_t bytes)
{
    std::free(mixRing);
    // Half the bytes plus one samples covers an odd size: 4097 bytes gives 2049 samples.
    // Zero-filling makes unwritten positions silent. A failed allocation leaves the size at 0, so
    // the fills skip it.
    mixRing = bytes > 0 ? static_cast<int16_t*>(std::calloc(bytes / 2 + 1, sizeof(int16_t))) : nullptr;
    mixRingBytes = mixRing != nullptr ? bytes : 0;
}

int NStreamingAudio_PCS::SortTunes(const NPCSTune_Playing* first, const NPCSTune_Playing* second, void*)
{
    return ComparePriorities(first, second, nullptr);
}

void NStreamingAudio_PCS::PlayTune(const NPCSTune& tune)
{
    if (NAudioMgr::Observer != nullptr)
        NAudioMgr::Observer->OnPlayTune(tune);
    QueueTune(tune);
}

void NStreamingAudio_PCS::QueueTune(const NPCSTune& tune)
{
    const StreamLock lock(GetStreamingAssetMutex());
    NPCSTune_Playing playing;
    playing.notes = tune.notes;
    playing.loop = tune.loop;
    playing.priority = tune.priority;
    playing.finished = tune.notes.count == 0;
    const TAZUAudioBuffer* const ring = GetRing();
    const int64_t size = ring != nullptr ? int64_t(ring->GetSize()) : 0;
    // Finds the furthest point that any started tune of strictly higher priority has generated to.
    // Positions behind lastFillPosition are unwrapped by one ring length: with size 8000 and last
    // 6000, a fill at 1000 counts as 9000 and wins over 7000. It then wraps back to 1000.
    int64_t hold = -1;
    for (const NPCSTune_Playing& other : tunes) {
        if (other.priority <= tune.priority || other.fillPosition == -1)
            continue;
        int64_t position = other.fillPosition;
        if (position < int64_t(lastFillPosition))
            position += size;
        if (position > hold)
            hold = position;
    }
    playing.holdPosition = hold >= 0 && size > 0 ? int32_t(hold % size) : -1;
    tunes.push(playing);
    // Keeps ascending priority, so the update pass fills the highest tune last.
    QuickSort(tunes.items, tunes.count, &NStreamingAudio_PCS::SortTunes, nullptr);
}

void NStreamingAudio_PCS::ClearTunes()
{
    const StreamLock lock(GetStreamingAssetMutex());
    if (NAudioMgr::Observer != nullptr)
        NAudioMgr::Observer->OnClearTunes();
    tunes.clear();
    QueueTune(SilentRest());
}

void NStreamingAudio_PCS::MsT_InitStream()
{
}

void NStreamingAudio_PCS::MsT_DeinitStream()
{
}

void NStreamingAudio_PCS::MsT_InitialBufferFill(void* region, unsigned int bytes)
{
    if (region != nullptr)
        std::memset(region, 0, bytes);
}

void NStreamingAudio_PCS::FillPCSBuffer(NPCSTune_Playing& tune, unsigned int stop, unsigned int start,
                                        unsigned int count)
{
    const uint32_t size = mixRingBytes - mixRingBytes % 2;
    if (size == 0 || mixRing == nullptr)
        return;
    if (tune.notes.count == 0) {
        tune.finished = true; // nothing to read: over at once
        return;
    }
    // A new tune starts at the window start, made even: start 1001 gives 1000.
    if (tune.fillPosition < 0 || uint32_t(tune.fillPosition) >= size)
        tune.fillPosition = int32_t(start % size & ~1u);
    // The end wraps: start 7000, count 2000, size 8000 gives 1000.
    const uint32_t end = uint32_t((uint64_t(start) + count) % size) & ~1u;
    stop &= ~1u;
    uint32_t p = uint32_t(tune.fillPosition);
    if (tune.noteIndex < 0 || uint32_t(tune.noteIndex) >= tune.notes.count)
        tune.noteIndex = 0;
    for (;;) {
        if (p >= size)
            p = 0;
        if (p == end || p == stop)
            break;
        const bool held = tune.holdPosition != -1;
        // Reaching the hold position releases the hold, so the tune writes from this sample on.
        if (held && p == uint32_t(tune.holdPosition))
            tune.holdPosition = -1;
        const NPCSDatum& note = tune.notes[uint32_t(tune.noteIndex)];
        const bool rest = note.pitch < 0 || note.pitch >= PitchCount;
        // Only the gated share of a note sounds: gate 0.875 on 0.5 s sounds for 0.4375 s, then it
        // is silent.
        const float sounding = note.gate > 0.0f ? note.gate * note.duration : 0.0f;
        int16_t sample = 0;
        if (!rest && tune.noteTime < sounding)
            sample = std::cos(tune.phase) > 0.0f ? High : Low;
        // A held tune keeps its time and phase moving but leaves the samples the higher tune
        // already generated.
        if (tune.holdPosition == -1)
            mixRing[p / 2] = sample;
        p += 2;
        if (!rest) {
            tune.phase += TwoPi * frequencies[note.pitch];
            while (tune.phase > TwoPi)
                tune.phase -= TwoPi;
        }
        tune.noteTime += SampleSeconds;
        // The overshoot carries into the next note, so note lengths do not drift by a sample each.
        if (tune.noteTime > note.duration) {
            // One step per sample: a run of notes shorter than a sample still
            // gives each of them a sample, so the pass cannot spin.
            tune.noteTime -= note.duration;
            ++tune.noteIndex;
            if (uint32_t(tune.noteIndex) >= tune.notes.count) {
                tune.noteIndex = 0;
                // A non-looping tune stops at the sample after its last note and keeps that fill
                // position.
                if (!tune.loop) {
                    tune.finished = true;
                    break;
                }
            }
        }
    }
    tune.fillPosition = int32_t(p);
}

void NStreamingAudio_PCS::MsT_UpdateStream()
{
    NStreamingAudio::MsT_UpdateStream();
    const StreamLock lock(GetStreamingAssetMutex());
    const TAZUAudioBuffer* const ring = GetRing();
    if (ring == nullptr || mixRing == nullptr)
        return;
    // Uses the smaller of the two rings, rounded to whole samples, so neither is indexed past its
    // end.
    const uint32_t size = (ring->GetSize() < mixRingBytes ? ring->GetSize() : mixRingBytes) & ~1u;
    GenerationWindow window;
    if (!MsT_GetGenerationWindow(size, window))
        return;
    RemoveFinishedTunes(tunes);
    // Lowest priority first: each higher tune overwrites the samples below it.
    for (NPCSTune_Playing& tune : tunes)
        FillPCSBuffer(tune, window.play, window.write, window.amount);
    MsT_CopyGenerated(reinterpret_cast<const uint8_t*>(mixRing), size, window.write, window.amount);
}
