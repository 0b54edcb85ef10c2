/*
 * Runs the audio manager's main-thread calls in a seeded random mix for a set time while the
 * device callback and the music thread run, then takes everything down in order. It checks that
 * the streaming manager's shutdown reports success with its removed-sounds list empty, and that at
 * least one operation ran. The fixture opens SDL's audio subsystem in the test body and closes it
 * in teardown, after the base teardown has run.
 */
#include "SoundTestSupport.h"

#include "audio/NSound.h"
#include "audio/NSoundGroup.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

using namespace AudioTest;

namespace
{
class AudioStressTest : public SoundTestBase
{
protected:
    void TearDown() override
    {
        SoundTestBase::TearDown();
        // Closes the subsystem the test opened with SDL_InitSubSystem, after the base class has
        // torn down its own state.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

// Main thread, music thread and audio thread all at work at once: loads,
// plays, stops, volume changes and unloads of streams and in-memory sounds.
// GRISUM_AUDIO_STRESS_SECONDS sets the length (the ThreadSanitizer run uses 10).
TEST_F(AudioStressTest, EverythingAtOnceEndsCleanly)
{
    const char* const given = std::getenv("GRISUM_AUDIO_STRESS_SECONDS");
    // With the variable unset the test runs for one second; atof gives 0 for text it cannot read,
    // so such a value leaves the loop running at most once.
    const double seconds = given != nullptr ? std::atof(given) : 1.0;
    std::vector<int16_t> samples(30000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t((i * 37) % 20000) - 10000;
    WriteMono16("loop.wav", samples);
    // The blip is the first 500 samples, written at 22050 Hz.
    WriteMono16("blip.wav", std::vector<int16_t>(samples.begin(), samples.begin() + 500), 22050);

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    NUtilVector<NHashedString> warnings;
    Audio().init(nullptr, warnings);
    // A quarter-second stream with a 0.1 update share keeps the music thread refilling often.
    Audio().SetStreamLength(0.25f);
    Audio().SetStreamUpdatePercent(0.1f);
    Audio().postinit();

    const NHashedString names[] = {NHashedString("StreamA"), NHashedString("StreamB"), NHashedString("BlipA"),
                                   NHashedString("BlipB")};
    const NHashedString groups[] = {NHashedString("Music"), NHashedString("Effects")};
    // The fixed seed repeats the same choices each run, though the thread timing around them
    // differs.
    std::mt19937 random(12345);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int operations = 0;
    while (std::chrono::steady_clock::now() < end) {
        // Names 0 and 1 are streams in the Music group (which / 2 = 0); 2 and 3 are in-memory
        // blips in Effects.
        const int which = int(random() % 4);
        const NHashedString name = names[which];
        const bool stream = which < 2;
        // Loads take two of the eight cases, so sounds are present more often than they are
        // unloaded.
        switch (random() % 8) {
        case 0:
        case 1: Audio().LoadSound(stream ? "loop.wav" : "blip.wav", name, groups[which / 2], stream); break;
        case 2: Audio().PlaySound(name, random() % 2 == 0); break;
        case 3: Audio().StopSound(name); break;
        case 4: Audio().SetMasterVolume(float(random() % 100) / 100.0f); break;
        case 5:
            if (NSoundGroup* group = Audio().GetSoundGroup(groups[random() % 2]))
                group->SetVolume(float(random() % 100) / 100.0f);
            break;
        case 6: Audio().UnloadSound(name); break;
        default:
            Audio().PauseSound(name);
            Audio().Update();
            break;
        }
        Advance(0.02);
        // Every 16th operation sleeps 2 ms so the other threads get time between bursts of calls.
        if (++operations % 16 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Audio().StopAllSounds();
    // UnloadAllSounds drops one reference each; a sound loaded many times
    // would live on unregistered.
    for (const NHashedString& name : names) {
        // Repeated loads stack references; unloading until the name is gone drops every one.
        while (Audio().GetSound(name) != nullptr)
            Audio().UnloadSound(name);
    }
    Audio().UnloadAllSounds();
    NStreamingAudioMgr* const streaming = Audio().GetStreamingMgr();
    ASSERT_NE(streaming, nullptr);
    EXPECT_TRUE(streaming->MnT_Shutdown());
    // After shutdown no stream may be left in the removed list.
    EXPECT_EQ(NStreamingAudioMgr::StreamingSounds_Removed.count, 0u);
    Audio().ShutDownStreamingSounds();
    NAudioMgr::DestroyInstance();
    EXPECT_GT(operations, 0);
}
} // namespace
