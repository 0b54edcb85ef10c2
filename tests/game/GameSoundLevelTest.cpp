// The game's generated sounds as the build writes them into the content
// folder, held against the level of the game's tunes: the PC-speaker square
// wave in the music group, the sounds in the effects group, each at the
// volume a fresh preferences file gives it. A file is read here by its own
// small RIFF reader, independent of the engine's.

#include "game/GrisumGame.h"
#include "game/TypedFont.h"

#include "app/RegisteredGameTest.h"
#include "audio/AudioTestSupport.h"
#include "audio/NStreamingAudio_PCS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
struct Sound
{
    std::string name;
    int channels = 0;
    int bits = 0;
    int rate = 0;
    std::vector<int16_t> samples;
};

uint32_t Le(const std::vector<uint8_t>& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + size_t(i)];
    return value;
}

// The format and the data chunk of a RIFF WAVE file; false when either is
// missing or cut short.
bool ReadWave(const std::string& path, Sound& sound)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0)
        return false;
    bool format = false;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const uint32_t size = Le(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body)
            return false;
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16)
        {
            sound.channels = int(Le(bytes, body + 2, 2));
            sound.rate = int(Le(bytes, body + 4, 4));
            sound.bits = int(Le(bytes, body + 14, 2));
            format = true;
        }
        else if (std::memcmp(&bytes[at], "data", 4) == 0 && format)
        {
            sound.samples.resize(size / 2);
            for (size_t i = 0; i < sound.samples.size(); ++i)
                sound.samples[i] = int16_t(Le(bytes, body + 2 * i, 2));
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

// Every sound the game plays from its content folder: the menu beep and each
// variant of every key click.
std::vector<std::string> GameSoundNames()
{
    std::vector<std::string> names = {"menu.wav"};
    for (const TypedFont::Click* click : TypedFont::AllClicks)
        for (int variant = 1; variant <= click->variants; ++variant)
            names.push_back(TypedFont::SoundName(*click, variant).getString());
    return names;
}

int Peak(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (const int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

double Rms(const std::vector<int16_t>& samples)
{
    double sum = 0.0;
    for (const int16_t s : samples)
        sum += double(s) * double(s);
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

class GameSoundLevelTest : public RegisteredGameTest<GrisumGame>
{
protected:
    void TearDown() override
    {
        AudioTest::ReleaseAllBuffers();
        RegisteredGameTest<GrisumGame>::TearDown();
    }

    std::vector<Sound> ReadAll()
    {
        std::vector<Sound> sounds;
        for (const std::string& name : GameSoundNames())
        {
            Sound sound;
            sound.name = name;
            EXPECT_TRUE(ReadWave(GRISUM_CONTENT_DIR "/" + name, sound)) << name;
            sounds.push_back(sound);
        }
        return sounds;
    }
};
} // namespace

// A tune is a square wave, so its peak and its loudness (RMS) are one level.
// Each sound is 16-bit mono PCM, holds no sample at the limits (a clipped
// one), peaks at or below a tune's level once both groups' volumes apply,
// and is no quieter than a sixteenth of it (24 dB below), so that it is
// still heard.
TEST_F(GameSoundLevelTest, EverySoundSitsAtOrBelowTheTunesLevelWithoutClipping)
{
    ASSERT_EQ(game.MusicVolume, game.GetDefaultBGMVolume());
    ASSERT_EQ(game.SoundVolume, game.GetDefaultSFXVolume());
    const double tune = double(NStreamingAudio_PCS::High) * game.MusicVolume;
    const std::vector<Sound> sounds = ReadAll();
    ASSERT_EQ(sounds.size(), 83u);
    for (const Sound& sound : sounds)
    {
        SCOPED_TRACE(sound.name);
        EXPECT_EQ(sound.channels, 1);
        EXPECT_EQ(sound.bits, 16);
        ASSERT_FALSE(sound.samples.empty());
        const int peak = Peak(sound.samples);
        const double rms = Rms(sound.samples);
        EXPECT_LT(peak, 32767) << "a clipped sample";
        EXPECT_LE(peak * game.SoundVolume, tune) << "peak " << peak;
        EXPECT_GE(rms * game.SoundVolume, tune / 16.0) << "RMS " << rms;
    }
}

// The loudest sound over a tune, both at the full volume a player can set:
// the mixer's sum stays inside the 16-bit range, with no sample held at
// either limit.
TEST_F(GameSoundLevelTest, TheLoudestSoundOverATuneAtFullVolumeDoesNotClipInTheMixer)
{
    const std::vector<Sound> sounds = ReadAll();
    ASSERT_FALSE(sounds.empty());
    const Sound& loudest = *std::max_element(sounds.begin(), sounds.end(), [](const Sound& a, const Sound& b) {
        return Peak(a.samples) < Peak(b.samples);
    });
    ASSERT_EQ(loudest.bits, 16);

    // A 441 Hz square wave of the PC speaker's two levels, looping.
    std::vector<int16_t> square(100);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = i < square.size() / 2 ? NStreamingAudio_PCS::High : NStreamingAudio_PCS::Low;
    TAZUAudioBuffer* const tune = AudioTest::MakeBuffer(1, 16, 44100, AudioTest::Samples16(square));
    tune->SetVolume(1.0f);
    tune->Play(true);
    TAZUAudioBuffer* const click = AudioTest::MakeBuffer(loudest.channels, 16, loudest.rate,
                                                         AudioTest::Samples16(loudest.samples));
    click->SetVolume(1.0f);
    click->Play(false);

    int peak = 0;
    int atLimit = 0;
    const size_t frames = loudest.samples.size() * size_t(TAZUAudioMixer::OutputRate) / size_t(loudest.rate);
    for (size_t mixed = 0; mixed < frames; mixed += TAZUAudioMixer::CallbackFrames)
        for (const int16_t s : AudioTest::MixOnce())
        {
            peak = std::max(peak, std::abs(int(s)));
            atLimit += s == 32767 || s == -32768 ? 1 : 0;
        }
    EXPECT_EQ(atLimit, 0) << loudest.name;
    // The click was mixed in: the sum rose above the tune alone.
    EXPECT_GT(peak, -int(NStreamingAudio_PCS::Low) + Peak(loudest.samples) / 2) << loudest.name;
}
