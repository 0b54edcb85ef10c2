/*
 * Tests for the multi-voice tune synthesiser and its tune files. A fixture loads tunes from bytes
 * written by TuneFileWriter or SimpleTune and starts them with PlayTune. It then fills the
 * synthesiser's elements from sample 0 with FillNMSBuffer and reads back each voice's values. The
 * tests check parsing of both header versions and of truncated or inconsistent files, the shape,
 * pitch and level of the four voices, and exclusive channels between tunes of different priority.
 * They also check loop and end controls, the reverb chain built from a packed message, 16-bit
 * conversion, and a full pass through the loaded stream's mix ring.
 */
#include "SoundTestSupport.h"
#include "TuneFileWriter.h"

#include "audio/NMSTune.h"
#include "audio/NReverbLink.h"
#include "audio/NSoundAsset.h"
#include "audio/NStreamingAudio_NMS.h"

#include <cmath>
#include <vector>

using namespace AudioTest;

namespace
{
// Each test builds its own NStreamingAudio_NMS and calls AllocateRings before synthesising. Voice
// k is read from element.values[k]; in these tests statuses 0x80, 0x81, 0x82 and 0x83 land in
// voices 0, 1, 2 and 3.
class MultiSynthTest : public SoundTestBase
{
protected:
    void SetUp() override
    {
        SoundTestBase::SetUp();
        // Synthesis starts at the write cursor itself, so element i is sample i.
        Audio().SetStreamWriteDelay(0.0f);
    }

    // Writes the bytes to tune.nms in the test folder and loads through the file constructor, so
    // priority and mask are the ones passed here unless the file itself sets the mask.
    NMSTune Load(const std::string& bytes, int priority = 0, unsigned char mask = 255)
    {
        EXPECT_TRUE(WriteAll(folder.Path("tune.nms"), bytes));
        return NMSTune("tune.nms", priority, mask);
    }
    // Parses in memory without touching the folder. Priority is assigned after LoadFromBytes,
    // while the loop index is written into the bytes by SimpleTune.
    static NMSTune FromEvents(std::initializer_list<TuneEvent> events, int priority = 0, int32_t loop = -1)
    {
        const std::string bytes = SimpleTune(events, loop);
        NMSTune tune;
        tune.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        tune.priority = priority;
        return tune;
    }
    // The synthesiser's elements after synthesising samples 0 .. count-1.
    static std::vector<CBufferElement> Synthesise(NStreamingAudio_NMS& synth, uint32_t count)
    {
        // Positions and length are byte offsets, two per sample: the previous fill position is the
        // ring's last sample slot and the write position is 0, so the pass covers samples 0 ..
        // count-1 of the element array.
        synth.FillNMSBuffer(synth.GetRingSamples() * 2 - 2, 0, count * 2);
        return std::vector<CBufferElement>(synth.GetElements(), synth.GetElements() + count);
    }
    static std::vector<float> Voice(const std::vector<CBufferElement>& elements, int k)
    {
        std::vector<float> values;
        for (const CBufferElement& e : elements)
            values.push_back(e.values[k]);
        return values;
    }
    // Indices where a voice goes from strictly negative to strictly positive; a zero sample in
    // between breaks the crossing, which does not matter for the pulse voice, whose values are
    // never zero.
    static std::vector<size_t> RisingEdges(const std::vector<float>& values)
    {
        std::vector<size_t> edges;
        for (size_t i = 1; i < values.size(); ++i) {
            if (values[i - 1] < 0.0f && values[i] > 0.0f)
                edges.push_back(i);
        }
        return edges;
    }
};

// Header(1, 0) files carry no per-voice flag and no trailing loop index, so the requested mask
// 0x0E survives and loopEvent is -1. Header(1, 1) files set voice k's mask bit from the third
// Voice argument (1, 0, 1, 0 gives 0x05) and read loop index 1 after the events.
TEST_F(MultiSynthTest, TuneFilesOfBothVersionsAreRead)
{
    const TuneEvent first{0.0f, 0x80, On | 69, On | 127, 0, 0};
    const TuneEvent second{0.5f, 136, On | 40, On | 64, On | 70, On | 1};
    TuneFileWriter old;
    old.Header(1, 0).Voice(12, 0).Voice(11, 1).Voice(10, 3).Voice(9, 2).I32(2).Event(first).Event(second);
    TuneFileWriter current;
    current.Header(1, 1).Voice(12, 0, 1).Voice(11, 1, 0).Voice(10, 3, 1).Voice(9, 2, 0).I32(2);
    current.Event(first).Event(second).I32(1);
    const struct
    {
        std::string bytes;
        uint8_t mask;
        int32_t loop;
    } cases[] = {{old.Bytes(), 0x0E, -1}, {current.Bytes(), 0x05, 1}};
    for (const auto& c : cases) {
        const NMSTune tune = Load(c.bytes, 7, 0x0E);
        EXPECT_EQ(tune.priority, 7);
        EXPECT_EQ(tune.voiceMask, c.mask);
        EXPECT_EQ(tune.loopEvent, c.loop);
        EXPECT_EQ(std::vector<int32_t>(tune.volumes, tune.volumes + 4), (std::vector<int32_t>{12, 11, 10, 9}));
        EXPECT_EQ(std::vector<int32_t>(tune.duties, tune.duties + 4), (std::vector<int32_t>{0, 1, 3, 2}));
        ASSERT_EQ(tune.events.count, 2u);
        EXPECT_FLOAT_EQ(tune.events[1].time, 0.5f);
        EXPECT_EQ(tune.events[1].status, 0xC3); // 136 is the pitched noise voice
        EXPECT_EQ(tune.events[1].note, On | 40);
        EXPECT_EQ(tune.events[1].velocity, On | 64);
        EXPECT_EQ(tune.events[1].bend, On | 70);
        EXPECT_EQ(tune.events[1].control, On | 1);
    }
    // Status 137 is mapped to 0x83, just as 136 is mapped to 0xC3 above.
    EXPECT_EQ(Load(SimpleTune({{0.0f, 137, 0, 0, 0, 0}})).events[0].status, 0x83);
}

// Whatever parses before the bytes run out is kept. A count past the end keeps the two whole
// events, a negative count reads none, and an event cut short is dropped. A loop index outside 0
// .. count-1 becomes -1, and priority is the constructor's in every case.
TEST_F(MultiSynthTest, HostileTuneFilesKeepWhatTheyHold)
{
    const TuneEvent note{0.0f, 0x80, On | 69, On | 127, 0, 0};
    TuneFileWriter huge;
    huge.Header(1, 1);
    for (int k = 0; k < 4; ++k)
        huge.Voice(15, 2, 1);
    huge.I32(0x7FFFFFFF).Event(note).Event(note).I32(0);
    const std::string whole = SimpleTune({note, note, note}, 1);
    const struct
    {
        const char* what;
        std::string bytes;
        uint32_t events;
        int32_t loop;
    } cases[] = {
        // The count claims more than the file holds: the events present, and
        // no loop index, whose place is unknown.
        {"huge count", huge.Bytes(), 2, -1},
        {"loop index past the events", SimpleTune({note, note}, 2), 2, -1},
        {"negative loop index", SimpleTune({note, note}, -5), 2, -1},
        {"negative count", TuneFileWriter().Header(1, 1).Voice(15, 2, 1).Voice(15, 2, 1).Voice(15, 2, 1)
                               .Voice(15, 2, 1).I32(-4).Bytes(), 0, -1},
        {"cut inside the last event", whole.substr(0, whole.size() - 10), 2, -1},
        {"cut inside the voice blocks", whole.substr(0, 30), 0, -1},
        {"cut inside the header", whole.substr(0, 6), 0, -1},
        {"empty", "", 0, -1},
    };
    for (const auto& c : cases) {
        const NMSTune tune = Load(c.bytes, 3);
        EXPECT_EQ(tune.events.count, c.events) << c.what;
        EXPECT_EQ(tune.loopEvent, c.loop) << c.what;
        EXPECT_EQ(tune.priority, 3) << c.what;
    }
    // A missing file still keeps the priority and mask given to the constructor, with no events.
    const NMSTune missing("no such tune.nms", 4, 0x03);
    EXPECT_EQ(missing.events.count, 0u);
    EXPECT_EQ(missing.priority, 4);
    EXPECT_EQ(missing.voiceMask, 0x03);
}

TEST_F(MultiSynthTest, UnknownStatusesChangeNothing)
{
    NStreamingAudio_NMS synth;
    synth.AllocateRings(44100);
    // Status 0 once addressed voice -128; 0xC0 and 0x84 name no voice either.
    NMSTune tune = FromEvents({{0.0f, 0x00, On | 69, On | 127, On | 0, On | 0},
                               {0.0f, 0xC0, On | 69, On | 127, 0, 0},
                               {0.0f, 0x84, On | 69, On | 127, 0, 0}},
                              1);
    synth.PlayTune(tune, gNullStr, NMSTuneUsage(), false);
    const std::vector<CBufferElement> elements = Synthesise(synth, 2000);
    // Bounce must be exactly 0 for each of the 2000 samples, so none of the three events sounded
    // any voice.
    for (const CBufferElement& e : elements)
        ASSERT_EQ(NStreamingAudio_NMS::Bounce(e), 0.0f);
    NUtilVector<NMSTune_Playing> playing;
    synth.GetTunesPlaying(playing);
    // Two entries: the synthesiser's default tune at index 0, and this one.
    ASSERT_EQ(playing.count, 2u);
    EXPECT_FALSE(playing[1].finished); // the control of an ignored event is ignored too
    // All three events were consumed even though none of them did anything.
    EXPECT_EQ(playing[1].nextEvent, 3);
}

// Duty indices 0 to 3 give high shares of 0.875, 0.75, 0.5 and 0.25; duty 7 gives the same half
// share as duty 2.
TEST_F(MultiSynthTest, APulseNoteIsASquareOfItsDutyPitchAndLevel)
{
    const struct
    {
        int32_t duty;
        double high; // share of the period spent high
    } cases[] = {{2, 0.5}, {0, 0.875}, {1, 0.75}, {3, 0.25}, {7, 0.5}};
    for (const auto& c : cases) {
        NStreamingAudio_NMS synth;
        synth.AllocateRings(44100);
        NMSTune tune = FromEvents({{0.0f, 0x80, On | 69, On | 127, 0, 0}});
        tune.duties[0] = c.duty;
        synth.PlayTune(tune, gNullStr, NMSTuneUsage(), false);
        const std::vector<CBufferElement> elements = Synthesise(synth, 20000);
        const std::vector<float> voice = Voice(elements, 0);
        size_t highs = 0;
        for (size_t i = 0; i < voice.size(); ++i) {
            // Every sample of voice 0 is exactly one of the two levels, and voices 1 to 3 stay at
            // zero because only status 0x80 was played.
            ASSERT_TRUE(voice[i] == 0.15f * 0.8f || voice[i] == -0.15f * 0.8f) << "duty " << c.duty << " at " << i;
            highs += voice[i] > 0.0f ? 1 : 0;
            ASSERT_EQ(elements[i].values[1] + elements[i].values[2] + elements[i].values[3], 0.0f);
        }
        EXPECT_NEAR(double(highs) / double(voice.size()), c.high, 0.01) << "duty " << c.duty;
        const std::vector<size_t> edges = RisingEdges(voice);
        ASSERT_GT(edges.size(), 100u);
        // The mean spacing of rising edges over more than 100 cycles must match note 69 at 440 Hz:
        // 44100 / 440 = 100.23 samples.
        EXPECT_NEAR(double(edges.back() - edges.front()) / double(edges.size() - 1), 44100.0 / 440.0, 0.05);
    }
}

// Expected peaks: usage 1 scales by the music volume and usage 2 by the sound volume (0.12 × 0.5 =
// 0.06, 0.12 × 0.25 = 0.03), usage 5 scales like usage 0, and tune volume 5 of 15 gives 0.12 × 5 /
// 15 = 0.04.
TEST_F(MultiSynthTest, VolumesAndUsageScaleTheVoices)
{
    Audio().SetMusicVolume(0.5f);
    Audio().SetSoundVolume(0.25f);
    const struct
    {
        int32_t usage;
        int32_t volume;
        float level;
    } cases[] = {{0, 15, 0.12f}, {1, 15, 0.06f}, {2, 15, 0.03f}, {5, 15, 0.12f}, {0, 5, 0.04f}};
    for (const auto& c : cases) {
        NStreamingAudio_NMS synth;
        synth.AllocateRings(44100);
        NMSTune tune = FromEvents({{0.0f, 0x81, On | 69, On | 127, 0, 0}});
        tune.volumes[1] = c.volume;
        NMSTuneUsage usage;
        usage.usage = c.usage;
        synth.PlayTune(tune, gNullStr, usage, false);
        const std::vector<float> voice = Voice(Synthesise(synth, 500), 1);
        EXPECT_NEAR(*std::max_element(voice.begin(), voice.end()), c.level, 1e-6f) << c.usage << " " << c.volume;
    }
}

TEST_F(MultiSynthTest, TheTriangleVoiceStepsInSixteenthsOfItsRange)
{
    NStreamingAudio_NMS synth;
    synth.AllocateRings(44100);
    synth.PlayTune(FromEvents({{0.0f, 0x82, On | 45, On | 127, 0, 0}}), gNullStr, NMSTuneUsage(), false);
    const std::vector<float> voice = Voice(Synthesise(synth, 4000), 2);
    std::vector<float> levels;
    for (float v : voice) {
        if (std::find(levels.begin(), levels.end(), v) == levels.end())
            levels.push_back(v);
    }
    std::sort(levels.begin(), levels.end());
    ASSERT_EQ(levels.size(), 16u);
    EXPECT_FLOAT_EQ(levels.front(), -0.46875f * 0.8f);
    EXPECT_FLOAT_EQ(levels.back(), 0.46875f * 0.8f);
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_NEAR(levels[i] - levels[i - 1], 0.0625f * 0.8f, 1e-6f) << i;
}

// Each note chooses a register clock and a level. Every sample must sit at ±0.2 × level × 0.8, and
// note 90, with clock 0 and level 0, is silent and never steps the register.
TEST_F(MultiSynthTest, DrumsClockTheNoiseRegisterAtTheirRate)
{
    // The register as the noise voice steps it.
    auto step = [](uint16_t r) { return uint16_t((((r ^ (r >> 1)) & 1u) << 14) | (r >> 1)); };
    const struct
    {
        uint8_t note;
        double clock;
        float level;
    } cases[] = {{36, 1760.0, 0.5f}, {35, 1760.0, 0.5f}, {38, 10560.0, 0.8f}, {50, 28160.0, 1.0f}, {90, 0.0, 0.0f}};
    for (const auto& c : cases) {
        NStreamingAudio_NMS synth;
        synth.AllocateRings(44100);
        synth.PlayTune(FromEvents({{0.0f, 0x83, uint8_t(On | c.note), On | 127, 0, 0}}), gNullStr, NMSTuneUsage(),
                       false);
        const uint32_t samples = 10000;
        const std::vector<float> voice = Voice(Synthesise(synth, samples), 3);
        const float expected = 0.2f * c.level * 0.8f;
        for (float v : voice)
            ASSERT_NEAR(std::fabs(v), expected, 1e-6f) << int(c.note);
        // How many steps reach the register the synthesiser ended with.
        const int wanted = int(double(samples) * c.clock / 44100.0);
        uint16_t r = 1;
        int steps = 0;
        // Steps from 1 until the synthesiser's register is matched; the bound wanted + 2 ends the
        // search if it is never matched, which leaves steps outside the tolerance.
        for (; steps <= wanted + 2 && r != synth.GetNoiseRegister(); ++steps)
            r = step(r);
        EXPECT_NEAR(steps, wanted, 1) << int(c.note);
    }
}

// The low tune is started first. The high tune (priority 5) takes voice 0 from the low tune
// (priority 2) when either the global preference or the per-call exclusive flag is set; otherwise
// both notes are summed sample by sample.
TEST_F(MultiSynthTest, ExclusiveChannelsLetTheHigherTuneOwnItsVoices)
{
    const NMSTune high = FromEvents({{0.0f, 0x80, On | 69, On | 127, 0, 0}}, 5);
    const NMSTune low = FromEvents({{0.0f, 0x80, On | 57, On | 127, 0, 0}}, 2);
    auto run = [&](bool preference, bool exclusiveFlag, bool withHigh, bool withLow) {
        Audio().SetMultiSynthExclusiveChannels(preference);
        NStreamingAudio_NMS synth;
        synth.AllocateRings(44100);
        if (withLow)
            synth.PlayTune(low, gNullStr, NMSTuneUsage(), false);
        if (withHigh)
            synth.PlayTune(high, gNullStr, NMSTuneUsage(), exclusiveFlag);
        return Voice(Synthesise(synth, 3000), 0);
    };
    const std::vector<float> highAlone = run(false, false, true, false);
    const std::vector<float> lowAlone = run(false, false, false, true);
    std::vector<float> sum(highAlone.size());
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] = lowAlone[i] + highAlone[i];
    EXPECT_EQ(run(true, false, true, true), highAlone);
    EXPECT_EQ(run(false, true, true, true), highAlone);
    EXPECT_EQ(run(false, false, true, true), sum);
    // The preference lives on Audio() rather than on the synthesiser, so it is turned off again
    // here.
    Audio().SetMultiSynthExclusiveChannels(false);
}

// Loop (loop index 1) jumps back on control On | 1. Restart has no loop index, and on the same
// control it stays within its first 0.01 s. End stops on control 0x80.
TEST_F(MultiSynthTest, EndAndLoopControls)
{
    NStreamingAudio_NMS synth;
    synth.AllocateRings(44100);
    // Jumps back to event 1 at 0.01 s: time stays within 0.005 .. 0.01 s.
    synth.PlayTune(FromEvents({{0.0f, 0x80, On | 60, On | 100, 0, 0},
                               {0.005f, 0x81, On | 64, On | 100, 0, 0},
                               {0.01f, 0x80, 0, 0, 0, On | 1}},
                              1, 1),
                   NHashedString("Loop"), NMSTuneUsage(), false);
    synth.PlayTune(FromEvents({{0.0f, 0x80, On | 60, On | 100, 0, 0}, {0.01f, 0x80, 0, 0, 0, On | 1}}, 2),
                   NHashedString("Restart"), NMSTuneUsage(), false);
    synth.PlayTune(FromEvents({{0.0f, 0x80, On | 60, On | 100, 0, 0}, {0.01f, 0x80, 0, 0, 0, 0x80}}, 3),
                   NHashedString("End"), NMSTuneUsage(), false);
    Synthesise(synth, 20000);
    NUtilVector<NMSTune_Playing> playing;
    synth.GetTunesPlaying(playing);
    // Four entries: the default tune at index 0, then Loop, Restart and End in the order they were
    // started.
    ASSERT_EQ(playing.count, 4u);
    EXPECT_FALSE(playing[1].finished);
    EXPECT_GE(playing[1].time, 0.005f);
    EXPECT_LE(playing[1].time, 0.0101f);
    EXPECT_FALSE(playing[2].finished);
    EXPECT_LE(playing[2].time, 0.0101f);
    EXPECT_TRUE(playing[3].finished);
    // 20000 samples are 0.4535 s, so End's time kept advancing well past its 0.01 s end event.
    EXPECT_GT(playing[3].time, 0.4f); // the pass went on after the end
}

// Starting a tune under a name that is already playing adds no second entry, even with the
// exclusive flag; an unnamed tune is added.
TEST_F(MultiSynthTest, NamedTunesPlayOnceAndStopByName)
{
    NStreamingAudio_NMS synth;
    const NMSTune tune = FromEvents({{0.0f, 0x80, On | 60, On | 100, 0, 0}}, 4);
    synth.PlayTune(tune, NHashedString("Theme"), NMSTuneUsage(), false);
    synth.PlayTune(tune, NHashedString("Theme"), NMSTuneUsage(), true);
    synth.PlayTune(tune, gNullStr, NMSTuneUsage(), false);
    NUtilVector<NMSTune_Playing> playing;
    synth.GetTunesPlaying(playing);
    EXPECT_EQ(playing.count, 3u); // the default tune, "Theme" once and the unnamed one
    EXPECT_TRUE(synth.IsTunePlaying(NHashedString("Theme")));
    synth.StopTune(NHashedString("Theme"));
    EXPECT_FALSE(synth.IsTunePlaying(NHashedString("Theme")));
    // ClearTunes leaves only a default entry, with no events and priority 0.
    synth.ClearTunes();
    synth.GetTunesPlaying(playing);
    ASSERT_EQ(playing.count, 1u);
    EXPECT_EQ(playing[0].events.count, 0u);
    EXPECT_EQ(playing[0].priority, 0);
}

TEST_F(MultiSynthTest, PassMsgBuildsAFiniteReverbChain)
{
    // Packs the maximum delay in ms from bit 20 and the minimum from bit 12, then the dry, wet and
    // softening levels in 4-bit fields at bits 8, 4 and 0.
    auto message = [](uint32_t maxMs, uint32_t minMs, uint32_t dry, uint32_t wet, uint32_t soft) {
        return maxMs << 20 | minMs << 12 | dry << 8 | wet << 4 | soft;
    };
    auto lengths = [](const NStreamingAudio_NMS& synth) {
        std::vector<int32_t> out;
        for (const NReverbLink* link : synth.GetReverbChain())
            out.push_back(link->GetLength());
        return out;
    };
    NStreamingAudio_NMS synth;
    synth.MsT_PassMsg(message(100, 30, 15, 8, 2));
    // The first link is 100 ms × 44.1 = 4410 samples. The expected lengths shrink by about 0.618
    // each and end before falling under the 30 ms minimum of 1323 samples (1684 × 0.618 ≈ 1041).
    EXPECT_EQ(lengths(synth), (std::vector<int32_t>{4410, 2725, 1684}));
    synth.MsT_PassMsg(0x40000000u | message(200, 30, 15, 8, 2)); // top bits set: ignored
    // The chain from the previous message keeps its three links.
    EXPECT_EQ(lengths(synth).size(), 3u);
    synth.MsT_PassMsg(message(100, 30, 15, 0, 2)); // no wet signal: no chain
    EXPECT_TRUE(lengths(synth).empty());
    synth.MsT_PassMsg(message(20, 30, 15, 8, 2)); // maximum below minimum
    EXPECT_TRUE(lengths(synth).empty());
    // A minimum of 0 once made the chain endless; it stops before a link
    // shorter than one sample.
    synth.MsT_PassMsg(message(1023, 0, 15, 8, 2));
    const std::vector<int32_t> chain = lengths(synth);
    ASSERT_FALSE(chain.empty());
    EXPECT_LT(chain.size(), 30u);
    // 1023 ms × 44.1 = 45114.3, truncated to 45114 samples.
    EXPECT_EQ(chain.front(), 45114);
    EXPECT_GE(chain.back(), 1);
    synth.InitReverbChain(0.01f, 0.0f, 1.0f, 1.0f, 0.0f); // under one sample
    EXPECT_TRUE(lengths(synth).empty());
}

TEST_F(MultiSynthTest, ReverbLinksFeedBackSoftenedAndALinkOfNoLengthIsNotMixed)
{
    NReverbLink three(0.1f, 0.5f, 0.5f, 1.0f);
    // 0.1 ms × 44.1 = 4.41, truncated to a four-sample line.
    ASSERT_EQ(three.GetLength(), 4);
    std::vector<float> out;
    for (float in : {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}) {
        float sample = in;
        three.Mix(sample, ReverbLive);
        out.push_back(sample);
    }
    // out = in x 0.5 + d x 0.5 / (|d - in| + 1), d the value four samples back.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    // Trace: out[0] = 1 × 0.5 = 0.5 is what enters the line, so at sample 4 d = 0.5 and in = 0,
    // giving 0.5 × 0.5 / (0.5 + 1). At sample 5, d is out[1] = 0.
    EXPECT_FLOAT_EQ(out[4], 0.5f * 0.5f / 1.5f);
    EXPECT_FLOAT_EQ(out[5], 0.0f);
    // The scratch line previews from a copy, leaving the live line as it was.
    three.Cycle();
    float preview = 0.0f;
    three.Mix(preview, ReverbScratch);
    float live = 0.0f;
    three.Mix(live, ReverbLive);
    // After Cycle, mixing silence into the scratch copy gives the same value the live line gives
    // next, so the scratch mix left the live line as it was.
    EXPECT_FLOAT_EQ(preview, live);

    // A zero delay gives length 0, and Mix leaves the sample unchanged.
    NReverbLink none(0.0f, 1.0f, 1.0f, 1.0f);
    float sample = 0.7f;
    none.Mix(sample, ReverbLive);
    EXPECT_EQ(none.GetLength(), 0);
    EXPECT_FLOAT_EQ(sample, 0.7f);
}

TEST_F(MultiSynthTest, OutputConversionClipsToSixteenBits)
{
    const struct
    {
        float sum;
        int16_t sample;
    } cases[] = {{0.0f, -1},     {1.0f, 32767},   {-1.0f, -32768}, {0.5f, 16383},
                 {5.0f, 32767},  {-5.0f, -32768}, {std::nanf(""), -32768}, {0.99998f, 32766}};
    // The table is consistent with floor(sum × 32767.5 - 0.5) clamped to 16 bits, e.g. 0.5 →
    // 16383.25 → 16383 and 0 → -0.5 → -1.
    for (const auto& c : cases)
        EXPECT_EQ(NStreamingAudio_NMS::ToSample(c.sum), c.sample) << c.sum;
}

TEST_F(MultiSynthTest, TheSynthesiserLoadsAndAPassWritesItsToneAheadOfTheMixer)
{
    Audio().SetStreamWriteDelay(0.05f);
    NAudioInterface* const sound = Audio().LoadSound(nullptr, NHashedString("MultiSynth"), gNullStr, true);
    NStreamingAudio_NMS* const synth = dynamic_cast<NStreamingAudio_NMS*>(sound);
    ASSERT_NE(synth, nullptr);
    TAZUAudioBuffer* const ring = synth->GetAsset()->GetBuffer();
    // The ring's size is in bytes: 44100 bytes hold the 22050 samples that GetRingSamples reports.
    ASSERT_EQ(ring->GetSize(), 44100u);
    EXPECT_EQ(synth->GetRingSamples(), 22050u);
    synth->Play(true);
    // Reverb settings go in through PassMsg and are applied by the manager pass, after which the
    // chain has three links.
    synth->PassMsg(100u << 20 | 30u << 12 | 15u << 8 | 4u << 4 | 1u);
    NStreamingAudioMgr::MsT_Pass();
    EXPECT_EQ(synth->GetReverbChain().count, 3u);
    synth->PlayTune(FromEvents({{0.0f, 0x80, On | 69, On | 127, 0, 0}}), NHashedString("A"), NMSTuneUsage(), false);
    unsigned int write = 0;
    uint32_t before = synth->GetLastFillPosition();
    // Runs up to ten mixer callbacks, each followed by a stream update, until the fill position
    // moves; write holds the cursor of the callback that led to the fill.
    for (int i = 0; i < 10 && synth->GetLastFillPosition() == before; ++i) {
        MixOnce();
        ring->GetCurrentPosition(nullptr, &write);
        synth->MsT_UpdateStream();
    }
    ASSERT_NE(synth->GetLastFillPosition(), before);
    // The first samples after the write cursor are silence (-1), the tone
    // starts 1102 samples (the write delay) ahead.
    const int16_t* const data = reinterpret_cast<const int16_t*>(ring->GetData());
    // The write cursor is in bytes, so halving it gives the sample index.
    const uint32_t first = write / 2;
    // ToSample(0) is -1, so -1 is the silent value in the ring.
    EXPECT_EQ(data[first], -1);
    EXPECT_EQ(data[first + 1101], -1);
    EXPECT_NE(data[first + 1102], -1);
    // A pulse starts low: the phase is below the duty fraction.
    EXPECT_EQ(data[first + 1102], NStreamingAudio_NMS::ToSample(-0.15f * 0.8f));
}
} // namespace
