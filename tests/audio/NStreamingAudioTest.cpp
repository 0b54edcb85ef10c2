/*
 * Tests NStreamingAudioMgr and wave streams. It covers the order in which a pass serves added and
 * removed streams, the pause between passes, commands queued for the next pass, ring buffer
 * refills, and one-shot and looping playback checked sample by sample. Most tests call MsT_Pass by
 * hand between MixOnce callbacks, acting as both the device and the manager's thread.
 * StreamingThreadTest instead opens SDL audio so the manager's own thread runs. Ramp data never
 * contains 0, so any zero heard is silence rather than data.
 */
#include "SoundTestSupport.h"

#include "audio/NSoundAsset.h"
#include "audio/NSoundGroup.h"
#include "audio/NStreamingAudio_Wave.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace AudioTest;

namespace
{
// A stream that writes down what the music thread does with it.
class RecordingStream : public NStreamingAudio
{
public:
    // Holds a reference to the test's vector, which must outlive the stream because the manager
    // deletes the stream.
    explicit RecordingStream(std::vector<std::string>& record) : events(record) {}
    ~RecordingStream() override { events.push_back("deleted"); }
    void MsT_InitStream() override { events.push_back("init"); }
    void MsT_DeinitStream() override { events.push_back("deinit"); }
    // Calls the base first so its update work still runs before the event is logged.
    void MsT_UpdateStream() override
    {
        NStreamingAudio::MsT_UpdateStream();
        events.push_back("update");
    }
    void MsT_Stop() override { events.push_back("stop"); }

private:
    std::vector<std::string>& events;
};

// Pattern of 16-bit samples that never repeats within the test data.
std::vector<int16_t> Ramp(size_t count)
{
    std::vector<int16_t> samples(count);
    // Values run 1..30000 and then start again from 1; all fit in int16_t and none is 0.
    for (size_t i = 0; i < count; ++i)
        samples[i] = int16_t(int(i % 30000) + 1);
    return samples;
}

class StreamingTest : public SoundTestBase
{
protected:
    NStreamingAudio* LoadStream(const char* file, NHashedString name, NHashedString group = gNullStr)
    {
        NAudioInterface* const sound = Audio().LoadSound(file, name, group, true);
        // Null when loading fails; otherwise the streaming side of the loaded sound.
        return sound != nullptr ? sound->GetStreamingSound() : nullptr;
    }
    static TAZUAudioBuffer* Ring(NStreamingAudio* stream) { return stream->GetAsset()->GetBuffer(); }
    // Copies bytes / 2 samples starting at byte offset from; from + bytes must lie within the
    // ring.
    static std::vector<int16_t> RingSamples(NStreamingAudio* stream, uint32_t from, uint32_t bytes)
    {
        std::vector<int16_t> out(bytes / 2);
        std::memcpy(out.data(), Ring(stream)->GetData() + from, bytes);
        return out;
    }
};

TEST_F(StreamingTest, StreamAddedAndRemovedBeforeAPassIsServedOnceThenDeleted)
{
    std::vector<std::string> events;
    RecordingStream* const stream = new RecordingStream(events);
    // A stream added and removed before any pass is still served once: init, update, stop, deinit,
    // then delete, in that order.
    NStreamingAudioMgr::MnT_AddSound(stream);
    NStreamingAudioMgr::MnT_RemoveSound(stream);
    EXPECT_FALSE(NStreamingAudioMgr::MsT_Pass());
    EXPECT_EQ(events, (std::vector<std::string>{"init", "update", "stop", "deinit", "deleted"}));
    EXPECT_EQ(NStreamingAudioMgr::StreamingSounds.count, 0u);
    EXPECT_EQ(NStreamingAudioMgr::StreamingSounds_Added.count, 0u);
    EXPECT_EQ(NStreamingAudioMgr::StreamingSounds_Removed.count, 0u);
}

TEST_F(StreamingTest, ThePauseBetweenPassesLeavesAMarginAndALongPassDoesNotSleep)
{
    // The pause is length × share in milliseconds, minus a 16 ms margin and minus the time the
    // pass took. For example, 0.5 × 0.25 = 125 ms gives 109, and with 10 ms spent gives 99. 1.0 ×
    // 0.5 gives 484, while 200 ms spent goes below zero, which the check counts as no sleep.
    const struct
    {
        float length, share;
        double delta;
        int pause;
    } cases[] = {
        {0.5f, 0.25f, 0.0, 109}, {0.5f, 0.25f, 0.01, 99}, {0.5f, 0.25f, 0.2, 0}, {1.0f, 0.5f, 0.0, 484},
    };
    for (const auto& c : cases) {
        const int pause = NStreamingAudioMgr::SleepMilliseconds(c.length, c.share, c.delta);
        EXPECT_EQ(pause > 0 ? pause : 0, c.pause) << c.length << " " << c.share << " " << c.delta;
    }
}

TEST_F(StreamingTest, PlayQueuesPlayVolumeAndPanForTheNextPass)
{
    WriteMono16("theme.wav", Ramp(50000));
    NStreamingAudio* const stream = LoadStream("theme.wav", NHashedString("Theme"), NHashedString("Music"));
    ASSERT_NE(stream, nullptr);
    Audio().SetMasterVolume(0.8f);
    Audio().GetSoundGroup(NHashedString("Music"))->SetVolume(0.5f);
    stream->SetVolume(0.5f);
    // Play only queues. At the next pass the ring starts, loops, and takes volume 0.8 × 0.5 × 0.5
    // = 0.2.
    stream->Play(true);
    EXPECT_FALSE(Ring(stream)->IsPlaying()); // nothing happens before the pass
    NStreamingAudioMgr::MsT_Pass();
    EXPECT_TRUE(Ring(stream)->IsPlaying());
    EXPECT_TRUE(Ring(stream)->IsLooping());
    EXPECT_FLOAT_EQ(Ring(stream)->GetVolume(), 0.2f);
    EXPECT_FALSE(stream->GetStopAtEnd());
}

TEST_F(StreamingTest, StopRewindsAndKeepsPlayingPauseHalts)
{
    const std::vector<int16_t> samples = Ramp(50000);
    WriteMono16("theme.wav", samples);
    NStreamingAudio* const stream = LoadStream("theme.wav", NHashedString("Theme"));
    stream->Play(true);
    NStreamingAudioMgr::MsT_Pass();
    // Moving the position and zeroing the ring make the effect of Stop visible. After the pass the
    // position is 0, the ring is still playing, and it has been refilled from the start of the
    // data.
    Ring(stream)->SetCurrentPosition(20000);
    std::memset(Ring(stream)->GetData(), 0, Ring(stream)->GetSize());
    stream->Stop();
    NStreamingAudioMgr::MsT_Pass();
    // Starts at 1 so that a 0 proves the call wrote the value.
    unsigned int play = 1;
    Ring(stream)->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
    EXPECT_TRUE(Ring(stream)->IsPlaying());
    const uint32_t size = Ring(stream)->GetSize();
    EXPECT_EQ(RingSamples(stream, 0, size), std::vector<int16_t>(samples.begin(), samples.begin() + size / 2));

    Ring(stream)->SetCurrentPosition(400);
    // Pause keeps the position where it was, 400, and halts the ring.
    stream->Pause();
    NStreamingAudioMgr::MsT_Pass();
    EXPECT_FALSE(Ring(stream)->IsPlaying());
    Ring(stream)->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 400u);
}

TEST_F(StreamingTest, RingIsRefilledOnlyOnceMoreThanTheUpdateShareWasConsumed)
{
    const std::vector<int16_t> samples = Ramp(100000);
    WriteMono16("theme.wav", samples);
    NStreamingAudio* const stream = LoadStream("theme.wav", NHashedString("Theme"));
    // 44100 bytes is 22050 samples, half a second of 16-bit mono at 44100 Hz; a quarter of it is
    // 11025 bytes.
    ASSERT_EQ(Ring(stream)->GetSize(), 44100u);
    stream->Play(true);
    NStreamingAudioMgr::MsT_Pass();
    const std::vector<int16_t> before = RingSamples(stream, 0, 44100);

    // 11024 bytes consumed is under the quarter, so there is no refill. 11026 bytes is over it, so
    // the pass rewrites the consumed bytes 0..11026 and records 11026 as the last fill position.
    Ring(stream)->SetCurrentPosition(11024);
    NStreamingAudioMgr::MsT_Pass();
    EXPECT_EQ(stream->GetLastFillPosition(), 0u);
    EXPECT_EQ(RingSamples(stream, 0, 44100), before);

    Ring(stream)->SetCurrentPosition(11026);
    NStreamingAudioMgr::MsT_Pass();
    EXPECT_EQ(stream->GetLastFillPosition(), 11026u);
    // The consumed part now holds the bytes that follow the first ring.
    EXPECT_EQ(RingSamples(stream, 0, 11026),
              std::vector<int16_t>(samples.begin() + 22050, samples.begin() + 22050 + 11026 / 2));
    // The rest of the ring still holds the first ring's later samples, starting at sample 11026 /
    // 2 = 5513.
    EXPECT_EQ(RingSamples(stream, 11026, 44100 - 11026), std::vector<int16_t>(before.begin() + 11026 / 2, before.end()));
}

TEST_F(StreamingTest, ShortOneShotPlaysToTheEndOfItsRingAndStops)
{
    WriteMono16("blip.wav", Ramp(1000));
    NStreamingAudio* const stream = LoadStream("blip.wav", NHashedString("Blip"));
    stream->Play(false);
    NStreamingAudioMgr::MsT_Pass();
    EXPECT_TRUE(Ring(stream)->IsPlaying());
    EXPECT_TRUE(stream->GetStopAtEnd());
    // The first refill finds the data ended: the ring plays on once, to its end.
    int callbacks = 0;
    // A pass runs after each callback. 60 callbacks, almost three rings' worth, is the limit on
    // how long the stop may take.
    for (; callbacks < 60 && Ring(stream)->IsPlaying(); ++callbacks) {
        MixOnce();
        NStreamingAudioMgr::MsT_Pass();
    }
    EXPECT_TRUE(stream->GetEndReached());
    EXPECT_FALSE(Ring(stream)->IsPlaying());
    EXPECT_LT(callbacks, 60);
}

// Samples in the default ring: half a second of 16-bit mono at 44100 Hz,
// heard over a little less than 22 callbacks.
constexpr size_t RingSamples16 = 22050;
constexpr int CallbacksPerRing = 22;

// Plays a stream through the mixer as the device and the music thread would,
// a pass before every callbacksPerPass-th callback, and returns the left
// channel of every callback, up to two callbacks after the ring stopped or
// until the limit. The file is mono, so the right channel must match.
std::vector<int16_t> CaptureStream(NStreamingAudio* stream, int callbacksPerPass, int limit)
{
    std::vector<int16_t> heard;
    int afterStop = 0;
    // A pass runs at callback 0, so a queued Play takes effect before the first mix. afterStop
    // lets two callbacks after the stop be recorded.
    for (int callback = 0; callback < limit && afterStop < 2; ++callback) {
        if (callback % callbacksPerPass == 0)
            NStreamingAudioMgr::MsT_Pass();
        const std::vector<int16_t> out = MixOnce();
        for (size_t i = 0; i < out.size(); i += 2) {
            EXPECT_EQ(out[i], out[i + 1]) << "callback " << callback;
            heard.push_back(out[i]);
        }
        if (stream->Stopped())
            ++afterStop;
    }
    return heard;
}

struct StreamLength
{
    const char* name;
    size_t samples;
};

// The data ends inside the first ring, exactly at a ring's end, one sample past it, at 22050 × 13
// / 5 = 57330 inside the third ring, and exactly at six rings.
const StreamLength kStreamLengths[] = {
    {"ShorterThanTheRing", 1000},
    {"ExactlyOneRing", RingSamples16},
    {"OneSampleOverARing", RingSamples16 + 1},
    {"TwoAndThreeFifthRings", RingSamples16 * 13 / 5},
    {"ExactlySixRings", RingSamples16 * 6},
};

// Plays a loaded stream once and checks what the mixer gave out: every
// sample of the data once, in order, then silence, and the stream stopped.
void ExpectPlayedOnceThenStopped(NStreamingAudio* stream, const std::vector<int16_t>& samples, int callbacksPerPass)
{
    stream->Play(false);
    // laps is the number of rings rounded up: 22051 samples need 2 and 57330 need 3. The callback
    // limit allows two laps more than that.
    const size_t laps = (samples.size() + RingSamples16 - 1) / RingSamples16;
    const std::vector<int16_t> heard = CaptureStream(stream, callbacksPerPass, int(laps + 2) * CallbacksPerRing);
    EXPECT_TRUE(stream->Stopped());
    EXPECT_TRUE(stream->GetEndReached());
    // On failure this returns from the helper only. It also keeps the iterator offset below inside
    // heard.
    ASSERT_GE(heard.size(), samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), heard.begin())) << "the data, once, in order";
    const auto firstSound = std::find_if(heard.begin() + std::ptrdiff_t(samples.size()), heard.end(),
                                         [](int16_t sample) { return sample != 0; });
    EXPECT_EQ(firstSound, heard.end()) << "sound at sample " << (firstSound - heard.begin());
    // The ring stops at the end of the lap that holds the data's end, not a
    // lap later; two more callbacks were heard after the stop.
    EXPECT_LE(heard.size(), laps * RingSamples16 + 3 * 1024);
}

TEST_F(StreamingTest, OneShotPlaysEverySampleOnceThenSilenceThenStops)
{
    for (const StreamLength& length : kStreamLengths) {
        for (const int callbacksPerPass : {1, 5}) {
            SCOPED_TRACE(std::string(length.name) + ", a pass every " + std::to_string(callbacksPerPass) +
                         " callbacks");
            const std::vector<int16_t> samples = Ramp(length.samples);
            WriteMono16("once.wav", samples);
            NStreamingAudio* const stream = LoadStream("once.wav", NHashedString("Once"));
            ASSERT_NE(stream, nullptr);
            ASSERT_EQ(Ring(stream)->GetSize(), RingSamples16 * 2);
            ExpectPlayedOnceThenStopped(stream, samples, callbacksPerPass);
            // Unloading and then running a pass retires the stream before the next case loads the
            // same name.
            Audio().UnloadSound(NHashedString("Once"));
            NStreamingAudioMgr::MsT_Pass();
        }
    }
}

TEST_F(StreamingTest, OneShotStoppedAndPlayedAgainPlaysEverySampleOnceThenStops)
{
    // Stop fills the ring afresh from the data start, where a one-shot no
    // longer than the ring meets its end at once.
    for (const StreamLength& length : kStreamLengths) {
        SCOPED_TRACE(length.name);
        const std::vector<int16_t> samples = Ramp(length.samples);
        WriteMono16("once.wav", samples);
        NStreamingAudio* const stream = LoadStream("once.wav", NHashedString("Once"));
        ASSERT_NE(stream, nullptr);
        stream->Play(false);
        // 30 callbacks is more than the 22 in one lap, so a longer stream is still mid-data. Both
        // the queued Stop and the helper's Play(false) are applied by the helper's first pass.
        CaptureStream(stream, 5, 30); // over a lap, or to the end of a short one
        stream->Stop();
        ExpectPlayedOnceThenStopped(stream, samples, 5);
        Audio().UnloadSound(NHashedString("Once"));
        NStreamingAudioMgr::MsT_Pass();
    }
}

TEST_F(StreamingTest, LoopingStreamRepeatsItsDataWithoutAGap)
{
    for (const StreamLength& length : kStreamLengths) {
        if (length.samples < RingSamples16)
            continue; // a ring loaded with a shorter sound holds silence after it
        SCOPED_TRACE(length.name);
        const std::vector<int16_t> samples = Ramp(length.samples);
        WriteMono16("loop.wav", samples);
        NStreamingAudio* const stream = LoadStream("loop.wav", NHashedString("Loop"));
        ASSERT_NE(stream, nullptr);
        stream->Play(true);
        // This gives enough callbacks for twice the data plus one ring. For ExactlyOneRing, (44100
        // + 22050) / 1024 = 64 callbacks, or 65536 samples.
        const int callbacks = int(2 * length.samples + RingSamples16) / 1024;
        const std::vector<int16_t> heard = CaptureStream(stream, 5, callbacks);
        EXPECT_FALSE(stream->Stopped());
        EXPECT_EQ(heard.size(), size_t(callbacks) * 1024);
        size_t i = 0;
        // Compares against the data repeated end to end; i stops at the first sample that breaks
        // the cycle.
        while (i < heard.size() && heard[i] == samples[i % samples.size()])
            ++i;
        EXPECT_EQ(i, heard.size()) << "the data over and over, first wrong at sample " << i;
        Audio().UnloadSound(NHashedString("Loop"));
        NStreamingAudioMgr::MsT_Pass();
    }
}

class StreamingThreadTest : public StreamingTest
{
protected:
    // Opens SDL audio and runs init and postinit, so the manager's own thread makes the passes.
    // TearDown closes SDL audio only after the base teardown.
    void SetUp() override
    {
        StreamingTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        NUtilVector<NHashedString> warnings;
        Audio().init(nullptr, warnings);
        Audio().postinit();
    }
    void TearDown() override
    {
        StreamingTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    template <class Condition>
    static bool WaitFor(Condition condition)
    {
        // Tries up to 1000 times, 10 ms apart, about ten seconds in all, with one last check after
        // the loop.
        for (int i = 0; i < 1000; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }
};

TEST_F(StreamingThreadTest, TheMusicThreadStartsAndUnloadsStreams)
{
    WriteMono16("theme.wav", Ramp(50000));
    NStreamingAudio* const stream = LoadStream("theme.wav", NHashedString("Theme"));
    Audio().PlaySound(NHashedString("Theme"), true);
    EXPECT_TRUE(WaitFor([&] { return Ring(stream)->IsPlaying(); }));
    Audio().UnloadSound(NHashedString("Theme"));
    // The lists are read under the manager mutex because the thread may be editing them.
    EXPECT_TRUE(WaitFor([] {
        const std::lock_guard<std::recursive_mutex> lock(NStreamingAudioMgr::GetStreamingMgrMutex());
        return NStreamingAudioMgr::StreamingSounds.count == 0 && NStreamingAudioMgr::StreamingSounds_Removed.count == 0;
    }));
}

TEST_F(StreamingThreadTest, ShutdownWhileTheThreadSleepsIsAcknowledged)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // the thread is between passes
    // Shutdown returns true. After that, deleting is reported safe and the thread is no longer
    // running.
    EXPECT_TRUE(Audio().GetStreamingMgr()->MnT_Shutdown());
    EXPECT_TRUE(NStreamingAudioMgr::MnT_SafeToDelete());
    EXPECT_FALSE(Audio().GetStreamingMgr()->IsThreadRunning());
}
} // namespace
