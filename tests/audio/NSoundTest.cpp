/*
 * Tests NSound instances and NSoundGroup membership through the audio manager. SetUp writes
 * menu.wav as 100 mono samples of 1000. Most tests load it as the non-streaming sound "Boop",
 * advance the test clock, then play, mix or update and inspect the instances and their mixer
 * buffers. The checks cover the 50 ms restart window, Update removing finished instances, volume
 * as a product of four factors, per-instance pan, and a sound belonging to at most one group.
 */
#include "SoundTestSupport.h"

#include "audio/NSound.h"
#include "audio/NSoundGroup.h"
#include "audio/NSoundInst.h"

using namespace AudioTest;

namespace
{
const NHashedString kBoop("Boop");
// This group is never created here; loading a sound under this name is expected to leave a group
// that GetSoundGroup can find.
const NHashedString kEffects("__DRUX_AudioGroup_SFX");

class SoundTest : public SoundTestBase
{
protected:
    void SetUp() override
    {
        SoundTestBase::SetUp();
        WriteMono16("menu.wav", std::vector<int16_t>(100, 1000));
    }
    // With false as the last argument the manager returns an NSound rather than a stream, which
    // the cast needs.
    NSound* LoadBoop(NHashedString group = gNullStr)
    {
        return dynamic_cast<NSound*>(Audio().LoadSound("menu.wav", kBoop, group, false));
    }
};

TEST_F(SoundTest, RestartsInside50MillisecondsAreDropped)
{
    const struct
    {
        double gap;
        bool secondStarts;
    } cases[] = {{0.02, false}, {0.06, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        NSound* const sound = LoadBoop();
        ASSERT_NE(sound, nullptr);
        // The clock first moves a full second, so the first play is clear of any restart window. A
        // second play after 20 ms is refused, and one after 60 ms starts a second instance.
        Advance(1.0);
        EXPECT_NE(Audio().PlaySound(kBoop, false), nullptr);
        Advance(c.gap);
        EXPECT_EQ(Audio().PlaySound(kBoop, false) != nullptr, c.secondStarts);
        EXPECT_EQ(sound->GetInstances().count, c.secondStarts ? 2u : 1u);
        // Unloading at the end of each case lets the next case load a fresh sound.
        Audio().UnloadSound(kBoop);
    }
}

TEST_F(SoundTest, FinishedOneShotIsReapedByTheNextUpdate)
{
    NSound* const sound = LoadBoop();
    Advance(1.0);
    NSoundInst* const instance = dynamic_cast<NSoundInst*>(sound->Play(false));
    ASSERT_NE(instance, nullptr);
    // The first Update keeps the instance because it has not played yet. One callback of 1024
    // frames then plays all 100 samples at full volume, and only the Update after that removes the
    // instance.
    Audio().Update();
    EXPECT_EQ(sound->GetInstances().count, 1u);
    EXPECT_EQ(MixOnce()[0], 1000);
    EXPECT_TRUE(instance->Finished());
    Audio().Update();
    EXPECT_EQ(sound->GetInstances().count, 0u);
}

TEST_F(SoundTest, StoppedInstanceIsDeletedWithoutItsBuffer)
{
    NSound* const sound = LoadBoop();
    Advance(1.0);
    NSoundInst* const instance = dynamic_cast<NSoundInst*>(sound->Play(true));
    const uint32_t listed = TAZUAudioMixer::ActiveBuffers.count;
    // Stop takes the buffer out of the mixer's active list at once, while the instance itself
    // stays until Update removes it.
    instance->Stop();
    EXPECT_EQ(TAZUAudioMixer::ActiveBuffers.count, listed - 1);
    EXPECT_TRUE(instance->Finished());
    instance->SetVolume(0.5f); // does nothing without a buffer
    Audio().Update();
    EXPECT_EQ(sound->GetInstances().count, 0u);
}

TEST_F(SoundTest, EffectiveVolumeIsMasterTimesGroupTimesSoundTimesInstance)
{
    NSound* const sound = LoadBoop(kEffects);
    Audio().SetMasterVolume(0.8f);
    Audio().GetSoundGroup(kEffects)->SetVolume(0.5f);
    Advance(1.0);
    NSoundInst* const instance = dynamic_cast<NSoundInst*>(Audio().PlaySound(kBoop, true));
    ASSERT_NE(instance, nullptr);
    // 0.8 master × 0.5 group × 1 sound × 1 instance = 0.4. Then instance 0.5 gives 0.2, sound 0.5
    // gives 0.1, group back at 1 gives 0.2, and master 1 gives 1 × 1 × 0.5 × 0.5 = 0.25.
    EXPECT_FLOAT_EQ(instance->GetBuffer()->GetVolume(), 0.4f);
    // Every factor reaches the playing buffer at once.
    instance->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(instance->GetBuffer()->GetVolume(), 0.2f);
    sound->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(instance->GetBuffer()->GetVolume(), 0.1f);
    Audio().GetSoundGroup(kEffects)->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(instance->GetBuffer()->GetVolume(), 0.2f);
    Audio().SetMasterVolume(1.0f);
    EXPECT_FLOAT_EQ(instance->GetBuffer()->GetVolume(), 0.25f);
}

TEST_F(SoundTest, SoundPanIsStoredOnlyInstancesKeepTheirOwn)
{
    NSound* const sound = LoadBoop();
    Advance(1.0);
    NSoundInst* const first = dynamic_cast<NSoundInst*>(sound->Play(true));
    sound->SetPan(0.7f);
    // Another second clears the restart window. The second instance, created after SetPan, still
    // starts at 0, because the sound only stores its pan.
    Advance(1.0);
    NSoundInst* const second = dynamic_cast<NSoundInst*>(sound->Play(true));
    EXPECT_EQ(sound->GetPan(), 0.7f);
    EXPECT_EQ(first->GetBuffer()->GetPan(), 0.0f);
    EXPECT_EQ(second->GetBuffer()->GetPan(), 0.0f);
    second->SetPan(-0.5f);
    EXPECT_EQ(second->GetBuffer()->GetPan(), -0.5f);
}

TEST_F(SoundTest, PlayOnceAtVolumePlaysALoadedSound)
{
    LoadBoop();
    Advance(1.0);
    EXPECT_TRUE(NAudioMgr::PlayOnceAtVolume(kBoop, 0.65f));
    NSound* const sound = dynamic_cast<NSound*>(Audio().GetSound(kBoop));
    ASSERT_EQ(sound->GetInstances().count, 1u);
    EXPECT_FLOAT_EQ(sound->GetInstances()[0]->GetBuffer()->GetVolume(), 0.65f);
    EXPECT_FALSE(NAudioMgr::PlayOnceAtVolume(kBoop, 0.65f)); // inside the restart window
}

// An empty fixture that gives the group tests their own name.
class SoundGroupTest : public SoundTestBase
{
};

TEST_F(SoundGroupTest, ASoundBelongsToOneGroupAndIsListedOnce)
{
    NSoundGroup* const effects = Audio().CreateSoundGroup(NHashedString("Effects"));
    NSoundGroup* const music = Audio().CreateSoundGroup(NHashedString("Music"));
    EXPECT_EQ(Audio().CreateSoundGroup(NHashedString("Effects")), effects); // the existing group
    NSound sound;
    effects->AddSound(&sound);
    // Adding the same sound twice lists it once, and adding it to music moves it out of effects.
    effects->AddSound(&sound);
    EXPECT_EQ(effects->GetMembers().count, 1u);
    music->AddSound(&sound);
    EXPECT_EQ(sound.GetGroup(), music);
    EXPECT_EQ(effects->GetMembers().count, 0u);
    EXPECT_EQ(music->GetMembers().count, 1u);
    // A sound of another group stays where it is.
    effects->RemoveSound(&sound);
    EXPECT_EQ(sound.GetGroup(), music);
    EXPECT_EQ(music->GetMembers().count, 1u);
    music->RemoveSound(&sound);
    EXPECT_EQ(sound.GetGroup(), nullptr);
    EXPECT_EQ(music->GetMembers().count, 0u);
}

TEST_F(SoundGroupTest, DestroyedGroupDetachesItsMembers)
{
    NSoundGroup* const effects = Audio().CreateSoundGroup(NHashedString("Effects"));
    NSound sound;
    effects->AddSound(&sound);
    Audio().DestroySoundGroup(NHashedString("Effects"));
    EXPECT_EQ(sound.GetGroup(), nullptr);
    EXPECT_EQ(Audio().GetSoundGroup(NHashedString("Effects")), nullptr);
    // Once detached from its group, the sound's volume modifier is the master volume alone.
    EXPECT_FLOAT_EQ(sound.GetVolumeMod(), Audio().GetMasterVolume());
}

TEST_F(SoundGroupTest, DeletedSoundLeavesItsGroup)
{
    NSoundGroup* const effects = Audio().CreateSoundGroup(NHashedString("Effects"));
    NSound* const sound = new NSound();
    effects->AddSound(sound);
    // Deleting the sound takes it out of its group's member list.
    delete sound;
    EXPECT_EQ(effects->GetMembers().count, 0u);
    effects->SetVolume(0.3f); // touches no freed member
}
} // namespace
