#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "collision/NPhysicsComponent.h"
#include "collision/NWalkComponent.h"
#include "core/NRandom.h"
#include "entity/NEntity.h"

namespace
{

constexpr float kHalfPi = 1.5707963267948966f;
constexpr float kDt = 1.0f / 60.0f;

struct Footstep
{
    std::string name;
    float volume;
};

// Stands in for the audio layer: records every footstep and says whether a
// sound of that name exists.
struct SoundLog
{
    static std::vector<Footstep> Played;
    static bool Loaded;
    static bool Play(NHashedString name, float volume)
    {
        Played.push_back({name.getString(), volume});
        return Loaded;
    }
};
std::vector<Footstep> SoundLog::Played;
bool SoundLog::Loaded = true;

int gRandomValue = 0;
int FixedRandom() { return gRandomValue; }

class NWalkComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SoundLog::Played.clear();
        SoundLog::Loaded = true;
        NWalkComponent::FootstepSound = &SoundLog::Play;
        gRandomValue = 0;
        NRandom::SetSource(&FixedRandom);
        Physics = Entity.AddComponent<NPhysicsComponent>();
        Walk = Entity.AddComponent<NWalkComponent>();
        Physics->grounded = true;
    }
    void TearDown() override
    {
        NWalkComponent::FootstepSound = nullptr;
        NRandom::SetSource(nullptr);
    }

    // Walks for `steps` fixed steps at `speed` units per second along x.
    void WalkFor(int steps, float speed)
    {
        for (int i = 0; i < steps; ++i)
            Walk->Walk(kDt, NVec3(speed, 0.0f, 0.0f));
    }

    NEntity Entity;
    NPhysicsComponent* Physics = nullptr;
    NWalkComponent* Walk = nullptr;
};

TEST_F(NWalkComponentTest, CycleAngleSwingsThroughAHalfTurnEachWay)
{
    struct Case
    {
        float phase;
        float angle;
    };
    const float quarterSine = static_cast<float>(std::sin(M_PI / 4.0));
    const Case cases[] = {
        {0.0f, 0.0f},         {1.5f, kHalfPi},  {3.0f, 0.0f},
        {4.5f, -kHalfPi},     {0.75f, quarterSine * kHalfPi},
        // Between table entries the sines are blended linearly.
        {5.99f, static_cast<float>(std::sin(2.0 * M_PI * 5.99 / 6.0)) * kHalfPi},
    };
    for (const Case& c : cases) {
        Walk->cyclePhase = c.phase;
        EXPECT_NEAR(Walk->GetCycleAngle(), c.angle, 2e-4f) << "phase " << c.phase;
    }
    EXPECT_NEAR(Walk->GetCycleRadius(), 3.0 / (2.0 * M_PI), 1e-7);
}

TEST_F(NWalkComponentTest, WalkingAdvancesThePhaseModuloOneCycle)
{
    // 1.5 units, then 6 more: a quarter cycle either way.
    Walk->Walk(0.5f, NVec3(0.0f, 3.0f, 0.0f));
    EXPECT_NEAR(Walk->cyclePhase, 1.5f, 1e-6f);
    EXPECT_NEAR(Walk->GetCycleAngle(), kHalfPi, 1e-5f);
    Walk->Walk(1.0f, NVec3(6.0f, 0.0f, 0.0f));
    EXPECT_NEAR(Walk->cyclePhase, 1.5f, 1e-5f);
    // A phase of 4.5 swings the other way.
    Walk->Walk(1.0f, NVec3(0.0f, 0.0f, 3.0f));
    EXPECT_NEAR(Walk->GetCycleAngle(), -kHalfPi, 1e-4f);
}

TEST_F(NWalkComponentTest, FootstepsAlternateAndFadeToAFloor)
{
    // One unit per step: a footstep at once, then one every three units.
    WalkFor(90, 60.0f);
    ASSERT_EQ(SoundLog::Played.size(), 30u);
    double volume = 1.0;
    for (size_t i = 0; i < SoundLog::Played.size(); ++i) {
        volume = std::fmax(volume * 0.95, 0.7);
        const Footstep& step = SoundLog::Played[i];
        EXPECT_NEAR(step.volume, volume, 1e-5) << "footstep " << i;
        EXPECT_GE(step.volume, 0.7f);
        const std::string foot = i % 2 == 0 ? "Right" : "Left";
        EXPECT_EQ(step.name, "Footstep_" + foot + "_1") << "footstep " << i;
    }
    EXPECT_NEAR(SoundLog::Played[0].volume, 0.95f, 1e-6f);
    EXPECT_NEAR(SoundLog::Played[1].volume, 0.9025f, 1e-6f);
    EXPECT_NEAR(SoundLog::Played[2].volume, 0.857375f, 1e-6f);
    EXPECT_FLOAT_EQ(SoundLog::Played.back().volume, 0.7f);
}

TEST_F(NWalkComponentTest, StoppingPlaysOneFullStepAndRestsTheLegs)
{
    WalkFor(10, 60.0f);
    const size_t walked = SoundLog::Played.size();
    Walk->Walk(kDt, NVec3());
    ASSERT_EQ(SoundLog::Played.size(), walked + 1);
    EXPECT_FLOAT_EQ(SoundLog::Played.back().volume, 1.0f);
    EXPECT_EQ(Walk->cyclePhase, 0.0f);
    WalkFor(5, 0.0f);
    EXPECT_EQ(SoundLog::Played.size(), walked + 1);

    // Rising or falling straight along z counts as travel, not as a stop.
    Walk->Walk(kDt, NVec3(0.0f, 0.0f, 60.0f));
    EXPECT_EQ(SoundLog::Played.size(), walked + 2);
    Walk->Walk(kDt, NVec3(0.0f, 0.0f, 60.0f));
    EXPECT_EQ(SoundLog::Played.size(), walked + 2);
}

TEST_F(NWalkComponentTest, AirborneOrUnknownStepsAreSilentButCount)
{
    Physics->grounded = false;
    WalkFor(4, 60.0f);
    EXPECT_TRUE(SoundLog::Played.empty());
    EXPECT_NEAR(Walk->volumeFactor, 0.9025f, 1e-6f);

    // Landing: the next step sounds at once, at 0.95 again.
    Physics->grounded = true;
    Walk->Landed();
    WalkFor(1, 60.0f);
    ASSERT_EQ(SoundLog::Played.size(), 1u);
    EXPECT_NEAR(SoundLog::Played[0].volume, 0.95f, 1e-6f);
    EXPECT_EQ(Walk->nextFoot, 1);

    // No such sound: the foot stays the same.
    SoundLog::Loaded = false;
    WalkFor(9, 60.0f);
    ASSERT_EQ(SoundLog::Played.size(), 4u);
    for (size_t i = 1; i < SoundLog::Played.size(); ++i)
        EXPECT_EQ(SoundLog::Played[i].name, "Footstep_Left_1");

    // Without a sound hook nothing plays and nothing breaks.
    NWalkComponent::FootstepSound = nullptr;
    WalkFor(9, 60.0f);
    EXPECT_EQ(SoundLog::Played.size(), 4u);
}

TEST_F(NWalkComponentTest, WithoutPhysicsNoFootstepSounds)
{
    NEntity bare;
    NWalkComponent* const walk = bare.AddComponent<NWalkComponent>();
    for (int i = 0; i < 10; ++i)
        walk->Walk(kDt, NVec3(60.0f, 0.0f, 0.0f));
    EXPECT_TRUE(SoundLog::Played.empty());
}

TEST_F(NWalkComponentTest, VariantCoversOneToFourAndNeverMore)
{
    const int quarter = static_cast<int>((static_cast<long long>(RAND_MAX) + 1) / 4);
    struct Case
    {
        int random;
        int variant;
    };
    const Case cases[] = {
        {0, 1},
        {quarter - 1, 1},
        {quarter, 2},
        {2 * quarter, 3},
        {3 * quarter - 1, 3},
        {3 * quarter, 4},
        // The largest number the source gives stays on the last variant.
        {RAND_MAX, 4},
        // Numbers from a source outside the usual range pick the nearest end.
        {-5, 1},
        {INT_MIN, 1},
        {INT_MAX, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NWalkComponent::PickFootstepVariant(c.random), c.variant) << c.random;

    gRandomValue = RAND_MAX;
    WalkFor(1, 60.0f);
    ASSERT_EQ(SoundLog::Played.size(), 1u);
    EXPECT_EQ(SoundLog::Played[0].name, "Footstep_Right_4");
}

TEST_F(NWalkComponentTest, AbsurdSpeedsNeitherHangNorBreakTheCycle)
{
    for (const float speed : {1e30f, INFINITY, NAN}) {
        Walk->Walk(kDt, NVec3(speed, 0.0f, 0.0f));
        EXPECT_GE(Walk->cyclePhase, 0.0f) << speed;
        EXPECT_LT(Walk->cyclePhase, 6.0f) << speed;
        EXPECT_FALSE(std::isnan(Walk->GetCycleAngle())) << speed;
    }
    // A phase set from outside its range still gives a sensible angle.
    Walk->cyclePhase = 7.5f;
    EXPECT_NEAR(Walk->GetCycleAngle(), kHalfPi, 1e-4f);
    Walk->cyclePhase = -4.5f;
    EXPECT_NEAR(Walk->GetCycleAngle(), kHalfPi, 1e-4f);
}

TEST_F(NWalkComponentTest, SineTableHoldsSixDecimalSines)
{
    const float* const table = NWalkComponent::SineTable();
    for (int i = 0; i < 256; i += 17) {
        const double expected = std::round(std::sin(2.0 * M_PI * i / 256.0) * 1e6) / 1e6;
        EXPECT_NEAR(table[i], expected, 1e-7) << i;
    }
    EXPECT_EQ(table[64], 1.0f);
    EXPECT_EQ(table[192], -1.0f);
}

}  // namespace
