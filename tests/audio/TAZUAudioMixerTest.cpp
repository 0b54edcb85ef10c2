/*
 * Tests TAZUAudioMixer::MixerFunc, mostly through MixOnce, which mixes one callback of 1024 stereo
 * 16-bit frames (2048 samples) from the playing buffers. The parameterised cases each set up
 * buffers and then check a single callback: silence, panning, clamping, truncation, 8-bit
 * conversion, unplayable formats, and wrapping of short loops. The cursor tests follow the play
 * and write cursors across callbacks, at full and half rate. They also cover one-shots that end,
 * empty buffers, and cursors or lengths that fall inside a frame.
 */
#include "AudioTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

using namespace AudioTest;

namespace
{
using Mixed = std::vector<int16_t>;

// Builds frames × channels samples all equal to value, so an 8-frame stereo call gives 16 samples.
std::vector<uint8_t> Constant16(size_t frames, int channels, int16_t value)
{
    return Samples16(std::vector<int16_t>(frames * size_t(channels), value));
}

// One callback's frames all equal to (left, right).
void ExpectEveryFrame(const Mixed& out, int16_t left, int16_t right)
{
    // ASSERT stops at the first wrong frame, so a failure reports one frame index instead of a
    // thousand.
    for (size_t i = 0; i < out.size() / 2; ++i) {
        ASSERT_EQ(out[2 * i], left) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], right) << "frame " << i;
    }
}

// name becomes the test name, setUp creates and starts the buffers, and check judges the one mixed
// callback.
struct MixCase
{
    const char* name;
    std::function<void()> setUp;
    std::function<void(const Mixed&)> check;
};

// Lets gtest print a case by its name rather than by its raw bytes.
void PrintTo(const MixCase& mixCase, std::ostream* out)
{
    *out << mixCase.name;
}

class MixerFuncTest : public AudioTestBase, public ::testing::WithParamInterface<MixCase>
{
};

TEST_P(MixerFuncTest, MixesOneCallbackAsTheRulesSay)
{
    // Runs exactly one callback after the setup, so every check concerns the first 1024 output
    // frames.
    GetParam().setUp();
    GetParam().check(MixOnce());
}

// Sets volume and pan before Play and returns the buffer, so a case can make and start a buffer in
// one expression.
TAZUAudioBuffer* Playing(TAZUAudioBuffer* buffer, bool loop = false, float volume = 1.0f, float pan = 0.0f)
{
    buffer->SetVolume(volume);
    buffer->SetPan(pan);
    buffer->Play(loop);
    return buffer;
}

// Panning scales the side away from the pan by 1 - |pan|: mono 10000 at pan 0.5 gives left 5000
// and right 10000. 8-bit samples are centred on 128 and scaled by 256, so 255 gives 127 × 256 =
// 32512 and 0 gives -32768.
const MixCase kMixCases[] = {
    {"NoBuffers", [] {}, [](const Mixed& out) { ExpectEveryFrame(out, 0, 0); }},
    {"OnlyStoppedBuffers",
     [] {
         // A buffer that was never played and one that was played and then stopped both add
         // nothing.
         MakeBuffer(2, 16, 44100, Constant16(2048, 2, 30000));
         TAZUAudioBuffer* stopped = Playing(MakeBuffer(1, 8, 22050, std::vector<uint8_t>(500, 255)), true);
         stopped->Stop();
     },
     [](const Mixed& out) { ExpectEveryFrame(out, 0, 0); }},
    {"PanLeftSilencesRight", [] { Playing(MakeBuffer(2, 16, 44100, Constant16(2048, 2, 10000)), false, 1.0f, -1.0f); },
     [](const Mixed& out) { ExpectEveryFrame(out, 10000, 0); }},
    {"PanRightSilencesLeft", [] { Playing(MakeBuffer(2, 16, 44100, Constant16(2048, 2, 10000)), false, 1.0f, 1.0f); },
     [](const Mixed& out) { ExpectEveryFrame(out, 0, 10000); }},
    {"PanHalfRightHalvesLeft",
     [] { Playing(MakeBuffer(1, 16, 44100, Constant16(2048, 1, 10000)), false, 1.0f, 0.5f); },
     [](const Mixed& out) { ExpectEveryFrame(out, 5000, 10000); }},
    {"SumAboveRangeClampsHigh",
     [] {
         // 30000 + 32767 = 62767, which is clamped to 32767.
         Playing(MakeBuffer(2, 16, 44100, Constant16(2048, 2, 30000)));
         Playing(MakeBuffer(2, 16, 44100, Constant16(2048, 2, 32767)));
     },
     [](const Mixed& out) { ExpectEveryFrame(out, 32767, 32767); }},
    {"SumOfMinus40000ClampsLow",
     [] {
         // -20000 twice is -40000, which is clamped to -32768.
         Playing(MakeBuffer(2, 16, 44100, Constant16(2048, 2, -20000)));
         Playing(MakeBuffer(2, 16, 44100, Constant16(2048, 2, -20000)));
     },
     [](const Mixed& out) { ExpectEveryFrame(out, -32768, -32768); }},
    {"FractionsTruncateTowardZero",
     [] {
         // -17 and 17 at volume 0.1 give -1.7 and 1.7.
         Playing(MakeBuffer(2, 16, 44100, Samples16(std::vector<int16_t>(2048 * 2, -17))), false, 0.1f);
         // On the right, -1.7 + 3.4 = 1.7 becomes 1; truncating each buffer first would give -1 +
         // 3 = 2. So the sum is truncated once, and -1.7 becomes -1, not -2.
         std::vector<int16_t> right(2048 * 2, 0);
         for (size_t i = 1; i < right.size(); i += 2)
             right[i] = 34;
         Playing(MakeBuffer(2, 16, 44100, Samples16(right)), false, 0.1f);
     },
     [](const Mixed& out) { ExpectEveryFrame(out, -1, 1); }},
    {"EightBitMidpointIsSilence", [] { Playing(MakeBuffer(1, 8, 44100, std::vector<uint8_t>(2048, 128))); },
     [](const Mixed& out) { ExpectEveryFrame(out, 0, 0); }},
    {"EightBitTop", [] { Playing(MakeBuffer(1, 8, 44100, std::vector<uint8_t>(2048, 255))); },
     [](const Mixed& out) { ExpectEveryFrame(out, 32512, 32512); }},
    {"EightBitBottom", [] { Playing(MakeBuffer(2, 8, 44100, std::vector<uint8_t>(4096, 0))); },
     [](const Mixed& out) { ExpectEveryFrame(out, -32768, -32768); }},
    {"UnplayableFormatIsSilent",
     [] {
         // Three channels and 24-bit samples are mixed as silence even while looping.
         Playing(MakeBuffer(3, 16, 44100, Constant16(2048, 3, 9000)), true);
         Playing(MakeBuffer(2, 24, 44100, std::vector<uint8_t>(6000, 0x40)), true);
     },
     [](const Mixed& out) { ExpectEveryFrame(out, 0, 0); }},
    {"LoopingBufferShorterThanAChunkWraps",
     [] {
         std::vector<int16_t> ramp;
         for (int16_t k = 0; k < 10; ++k)
             ramp.push_back(int16_t(k * 100));
         // A 10-frame loop repeats ten times per callback, so output frame i carries sample i %
         // 10; frame 23, for example, is 300.
         Playing(MakeBuffer(1, 16, 44100, Samples16(ramp)), true);
     },
     [](const Mixed& out) {
         for (size_t i = 0; i < 1024; ++i) {
             ASSERT_EQ(out[2 * i], int16_t((i % 10) * 100)) << "frame " << i;
             ASSERT_EQ(out[2 * i + 1], int16_t((i % 10) * 100)) << "frame " << i;
         }
     }},
    {"PartialFrameAtTheEndIsNeverRead",
     [] {
         // One whole stereo frame and two stray bytes: the stray bytes must
         // not be read as the start of a second frame.
         std::vector<uint8_t> bytes = Samples16({1200, -1200});
         bytes.push_back(0x7F);
         bytes.push_back(0x7F);
         // Six bytes hold one 4-byte frame plus two stray bytes, so the loop returns to the start
         // after every frame.
         Playing(MakeBuffer(2, 16, 44100, bytes), true);
     },
     [](const Mixed& out) { ExpectEveryFrame(out, 1200, -1200); }},
};

// Each case's name becomes the name of its test.
INSTANTIATE_TEST_SUITE_P(Cases, MixerFuncTest, ::testing::ValuesIn(kMixCases),
                         [](const ::testing::TestParamInfo<MixCase>& info) { return info.param.name; });

class MixerCursorTest : public AudioTestBase
{
};

// 2048 stereo frames fill exactly two callbacks. Afterwards the play cursor marks the start of the
// last region read (1024 frames × 4 = 4096), and the write cursor marks its end, 8192, which wraps
// to 0.
TEST_F(MixerCursorTest, StereoAtTheOutputRateIsCopiedFrameForFrameAcrossCallbacks)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < 2048; ++i) {
        samples.push_back(int16_t(i * 13 - 12000));
        samples.push_back(int16_t(9000 - i * 7));
    }
    TAZUAudioBuffer* const buffer = Playing(MakeBuffer(2, 16, 44100, Samples16(samples)));
    const Mixed first = MixOnce();
    const Mixed second = MixOnce();
    EXPECT_EQ(first, Mixed(samples.begin(), samples.begin() + 2048));
    EXPECT_EQ(second, Mixed(samples.begin() + 2048, samples.end()));
    unsigned int play = 0, write = 0;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 4096u);
    EXPECT_EQ(write, 0u); // the end of the buffer wraps to its start
}

// At 22050 Hz each source frame is output twice, so a callback uses 512 source frames, or 1024
// bytes. Output frame i of callback c is therefore ramp[c × 512 + i / 2].
TEST_F(MixerCursorTest, HalfRateMonoPlaysEachFrameTwiceAndAdvances512FramesPerCallback)
{
    std::vector<int16_t> ramp;
    for (int k = 0; k < 2048; ++k)
        ramp.push_back(int16_t(k * 3 - 3000));
    TAZUAudioBuffer* const buffer = Playing(MakeBuffer(1, 16, 22050, Samples16(ramp)));
    for (unsigned int callback = 0; callback < 2; ++callback) {
        const Mixed out = MixOnce();
        unsigned int play = 0, write = 0;
        buffer->GetCurrentPosition(&play, &write);
        EXPECT_EQ(play, callback * 1024u);
        EXPECT_EQ(write, (callback + 1) * 1024u);
        for (size_t i = 0; i < 1024; ++i) {
            const int16_t expected = ramp[callback * 512 + i / 2];
            ASSERT_EQ(out[2 * i], expected) << "callback " << callback << " frame " << i;
            ASSERT_EQ(out[2 * i + 1], expected) << "callback " << callback << " frame " << i;
        }
    }
}

// The 100 frames are followed by zeros. The buffer then stops with both cursors and its status at
// zero, so the next Play starts from frame 0.
TEST_F(MixerCursorTest, OneShotEndingInsideACallbackStopsAndRewinds)
{
    TAZUAudioBuffer* const buffer = Playing(MakeBuffer(1, 16, 44100, Constant16(100, 1, 1000)));
    const Mixed out = MixOnce();
    for (size_t i = 0; i < 1024; ++i)
        ASSERT_EQ(out[2 * i], i < 100 ? 1000 : 0) << "frame " << i;
    EXPECT_FALSE(buffer->IsPlaying());
    unsigned int play = 1, write = 1, status = 1;
    buffer->GetCurrentPosition(&play, &write);
    buffer->GetStatus(&status);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
    EXPECT_EQ(status, 0u);
    // A later Play starts from the beginning.
    buffer->Play(false);
    const Mixed again = MixOnce();
    EXPECT_EQ(again[0], 1000);
    EXPECT_EQ(again[2 * 99], 1000);
    EXPECT_EQ(again[2 * 100], 0);
}

// The data lasts exactly two callbacks, so the third callback is silent and finds the end.
// Replaying reproduces all three callbacks exactly.
TEST_F(MixerCursorTest, OneShotOfWholeChunksPlaysAgainFromItsStart)
{
    // Two callbacks long: its end is found when the cursors move, not while
    // the samples are read.
    std::vector<int16_t> samples;
    for (int i = 0; i < 2 * 2048; ++i)
        samples.push_back(int16_t(i * 5 - 9000));
    TAZUAudioBuffer* const buffer = Playing(MakeBuffer(2, 16, 44100, Samples16(samples)));
    std::vector<Mixed> first;
    for (int callback = 0; callback < 3; ++callback)
        first.push_back(MixOnce());
    ASSERT_EQ(first[0], Mixed(samples.begin(), samples.begin() + 2048));
    ASSERT_EQ(first[2], Mixed(2048, 0));
    EXPECT_FALSE(buffer->IsPlaying());
    unsigned int play = 1, write = 1;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);

    buffer->Play(false);
    for (int callback = 0; callback < 3; ++callback)
        EXPECT_EQ(MixOnce(), first[size_t(callback)]) << "callback " << callback;
    EXPECT_FALSE(buffer->IsPlaying());
}

// Neither the empty buffer nor the 3-byte one holds a whole 4-byte frame. Across 1000 callbacks
// they stay silent and keep playing, and the empty buffer's cursors never move.
TEST_F(MixerCursorTest, EmptyLoopingBufferStaysSilentForAThousandCallbacks)
{
    TAZUAudioBuffer* const looping = Playing(MakeBuffer(2, 16, 44100, {}), true);
    TAZUAudioBuffer* const stray = Playing(MakeBuffer(2, 16, 44100, {0x11, 0x22, 0x33}), true);
    for (int callback = 0; callback < 1000; ++callback)
        ASSERT_EQ(MixOnce(), Mixed(2048, 0)) << "callback " << callback;
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_TRUE(stray->IsPlaying());
    unsigned int play = 1, write = 1;
    looping->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
}

TEST_F(MixerCursorTest, EmptyOneShotStopsOnItsFirstCallback)
{
    // With no frames, a one-shot stops on its first callback and produces only silence.
    TAZUAudioBuffer* const buffer = Playing(MakeBuffer(1, 16, 44100, {}));
    EXPECT_EQ(MixOnce(), Mixed(2048, 0));
    EXPECT_FALSE(buffer->IsPlaying());
}

TEST_F(MixerCursorTest, CursorsSetInsideAFrameStillReadWholeFrames)
{
    // A cursor left mid-frame must not make the mixer read across the end.
    TAZUAudioBuffer* const buffer = Playing(MakeBuffer(2, 16, 44100, Samples16({500, -500, 700, -700})), true);
    // Cursor 7 is inside the second frame, which spans bytes 4 to 7. Every output frame must be
    // one whole frame, with right equal to -left.
    buffer->SetCurrentPosition(7);
    const Mixed out = MixOnce();
    for (size_t i = 0; i < 1024; ++i) {
        ASSERT_TRUE(out[2 * i] == 500 || out[2 * i] == 700) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], -out[2 * i]) << "frame " << i;
    }
}

// MixerFunc is called directly with 4099 bytes. The 1024 frames fill 4096 bytes, and the last
// three bytes must be zeroed rather than left at 0xAB. Byte 4095 is the high byte of the final
// 4000 sample, which is 15.
TEST_F(MixerCursorTest, OddLengthsLeaveTheTrailingBytesSilent)
{
    Playing(MakeBuffer(2, 16, 44100, Constant16(2048, 2, 4000)));
    std::vector<unsigned char> out(4099, 0xAB);
    TAZUAudioMixer::MixerFunc(nullptr, out.data(), int(out.size()));
    EXPECT_EQ(out[4095], 4000 >> 8);
    EXPECT_EQ(out[4096], 0);
    EXPECT_EQ(out[4098], 0);
}
} // namespace
