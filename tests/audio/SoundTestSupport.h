#pragma once
// Fixture for the sound, manager and stream tests: a content folder the tests
// write WAVE files into, the frame clock on a hand-stepped counter, and no
// streams left in the music thread's lists afterwards.

#include "AudioTestSupport.h"
#include "support/FakeClock.h"
#include "support/TempUserFolder.h"

#include "audio/NStreamingAudio.h"
#include "audio/NStreamingAudioMgr.h"
#include "content/NStreamMgr.h"
#include "core/NTimer.h"

class SoundTestBase : public AudioTestBase
{
protected:
    void SetUp() override
    {
        AudioTestBase::SetUp();
        DropStreamLists();
        NStreamMgr::DestroyInstance();
        ASSERT_TRUE(folder.IsValid());
        NStreamMgr::GetInstance()->AddSourceFolder((folder.Root() + "/").c_str());
        gTimer->SetClock(&clock);
        gTimer->init();
        gTimer->update();
    }
    void TearDown() override
    {
        if (NAudioMgr::Instance != nullptr) {
            NAudioMgr::Instance->UnloadAllSounds();
            NAudioMgr::Instance->ShutDownStreamingSounds();
        }
        DropStreamLists();
        gTimer->SetClock(nullptr);
        gTimer->init();
        NStreamMgr::DestroyInstance();
        AudioTestBase::TearDown();
    }

    // Streams handed to a music thread that these tests run by hand.
    static void DropStreamLists()
    {
        for (auto* list : {&NStreamingAudioMgr::StreamingSounds_Removed, &NStreamingAudioMgr::StreamingSounds}) {
            for (NStreamingAudio* stream : *list)
                NStreamingAudioMgr::DisposeStream(stream);
            list->free();
        }
        NStreamingAudioMgr::StreamingSounds_Added.free();
        NStreamingAudioMgr::bWantsToDelete.store(false);
        NStreamingAudioMgr::bSafeToDelete.store(false);
    }

    void Advance(double seconds)
    {
        clock.AdvanceSeconds(seconds);
        gTimer->update();
    }

    // A 16-bit mono file at 44100 Hz holding the given samples.
    void WriteMono16(const char* name, const std::vector<int16_t>& samples, uint32_t rate = 44100)
    {
        const std::vector<uint8_t> bytes = AudioTest::Samples16(samples);
        const std::string data(bytes.begin(), bytes.end());
        ASSERT_TRUE(WriteAll(folder.Path(name), AudioTest::WavWriter().Riff().Pcm(1, rate, 16).Data(data).Bytes()));
    }

    NAudioMgr& Audio() { return *NAudioMgr::GetInstance(); }

    FakeClock clock;
    TempUserFolder folder{"grisum-audio"};
};
