/*
 * Tests the Ogg streaming path: an NOggVorbisFile that fills buffers with silence, and an
 * NStreamingAudio_Ogg stream that is loaded, played and unloaded through the audio manager of
 * SoundTestBase. Most tests run the streaming manager's passes by hand with MsT_Pass and read one
 * mixer callback with MixOnce. The last test uses SDL's dummy driver, so the manager's own thread
 * makes the passes. Counting the entries of /proc/self/fd shows that a file handle stays open only
 * while a pass is serving the playing stream.
 */
#include "SoundTestSupport.h"

#include "audio/NOggVorbisFile.h"
#include "audio/NStreamingAudio_Ogg.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

using namespace AudioTest;

namespace
{
// Descriptors this process holds open.
size_t OpenDescriptors()
{
    // This works on Linux only. The directory iterator may itself hold a descriptor while it
    // lists, but it does so on every call, so the tests compare counts and never read them as
    // absolute numbers.
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class OggTest : public SoundTestBase
{
protected:
    // The final true is the flag every stream load in these tests passes. The dynamic_cast gives
    // null for any other kind of sound, so ASSERT_NE on the result also checks the type.
    NStreamingAudio_Ogg* LoadOgg(const char* file, const char* name)
    {
        NAudioInterface* const sound = Audio().LoadSound(file, NHashedString(name), gNullStr, true);
        return dynamic_cast<NStreamingAudio_Ogg*>(sound);
    }
    // The lock is taken because, in the live-device test, the manager's thread may be editing
    // these lists. The result is true only once the stream has left the served, added and removed
    // lists alike.
    static bool StreamListsEmpty()
    {
        const std::lock_guard<std::recursive_mutex> lock(NStreamingAudioMgr::GetStreamingMgrMutex());
        return NStreamingAudioMgr::StreamingSounds.count == 0 && NStreamingAudioMgr::StreamingSounds_Added.count == 0 &&
               NStreamingAudioMgr::StreamingSounds_Removed.count == 0;
    }
};

TEST_F(OggTest, FillBufferWritesSilenceAndReportsTheEndOnlyWhenStoppingThere)
{
    NOggVorbisFile ogg;
    // Each case zeroes exactly the first bytes of a 32-byte 'x' buffer. The end is reported only
    // when stopAtEnd is set and at least one byte is asked for, so {0, true} reports false while
    // {1, true} reports true.
    const struct
    {
        int bytes;
        bool stopAtEnd;
        bool ended;
    } cases[] = {{16, true, true}, {16, false, false}, {0, true, false}, {1, true, true}};
    for (const auto& c : cases) {
        std::string buffer(32, 'x');
        EXPECT_EQ(ogg.FillBuffer(buffer.data(), c.bytes, c.stopAtEnd), c.ended) << c.bytes << " " << c.stopAtEnd;
        EXPECT_EQ(buffer, std::string(size_t(c.bytes), '\0') + std::string(32 - size_t(c.bytes), 'x'));
    }
    EXPECT_FALSE(ogg.FillBuffer(nullptr, 16, true));
}

TEST_F(OggTest, AnOggPathLoadsAsASilentStreamThatKeepsNoHandleOutsideTheMusicThread)
{
    ASSERT_TRUE(WriteAll(folder.Path("song.ogg"), PatternBytes(5000)));
    const size_t before = OpenDescriptors();
    NStreamingAudio_Ogg* const ogg = LoadOgg("song.ogg", "Song");
    ASSERT_NE(ogg, nullptr);
    EXPECT_EQ(OpenDescriptors(), before); // opened to check, and closed again
    // Loading leaves the asset empty: no buffer bytes, no channels and a sample rate of 0.
    EXPECT_EQ(ogg->GetAsset()->GetBuffer()->GetSize(), 0u);
    EXPECT_EQ(ogg->GetAsset()->GetChannels(), 0);
    EXPECT_EQ(ogg->GetAsset()->GetSampleRate(), 0);
    EXPECT_EQ(NStreamingAudioMgr::StreamingSounds_Added.find(ogg), 0);

    // Play only queues the request. The pass that follows opens the stream's own handle, which is
    // one descriptor more than before the load.
    ogg->Play(true);
    NStreamingAudioMgr::MsT_Pass();
    EXPECT_NE(ogg->GetFile(), nullptr); // the stream's own handle while it is served
    EXPECT_EQ(OpenDescriptors(), before + 1);
    // One callback is 2048 values, that is 1024 stereo frames, and all of them are zero.
    EXPECT_EQ(MixOnce(), std::vector<int16_t>(2048, 0));
    NStreamingAudioMgr::MsT_Pass();

    // Unloading needs one more pass to retire the stream from every list and close its handle.
    Audio().UnloadSound(NHashedString("Song"));
    NStreamingAudioMgr::MsT_Pass();
    EXPECT_TRUE(StreamListsEmpty());
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(OggTest, AMissingOggFileStillLoadsAndPlaysSilence)
{
    NStreamingAudio_Ogg* const ogg = LoadOgg("absent.ogg", "Absent");
    ASSERT_NE(ogg, nullptr);
    ogg->Play(false);
    NStreamingAudioMgr::MsT_Pass();
    EXPECT_EQ(ogg->GetFile(), nullptr);
    EXPECT_EQ(MixOnce(), std::vector<int16_t>(2048, 0));
}

TEST_F(OggTest, APlayOnceIsOverAtOnceWhileALoopGoesOn)
{
    // The placeholder has no data: played once it ends at its first pass.
    ASSERT_TRUE(WriteAll(folder.Path("song.ogg"), PatternBytes(5000)));
    NStreamingAudio_Ogg* const ogg = LoadOgg("song.ogg", "Song");
    ASSERT_NE(ogg, nullptr);
    // The same stream is replayed in each mode. One pass starts it, one callback is mixed, and the
    // next pass finds the data over, which stops a play-once stream but not a loop.
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        ogg->Play(loop);
        NStreamingAudioMgr::MsT_Pass();
        EXPECT_EQ(MixOnce(), std::vector<int16_t>(2048, 0));
        NStreamingAudioMgr::MsT_Pass();
        EXPECT_EQ(ogg->Stopped(), !loop);
    }
}

TEST_F(OggTest, AnOggLoopsForTwoSecondsOnALiveDeviceAndUnloadsCleanly)
{
    // The driver variable is saved here and restored at the end; the dummy driver lets SDL open a
    // device without sound hardware.
    const char* const driver = std::getenv("SDL_AUDIODRIVER");
    const std::optional<std::string> previous = driver ? std::optional<std::string>(driver) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    NUtilVector<NHashedString> warnings;
    Audio().init(nullptr, warnings);
    Audio().postinit();
    ASSERT_NE(Audio().GetDevice(), 0u);
    ASSERT_TRUE(WriteAll(folder.Path("loop.ogg"), PatternBytes(3000)));
    const size_t before = OpenDescriptors();

    NStreamingAudio_Ogg* const ogg = LoadOgg("loop.ogg", "Loop");
    ASSERT_NE(ogg, nullptr);
    Audio().PlaySound(NHashedString("Loop"), true);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    {
        const std::lock_guard<std::recursive_mutex> lock(NStreamingAudioMgr::GetStreamingMgrMutex());
        EXPECT_EQ(NStreamingAudioMgr::StreamingSounds.find(ogg), 0);
    }
    Audio().UnloadSound(NHashedString("Loop"));
    // Polls up to 500 times, 10 ms apart, about five seconds in all, for the thread to retire the
    // unloaded stream.
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = StreamListsEmpty();
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
    EXPECT_EQ(OpenDescriptors(), before);

    Audio().ShutDownStreamingSounds();
    NAudioMgr::DestroyInstance();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (previous)
        setenv("SDL_AUDIODRIVER", previous->c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
} // namespace
