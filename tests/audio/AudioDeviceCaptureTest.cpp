#include "SoundTestSupport.h"

#include "audio/NPCSParser.h"
#include "audio/NPCSTune.h"
#include "audio/NSound.h"
#include "audio/NSoundGroup.h"
#include "audio/NSoundInst.h"
#include "audio/NStreamingAudio_PCS.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

using namespace AudioTest;

namespace
{
// What the device hears, through SDL's disk driver writing the raw output.
class AudioDeviceCaptureTest : public SoundTestBase
{
protected:
    void SetUp() override
    {
        SoundTestBase::SetUp();
        const char* const driver = std::getenv("SDL_AUDIODRIVER");
        previousDriver = driver != nullptr ? std::optional<std::string>(driver) : std::nullopt;
        capture = folder.Path("capture.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1);
    }
    void TearDown() override
    {
        SoundTestBase::TearDown();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (previousDriver)
            setenv("SDL_AUDIODRIVER", previousDriver->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }

    // The audio manager on the disk device, its music thread running.
    bool StartAudio()
    {
        NUtilVector<NHashedString> warnings;
        Audio().init(nullptr, warnings);
        Audio().postinit();
        return Audio().GetDevice() != 0;
    }

    // Unloads everything and closes the device, so the file is complete;
    // the samples heard, and where the first one that is not 0 stands.
    std::vector<int16_t> StopAndHear(size_t& first)
    {
        Audio().UnloadAllSounds();
        NAudioMgr::DestroyInstance();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        const std::string raw = ReadAll(capture);
        std::vector<int16_t> heard(raw.size() / 2);
        std::memcpy(heard.data(), raw.data(), heard.size() * 2);
        first = 0;
        while (first < heard.size() && heard[first] == 0)
            ++first;
        return heard;
    }

    std::optional<std::string> previousDriver;
    std::string capture;
};

TEST_F(AudioDeviceCaptureTest, ToneAtKnownVolumesIsHeardAsTheMixerRuleSays)
{
    // A looping tone with no zero sample, so that its start is plain to see.
    std::vector<int16_t> tone(50);
    for (size_t k = 0; k < tone.size(); ++k)
        tone[k] = int16_t(1000 + int(k) * 400 - (k % 2 ? 15000 : 0));
    WriteMono16("tone.wav", tone);

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        GTEST_SKIP() << "no disk audio driver: " << SDL_GetError();
    ASSERT_TRUE(StartAudio()) << SDL_GetError();
    Audio().LoadSound("tone.wav", NHashedString("Tone"), NHashedString("Effects"), false);
    Audio().SetMasterVolume(0.9f);
    Audio().GetSoundGroup(NHashedString("Effects"))->SetVolume(0.6f);
    Audio().GetSound(NHashedString("Tone"))->SetVolume(0.7f);
    Advance(1.0);
    NSoundInst* const instance = dynamic_cast<NSoundInst*>(Audio().PlaySound(NHashedString("Tone"), true));
    ASSERT_NE(instance, nullptr);
    const float volume = instance->GetBuffer()->GetVolume();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Audio().StopAllSounds();
    size_t first = 0;
    const std::vector<int16_t> heard = StopAndHear(first);
    ASSERT_LT(first + 4000, heard.size()) << "too little sound was captured";
    ASSERT_EQ(first % 2, 0u);
    // A loop shorter than a callback starts again at each callback's start.
    for (size_t i = 0; i < 2000; ++i) {
        const size_t inCallback = i % TAZUAudioMixer::CallbackFrames;
        const float sample = float(tone[inCallback % tone.size()]) * volume;
        const int16_t expected = int16_t(sample);
        ASSERT_EQ(heard[first + 2 * i], expected) << "frame " << i;
        ASSERT_EQ(heard[first + 2 * i + 1], expected) << "frame " << i;
    }
}
} // namespace

namespace
{
TEST_F(AudioDeviceCaptureTest, APlayStringIsHeardAsASquareWaveThroughTheMusicThread)
{
    // About one callback's length per callback, so the music thread keeps up
    // as it would on a real device.
    setenv("SDL_DISKAUDIODELAY", "23", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        GTEST_SKIP() << "no disk audio driver: " << SDL_GetError();
    ASSERT_TRUE(StartAudio()) << SDL_GetError();
    NAudioInterface* const sound = Audio().LoadSound(nullptr, NHashedString("PCSpeaker"), NHashedString("Music"), true);
    NStreamingAudio_PCS* const speaker = dynamic_cast<NStreamingAudio_PCS*>(sound);
    ASSERT_NE(speaker, nullptr);
    Audio().PlaySound(NHashedString("PCSpeaker"), true);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    NPCSTune tune;
    NPCSParser::ParsePlayString(NString("4A4"), tune);
    tune.priority = 5;
    speaker->PlayTune(tune);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    size_t first = 0;
    const std::vector<int16_t> heard = StopAndHear(first);
    ASSERT_EQ(first % 2, 0u);
    ASSERT_LT(first + 2 * 20000, heard.size()) << "too little sound was captured";
    // The quarter note: 22050 frames of the square wave, phase unbroken.
    size_t lastRise = 0;
    for (size_t i = 0; i < 20000; ++i) {
        const int16_t left = heard[first + 2 * i];
        ASSERT_EQ(heard[first + 2 * i + 1], left) << "frame " << i;
        ASSERT_TRUE(left == 8191 || left == -8193) << "frame " << i << ": " << left;
        if (i > 0 && heard[first + 2 * (i - 1)] == -8193 && left == 8191) {
            if (lastRise != 0)
                ASSERT_TRUE(i - lastRise == 100 || i - lastRise == 101) << "frame " << i;
            lastRise = i;
        }
    }
}
} // namespace
