/*
 * Tests TAZUAudioBuffer on its own, with buffers made by MakeBuffer. Lock must split a request
 * into at most two regions, both inside the buffer, and only one lock may be held at a time.
 * Volume and pan are clamped rather than rejected, and Play and Stop leave the cursors where they
 * were. CreateDuplicate copies the data and format but none of the playback state. Release removes
 * a buffer from TAZUAudioMixer::ActiveBuffers while keeping the order of the others.
 */
#include "AudioTestSupport.h"

#include <limits>

using namespace AudioTest;

namespace
{
class AudioBufferTest : public AudioTestBase
{
};

// Gives the buffer size, the write cursor set before locking and the Lock arguments, then the
// expected offset of the first region and the lengths of both regions.
struct LockCase
{
    unsigned int size, writeCursor, offset, bytes, flags;
    unsigned int firstOffset, firstBytes, secondBytes;
};

TEST_F(AudioBufferTest, LockHandsOutRegionsInsideTheBuffer)
{
    // Traces: offset 80 for 50 bytes in 100 gives 20 up to the end plus 30 from the start. Flag 1
    // takes the whole buffer from the offset, giving 60 + 40. Flag 2 starts at write cursor 70,
    // giving 30 + 20. Offset 250 wraps to 50. A request of 500 is capped at 100, which from offset
    // 99 becomes 1 + 99.
    const LockCase cases[] = {
        {100, 0, 10, 20, 0, 10, 20, 0},    // inside
        {100, 0, 80, 50, 0, 80, 20, 30},   // over the end: two regions adding up to the request
        {100, 0, 40, 5, 1, 40, 60, 40},    // the whole buffer from the offset
        {100, 70, 0, 50, 2, 70, 30, 20},   // from the write cursor
        {100, 0, 250, 10, 0, 50, 10, 0},   // an offset past the end wraps
        {100, 0, 0, 500, 0, 0, 100, 0},    // never more than the buffer
        {100, 0, 99, 500, 0, 99, 1, 99},
        {0, 0, 10, 20, 1, 0, 0, 0},        // nothing to hand out
    };
    for (const LockCase& c : cases) {
        TAZUAudioBuffer* const buffer = MakeBuffer(2, 16, 44100, std::vector<uint8_t>(c.size, 0));
        buffer->SetCurrentPosition(c.writeCursor);
        // Non-zero sentinels show that Lock overwrites every output, including setting them to
        // null or zero.
        void* first = reinterpret_cast<void*>(1);
        void* second = reinterpret_cast<void*>(1);
        unsigned int firstBytes = 77, secondBytes = 77;
        ASSERT_TRUE(buffer->Lock(c.offset, c.bytes, &first, &firstBytes, &second, &secondBytes, c.flags));
        SCOPED_TRACE(testing::Message() << "size " << c.size << " offset " << c.offset << " bytes " << c.bytes
                                        << " flags " << c.flags);
        EXPECT_EQ(firstBytes, c.firstBytes);
        EXPECT_EQ(secondBytes, c.secondBytes);
        if (c.size > 0)
            EXPECT_EQ(first, buffer->GetData() + c.firstOffset);
        else
            EXPECT_EQ(first, nullptr);
        // A second region always starts at the beginning of the data; when its length is zero it
        // must be null.
        EXPECT_EQ(second, c.secondBytes > 0 ? buffer->GetData() : nullptr);
        // The sum is widened so it cannot wrap before it is compared with the size.
        EXPECT_LE(uint64_t(c.firstOffset) + firstBytes, c.size);
        buffer->Unlock(first, firstBytes, second, secondBytes);
        TAZUAudioBuffer::Release(buffer);
    }
}

// While the first lock is held, a second Lock fails and clears its outputs, yet the buffer can
// still start playing. After Unlock, a new lock at offset 0 points at the start of the data.
TEST_F(AudioBufferTest, ASecondLockIsRefusedUntilUnlock)
{
    TAZUAudioBuffer* const buffer = MakeBuffer(1, 16, 44100, std::vector<uint8_t>(64, 0));
    void *first = nullptr, *second = nullptr;
    unsigned int firstBytes = 0, secondBytes = 0;
    ASSERT_TRUE(buffer->Lock(0, 16, &first, &firstBytes, &second, &secondBytes, 0));
    void* again = nullptr;
    unsigned int againBytes = 0;
    EXPECT_FALSE(buffer->Lock(0, 16, &again, &againBytes, nullptr, nullptr, 0));
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(againBytes, 0u);
    // A locked buffer still plays.
    buffer->Play(false);
    EXPECT_TRUE(buffer->IsPlaying());
    buffer->Unlock(first, firstBytes, second, secondBytes);
    EXPECT_TRUE(buffer->Lock(0, 16, &again, &againBytes, nullptr, nullptr, 0));
    EXPECT_EQ(again, buffer->GetData());
}

// Volume is clamped to [0, 1] and pan to [-1, 1]. For example, -0.25 gives volume 0 but pan -0.25,
// and NaN gives volume 0 and pan -1.
TEST_F(AudioBufferTest, VolumeAndPanAreClampedNeverRejected)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float given, volume, pan;
    } cases[] = {
        {2.0f, 1.0f, 1.0f}, {-3.0f, 0.0f, -1.0f}, {0.3f, 0.3f, 0.3f}, {-0.25f, 0.0f, -0.25f}, {nan, 0.0f, -1.0f},
    };
    TAZUAudioBuffer* const buffer = MakeBuffer(1, 16, 44100, {});
    for (const auto& c : cases) {
        buffer->SetVolume(c.given);
        buffer->SetPan(c.given);
        EXPECT_EQ(buffer->GetVolume(), c.volume) << c.given;
        EXPECT_EQ(buffer->GetPan(), c.pan) << c.given;
    }
}

// After Stop, both cursors stay at 12 and the status reads 0.
TEST_F(AudioBufferTest, PlayAndStopLeaveTheCursors)
{
    TAZUAudioBuffer* const buffer = MakeBuffer(1, 16, 44100, std::vector<uint8_t>(64, 0));
    buffer->SetCurrentPosition(12);
    buffer->Play(true);
    EXPECT_TRUE(buffer->IsLooping());
    buffer->Stop();
    unsigned int play = 0, write = 0, status = 1;
    buffer->GetCurrentPosition(&play, &write);
    buffer->GetStatus(&status);
    EXPECT_EQ(play, 12u);
    EXPECT_EQ(write, 12u);
    EXPECT_EQ(status, 0u);
}

// The copy has the source's bytes, channels, bits and rate, but volume 1, pan 0, not playing and
// play cursor 0. A null source gives null.
TEST_F(AudioBufferTest, DuplicateCopiesBytesAndFormatButStartsAfresh)
{
    TAZUAudioBuffer* const source = MakeBuffer(2, 8, 22050, {1, 2, 3, 4, 5, 6});
    source->SetVolume(0.5f);
    source->SetPan(0.5f);
    source->SetCurrentPosition(2);
    source->Play(true);
    TAZUAudioBuffer* const copy = TAZUAudioBuffer::CreateDuplicate(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(copy->GetData(), copy->GetData() + copy->GetSize()),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(copy->GetChannels(), 2);
    EXPECT_EQ(copy->GetBitsPerSample(), 8);
    EXPECT_EQ(copy->GetSampleRate(), 22050);
    EXPECT_EQ(copy->GetVolume(), 1.0f);
    EXPECT_EQ(copy->GetPan(), 0.0f);
    EXPECT_FALSE(copy->IsPlaying());
    unsigned int play = 9;
    copy->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(TAZUAudioBuffer::CreateDuplicate(nullptr), nullptr);
}

// Releasing the middle buffer leaves a before c, and releasing null changes nothing.
TEST_F(AudioBufferTest, ReleaseTakesTheBufferOffTheListKeepingTheOrder)
{
    TAZUAudioBuffer* const a = MakeBuffer(1, 16, 44100, {});
    TAZUAudioBuffer* const b = MakeBuffer(1, 16, 44100, {});
    TAZUAudioBuffer* const c = MakeBuffer(1, 16, 44100, {});
    TAZUAudioBuffer::Release(b);
    ASSERT_EQ(TAZUAudioMixer::ActiveBuffers.count, 2u);
    EXPECT_EQ(TAZUAudioMixer::ActiveBuffers[0], a);
    EXPECT_EQ(TAZUAudioMixer::ActiveBuffers[1], c);
    TAZUAudioBuffer::Release(nullptr);
    EXPECT_EQ(TAZUAudioMixer::ActiveBuffers.count, 2u);
}
} // namespace
