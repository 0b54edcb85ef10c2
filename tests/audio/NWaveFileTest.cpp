/*
 * Tests NWaveFile loading WAVE files from a temporary content folder or from a pack file
 * registered with NStreamMgr. They check the header fields it reports, the bytes it puts in its
 * buffer, the file it keeps open for streaming, and how FillBuffer stops or loops at the end of
 * the data. Each test writes bytes with WavWriter and builds the asset with Load. The result goes
 * into a LoadedSound, which deletes the built sound and takes any stream off
 * StreamingSounds_Added, because no music thread runs here. SetUp and TearDown both destroy the
 * stream manager, so each test sees only its own sources.
 */
#include "AudioTestSupport.h"
#include "support/OpenCounter.h"
#include "support/TempUserFolder.h"

#include "audio/NStreamingAudio.h"
#include "audio/NStreamingAudioMgr.h"
#include "audio/NWaveFile.h"
#include "content/NPackFile.h"
#include "content/NStreamMgr.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace AudioTest;

namespace
{
// A built sound and its asset, as the wave file tests look at them.
class LoadedSound
{
public:
    // Owns the built sound and only borrows the asset, which the sound deletes. Copying is deleted
    // so the sound is deleted exactly once.
    LoadedSound(NAudioInterface* built, NWaveFile* asset) : sound(built), wave(asset) {}
    LoadedSound(const LoadedSound&) = delete;
    LoadedSound& operator=(const LoadedSound&) = delete;
    // The stream comes off the added list before the sound is deleted, so the list never keeps a
    // pointer to a freed stream.
    ~LoadedSound()
    {
        // A stream was handed to the music thread's list; these tests run no thread.
        if (NStreamingAudio* stream = sound->GetStreamingSound())
            NStreamingAudioMgr::StreamingSounds_Added.removeElement(stream);
        delete sound;
    }
    // Lets a test use the holder as if it were the NWaveFile, as in wave->GetDataStart().
    NWaveFile* operator->() const { return wave; }
    NWaveFile& operator*() const { return *wave; }

private:
    NAudioInterface* sound;
    NWaveFile* wave;
};

class WaveFileTest : public AudioTestBase
{
protected:
    // Destroying the manager first drops any source folders or packs left by an earlier test, so
    // names resolve only against this test's folder.
    void SetUp() override
    {
        AudioTestBase::SetUp();
        NStreamMgr::DestroyInstance();
        ASSERT_TRUE(folder.IsValid());
        NStreamMgr::GetInstance()->AddSourceFolder((folder.Root() + "/").c_str());
    }
    void TearDown() override
    {
        NStreamMgr::DestroyInstance();
        AudioTestBase::TearDown();
    }

    // A failed ASSERT here returns only from this helper, not from the test, so the test runs on
    // after a failed write.
    void Write(const char* name, const std::string& bytes) { ASSERT_TRUE(WriteAll(folder.Path(name), bytes)); }

    // Loads the named file as LoadSound builds it; the sound owns the asset.
    static LoadedSound Load(const char* name, bool stream = false)
    {
        NWaveFile* const wave = new NWaveFile();
        NAudioInterface* const sound = wave->Build(name, stream);
        return LoadedSound(sound, wave);
    }

    // Copies the whole buffer into a string so it can be compared with the written data. It gives
    // an empty string when the asset has no buffer.
    static std::string BufferBytes(const NWaveFile& wave)
    {
        const TAZUAudioBuffer* buffer = wave.GetBuffer();
        return buffer == nullptr ? std::string()
                                 : std::string(reinterpret_cast<const char*>(const_cast<TAZUAudioBuffer*>(buffer)->GetData()),
                                               buffer->GetSize());
    }

    TempUserFolder folder{"grisum-audio"};
};

// 44 is the 12-byte RIFF header plus the 24-byte format chunk plus the 8-byte data chunk header.
// Both cursors at zero, an unlocked buffer and a null file show that loading leaves the buffer
// ready to play and the file closed.
TEST_F(WaveFileTest, CanonicalFileLoadsExactlyItsDataChunk)
{
    const std::string data = PatternBytes(400);
    Write("tone.wav", WavWriter().Riff().Pcm(2, 44100, 16).Data(data).Bytes());
    const auto wave = Load("tone.wav");
    EXPECT_EQ(wave->GetDataStart(), 44);
    EXPECT_EQ(wave->GetDataLength(), 400);
    EXPECT_EQ(wave->GetChannels(), 2);
    EXPECT_EQ(wave->GetBitsPerSample(), 16);
    EXPECT_EQ(wave->GetSampleRate(), 44100);
    EXPECT_EQ(BufferBytes(*wave), data);
    EXPECT_EQ(wave->GetFile(), nullptr); // closed after the fill
    unsigned int play = 1, write = 1;
    wave->GetBuffer()->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 0u);
    EXPECT_FALSE(wave->GetBuffer()->IsLocked());
}

// The inner scope ends the sound before the count is taken, so opens made at any time during its
// life are counted.
TEST_F(WaveFileTest, LoadingASoundOpensItsFileOnce)
{
    const std::string data = PatternBytes(400);
    Write("once.wav", WavWriter().Riff().Pcm(1, 22050, 16).Data(data).Bytes());
    OpenCounter opens(folder.Root());
    ASSERT_TRUE(opens.IsWatching());
    {
        const auto wave = Load("once.wav");
        EXPECT_EQ(BufferBytes(*wave), data);
        EXPECT_TRUE(wave->CameFromFile());
    }
    EXPECT_EQ(opens.Take("once.wav"), 1);
    // A missing file is an empty asset that says so.
    const auto missing = Load("absent.wav");
    EXPECT_FALSE(missing->CameFromFile());
    EXPECT_EQ(missing->GetDataLength(), 0);
}

// Start offsets: the LIST chunk is 8 + 5 bytes plus one pad byte (14), the format chunks are 8 +
// 18 (26) and 8 + 40 (48), and each data chunk header adds 8. In the tail case the cue chunk adds
// 8 + 8 = 16 bytes to the reported length, while the buffer still holds only the 64 data bytes.
TEST_F(WaveFileTest, ChunksAroundTheFormatAndDataAreWalkedOver)
{
    const std::string data = PatternBytes(64, 3);
    const struct
    {
        const char* name;
        std::string bytes;
        int32_t dataStart;
        int32_t dataLength;
    } cases[] = {
        {"list.wav", WavWriter().Riff().Chunk("LIST", "abcde").Pcm(1, 22050, 16).Data(data).Bytes(), 12 + 14 + 24 + 8, 64},
        {"fmt18.wav", WavWriter().Riff().Format(1, 1, 22050, 16, 18).Data(data).Bytes(), 12 + 26 + 8, 64},
        {"fmt40.wav", WavWriter().Riff().Format(1, 1, 22050, 16, 40).Data(data).Bytes(), 12 + 48 + 8, 64},
        // Memory holds only the data chunk; a stream runs on to the end.
        {"tail.wav", WavWriter().Riff().Pcm(1, 22050, 16).Data(data).Chunk("cue ", "12345678").Bytes(), 44, 64 + 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.bytes);
        const auto wave = Load(c.name);
        EXPECT_EQ(wave->GetDataStart(), c.dataStart);
        EXPECT_EQ(wave->GetDataLength(), c.dataLength);
        EXPECT_EQ(wave->GetSampleRate(), 22050);
        EXPECT_EQ(BufferBytes(*wave), data);
    }
}

// The filler entry is written first so packed.wav sits at a non-zero offset. The expected data
// start of offset + 44 shows that positions are measured from the start of the pack, not of the
// entry.
TEST_F(WaveFileTest, PackEntryPositionsCountFromThePackFile)
{
    const std::string data = PatternBytes(200, 5);
    const std::string pack = folder.Path("Sounds.npk");
    {
        NPackFile writer;
        ASSERT_TRUE(writer.OpenForWrite(pack.c_str()));
        const std::string filler = PatternBytes(333, 9);
        ASSERT_TRUE(writer.AddEntryFromData("filler.bin", filler.data(), int(filler.size())));
        const std::string wav = WavWriter().Riff().Pcm(1, 11025, 8).Data(data).Bytes();
        ASSERT_TRUE(writer.AddEntryFromData("packed.wav", wav.data(), int(wav.size())));
        ASSERT_TRUE(writer.Close());
    }
    // Rebuilt so that the pack is the manager's only source.
    NStreamMgr::DestroyInstance();
    NStreamMgr::GetInstance()->AddSourcePack(pack.c_str());
    int size = 0, offset = 0;
    const char* container = nullptr;
    NStreamMgr::GetInstance()->GetFileInfo("packed.wav", size, offset, container);
    ASSERT_GT(offset, 0);

    const auto wave = Load("packed.wav");
    EXPECT_EQ(wave->GetDataStart(), offset + 44);
    EXPECT_EQ(wave->GetDataLength(), 200);
    EXPECT_STREQ(wave->GetContainerPath(), container);
    EXPECT_EQ(BufferBytes(*wave), data);

    // A stream reading the container finds the same bytes at the data start.
    const auto streamed = Load("packed.wav", true);
    ASSERT_TRUE(streamed->StreamFromFile());
    std::string read(200, '\0');
    // Asking for exactly the 200 data bytes without stopping at the end returns false, as in the
    // fill test below.
    EXPECT_TRUE(streamed->FillBuffer(read.data(), 200, false, streamed->GetFile()) == false);
    EXPECT_EQ(read, data);
}

// The 1300-byte data is read 1000 bytes at a time. From 1000, 300 bytes are left; from 300,
// exactly 1000 are left. When stopping, the rest is zeros, the file goes back to the data start
// and the call returns true. When looping, the rest comes from the data start and the file ends
// 1000 - left bytes past it. With 1000 left, nothing is padded and only the return value differs.
TEST_F(WaveFileTest, FillBufferAtTheEndStopsWithZerosOrLoops)
{
    const std::string data = PatternBytes(1300, 7);
    Write("fill.wav", WavWriter().Riff().Pcm(1, 8000, 8).Data(data).Bytes());
    // Requests of 1000 bytes with 300 bytes of data left, and with exactly
    // 1000 left: a request that ends where the data ends has met the end too.
    for (const int from : {1000, 300}) {
        for (const bool stopAtEnd : {true, false}) {
            SCOPED_TRACE(std::to_string(from) + (stopAtEnd ? " stopping" : " looping"));
            const size_t left = data.size() - size_t(from);
            const auto wave = Load("fill.wav");
            ASSERT_TRUE(wave->StreamFromFile());
            FILE* const file = wave->GetFile();
            ASSERT_EQ(std::fseek(file, wave->GetDataStart() + from, SEEK_SET), 0);
            // Filled with 0x55 so that written zeros can be told apart from untouched bytes.
            std::string out(1000, '\x55');
            EXPECT_EQ(wave->FillBuffer(out.data(), 1000, stopAtEnd, file), stopAtEnd);
            EXPECT_EQ(out.substr(0, left), data.substr(size_t(from)));
            if (stopAtEnd) {
                EXPECT_EQ(out.substr(left), std::string(1000 - left, '\0'));
                EXPECT_EQ(std::ftell(file), wave->GetDataStart());
            } else {
                EXPECT_EQ(out.substr(left), data.substr(0, 1000 - left));
                EXPECT_EQ(std::ftell(file), wave->GetDataStart() + long(1000 - left));
            }
        }
    }
}

// With no data and no file, the output is zeroed and the return value is just stopAtEnd.
TEST_F(WaveFileTest, FillBufferWithoutDataOrFileGivesZerosAndEnds)
{
    NWaveFile empty;
    std::string out(64, '\x55');
    EXPECT_TRUE(empty.FillBuffer(out.data(), 64, true, nullptr));
    EXPECT_FALSE(empty.FillBuffer(out.data(), 64, false, nullptr));
    EXPECT_EQ(out, std::string(64, '\0'));
}

// Mono 16-bit at 44100 Hz is 88200 bytes a second, so 44100 bytes is half a second. Stereo 16-bit
// is 176400 bytes a second, and 0.3 s of it is 52920. The remainder check requires the ring size
// to be a multiple of the 4-byte stereo frame.
TEST_F(WaveFileTest, StreamRingHoldsTheStreamLengthInWholeFrames)
{
    NWaveFile wave;
    wave.SetFormat(1, 16, 44100);
    EXPECT_EQ(wave.GetBufferSize_Stream(), 44100u);
    wave.SetFormat(2, 16, 44100);
    NAudioMgr::GetInstance()->SetStreamLength(0.3f); // 52920 bytes, not a whole number of frames
    EXPECT_EQ(wave.GetBufferSize_Stream() % 4, 0u);
    EXPECT_EQ(wave.GetBufferSize_Stream(), 52920u);
}

// Mono 8-bit at 1000 Hz is 1000 bytes a second, so a 0.25 s stream needs a 250-byte ring: 100 data
// bytes followed by 150 zeros.
TEST_F(WaveFileTest, StreamedLoadPrefillsTheRingWithZerosAfterShortData)
{
    const std::string data = PatternBytes(100, 2);
    Write("short.wav", WavWriter().Riff().Pcm(1, 1000, 8).Data(data).Bytes());
    NAudioMgr::GetInstance()->SetStreamLength(0.25f);
    const auto wave = Load("short.wav", true);
    EXPECT_TRUE(wave->IsStream());
    EXPECT_EQ(BufferBytes(*wave), data + std::string(150, '\0'));
}

// A missing file still yields a buffer, but it is empty, has no channels and keeps no file open.
TEST_F(WaveFileTest, MissingFileIsAnEmptySilentAsset)
{
    const auto wave = Load("absent.wav");
    ASSERT_NE(wave->GetBuffer(), nullptr);
    EXPECT_EQ(wave->GetBuffer()->GetSize(), 0u);
    EXPECT_EQ(wave->GetChannels(), 0);
    EXPECT_EQ(wave->GetFile(), nullptr);
}

// Truncated and huge sizes load only the bytes that are really present, 100 and 40. A 101-byte
// mono 16-bit chunk is trimmed to 100, a whole number of 2-byte frames. Every other case is
// refused: a format chunk under 16 bytes, a missing chunk, 3 channels, 24 bits, format tag 3, zero
// channels or rate, a chunk size of 0xFFFFFFFF, a file cut 30 bytes in (inside the format chunk),
// and an empty file.
TEST_F(WaveFileTest, HostileHeadersLoadOnlyTheBytesPresentOrNothing)
{
    const std::string data = PatternBytes(400, 4);
    const struct
    {
        const char* name;
        std::string bytes;
        uint32_t bufferSize; // 0: refused, an empty silent asset
    } cases[] = {
        {"truncated", WavWriter().Riff().Pcm(2, 44100, 16).Chunk("data", data.substr(0, 100), 400).Bytes(), 100},
        {"huge-data-size", WavWriter().Riff().Pcm(1, 44100, 16).Chunk("data", data.substr(0, 40), 0xFFFFFFF0u).Bytes(), 40},
        {"odd-length", WavWriter().Riff().Pcm(1, 44100, 16).Chunk("data", data.substr(0, 101)).Bytes(), 100},
        {"format-below-16", WavWriter().Riff().Format(1, 1, 44100, 16, 12).Data(data).Bytes(), 0},
        {"no-data-chunk", WavWriter().Riff().Pcm(1, 44100, 16).Chunk("junk", data).Bytes(), 0},
        {"no-format-chunk", WavWriter().Riff().Data(data).Bytes(), 0},
        {"three-channels", WavWriter().Riff().Pcm(3, 44100, 16).Data(data).Bytes(), 0},
        {"24-bit", WavWriter().Riff().Pcm(2, 44100, 24).Data(data).Bytes(), 0},
        {"float-tag", WavWriter().Riff().Format(3, 1, 44100, 16).Data(data).Bytes(), 0},
        {"zero-channels", WavWriter().Riff().Pcm(0, 44100, 16).Data(data).Bytes(), 0},
        {"zero-rate", WavWriter().Riff().Pcm(1, 0, 16).Data(data).Bytes(), 0},
        {"max-chunk-size", WavWriter().Riff().Chunk("LIST", "x", 0xFFFFFFFFu).Pcm(1, 44100, 16).Data(data).Bytes(), 0},
        {"cut-in-header", WavWriter().Riff().Pcm(1, 44100, 16).Bytes().substr(0, 30), 0},
        {"empty", std::string(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".wav";
        Write(name.c_str(), c.bytes);
        const auto wave = Load(name.c_str());
        ASSERT_NE(wave->GetBuffer(), nullptr);
        EXPECT_EQ(wave->GetBuffer()->GetSize(), c.bufferSize);
        if (c.bufferSize == 0) {
            EXPECT_EQ(wave->GetChannels(), 0);
            EXPECT_EQ(wave->GetDataLength(), 0);
        } else {
            EXPECT_EQ(BufferBytes(*wave), data.substr(0, c.bufferSize));
        }
        // Whatever was loaded plays without reading outside its buffer.
        wave->GetBuffer()->Play(true);
        MixOnce();
        MixOnce();
        wave->GetBuffer()->Stop();
    }
}
} // namespace
