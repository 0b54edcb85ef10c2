// An entity's own sounds: loading and releasing them with the entity,
// one-shots and remembered loops, and their place in the stereo field by
// the distance from a listener, measured against the camera's view.

#include "audio/NAudioInterface.h"
#include "audio/NAudioMgr.h"
#include "audio/NSound.h"
#include "audio/NSoundInst.h"
#include "collision/NSpatialComponent.h"
#include "components/NAudioComponent.h"
#include "components/NCameraComponent.h"
#include "content/NStreamMgr.h"
#include "core/NTickable.h"
#include "entity/NEntity.h"
#include "render/NCamera.h"

#include "audio/AudioTestSupport.h"
#include "content/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The value is a quarter of pi radians; with the camera ten units behind the listener it makes the
// reference width 10, which the table's x = 2·right/10 relies on.
constexpr float QuarterTurn = 0.78539816f; // tan = 1

// Records the volume and pan it is given.
class PlacementRecorder : public NAudioInterface
{
public:
    void SetVolume(float volume) override { volumes.push_back(volume); }
    void SetPan(float pan) override { pans.push_back(pan); }

    // One entry per call, so a second placement or a skipped one shows up as a size other than 1.
    std::vector<float> volumes;
    std::vector<float> pans;
};

// Each test gets a fresh temporary content folder, a listener and an owner at the same point, a
// camera looking along +y behind the listener and an audio component on the owner; the listener is
// set through a static call, so every audio component reads it.
class AudioComponentTest : public content_test::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The folder is registered with the stream manager before any test writes waves into it,
        // so LoadSound can be given bare names such as hum.wav.
        MakeFolder("content");
        NStreamMgr::GetInstance()->AddSourceFolder(Path("content").c_str());
        listener = std::make_unique<NEntity>();
        PlaceAt(*listener, NVec3(100.0f, 50.0f, 0.0f));
        owner = std::make_unique<NEntity>();
        // Listener and owner start at the same point, which is the x = 0 row of the table: full
        // volume, centred.
        PlaceAt(*owner, NVec3(100.0f, 50.0f, 0.0f));
        // Ten units in front of the listener looking along +y: its left is -x,
        // and the reference width is tan(45 degrees) x 10 = 10.
        camera.setPos(NVec3(100.0f, 40.0f, 0.0f));
        camera.setForward(NVec3(0.0f, 1.0f, 0.0f));
        // The owner's camera component holds a raw pointer to the fixture's camera; the audio
        // component measures against it, and the NoCamera case clears it.
        owner->AddComponent<NCameraComponent>()->camera = &camera;
        sounds = owner->AddComponent<NAudioComponent>();
        NAudioComponent::SetSpatialContext(listener.get());
    }
    void TearDown() override
    {
        // The context is cleared before the listener it names is destroyed, and the owner goes
        // before the audio manager, so the component gives its loads back to a manager that still
        // exists.
        NAudioComponent::SetSpatialContext(nullptr);
        owner.reset();
        listener.reset();
        // Sounds the manager still holds, such as the one loaded directly in the release test, are
        // unloaded before the manager and the test buffers are destroyed.
        if (NAudioMgr::Instance != nullptr)
            NAudioMgr::Instance->UnloadAllSounds();
        NAudioMgr::DestroyInstance();
        AudioTest::ReleaseAllBuffers();
        NStreamMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
        TempFolderTest::TearDown();
    }

    static void PlaceAt(NEntity& entity, const NVec3& position)
    {
        NSpatialComponent* const spatial = entity.AddComponent<NSpatialComponent>();
        spatial->current.position = position;
        spatial->Init();
    }
    // The owner this far to the listener's right (negative: left).
    void OwnerToTheRight(float distance)
    {
        // Only x changes; y stays 50, level with the listener, so the whole offset is sideways to
        // a camera looking along +y. Example: 2.5 gives x = 102.5 and table x = 0.5.
        owner->GetComponent<NSpatialComponent>()->current.position = NVec3(100.0f + distance, 50.0f, 0.0f);
    }
    // A short wave file of the test's own under the name.
    const char* WriteWave(const char* file)
    {
        WriteFile(std::string("content/") + file,
                  AudioTest::WavWriter().Riff().Pcm(1, 22050, 16).Data(AudioTest::PatternBytes(2048)).Bytes());
        return file;
    }
    static NSound* Loaded(const char* name)
    {
        // Null once the manager no longer has the name, which is how the release test sees the
        // last reference go; the cast also gives null for a sound of another type.
        return dynamic_cast<NSound*>(NAudioMgr::GetInstance()->GetSound(NHashedString(name)));
    }

    NCamera camera{QuarterTurn, 1.0f, 0.1f, 1000.0f};
    std::unique_ptr<NEntity> listener;
    std::unique_ptr<NEntity> owner;
    NAudioComponent* sounds = nullptr;
};
} // namespace

TEST_F(AudioComponentTest, VolumeFallsAndPanGrowsWithTheDistanceInReferenceWidths)
{
    // Expected pans are x/2 held within ±1, so the sign follows the side; expected volumes fall
    // from 1 at x = 0 to 0 from x = 5 on, and 400 units shows nothing goes below 0.
    const struct
    {
        float right; // units to the listener's right; x = 2 right / 10
        float volume;
        float pan;
    } cases[] = {
        {0.0f, 1.0f, 0.0f},     // x = 0: at the listener, centred
        {2.5f, 0.825f, 0.25f},  // x = 0.5
        {-2.5f, 0.825f, -0.25f},
        {5.0f, 0.65f, 0.5f},    // x = 1
        {10.0f, 0.25f, 1.0f},   // x = 2
        {-10.0f, 0.25f, -1.0f},
        {17.5f, 0.0625f, 1.0f}, // x = 3.5
        {25.0f, 0.0f, 1.0f},    // x = 5
        {400.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.right);
        OwnerToTheRight(c.right);
        // A fresh recorder per case, so each case must produce exactly one volume and one pan of
        // its own.
        PlacementRecorder sound;
        sounds->Spatialize_Internal(&sound);
        ASSERT_EQ(sound.volumes.size(), 1u);
        ASSERT_EQ(sound.pans.size(), 1u);
        EXPECT_NEAR(sound.volumes[0], c.volume, 1e-5f);
        EXPECT_NEAR(sound.pans[0], c.pan, 1e-5f);
    }

    // Straight ahead of the camera the sound stays centred however far.
    owner->GetComponent<NSpatialComponent>()->current.position = NVec3(100.0f, 60.0f, 0.0f);
    // Ten units straight ahead is as far as x = 2 to the side, so it gets the same 0.25 volume
    // while the pan stays 0: volume follows the distance, pan only the sideways part.
    PlacementRecorder ahead;
    sounds->Spatialize_Internal(&ahead);
    ASSERT_EQ(ahead.pans.size(), 1u);
    EXPECT_NEAR(ahead.volumes[0], 0.25f, 1e-5f);
    EXPECT_NEAR(ahead.pans[0], 0.0f, 1e-6f);
}

TEST_F(AudioComponentTest, NothingIsPlacedWithoutAListenerAPlaceOrAPositiveReferenceWidth)
{
    // Each case's fresh SetUp replaces this placement; 10 to the right would otherwise give volume
    // 0.25 and pan 1.
    OwnerToTheRight(10.0f);
    enum Missing
    {
        NoListener,
        ListenerDestroyed,
        CameraAtListener,
        NegativeTangent,
        NoNumberTangent,
        NoCamera,
        ListenerWithoutPlace,
    };
    const struct
    {
        const char* name;
        Missing missing;
    } cases[] = {
        {"no listener", NoListener},
        {"the listener destroyed", ListenerDestroyed},
        {"the camera at the listener", CameraAtListener},
        {"a field of view of negative tangent", NegativeTangent},
        {"a field of view of no number", NoNumberTangent},
        {"no camera", NoCamera},
        {"a listener without a place", ListenerWithoutPlace},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // TearDown then SetUp rebuilds the whole fixture, so each case breaks exactly one thing on
        // an otherwise working setup.
        TearDown();
        SetUp();
        OwnerToTheRight(10.0f);
        switch (c.missing)
        {
        case NoListener:
            NAudioComponent::SetSpatialContext(nullptr);
            break;
        case ListenerDestroyed:
            // The context is not cleared here, yet nothing may be placed against the destroyed
            // listener.
            listener.reset();
            break;
        case CameraAtListener:
            // With the camera on the listener the distance that scales the reference width is 0,
            // so the width is 0.
            camera.setPos(NVec3(100.0f, 50.0f, 0.0f));
            break;
        case NegativeTangent:
            // A field of view of 2 has tan(2) < 0, so the reference width would be negative.
            camera.toggleOrthographic(false, 2.0f);
            break;
        case NoNumberTangent:
            camera.toggleOrthographic(false, std::numeric_limits<float>::quiet_NaN());
            break;
        case NoCamera:
            owner->GetComponent<NCameraComponent>()->camera = nullptr;
            break;
        case ListenerWithoutPlace:
            // A new listener with no spatial component, so it has no place to measure from.
            listener = std::make_unique<NEntity>();
            NAudioComponent::SetSpatialContext(listener.get());
            break;
        }
        PlacementRecorder sound;
        sounds->Spatialize_Internal(&sound);
        EXPECT_TRUE(sound.volumes.empty());
        EXPECT_TRUE(sound.pans.empty());
    }
    // A null sound has nothing to record into; the test only needs this call to return.
    sounds->Spatialize_Internal(nullptr);
}

TEST_F(AudioComponentTest, LoopsAreRememberedAndPlacedAgainOneShotsAndUnknownNamesAreNot)
{
    ASSERT_NE(sounds->LoadSound(WriteWave("hum.wav"), NHashedString("Hum"), gNullStr, false), nullptr);
    ASSERT_NE(sounds->LoadSound(WriteWave("clap.wav"), NHashedString("Clap"), gNullStr, false), nullptr);
    OwnerToTheRight(10.0f);

    // Unknown was never loaded, so it plays nothing and nothing is remembered under it.
    EXPECT_EQ(sounds->PlaySound(NHashedString("Unknown"), true, true), nullptr);
    EXPECT_EQ(sounds->GetPlayingLoop(NHashedString("Unknown")), nullptr);

    // Played as a loop with the owner 10 to the right: placed at once at (0.25, 1) and remembered
    // under its name.
    auto* const hum = dynamic_cast<NSoundInst*>(sounds->PlaySound(NHashedString("Hum"), true, true));
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(sounds->GetPlayingLoop(NHashedString("Hum")), hum);
    EXPECT_NEAR(hum->GetVolume(), 0.25f, 1e-5f);
    EXPECT_NEAR(hum->GetPan(), 1.0f, 1e-5f);
    // Moving the owner does not move the sound; only SpatializeSound places the remembered loop
    // again, here on the x = -0.5 row.
    OwnerToTheRight(-2.5f);
    sounds->SpatializeSound(NHashedString("Hum"));
    EXPECT_NEAR(hum->GetVolume(), 0.825f, 1e-5f);
    EXPECT_NEAR(hum->GetPan(), -0.25f, 1e-5f);

    // A one-shot plays where it is asked to but is not remembered.
    auto* const clap = dynamic_cast<NSoundInst*>(sounds->PlaySound(NHashedString("Clap"), false, false));
    // Both flags false: the clap keeps volume 1 and pan 0 though the owner is 2.5 to the left, and
    // SpatializeSound by its name finds nothing remembered to place.
    ASSERT_NE(clap, nullptr);
    EXPECT_EQ(clap->GetVolume(), 1.0f);
    EXPECT_EQ(clap->GetPan(), 0.0f);
    sounds->SpatializeSound(NHashedString("Clap"));
    EXPECT_EQ(clap->GetVolume(), 1.0f);
    EXPECT_EQ(clap->GetPan(), 0.0f);
    EXPECT_EQ(sounds->GetPlayingLoop(NHashedString("Clap")), nullptr);
}

TEST_F(AudioComponentTest, WithoutAListenerASoundPlaysUnchanged)
{
    // Cleared before anything plays: the loop still starts and is remembered, only its volume and
    // pan stay at 1 and 0.
    NAudioComponent::SetSpatialContext(nullptr);
    ASSERT_NE(sounds->LoadSound(WriteWave("hum.wav"), NHashedString("Hum"), gNullStr, false), nullptr);
    OwnerToTheRight(10.0f);
    auto* const hum = dynamic_cast<NSoundInst*>(sounds->PlaySound(NHashedString("Hum"), true, true));
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(hum->GetVolume(), 1.0f);
    EXPECT_EQ(hum->GetPan(), 0.0f);
    EXPECT_EQ(sounds->GetPlayingLoop(NHashedString("Hum")), hum);
}

TEST_F(AudioComponentTest, ALoopTheManagerStoppedIsForgottenNotTouched)
{
    ASSERT_NE(sounds->LoadSound(WriteWave("hum.wav"), NHashedString("Hum"), gNullStr, false), nullptr);
    ASSERT_NE(sounds->PlaySound(NHashedString("Hum"), true, false), nullptr);
    // Stopping frees the playing instance the component remembered.
    NAudioMgr::GetInstance()->StopSound(NHashedString("Hum"));
    // With no instance left, the instance the component remembered no longer exists;
    // SpatializeSound must forget it without writing to it.
    ASSERT_EQ(Loaded("Hum")->GetInstances().count, 0u);
    sounds->SpatializeSound(NHashedString("Hum"));
    EXPECT_EQ(sounds->GetPlayingLoop(NHashedString("Hum")), nullptr);
}

TEST_F(AudioComponentTest, EachLoadIsReleasedOnceWhenTheEntityGoes)
{
    const NHashedString hum("Hum");
    const NHashedString ghost("Ghost");
    // Someone else holds one reference to "Hum"; the component loads it twice.
    ASSERT_NE(NAudioMgr::GetInstance()->LoadSound(WriteWave("hum.wav"), hum, gNullStr, false), nullptr);
    // The same name twice: the component keeps one entry per successful load, which the count of 2
    // below shows.
    sounds->LoadSound("hum.wav", hum, gNullStr, false);
    sounds->LoadSound("hum.wav", hum, gNullStr, false);
    // A load the manager refuses (no kind of sound has that suffix) takes no
    // reference, so it gives none back later.
    EXPECT_EQ(sounds->LoadSound("ghost.WAV", ghost, gNullStr, false), nullptr);
    EXPECT_EQ(sounds->GetLoadedNames().count, 2u);
    // Ghost now gets one reference through the manager that the component does not own; it must
    // survive the owner's destruction.
    ASSERT_NE(NAudioMgr::GetInstance()->LoadSound(WriteWave("ghost.wav"), ghost, gNullStr, false), nullptr);

    owner.reset();
    EXPECT_NE(Loaded("Hum"), nullptr) << "the other holder's reference is left";
    EXPECT_NE(Loaded("Ghost"), nullptr);
    // Three references minus the component's two leave one, so this single unload must make Hum
    // disappear; more or fewer than two releases would fail here or above.
    NAudioMgr::GetInstance()->UnloadSound(hum);
    EXPECT_EQ(Loaded("Hum"), nullptr) << "released exactly twice";
}
