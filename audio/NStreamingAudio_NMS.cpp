/*
 * Synthesises four voices for a streaming sound: two pulse voices with a selectable duty, a
 * stepped triangle and a shift-register noise voice, all driven by the event lists of the tunes
 * playing. The main thread adds and stops tunes under the stream lock. On the music thread,
 * MsT_UpdateStream takes a generation window from the base class and commits already-written
 * samples into the reverb's live lines. It then renders every tune into a ring of per-voice float
 * elements, bounces and reverbs the new stretch into 16-bit output, and copies it into the mixer's
 * ring. Tunes stay sorted by ascending priority, so later tunes can block or override the voices
 * of earlier ones.
 */
#include "audio/NStreamingAudio_NMS.h"

#include "audio/NAudioMgr.h"
#include "audio/NMSTune.h"
#include "audio/NReverbLink.h"
#include "audio/NStreamingAudioMgr.h"
#include "audio/TAZUAudioBuffer.h"
#include "core/NQuickSort.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
using StreamLock = std::lock_guard<std::recursive_mutex>;

// The length of one output sample in seconds; each tune's clock advances by this much per rendered
// sample.
constexpr float SampleSeconds = 1.0f / float(NStreamingAudio_NMS::SampleRate);
constexpr float SemitoneRatio = 1.0594631433486938f;
// Each reverb link's delay is the previous link's delay divided by this ratio.
constexpr float GoldenRatio = 1.618034f;
constexpr int NoiseVoice = 3;
constexpr int TriangleVoice = 2;

// Selectors 0, 1 and 3 give an eighth, a quarter and three quarters; any other value gives a half.
float DutyFraction(int32_t selector)
{
    switch (selector) {
    case 0: return 0.125f;
    case 1: return 0.25f;
    case 3: return 0.75f;
    default: return 0.5f;
    }
}

uint8_t OwnerPriority(int32_t priority)
{
    // 255 means no owner, so priorities above 254 own as 254.
    return uint8_t(priority < 0 ? 0 : priority > 254 ? 254 : priority);
}
} // namespace

NStreamingAudio_NMS::NStreamingAudio_NMS()
{
    // Each note's frequency is stored in cycles per sample, one semitone per step away from 440 Hz
    // at note 69. For example, note 81 gives 880 / SampleRate.
    for (int n = 0; n < NoteCount; ++n) {
        const long double power = std::pow(1.0594630943592953L, (long double)(n - 69));
        noteFrequencies[n] = float(440.0L * power / (long double)SampleRate);
    }
    for (int d = 0; d < DrumCount; ++d) {
        const int note = FirstDrum + d;
        // Drum notes at or below 36, notes 38 and 40, and all other drum notes each get their own
        // noise clock in Hz and their own level.
        drumClocks[d] = note <= 36 ? 1760.0f : (note == 38 || note == 40) ? 10560.0f : 28160.0f;
        drumLevels[d] = note <= 36 ? 0.5f : (note == 38 || note == 40) ? 0.8f : 1.0f;
    }
    // Finished tunes leave the list on the music thread, which never frees storage.
    tunes.setFixed(true);
    // The tune list starts with one unnamed tune built from a default NMSTune, as ClearTunes also
    // does after emptying the list.
    PlayTune(NMSTune(), gNullStr, NMSTuneUsage(), false);
}

NStreamingAudio_NMS::~NStreamingAudio_NMS()
{
    DeinitReverbChain();
    reverb.free();
    delete[] elements;
    std::free(output);
    tunes.free();
}

// The ring holds bytes / 2 samples, so an odd byte is dropped. If output cannot be allocated, both
// rings are left empty with ringSamples 0, which FillNMSBuffer and MsT_UpdateStream check before
// use.
void NStreamingAudio_NMS::AllocateRings(uint32_t bytes)
{
    delete[] elements;
    std::free(output);
    ringSamples = bytes / 2;
    elements = ringSamples > 0 ? new CBufferElement[ringSamples] : nullptr;
    output = ringSamples > 0 ? static_cast<int16_t*>(std::calloc(ringSamples, sizeof(int16_t))) : nullptr;
    if (output == nullptr) {
        delete[] elements;
        elements = nullptr;
        ringSamples = 0;
    }
    generatedUpTo = 0;
}

int NStreamingAudio_NMS::SortTunes(const NMSTune_Playing* first, const NMSTune_Playing* second, void*)
{
    return ComparePriorities(first, second, nullptr);
}

void NStreamingAudio_NMS::GetTunesPlaying(NUtilVector<NMSTune_Playing>& out)
{
    const StreamLock lock(GetStreamingAssetMutex());
    out = tunes;
}

void NStreamingAudio_NMS::PlayTune(const NMSTune& tune, const NHashedString& name, const NMSTuneUsage& usage,
                                   bool exclusive)
{
    const StreamLock lock(GetStreamingAssetMutex());
    // A named tune already in the list is not started twice. The unnamed name skips this check, so
    // unnamed tunes can repeat.
    if (name != gNullStr && IsTunePlaying(name))
        return;
    NMSTune_Playing playing;
    playing.events = tune.events;
    playing.priority = tune.priority;
    playing.voiceMask = tune.voiceMask;
    for (int k = 0; k < NMSTune::VoiceCount; ++k) {
        playing.volumes[k] = tune.volumes[k];
        playing.duties[k] = tune.duties[k];
    }
    // A loop index outside the event list becomes -1, which makes the loop jump go to event 0 at
    // time 0.
    playing.loopEvent = tune.loopEvent >= 0 && uint32_t(tune.loopEvent) < tune.events.count ? tune.loopEvent : -1;
    playing.name = name;
    playing.usage = usage;
    playing.exclusive = exclusive;
    tunes.push(playing);
    // Re-sorting after each push keeps the list in ascending priority; FillNMSBuffer and the voice
    // ownership both rely on this order.
    QuickSort(tunes.items, tunes.count, &NStreamingAudio_NMS::SortTunes, nullptr);
}

void NStreamingAudio_NMS::ClearTunes()
{
    const StreamLock lock(GetStreamingAssetMutex());
    tunes.clear();
    PlayTune(NMSTune(), gNullStr, NMSTuneUsage(), false);
}

bool NStreamingAudio_NMS::IsTunePlaying(const NHashedString& name)
{
    const StreamLock lock(GetStreamingAssetMutex());
    for (const NMSTune_Playing& tune : tunes) {
        if (tune.name == name)
            return true;
    }
    return false;
}

void NStreamingAudio_NMS::StopTune(const NHashedString& name)
{
    const StreamLock lock(GetStreamingAssetMutex());
    for (uint32_t i = 0; i < tunes.count;) {
        if (tunes[i].name == name)
            tunes.erase(i, 1);
        else
            ++i;
    }
}

// A message with either of its top two bits set is ignored. Otherwise bits 20–29 give the maximum
// delay and bits 12–19 the minimum delay. Bits 8–11 and 4–7 give the dry and wet levels out of 15,
// and bits 0–3 the softness. For example, a dry field of 15 gives 1.0.
void NStreamingAudio_NMS::MsT_PassMsg(unsigned int message)
{
    if ((message & 0xC0000000u) != 0)
        return;
    const float maxDelay = float((message >> 20) & 0x3FFu);
    const float minDelay = float((message >> 12) & 0xFFu);
    const float dry = float((message >> 8) & 0xFu) / 15.0f;
    const float wet = float((message >> 4) & 0xFu) / 15.0f;
    const float softness = float(message & 0xFu);
    const StreamLock lock(GetStreamingAssetMutex());
    InitReverbChain(maxDelay, minDelay, dry, wet, softness);
}

// Links are built from the maximum delay down to the minimum, dividing each time by the golden
// ratio. For example, a maximum of 100 and a minimum of 30 give 100, 61.8 and 38.2, then stop at
// 23.6. No chain is built for a maximum that is not positive or not finite, a maximum below the
// minimum, or a wet level that is not positive.
void NStreamingAudio_NMS::InitReverbChain(float maxDelay, float minDelay, float dry, float wet, float softness)
{
    DeinitReverbChain();
    if (!(maxDelay > 0.0f) || !std::isfinite(maxDelay) || !(maxDelay >= minDelay) || !(wet > 0.0f))
        return;
    // A link shorter than one sample would never delay anything; stopping
    // there also ends the chain when the minimum is 0.
    const float oneSampleMs = 1000.0f / float(SampleRate);
    for (float delay = maxDelay; delay >= minDelay && delay >= oneSampleMs; delay /= GoldenRatio) {
        NReverbLink* const link = new NReverbLink(delay, dry, wet, softness);
        if (link->GetLength() < 1) {
            delete link;
            break;
        }
        reverb.push(link);
    }
}

void NStreamingAudio_NMS::DeinitReverbChain()
{
    for (NReverbLink* link : reverb)
        delete link;
    reverb.clear();
}

void NStreamingAudio_NMS::MsT_InitStream()
{
}

void NStreamingAudio_NMS::MsT_DeinitStream()
{
}

void NStreamingAudio_NMS::MsT_InitialBufferFill(void* region, unsigned int bytes)
{
    if (region != nullptr)
        std::memset(region, 0, bytes);
}

float NStreamingAudio_NMS::Bounce(const CBufferElement& element)
{
    return element.values[0] + element.values[1] + element.values[2] + element.values[3];
}

// Maps −1..1 onto the 16-bit range. A sum of 0 gives 32767.5 scaled, which becomes 32767 − 32768 =
// −1. A sum of 1 reaches 65535 and gives 32767, and a sum of −1 gives −32768.
int16_t NStreamingAudio_NMS::ToSample(float sum)
{
    const float u = (sum + 1.0f) * 0.5f;
    const float scaled = u * 65535.0f;
    // Out of range (and not a number) is clipped before the conversion,
    // which could not hold it.
    if (!(scaled > -1.0f))
        return -32768;
    if (scaled >= 65535.0f)
        return 32767;
    const int32_t v = int32_t(scaled) - 32768;
    return int16_t(v < -32767 ? -32768 : v > 32766 ? 32767 : v);
}

void NStreamingAudio_NMS::ApplyEvent(NMSTune_Playing& tune, const NMSEvent& event)
{
    // The voice comes from the status byte minus 0x80 with bit 0x40 cleared. For example, 0x81
    // gives voice 1 and 0xC3 gives voice 3.
    const int voice = (event.status - 0x80) & ~0x40;
    if (event.bend & NMSEvent::Present) {
        // The bend is a 7-bit value centred on 64 at 1/32 semitone per step, so 0x7F bends up by
        // 63/32 semitones.
        tune.bends[voice] = float(int(event.bend & 0x7F) - 64) * 0.03125f;
        // Worked out once here rather than for every sample.
        tune.bendFactors[voice] = std::pow(SemitoneRatio, tune.bends[voice]);
    }
    // A note change needs both the note and the velocity present; a bend-only event stops here.
    if (!(event.note & NMSEvent::Present) || !(event.velocity & NMSEvent::Present))
        return;
    const int note = event.note & 0x7F;
    const float velocity = float(event.velocity & 0x7F);
    if (voice != NoiseVoice) {
        tune.frequencies[voice] = noteFrequencies[note];
        tune.amplitudes[voice] = velocity / 127.0f;
        // Only the two pulse voices are scaled by the tune's per-voice volume; the triangle keeps
        // the plain velocity amplitude.
        if (voice < TriangleVoice)
            tune.amplitudes[voice] *= float(tune.volumes[voice]) / 15.0f;
        return;
    }
    // Noise events with this status are pitched from the note table. Other noise notes inside the
    // drum range use the drum clock and level, and notes outside it silence the voice.
    if (event.status == 0xC3) {
        tune.frequencies[voice] = noteFrequencies[note];
        tune.amplitudes[voice] = velocity / 127.0f;
    } else if (note >= FirstDrum && note < FirstDrum + DrumCount) {
        tune.frequencies[voice] = drumClocks[note - FirstDrum] / float(SampleRate);
        tune.amplitudes[voice] = velocity * drumLevels[note - FirstDrum] / 127.0f;
    } else {
        tune.frequencies[voice] = 0.0f;
        tune.amplitudes[voice] = 0.0f;
    }
    tune.amplitudes[voice] *= float(tune.volumes[voice]) / 15.0f;
}

float NStreamingAudio_NMS::UsageScale(const NMSTuneUsage& usage) const
{
    switch (usage.usage) {
    case NMSTuneUsage::Music: return musicVolume;
    case NMSTuneUsage::Sound: return soundVolume;
    default: return 1.0f;
    }
}

// Every event whose time has been reached is applied before the sample is rendered, with at most
// one loop jump per sample. Control 0x80 marks the tune finished, and any other control value
// jumps back. With a null element, only the tune's clock and events move on.
void NStreamingAudio_NMS::GetNMSBufferValueForTune(NMSTune_Playing& tune, CBufferElement* element,
                                                   unsigned char mask, bool exclusive)
{
    bool jumped = false;
    while (!jumped && tune.nextEvent >= 0 && uint32_t(tune.nextEvent) < tune.events.count) {
        const NMSEvent& event = tune.events[uint32_t(tune.nextEvent)];
        if (!(event.time <= tune.time))
            break;
        ++tune.nextEvent;
        // Statuses that name no voice are ignored, so no voice index leaves 0..3.
        if (!NMSTune::IsKnownStatus(event.status))
            continue;
        ApplyEvent(tune, event);
        if (!(event.control & NMSEvent::Present))
            continue;
        if (event.control == 0x80) {
            tune.finished = true;
            continue;
        }
        // After a jump the clock is set one sample past the target event, which stands in for this
        // sample's advance.
        const int32_t target = tune.loopEvent >= 0 ? tune.loopEvent : 0;
        tune.nextEvent = target;
        tune.time = (tune.loopEvent >= 0 ? tune.events[uint32_t(target)].time : 0.0f) + SampleSeconds;
        jumped = true;
    }
    if (!jumped)
        tune.time += SampleSeconds;
    if (element == nullptr)
        return;
    const float scale = UsageScale(tune.usage);
    const uint8_t owner = OwnerPriority(tune.priority);
    for (int k = 0; k < NMSTune_Playing::VoiceCount; ++k) {
        if (!(mask & (1u << k)))
            continue;
        // A voice already owned at this tune's priority or higher is left alone. Because later
        // tunes have higher priority, they overwrite earlier ones in exclusive mode, while an
        // equal-priority later tune is skipped.
        if (element->owners[k] != CBufferElement::NoOwner && element->owners[k] >= owner)
            continue;
        float& phase = tune.phases[k];
        phase += tune.frequencies[k] * tune.bendFactors[k];
        // The noise shift register steps once for each whole cycle the phase wraps, so higher
        // noise frequencies step it more often.
        while (phase >= 1.0f) {
            phase -= 1.0f;
            if (k == NoiseVoice)
                noise = uint16_t((((noise ^ (noise >> 1)) & 1u) << 14) | (noise >> 1));
        }
        float value = 0.0f;
        if (k < TriangleVoice) {
            value = phase >= DutyFraction(tune.duties[k]) ? 0.15f : -0.15f;
        } else if (k == TriangleVoice) {
            // The triangle is quantised to 16 levels in steps of 1/16. A phase of 0.5 gives
            // −0.46875, 0.25 gives 0.03125, and 0 (s = 16) takes the top level of 0.46875.
            const float s = std::fabs(phase - 0.5f) * 2.0f * 16.0f;
            value = s > 15.999f ? 0.46875f : std::trunc(s) * 0.0625f - 0.46875f;
        } else {
            value = (noise & 0x4000u) ? 0.2f : -0.2f;
        }
        value *= tune.amplitudes[k] * 0.8f * scale;
        if (exclusive) {
            element->values[k] = value;
            element->owners[k] = owner;
        } else {
            element->values[k] += value;
        }
    }
}

// Renders each tune from its own fill position until it reaches the window's end or the play
// cursor, and keeps that position for the next call. A tune's voices are masked off wherever a
// later tune holds them, either because the setting makes all channels exclusive or because that
// later tune was started as exclusive.
void NStreamingAudio_NMS::FillNMSBuffer(uint32_t play, uint32_t write, uint32_t amount)
{
    if (elements == nullptr || ringSamples == 0)
        return;
    const uint32_t size = ringSamples * 2;
    const NAudioMgr& settings = NStreamingAudioMgr::GetSettings();
    const bool exclusiveChannels = settings.GetMultiSynthExclusiveChannels();
    musicVolume = settings.GetMusicVolume();
    soundVolume = settings.GetSoundVolume();
    // The first fill starts the write delay ahead of the mixer.
    const double delayBytes = double(SampleRate * 2) / 2.0 * double(settings.GetStreamWriteDelay());
    // The delay is SampleRate × write delay bytes, clamped to the ring size and made even.
    const uint32_t delay = delayBytes > 0.0 ? uint32_t(delayBytes < double(size) ? delayBytes : double(size)) & ~1u : 0u;
    const uint32_t endSample = uint32_t((uint64_t(write) + amount) % size) / 2;
    const uint32_t playSample = (play % size) / 2;
    for (uint32_t t = 0; t < tunes.count; ++t) {
        NMSTune_Playing& tune = tunes[t];
        uint8_t blocked = 0;
        for (uint32_t later = t + 1; later < tunes.count; ++later) {
            if (exclusiveChannels || tunes[later].exclusive)
                blocked |= tunes[later].voiceMask;
        }
        const unsigned char mask = tune.voiceMask & uint8_t(~blocked);
        // A tune with no position, or with one beyond the ring, starts at the write cursor plus
        // the delay.
        if (tune.fillPosition < 0 || uint32_t(tune.fillPosition) >= size)
            tune.fillPosition = int32_t(uint32_t((uint64_t(write) + delay) % size) & ~1u);
        uint32_t s = uint32_t(tune.fillPosition) / 2;
        for (;;) {
            if (s >= ringSamples)
                s = 0;
            if (s == endSample || s == playSample)
                break;
            GetNMSBufferValueForTune(tune, &elements[s], mask, exclusiveChannels);
            ++s;
        }
        tune.fillPosition = int32_t(s * 2);
    }
}

void NStreamingAudio_NMS::MsT_UpdateStream()
{
    NStreamingAudio::MsT_UpdateStream();
    const StreamLock lock(GetStreamingAssetMutex());
    const TAZUAudioBuffer* const ring = GetRing();
    if (ring == nullptr || elements == nullptr)
        return;
    // Only the part that both rings hold is generated, rounded down to whole samples.
    const uint32_t size = (ring->GetSize() < ringSamples * 2 ? ring->GetSize() : ringSamples * 2) & ~1u;
    GenerationWindow window;
    if (!MsT_GetGenerationWindow(size, window))
        return;
    // Finished tunes are dropped only when there is a window to generate, which happens on this
    // thread under the stream lock.
    RemoveFinishedTunes(tunes);
    const uint32_t samples = size / 2;
    const uint32_t writeSample = window.write / 2;
    // The samples the mixer has taken feed the reverb's live lines for good.
    for (uint32_t s = uint32_t(generatedUpTo) % samples; s != writeSample; s = s + 1 < samples ? s + 1 : 0) {
        float sum = Bounce(elements[s]);
        for (NReverbLink* link : reverb)
            link->Mix(sum, ReverbLive);
        elements[s].Clear();
    }
    for (NReverbLink* link : reverb)
        link->Cycle();
    FillNMSBuffer(window.play, window.write, window.amount);
    uint32_t s = writeSample;
    // The new stretch is bounced, passed through each link in scratch mode and clipped to 16 bits
    // in output at the same index.
    for (uint32_t n = 0; n < window.amount / 2; ++n, s = s + 1 < samples ? s + 1 : 0) {
        float sum = Bounce(elements[s]);
        for (NReverbLink* link : reverb)
            link->Mix(sum, ReverbScratch);
        output[s] = ToSample(sum);
    }
    // The next update commits from this write cursor onward, once the cursor has moved past it.
    generatedUpTo = int32_t(writeSample);
    MsT_CopyGenerated(reinterpret_cast<const uint8_t*>(output), size, window.write, window.amount);
}
