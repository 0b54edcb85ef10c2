/*
 * Tests the audio manager singleton: its lifetime, counted loads and unloads, groups made on
 * demand, the asset kind chosen from path and name, clamped stream settings, the streaming
 * thread's shutdown, and how a device or driver that cannot start is reported. Most tests need no
 * device. Those that do open SDL's audio subsystem themselves and close it before they end. The
 * fixture writes menu.wav, a short mono file that most tests load as kBoop.
 */
#include "SoundTestSupport.h"

#include "audio/NSound.h"
#include "audio/NSoundAsset.h"
#include "audio/NSoundGroup.h"
#include "audio/NStreamingAudio_Wave.h"
#include "collision/NWalkComponent.h"
#include "support/ScopedVariable.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <limits>
#include <type_traits>

using namespace AudioTest;

namespace
{
const NHashedString kBoop("Boop");

class AudioMgrTest : public SoundTestBase
{
protected:
    void SetUp() override
    {
        SoundTestBase::SetUp();
        // 100 samples, all 1000.
        WriteMono16("menu.wav", std::vector<int16_t>(100, 1000));
    }
};

TEST_F(AudioMgrTest, IsMadeOnceOnFirstUseAndMadeAfreshAfterDestruction)
{
    // The first call makes the manager and later calls return the same one; after DestroyInstance,
    // Instance is null and the next call makes a new manager.
    NAudioMgr* const first = NAudioMgr::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NAudioMgr::GetInstance(), first);
    NAudioMgr::DestroyInstance();
    EXPECT_EQ(NAudioMgr::Instance, nullptr);
    EXPECT_NE(NAudioMgr::GetInstance(), nullptr);
}

TEST_F(AudioMgrTest, UnknownSoundsPlayNothing)
{
    // Unknown names and gNullStr give null; the unload, pause and stop calls below must simply
    // return for a name that was never loaded.
    EXPECT_EQ(Audio().PlaySound(NHashedString("Footstep_Right_1"), false), nullptr);
    EXPECT_EQ(Audio().PlaySound(gNullStr, true), nullptr);
    EXPECT_FALSE(NAudioMgr::PlayOnceAtVolume(NHashedString("Talky"), 0.65f));
    Audio().UnloadSound(NHashedString("Talky"));
    Audio().PauseSound(NHashedString("Talky"));
    Audio().StopSound(NHashedString("Talky"));
}

TEST_F(AudioMgrTest, EachLoadNeedsItsOwnUnload)
{
    NAudioInterface* const first = Audio().LoadSound("menu.wav", kBoop, gNullStr, false);
    ASSERT_NE(first, nullptr);
    // A second load of a registered name returns the first object; its path, group and streaming
    // flag are not used, so no Music group appears.
    EXPECT_EQ(Audio().LoadSound("other.wav", kBoop, NHashedString("Music"), true), first);
    EXPECT_EQ(Audio().GetSoundGroup(NHashedString("Music")), nullptr); // arguments of a second load are ignored
    Audio().UnloadSound(kBoop);
    // One unload of a twice-loaded sound leaves it registered.
    EXPECT_EQ(Audio().GetSound(kBoop), first);
    Advance(1.0);
    EXPECT_NE(Audio().PlaySound(kBoop, false), nullptr);
    Audio().UnloadSound(kBoop);
    EXPECT_EQ(Audio().GetSound(kBoop), nullptr);
}

TEST_F(AudioMgrTest, GroupsAreMadeOnDemandAndTheNullNameMeansNone)
{
    NAudioInterface* const grouped = Audio().LoadSound("menu.wav", kBoop, NHashedString("Effects"), false);
    NSoundGroup* const effects = Audio().GetSoundGroup(NHashedString("Effects"));
    ASSERT_NE(effects, nullptr);
    // A group made by a load starts at full volume.
    EXPECT_EQ(effects->GetVolume(), 1.0f);
    EXPECT_EQ(grouped->GetGroup(), effects);
    NAudioInterface* const loose = Audio().LoadSound("menu.wav", NHashedString("Loose"), gNullStr, false);
    // gNullStr as the group leaves the sound with no group.
    EXPECT_EQ(loose->GetGroup(), nullptr);
}

TEST_F(AudioMgrTest, TheSoundKindComesFromTheExactSuffixOrTheSynthesiserName)
{
    using Kind = NAudioMgr::AssetKind;
    const struct
    {
        const char* path;
        const char* name;
        Kind kind;
    } cases[] = {
        {"menu.wav", "Boop", Kind::Wave},     {"x.WAV", "Boop", Kind::None},        {"theme.ogg", "Theme", Kind::Ogg},
        {"wav", "Boop", Kind::None},          {"menu.wave", "Boop", Kind::None},    {nullptr, "PCSpeaker", Kind::PCSpeaker},
        {nullptr, "MultiSynth", Kind::MultiSynth}, {nullptr, "Boop", Kind::None}, {"speaker.wav", "PCSpeaker", Kind::Wave},
    };
    // The suffix must be exactly ".wav" or ".ogg", so "x.WAV", "wav" and "menu.wave" are None.
    // With no path, the name picks PCSpeaker or MultiSynth. A path decides ahead of a synthesiser
    // name.
    for (const auto& c : cases)
        EXPECT_EQ(NAudioMgr::ChooseAssetKind(c.path, NHashedString(c.name)), c.kind) << (c.path ? c.path : "null");
    WriteMono16("x.WAV", {1, 2, 3});
    // A file that exists but whose kind is None loads nothing and registers nothing.
    EXPECT_EQ(Audio().LoadSound("x.WAV", kBoop, NHashedString("Effects"), false), nullptr);
    EXPECT_EQ(Audio().GetSound(kBoop), nullptr);
}

TEST_F(AudioMgrTest, UnloadAllLeavesATwiceLoadedSoundAliveButUnregistered)
{
    NAudioInterface* const twice = Audio().LoadSound("menu.wav", kBoop, gNullStr, false);
    Audio().LoadSound("menu.wav", kBoop, gNullStr, false);
    Audio().LoadSound("menu.wav", NHashedString("Once"), gNullStr, false);
    // Once drops to no references and is gone; Boop drops from two references to one and is taken
    // out of the registry while still alive.
    Audio().UnloadAllSounds();
    EXPECT_EQ(Audio().PlaySound(kBoop, false), nullptr);
    EXPECT_EQ(Audio().GetSounds().find(NHashedString("Once")), nullptr);
    Advance(1.0);
    EXPECT_NE(twice->Play(false), nullptr); // still alive
    // The last reference falls to 0, and DeleteSound then frees the sound.
    EXPECT_EQ(twice->DecRefCt(), 0);
    Audio().DeleteSound(twice);
}

TEST_F(AudioMgrTest, MasterVolumeReachesStreamsThroughTheirQueue)
{
    NStreamingAudio* const stream =
        Audio().LoadSound("menu.wav", NHashedString("Theme"), gNullStr, true)->GetStreamingSound();
    ASSERT_NE(stream, nullptr);
    // A first pass leaves nothing queued, so the count below is only the volume change.
    NStreamingAudioMgr::MsT_Pass();
    EXPECT_EQ(stream->GetQueuedCount(), 0u);
    // The master volume is not set on the stream directly; it queues one message, and the next
    // pass applies it, giving the buffer 0.5.
    Audio().SetMasterVolume(0.5f);
    EXPECT_EQ(stream->GetQueuedCount(), 1u);
    NStreamingAudioMgr::MsT_Pass();
    EXPECT_FLOAT_EQ(stream->GetAsset()->GetBuffer()->GetVolume(), 0.5f);
}

TEST_F(AudioMgrTest, StreamSettingsAreKeptInASaneRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float given, length, share;
    } cases[] = {
        {0.0f, NAudioMgr::MinStreamLength, NAudioMgr::MinStreamUpdatePercent},
        {nan, NAudioMgr::DefaultStreamLength, NAudioMgr::DefaultStreamUpdatePercent},
        {1e30f, NAudioMgr::MaxStreamLength, NAudioMgr::MaxStreamUpdatePercent},
        {-5.0f, NAudioMgr::MinStreamLength, NAudioMgr::MinStreamUpdatePercent},
        {0.5f, 0.5f, 0.5f},
    };
    // Zero and negative values go to the minimums, NaN to the defaults and huge values to the
    // maximums; 0.5 is kept as it is for both settings.
    for (const auto& c : cases) {
        Audio().SetStreamLength(c.given);
        Audio().SetStreamUpdatePercent(c.given);
        EXPECT_EQ(Audio().GetStreamLength(), c.length) << c.given;
        EXPECT_EQ(Audio().GetStreamUpdatePercent(), c.share) << c.given;
        // The thread sleeps between passes that take no time.
        EXPECT_GT(NStreamingAudioMgr::SleepMilliseconds(Audio().GetStreamLength(), Audio().GetStreamUpdatePercent(), 0.0),
                  0);
    }
}

TEST_F(AudioMgrTest, ShutdownEndsTheThreadOnceAndTheDestructorDoesNotWaitAgain)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    NUtilVector<NHashedString> warnings;
    Audio().init(nullptr, warnings);
    EXPECT_EQ(warnings.count, 0u);
    Audio().postinit();
    // postinit has started the streaming thread.
    EXPECT_TRUE(Audio().GetStreamingMgr()->IsThreadRunning());
    Audio().ShutDownStreamingSounds();
    // Shutdown drops the streaming manager, and the static check then reports it may be deleted.
    EXPECT_EQ(Audio().GetStreamingMgr(), nullptr);
    EXPECT_TRUE(NStreamingAudioMgr::MnT_SafeToDelete());
    // A second shutdown finds no streaming manager and must return at once, as the destruction
    // after it must.
    Audio().ShutDownStreamingSounds();
    NAudioMgr::DestroyInstance();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(AudioMgrTest, AManagerStartedButNeverReleasedStillShutsDown)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    NUtilVector<NHashedString> warnings;
    // init alone makes the streaming manager.
    Audio().init(nullptr, warnings);
    // No postinit: the thread waits at its start gate.
    NStreamingAudioMgr* const streaming = Audio().GetStreamingMgr();
    ASSERT_NE(streaming, nullptr);
    // Shutdown must still end a thread that was never released from its start.
    EXPECT_TRUE(streaming->MnT_Shutdown());
    NAudioMgr::DestroyInstance();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL's disk driver writes the device's sound to a file: a file it cannot
// create fails the device's open while the driver runs, as on a machine
// whose driver starts without a sound card.
TEST_F(AudioMgrTest, ADeviceThatCannotOpenIsNamedWithSDLsReasonOnceAndTheManagerGoesOnSilent)
{
    const struct
    {
        const char* what;
        std::string file;
        bool opens;
    } cases[] = {
        {"a file in a folder that is not there", folder.Path("missing/sound.raw"), false},
        {"a folder in the file's place", folder.Root(), false},
        {"a file that can be made", folder.Path("sound.raw"), true},
    };
    // The disk driver is chosen for every row, and the file it writes to changes per row.
    const ScopedVariable driver("SDL_AUDIODRIVER", "disk");
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        const ScopedVariable file("SDL_DISKAUDIOFILE", row.file);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        NUtilVector<NHashedString> warnings;
        // stderr is captured around init to check that the problem is printed exactly once.
        testing::internal::CaptureStderr();
        Audio().init(nullptr, warnings);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string problem = Audio().GetDeviceProblem().c_str();
        EXPECT_EQ(Audio().GetDevice() != 0, row.opens);
        if (row.opens)
        {
            EXPECT_EQ(problem, "");
            // The disk driver itself names its file; nothing else is said.
            EXPECT_EQ(said.find("No sound"), std::string::npos) << said;
        }
        else
        {
            // The problem names the disk driver's default device and includes SDL's reason, which
            // contains the file path.
            EXPECT_NE(problem.find("the default device of the audio driver \"disk\""), std::string::npos) << problem;
            // SDL's reason names the file it could not open.
            EXPECT_NE(problem.find(row.file), std::string::npos) << problem;
            // What was printed is the stored problem plus one newline, and nothing else.
            EXPECT_EQ(said, problem + "\n");
        }
        // Silent or not, sounds load and play.
        EXPECT_NE(Audio().GetStreamingMgr(), nullptr);
        EXPECT_NE(Audio().LoadSound("menu.wav", kBoop, NHashedString("Effects"), false), nullptr);
        EXPECT_NE(Audio().PlaySound(kBoop, false), nullptr);
        Audio().UnloadAllSounds();
        // Each row destroys the manager and quits the subsystem, so the next row opens the device
        // afresh.
        NAudioMgr::DestroyInstance();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Start-up hands SDL's reason over when its audio subsystem started no
// driver; the line names the driver SDL_AUDIODRIVER asked for, if any.
TEST_F(AudioMgrTest, NoDriverIsSaidOnceWithTheDriverAskedForAndTheManagerGoesOnSilent)
{
    const struct
    {
        const char* asked;
        const char* reason;
        const char* said;
    } cases[] = {
        {"bogus", "Audio target 'bogus' not available",
         "No sound: the audio driver \"bogus\" could not be started (Audio target 'bogus' not available); the game "
         "goes on without sound."},
        {nullptr, "No available audio device",
         "No sound: no audio driver could be started (No available audio device); the game goes on without sound."},
        {"", "No available audio device",
         "No sound: no audio driver could be started (No available audio device); the game goes on without sound."},
        {"pulseaudio", "",
         "No sound: the audio driver \"pulseaudio\" could not be started (no reason given); the game goes on without "
         "sound."},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.asked != nullptr ? row.asked : "none asked");
        // A null and an empty driver name both give the "no audio driver" wording in the table.
        const ScopedVariable driver("SDL_AUDIODRIVER", row.asked);
        testing::internal::CaptureStderr();
        // The SDL-style reason is passed in directly; an empty reason is printed as "no reason
        // given".
        Audio().ReportNoDriver(row.reason);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(Audio().GetDeviceProblem().c_str()), row.said);
        EXPECT_EQ(said, std::string(row.said) + "\n");
        // No device is opened after the report.
        EXPECT_EQ(Audio().GetDevice(), 0u);
        // Silent, sounds still load and play.
        EXPECT_NE(Audio().LoadSound("menu.wav", kBoop, NHashedString("Effects"), false), nullptr);
        EXPECT_NE(Audio().PlaySound(kBoop, false), nullptr);
        Audio().UnloadAllSounds();
        NAudioMgr::DestroyInstance();
    }
}

TEST_F(AudioMgrTest, AManagerNeverInitialisedDestructsAtOnce)
{
    Audio().LoadSound("menu.wav", kBoop, NHashedString("Effects"), false);
    Audio().UnloadAllSounds();
    // A manager whose init never ran has no streaming thread to wait for.
    NAudioMgr::DestroyInstance();
    EXPECT_EQ(NAudioMgr::Instance, nullptr);
}

// The walk component cannot name the audio layer; the program installs the
// manager's one-shot player as its footstep hook, so the shapes must agree.
static_assert(std::is_same_v<decltype(&NAudioMgr::PlayOnceAtVolume), NWalkComponent::FootstepSoundFn>);
} // namespace
