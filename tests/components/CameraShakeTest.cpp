// The camera component's shared shake: its decay once per game step, its
// threshold, its direction from the shared random source and its place in
// the view-projection matrix.

#include "components/NCameraComponent.h"
#include "content/NDefFile.h"

#include "DrawingFixture.h"

#include <cmath>

namespace
{
// Counts how often the shake draws from the shared random source, which SetUp points at FixedDraw.
int drawsSeen = 0;
// Returns the same draw every time, so the shake direction is known in advance.
int FixedDraw()
{
    ++drawsSeen;
    return 123456789;
}

// The shake record is static on NCameraComponent and outlives each test, so it is reset to its
// defaults at both ends.
class CameraShake : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        NCameraComponent::Shake = NCameraComponent::ShakeRecord();
        drawsSeen = 0;
        NRandom::SetSource(&FixedDraw);
    }
    void TearDown() override
    {
        NCameraComponent::Shake = NCameraComponent::ShakeRecord();
        DrawingTest::TearDown();
    }

    // One fixed game step ending at game time t, as the frame loop runs it.
    void StepTo(float t)
    {
        // stepTime is set before ticking: the decay uses the time since LastUpdateTime, not the
        // 1/60 passed to the tick, as the 0.34 s step below shows.
        game->stepTime = t;
        NTickableManager::GetInstance()->Tick_CalcUpdate(1.0f / 60.0f, TickGroup_GameFixed);
        NTickableManager::GetInstance()->Tick_CommitUpdate(1.0f / 60.0f, TickGroup_GameFixed);
    }
};

TEST_F(CameraShake, StartsStillAndAnswersTheCameraAsItIs)
{
    const NCameraComponent::ShakeRecord start;
    // LastUpdateTime starts at -1, with no magnitude and a decay rate of 3 per second.
    EXPECT_EQ(start.LastUpdateTime, -1.0f);
    EXPECT_EQ(start.UpdateInterval, 0.0f);
    EXPECT_EQ(start.Magnitude, 0.0f);
    EXPECT_EQ(start.DecayRate, 3.0f);

    NEntity entity;
    NCameraComponent* const component = entity.AddComponent<NCameraComponent>();
    // With no camera bound, the modified matrix is the identity and the position the origin.
    ExpectMatrixNear(component->GetModifiedViewProj(), NMat4());
    EXPECT_EQ(component->GetModifiedPos().x, 0.0f);

    NCamera camera = MakeCamera(NVec3(3.0f, 4.0f, 20.0f));
    component->camera = &camera;
    ExpectMatrixNear(component->GetModifiedViewProj(), camera.getViewProjMatrix());
    EXPECT_EQ(component->GetModifiedPos().x, 3.0f);
    EXPECT_EQ(component->GetModifiedPos().y, 4.0f);
}

TEST_F(CameraShake, DecaysOncePerStepHoweverManyComponentsTick)
{
    NEntity first;
    NEntity second;
    first.AddComponent<NCameraComponent>();
    second.AddComponent<NCameraComponent>();
    // Two components share one record, yet the decay happens once per step: 10 × (1 − 3 × 1/60) =
    // 9.5, not 9.025 from applying it twice.
    NCameraComponent::Shake.LastUpdateTime = 0.0f;
    NCameraComponent::Shake.Magnitude = 10.0f;

    StepTo(1.0f / 60.0f);
    EXPECT_NEAR(NCameraComponent::Shake.Magnitude, 9.5f, 1e-4f) << "10 x (1 - 3/60), once";
    EXPECT_EQ(drawsSeen, 1) << "one new direction per step";
    EXPECT_EQ(NCameraComponent::Shake.LastUpdateTime, 1.0f / 60.0f);

    // A step longer than 1/3 s takes the whole magnitude.
    StepTo(1.0f / 60.0f + 0.34f);
    // 3 × 0.34 = 1.02 exceeds 1, and the magnitude stops at 0 instead of going negative.
    EXPECT_EQ(NCameraComponent::Shake.Magnitude, 0.0f);
}

TEST_F(CameraShake, RenderTicksAndTimeThatDidNotPassChangeNothing)
{
    NEntity entity;
    entity.AddComponent<NCameraComponent>();
    NCameraComponent::Shake.LastUpdateTime = 1.0f;
    NCameraComponent::Shake.Magnitude = 10.0f;
    game->stepTime = 2.0f;
    // A render-group commit with stepTime a second past LastUpdateTime leaves the shake alone;
    // only the fixed game group decays it.
    NTickableManager::GetInstance()->Tick_CommitUpdate(0.1f, TickGroup_Render);
    EXPECT_EQ(NCameraComponent::Shake.Magnitude, 10.0f);
    // Stepping to 1.0, equal to LastUpdateTime, is no elapsed time: no decay and no new direction
    // drawn.
    StepTo(1.0f);
    EXPECT_EQ(NCameraComponent::Shake.Magnitude, 10.0f);
    EXPECT_EQ(drawsSeen, 0);
}

TEST_F(CameraShake, HalfAUnitShakesAndLessIsDropped)
{
    NEntity entity;
    NCameraComponent* const component = entity.AddComponent<NCameraComponent>();
    NCamera camera = MakeCamera(NVec3(0.0f, 0.0f, 20.0f));
    component->camera = &camera;
    NCameraComponent::Shake.DirectionX = 0.6f;
    NCameraComponent::Shake.DirectionY = 0.8f;

    // Direction (0.6, 0.8) has unit length, so 0.5 shifts the position by (0.3, 0.4); the matrix
    // carries the same shift with x negated, between view and projection.
    NCameraComponent::Shake.Magnitude = 0.5f;
    EXPECT_NEAR(component->GetModifiedPos().x, 0.3f, 1e-6f);
    EXPECT_NEAR(component->GetModifiedPos().y, 0.4f, 1e-6f);
    const NMat4 offset = CreateTranslationMatrix(NVec3(-0.3f, 0.4f, 0.0f));
    ExpectMatrixNear(component->GetModifiedViewProj(), camera.getViewMatrix() * offset * camera.getProjMatrix());

    // Just below 0.5 the camera is left as it is, and the next fixed step sets the magnitude to 0
    // outright rather than decaying 0.49 by 0.3 percent.
    NCameraComponent::Shake.Magnitude = 0.49f;
    EXPECT_EQ(component->GetModifiedPos().x, 0.0f);
    ExpectMatrixNear(component->GetModifiedViewProj(), camera.getViewProjMatrix());
    NCameraComponent::Shake.LastUpdateTime = 0.0f;
    StepTo(0.001f);
    EXPECT_EQ(NCameraComponent::Shake.Magnitude, 0.0f);
}

TEST_F(CameraShake, TheDirectionComesFromTheSharedRandomSource)
{
    NEntity entity;
    entity.AddComponent<NCameraComponent>();
    // Only x and y are redrawn; z is set first to show that the step leaves it.
    NCameraComponent::Shake.DirectionZ = 0.25f;
    StepTo(1.0f / 60.0f);
    ASSERT_EQ(drawsSeen, 1);
    // The draw counts as a fraction 123456789 / 2^31 of a full turn; the 2e-4 tolerance allows for
    // the table lookup.
    const double angle = 123456789.0 / 2147483648.0 * 2.0 * M_PI;
    EXPECT_NEAR(NCameraComponent::Shake.DirectionX, std::cos(angle), 2e-4);
    EXPECT_NEAR(NCameraComponent::Shake.DirectionY, std::sin(angle), 2e-4);
    EXPECT_EQ(NCameraComponent::Shake.DirectionZ, 0.25f) << "the step never turns z";
}

TEST_F(CameraShake, TheTableLookupFollowsTheSine)
{
    float worst = 0.0f;
    // 20000 evenly spaced angles over one turn; the largest error of the lookup against std::sin
    // must stay under 1e-4.
    for (int i = 0; i < 20000; ++i) {
        const float theta = float(i) * (6.2831853f / 20000.0f);
        worst = std::max(worst, std::fabs(NCameraComponent::SinLookup(theta) - std::sin(theta)));
    }
    EXPECT_LT(worst, 1e-4f);
}

TEST_F(CameraShake, DefinitionDataBindsTheGamesCameraForComponents)
{
    NCamera chosen = MakeCamera(NVec3(1.0f, 2.0f, 3.0f));
    NCamera other = MakeCamera(NVec3(0.0f, 0.0f, 0.0f));
    // The game's component camera replaces whatever the component was bound to, for an authored
    // node and for the dummy node alike.
    game->componentCamera = &chosen;
    NEntity entity;
    NCameraComponent* const component = entity.AddComponent<NCameraComponent>();
    component->camera = &other;
    NDefFileNode node;
    node.NodeName = NHashedString("Camera");
    component->ApplyDefinitionData(node);
    EXPECT_EQ(component->camera, &chosen);
    component->ApplyDefinitionData(NDefFileNode::GetDummyNode());
    EXPECT_EQ(component->camera, &chosen) << "saved data rebinds as well";
}
} // namespace
