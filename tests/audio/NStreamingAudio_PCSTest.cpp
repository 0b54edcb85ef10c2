/*
 * Tests for the PC-speaker stream, which renders play-string tunes as a two-level square wave into
 * a 16-bit mono mix ring. NPCSParser turns each tune into notes, which are given a priority and
 * loop flag. A tune is either rendered directly with FillPCSBuffer into an allocated mix ring, or
 * started with PlayTune on a speaker loaded through Audio(), whose passes are driven by MixOnce
 * followed by MsT_UpdateStream. The tests cover the frequency table, the wave's pitch and phase,
 * gating, degenerate tempos, the silent default rest, hand-over between tunes of different
 * priority and removal of finished tunes.
 */
#include "SoundTestSupport.h"

#include "audio/NPCSParser.h"
#include "audio/NSoundAsset.h"
#include "audio/NPCSTune.h"
#include "audio/NStreamingAudio_PCS.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace AudioTest;

namespace
{
// Priority and loop are assigned after parsing, overriding whatever the parse left in them.
NPCSTune Tune(const char* text, int priority, bool loop = false)
{
    NPCSTune tune;
    NPCSParser::ParsePlayString(NString(text), tune);
    tune.priority = priority;
    tune.loop = loop;
    return tune;
}

// Sample indices where the wave rises from low to high.
std::vector<size_t> RisingEdges(const std::vector<int16_t>& samples)
{
    std::vector<size_t> edges;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] == NStreamingAudio_PCS::Low && samples[i] == NStreamingAudio_PCS::High)
            edges.push_back(i);
    }
    return edges;
}

class PCSpeakerTest : public SoundTestBase
{
protected:
    NStreamingAudio_PCS* LoadSpeaker(const char* name = "PCSpeaker")
    {
        NAudioInterface* const sound = Audio().LoadSound(nullptr, NHashedString(name), gNullStr, true);
        return sound != nullptr ? dynamic_cast<NStreamingAudio_PCS*>(sound) : nullptr;
    }
    static TAZUAudioBuffer* Ring(NStreamingAudio* stream) { return stream->GetAsset()->GetBuffer(); }

    // One tune generated straight into the mix ring, from sample 0 on.
    static std::vector<int16_t> Generate(NStreamingAudio_PCS& speaker, NPCSTune_Playing& tune, uint32_t samples)
    {
        // Uses the same byte convention as the synthesiser test: the previous fill is at the last
        // sample slot, the write is at 0, and the length is samples × 2 bytes.
        speaker.FillPCSBuffer(tune, speaker.GetMixRingBytes() - 2, 0, samples * 2);
        return std::vector<int16_t>(speaker.GetMixRing(), speaker.GetMixRing() + samples);
    }
    // A bare playing state holding only the parsed notes and loop flag, for direct FillPCSBuffer
    // calls.
    static NPCSTune_Playing Playing(const char* text, bool loop = false)
    {
        NPCSTune_Playing playing;
        playing.notes = Tune(text, 1).notes;
        playing.loop = loop;
        return playing;
    }

    // One mixer callback, then one generation pass; the write cursor the pass
    // saw when it generated (and the bytes it generated), else -1.
    static int64_t Callback(NStreamingAudio_PCS& speaker, uint32_t* generated = nullptr)
    {
        MixOnce();
        unsigned int play = 0;
        unsigned int write = 0;
        Ring(&speaker)->GetCurrentPosition(&play, &write);
        const uint32_t size = Ring(&speaker)->GetSize();
        const uint32_t before = speaker.GetLastFillPosition();
        speaker.MsT_UpdateStream();
        if (generated != nullptr) {
            // The bytes the play cursor moved since the previous fill, doubled and capped by the
            // space outside the write lead, give how far from the write cursor the caller checks
            // fresh samples.
            const uint32_t advance = (play + size - before) % size;
            const uint32_t lead = (write + size - play) % size;
            *generated = std::min(2 * advance, size - lead);
        }
        return speaker.GetLastFillPosition() != before ? int64_t(write) : -1;
    }
    static int64_t CallbackUntilGenerated(NStreamingAudio_PCS& speaker, uint32_t* generated = nullptr)
    {
        // At most twenty callbacks, so a stream that never fills returns -1 instead of hanging the
        // test.
        for (int i = 0; i < 20; ++i) {
            const int64_t write = Callback(speaker, generated);
            if (write >= 0)
                return write;
        }
        return -1;
    }
    static std::vector<int16_t> RingSamples(NStreamingAudio* stream)
    {
        const TAZUAudioBuffer* const ring = Ring(stream);
        const int16_t* const data = reinterpret_cast<const int16_t*>(Ring(stream)->GetData());
        // GetSize is in bytes, so the ring holds half as many 16-bit samples.
        return std::vector<int16_t>(data, data + ring->GetSize() / 2);
    }
};

TEST_F(PCSpeakerTest, FrequencyTableHoldsCyclesPerSample)
{
    NStreamingAudio_PCS speaker;
    // Index 57 is A4 at 440 Hz if index 0 is C0 (4 × 12 + 9 = 57); 69 is an octave up, and 107 = 8
    // × 12 + 11 lies near 7902 Hz.
    EXPECT_FLOAT_EQ(speaker.GetFrequency(57), 440.0f / 44100.0f);
    EXPECT_FLOAT_EQ(speaker.GetFrequency(69), 880.0f / 44100.0f);
    EXPECT_NEAR(speaker.GetFrequency(0) * 44100.0f, 16.3516f, 1e-3f);
    EXPECT_NEAR(speaker.GetFrequency(107) * 44100.0f, 7902.13f, 0.05f);
}

TEST_F(PCSpeakerTest, AQuarterNoteIsASquareWaveOfItsPitchWithPhaseCarriedAcrossNotes)
{
    NStreamingAudio_PCS speaker;
    speaker.AllocateMixRing(44100);
    // Two eighth notes of the same pitch: the wave runs on across the note
    // boundary at sample 11025 as if it were one note.
    NPCSTune_Playing tune = Playing("8A4 8A4");
    const std::vector<int16_t> samples = Generate(speaker, tune, 20000);
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_TRUE(samples[i] == 8191 || samples[i] == -8193) << "sample " << i << ": " << samples[i];
    EXPECT_EQ(samples[0], 8191);
    const std::vector<size_t> edges = RisingEdges(samples);
    ASSERT_GT(edges.size(), 150u);
    for (size_t i = 1; i < edges.size(); ++i) {
        const size_t gap = edges[i] - edges[i - 1];
        // 44100 / 440 = 100.23 samples per cycle, so consecutive rising edges are 100 or 101
        // samples apart, including across the note boundary.
        ASSERT_TRUE(gap == 100 || gap == 101) << "edge " << i << " at " << edges[i];
    }
    EXPECT_NEAR(double(edges.back() - edges.front()) / double(edges.size() - 1), 44100.0 / 440.0, 0.05);
    EXPECT_FALSE(tune.finished);
    // 20000 samples × 2 bytes.
    EXPECT_EQ(tune.fillPosition, 40000);
}

TEST_F(PCSpeakerTest, TheGateSilencesTheRestOfTheNoteAndANonLoopingTuneFinishes)
{
    NStreamingAudio_PCS speaker;
    speaker.AllocateMixRing(44100);
    // A quarter note is 22050 samples. P50 keeps sound for about its first half, 11025 samples,
    // with a few samples of tolerance either side, and silence (0) after.
    NPCSTune_Playing tune = Playing("P50 4A4");
    const std::vector<int16_t> samples = Generate(speaker, tune, 22000);
    for (size_t i = 0; i < 11020; ++i)
        ASSERT_NE(samples[i], 0) << i;
    for (size_t i = 11030; i < 22000; ++i)
        ASSERT_EQ(samples[i], 0) << i;
    EXPECT_FALSE(tune.finished);
    // Continuing at byte 44000 (sample 22000) for 200 bytes crosses the note's end at sample
    // 22050, and without loop the tune finishes.
    speaker.FillPCSBuffer(tune, 44098, 44000, 200);
    EXPECT_TRUE(tune.finished);
}

TEST_F(PCSpeakerTest, NotesShorterThanASampleEachTakeOneAndNoTuneSpins)
{
    NStreamingAudio_PCS speaker;
    speaker.AllocateMixRing(44100);
    // A tempo past 32 bits saturates: notes of about a nanosecond. Looping,
    // they once made a pass spin on the same sample for ever.
    NPCSTune_Playing looping = Playing("T99999999999 A B C", true);
    Generate(speaker, looping, 1000);
    EXPECT_FALSE(looping.finished);
    // Each note takes exactly one sample, so 1000 samples are 2000 bytes and 1000 notes; 1000 % 3
    // = 1 leaves the loop on its second note.
    EXPECT_EQ(looping.fillPosition, 2000);
    EXPECT_EQ(looping.noteIndex, 1000 % 3);

    NPCSTune_Playing once = Playing("T99999999999 A B C");
    Generate(speaker, once, 1000);
    EXPECT_TRUE(once.finished);
    EXPECT_EQ(once.fillPosition, 6); // three notes, one sample each

    // A tune with no notes finishes instead of producing samples.
    NPCSTune_Playing empty;
    Generate(speaker, empty, 1000);
    EXPECT_TRUE(empty.finished);
}

TEST_F(PCSpeakerTest, ATempoOfZeroHoldsTheNoteUntilCleared)
{
    NStreamingAudio_PCS speaker;
    speaker.AllocateMixRing(44100);
    NPCSTune_Playing tune = Playing("T0 A4");
    for (int pass = 0; pass < 20; ++pass)
        speaker.FillPCSBuffer(tune, 44100, uint32_t(tune.fillPosition < 0 ? 0 : tune.fillPosition), 40000);
    EXPECT_FALSE(tune.finished);
    EXPECT_EQ(tune.noteIndex, 0);
    const std::vector<int16_t> samples(speaker.GetMixRing(), speaker.GetMixRing() + 22050);
    // Half a second of the ring still shows more than 200 rising edges, so the held note keeps
    // sounding.
    EXPECT_GT(RisingEdges(samples).size(), 200u);
}

TEST_F(PCSpeakerTest, SpeakerLoadsWithTheSilentLoopingRestAndATuneIsHeardFromTheNextWritePosition)
{
    NStreamingAudio_PCS* const speaker = LoadSpeaker();
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(Ring(speaker)->GetSize(), 44100u);
    EXPECT_EQ(Ring(speaker)->GetChannels(), 1);
    EXPECT_EQ(Ring(speaker)->GetSampleRate(), 44100);
    // The loaded speaker starts with one looping priority-0 tune whose single note has pitch -1,
    // and its first pass leaves all 22050 ring samples at zero.
    ASSERT_EQ(speaker->GetTunes().count, 1u);
    EXPECT_TRUE(speaker->GetTunes()[0].loop);
    EXPECT_EQ(speaker->GetTunes()[0].priority, 0);
    EXPECT_EQ(speaker->GetTunes()[0].notes[0].pitch, -1);

    speaker->Play(true);
    NStreamingAudioMgr::MsT_Pass();
    ASSERT_TRUE(Ring(speaker)->IsPlaying());
    ASSERT_GE(CallbackUntilGenerated(*speaker), 0);
    EXPECT_EQ(RingSamples(speaker), std::vector<int16_t>(22050, 0));

    speaker->PlayTune(Tune("1A4", 6));
    const int64_t write = CallbackUntilGenerated(*speaker);
    ASSERT_GE(write, 2);
    const std::vector<int16_t> ring = RingSamples(speaker);
    // The sample just before the write cursor is still silent, and the tune starts high at the
    // cursor. Sixty samples on, past half of the 100-sample cycle, it is low.
    EXPECT_EQ(ring[size_t(write / 2) - 1], 0);
    EXPECT_EQ(ring[size_t(write / 2)], 8191);
    EXPECT_EQ(ring[size_t(write / 2) + 60], -8193);
}

TEST_F(PCSpeakerTest, ALowerTuneStartedDuringAHigherOneIsHeldThenOverwrittenUntilTheHigherEnds)
{
    // What each tune alone sounds like from its first sample on.
    NStreamingAudio_PCS solo;
    // A 200000-byte ring leaves room for 40000 samples of each solo.
    solo.AllocateMixRing(200000);
    NPCSTune_Playing highSolo = Playing("4A4");
    const std::vector<int16_t> high = Generate(solo, highSolo, 40000);
    NPCSTune_Playing lowSolo = Playing("1C2");
    const std::vector<int16_t> low = Generate(solo, lowSolo, 40000);

    NStreamingAudio_PCS* const speaker = LoadSpeaker();
    ASSERT_NE(speaker, nullptr);
    speaker->Play(true);
    NStreamingAudioMgr::MsT_Pass();
    ASSERT_GE(CallbackUntilGenerated(*speaker), 0);
    speaker->PlayTune(Tune("4A4", 13));
    const int64_t highStart = CallbackUntilGenerated(*speaker);
    ASSERT_GE(highStart, 0);
    // The high tune sits at index 1 after the default tune; its fill position is how far it had
    // got when the low tune arrives.
    const int32_t highReached = speaker->GetTunes()[1].fillPosition;

    speaker->PlayTune(Tune("1C2", 1));
    // Priority 1 ranks below 13, so the low tune now takes index 1 ahead of the high tune and is
    // held at the high tune's fill position.
    ASSERT_EQ(speaker->GetTunes()[1].priority, 1);
    EXPECT_EQ(speaker->GetTunes()[1].holdPosition, highReached);

    // Follow the write cursor unwrapped, and check each pass's fresh samples:
    // the high tune's wave while it lasts (22050 samples from its start,
    // including those generated before the low tune began), the low tune's
    // own wave after.
    const uint32_t size = 44100;
    int64_t lastWrite = highStart;
    int64_t lowStart = -1;
    for (int pass = 0; pass < 40 && lastWrite < highStart + 2 * 32000; ++pass) {
        uint32_t generated = 0;
        const int64_t write = CallbackUntilGenerated(*speaker, &generated);
        ASSERT_GE(write, 0);
        // Unwraps the byte cursor: the same ring lap as lastWrite, plus one lap if the cursor
        // moved back across the ring's end.
        int64_t absolute = lastWrite - lastWrite % size + write;
        if (absolute < lastWrite)
            absolute += size;
        lastWrite = absolute;
        if (lowStart < 0)
            lowStart = absolute;
        const std::vector<int16_t> ring = RingSamples(speaker);
        for (int64_t at = absolute; at < absolute + generated; at += 2) {
            const int64_t sinceHigh = (at - highStart) / 2;
            const int16_t heard = ring[size_t(at % size) / 2];
            // Samples 22048 to 22053, around the high tune's end at 22050, are skipped as slack.
            if (sinceHigh < 22048)
                ASSERT_EQ(heard, high[size_t(sinceHigh)]) << "high tune, sample " << sinceHigh;
            else if (sinceHigh > 22053)
                ASSERT_EQ(heard, low[size_t((at - lowStart) / 2)]) << "low tune, sample " << sinceHigh;
        }
    }
    // The loop stops only after 32000 samples past the high tune's start, well beyond its
    // 22050-sample quarter note.
    EXPECT_GE(lastWrite, highStart + 2 * 32000);
    EXPECT_EQ(speaker->GetTunes().count, 2u); // the high tune is gone
}

TEST_F(PCSpeakerTest, ClearTunesDuringALoopLeavesOnlyTheSilentRest)
{
    NStreamingAudio_PCS* const speaker = LoadSpeaker();
    ASSERT_NE(speaker, nullptr);
    speaker->Play(true);
    NStreamingAudioMgr::MsT_Pass();
    speaker->PlayTune(Tune("8A4 8C5", 3, true));
    ASSERT_GE(CallbackUntilGenerated(*speaker), 0);
    ASSERT_GE(CallbackUntilGenerated(*speaker), 0);
    EXPECT_NE(RingSamples(speaker), std::vector<int16_t>(22050, 0));

    // ClearTunes drops the looping tune and keeps only the default looping rest.
    speaker->ClearTunes();
    ASSERT_EQ(speaker->GetTunes().count, 1u);
    EXPECT_EQ(speaker->GetTunes()[0].priority, 0);
    EXPECT_TRUE(speaker->GetTunes()[0].loop);
    // Within a few passes every sample ahead of the mixer is silent.
    for (int i = 0; i < 8; ++i)
        ASSERT_GE(CallbackUntilGenerated(*speaker), 0);
    EXPECT_EQ(RingSamples(speaker), std::vector<int16_t>(22050, 0));
}

TEST_F(PCSpeakerTest, FinishedAndEmptyTunesLeaveTheListAtTheNextPass)
{
    NStreamingAudio_PCS* const speaker = LoadSpeaker();
    ASSERT_NE(speaker, nullptr);
    speaker->Play(true);
    NStreamingAudioMgr::MsT_Pass();
    // An empty play string gives a tune with no notes; 64A is a 64th note of 22050 / 16 ≈ 1378
    // samples.
    speaker->PlayTune(Tune("", 4));
    speaker->PlayTune(Tune("64A", 2));
    // In ascending priority the default tune is at index 0, the priority-2 note at 1 and the
    // priority-4 empty tune at 2.
    ASSERT_EQ(speaker->GetTunes().count, 3u);
    EXPECT_TRUE(speaker->GetTunes()[2].finished); // nothing to play: over at once
    ASSERT_GE(CallbackUntilGenerated(*speaker), 0);
    ASSERT_GE(CallbackUntilGenerated(*speaker), 0);
    // After two passes both added tunes have been removed.
    ASSERT_EQ(speaker->GetTunes().count, 1u);
    EXPECT_EQ(speaker->GetTunes()[0].priority, 0);
}
} // namespace
