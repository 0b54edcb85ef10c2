// The hand swing at 60 steps a second: its phases and the owner's move, the
// "Throw" sound, the sweep along the arc against hand-placed targets, walls
// and shields, and the drawn hand following the same arc.

#include "collision/NCollisionComponent.h"
#include "collision/NCollisionSphere.h"
#include "collision/NSpatialComponent.h"
#include "components/NCameraComponent.h"
#include "components/NHealthComponent.h"
#include "components/NMeleeComponent.h"
#include "components/NShieldComponent.h"
#include "audio/NAudioMgr.h"
#include "core/NTickable.h"
#include "entity/NEntity.h"
#include "render/NCamera.h"

#include "collision/CollisionTestSupport.h"
#include "components/ComponentDoubles.h"
#include "components/HandPlacedQuad.h"
#include "support/RecordingAudioObserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace
{
constexpr float Step = 1.0f / 60.0f;
constexpr float Pi = 3.14159265f;

// Builds the turn from the +z axis and the angle converted to radians; Target and Face use it as a
// facing in the xy plane.
NQuat TurnAboutZ(float degrees) { return NQuat(NVec3(0.0f, 0.0f, 1.0f), degrees * Pi / 180.0f); }

// For example, AtAngle(144, 1.3) lies 1.3 from the origin, up and to the left of it, at z = 0.
NVec3 AtAngle(float degrees, float distance)
{
    const float radians = degrees * Pi / 180.0f;
    return NVec3(std::cos(radians), std::sin(radians), 0.0f) * distance;
}

// An entity standing in the collision world as a sphere, with hit points.
struct Target
{
    // The spatial component is initialised before the sphere takes it as its controller. The 0.3
    // radius is what the swing has to reach. Every case below expects a fresh health component to
    // read 3 hit points, and one hit to leave 2.
    explicit Target(const NVec3& position, float facingDegrees = 0.0f)
    {
        NSpatialComponent* const spatial = entity.AddComponent<NSpatialComponent>();
        spatial->current.position = position;
        spatial->current.rotation = TurnAboutZ(facingDegrees);
        spatial->Init();
        NCollisionSphere* const sphere = new NCollisionSphere(0.3f);
        sphere->SetController(spatial);
        entity.AddComponent<NCollisionComponent>()->AddPrimitive(sphere, gNullStr);
        health = entity.AddComponent<NHealthComponent>();
    }

    NEntity entity;
    NHealthComponent* health = nullptr;
};

class MeleeTest : public ::testing::Test
{
protected:
    // The world is reset before the attacker is built, so no target from an earlier test is still
    // standing. The attacker's spatial component is left at the origin.
    void SetUp() override
    {
        ResetCollisionWorld();
        attacker = std::make_unique<NEntity>();
        spatial = attacker->AddComponent<NSpatialComponent>();
        melee = attacker->AddComponent<NMeleeComponent>();
    }
    void TearDown() override
    {
        // The attacker and its components go first, while the collision world and the singletons
        // they may still use are alive.
        attacker.reset();
        ResetCollisionWorld();
        NAudioMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
    }

    void Face(float degrees)
    {
        spatial->current.rotation = TurnAboutZ(degrees);
        // Init follows the change of rotation, the same order Target uses.
        spatial->Init();
    }

    // One game step as an owner drives it; the move after the step.
    NVec3 StepOnce(const NVec3& wanted = NVec3(6.0f, 0.0f, 0.0f))
    {
        NVec3 move = wanted;
        // OverrideMoveAttempt runs before Tick. As the first test shows, it can advance the phase
        // and scale the move by reference.
        melee->OverrideMoveAttempt(Step, move);
        melee->Tick(Step);
        return move;
    }
    // A whole swing: steps until the melee is idle again; the steps taken.
    int Swing()
    {
        melee->Attack();
        int steps = 0;
        // The 100-step cap stops a swing that never returns to idle from hanging the test.
        while (melee->phase != NMeleeComponent::Phase_Idle && steps < 100)
        {
            StepOnce();
            ++steps;
        }
        return steps;
    }
    // The swing's clock at its start, as the first swing step sees it.
    void StartOfSwing()
    {
        melee->Attack();
        // Skips the wind-up, leaving the swing clock where Attack left it.
        melee->phase = NMeleeComponent::Phase_Swing;
    }

    std::unique_ptr<NEntity> attacker;
    NSpatialComponent* spatial = nullptr;
    NMeleeComponent* melee = nullptr;
};
} // namespace

TEST_F(MeleeTest, EachCallAdvancesOnePhaseAtMostEvenWithALongStep)
{
    melee->Attack();
    // elapsed is indexed by phase number, so element 1 is the wind-up clock.
    melee->elapsed[1] = 0.01f;
    melee->Attack();
    EXPECT_EQ(melee->elapsed[1], 0.01f) << "a running swing is not restarted";

    const struct
    {
        int phase;
        float scale; // of the move
    } expected[] = {{2, 0.0f}, {3, 0.0f}, {0, 1.0f}};
    for (const auto& e : expected)
    {
        NVec3 move(6.0f, 0.0f, 0.0f);
        melee->OverrideMoveAttempt(1.0f, move);
        EXPECT_EQ(melee->phase, e.phase);
        EXPECT_FLOAT_EQ(move.x, 6.0f * e.scale) << "phase " << e.phase;
        if (e.phase == 2)
        {
            EXPECT_EQ(melee->elapsed[2], 0.0f) << "the new phase starts at 0";
        }
    }
    // Once idle, a further call neither starts a swing nor changes the move.
    NVec3 idle(6.0f, 0.0f, 0.0f);
    melee->OverrideMoveAttempt(1.0f, idle);
    EXPECT_EQ(idle.x, 6.0f);
    EXPECT_EQ(melee->phase, 0);
}

TEST_F(MeleeTest, AtSixtyStepsTheMoveSlowsStopsAndReturnsWithOneThrowPerSwing)
{
    RecordingAudioObserver audio;
    melee->Attack();
    std::vector<int> phases;
    std::vector<float> moves;
    while (melee->phase != 0 && phases.size() < 100)
    {
        moves.push_back(StepOnce().x);
        phases.push_back(melee->phase);
    }
    ASSERT_GE(phases.size(), 3u);
    // The wind-up lasts 0.05 s, so one step takes a third of it: 6 × (1 − 1/3) = 4.
    EXPECT_FLOAT_EQ(moves[0], 6.0f * (1.0f - Step / 0.05f)) << "the first wind-up step";
    int swingSteps = 0;
    for (size_t i = 0; i < phases.size(); ++i)
    {
        SCOPED_TRACE(i);
        if (i > 0)
        {
            EXPECT_LE(phases[i] - phases[i - 1], 1) << "one phase per call";
        }
        if (phases[i] == 2)
        {
            ++swingSteps;
            EXPECT_EQ(moves[i], 0.0f);
        }
        // The step that enters the recovery has none of its time yet.
        if (phases[i] == 3)
        {
            EXPECT_LT(moves[i], 6.0f);
            EXPECT_GE(moves[i], moves[i - 1]) << "regaining speed";
        }
    }
    // The swing lasts 0.125 s, and 0.125 × 60 = 7.5, so eight steps report phase 2.
    EXPECT_EQ(swingSteps, 8) << "0.125 s is seven and a half steps";
    // The last recovery step before idle already keeps more than half of the 6-unit move.
    EXPECT_GT(moves[moves.size() - 2], 3.0f);
    EXPECT_EQ(phases.back(), 0);
    EXPECT_EQ(moves.back(), 6.0f) << "whole again at the end";

    // The observer keeps recording across both swings, so the count covers two Attack calls.
    Swing();
    int throws = 0;
    for (const RecordingAudioObserver::Play& play : audio.Plays)
    {
        // The bool adds 0 or 1.
        throws += play.name == "Throw";
        EXPECT_FALSE(play.loop);
    }
    EXPECT_EQ(throws, 2) << "one per swing";
}

TEST_F(MeleeTest, TheFirstThingTheHandTouchesTakesTheHitUnlessItsShieldFacesTheAttacker)
{
    const struct
    {
        const char* name;
        bool wall;
        std::optional<float> shieldFacing; // degrees; none: no raised shield
        int hitPoints;
    } cases[] = {
        {"open", false, std::nullopt, 2},
        {"a wall in front", true, std::nullopt, 3},
        {"shield facing the attacker", false, 180.0f, 3},
        {"shield 50 degrees off the attacker", false, 230.0f, 3},
        {"shield turned away", false, 0.0f, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Upright across x = 1, facing the attacker.
        std::optional<HandPlacedQuad> wall;
        // The wall stands between the attacker at the origin and the target at x = 2, so the sweep
        // meets the wall first.
        if (c.wall)
            wall.emplace(NVec3(1.0f, -5.0f, -5.0f), NVec3(1.0f, -5.0f, 5.0f), NVec3(1.0f, 5.0f, 5.0f),
                         NVec3(1.0f, 5.0f, -5.0f));
        // Without a shield the facing does not matter, so 0 is used. With a shield, 180 degrees
        // faces back toward the attacker, 230 is 50 degrees off, and 0 faces away.
        Target target(NVec3(2.0f, 0.0f, 0.0f), c.shieldFacing.value_or(0.0f));
        if (c.shieldFacing)
            target.entity.AddComponent<NShieldComponent>()->SetShielded(true);
        Swing();
        EXPECT_EQ(target.health->hitPoints, c.hitPoints);
    }

    // Two damageable things in line: only the nearer one is ever hit.
    Target near(NVec3(1.5f, 0.0f, 0.0f));
    // Both targets stand on the +x line. The far one only takes a hit if the sweep passes the near
    // one.
    Target far(NVec3(2.5f, 0.0f, 0.0f));
    Swing();
    EXPECT_EQ(near.health->hitPoints, 2);
    EXPECT_EQ(far.health->hitPoints, 3);
}

TEST_F(MeleeTest, TheSweepAndTheDrawnHandTurnTheSameWay)
{
    // Facing +y, the swing starts 54 degrees counter-clockwise of the facing,
    // at 144 degrees, with the hand at its shortest (reach 0.35).
    Face(90.0f);
    Target ahead(AtAngle(144.0f, 1.3f));
    // At 36 degrees, the mirrored target is the reflection of the one at 144 degrees across the
    // facing of 90 degrees. Hitting only the target at 144 degrees shows the sweep starts on the
    // counter-clockwise side.
    Target mirrored(AtAngle(36.0f, 1.3f));
    StartOfSwing();
    // One tick from the very start of the swing clock.
    melee->Tick(Step);
    EXPECT_EQ(ahead.health->hitPoints, 2);
    EXPECT_EQ(mirrored.health->hitPoints, 3);

    // The hand's root (its mesh origin) lies 2 x reach + 1 out along the same line.
    const NMat4 world = melee->GetWorldMat();
    // Elements 12 to 14 hold the translation, in the same layout that lets the world matrix be
    // multiplied by the view-projection on its left later.
    const NVec3 root(world.m[12], world.m[13], world.m[14]);
    // 2 × 0.35 + 1 = 1.7 units out, at 144 degrees.
    const NVec3 expected = AtAngle(144.0f, 2.0f * 0.35f + 1.0f);
    EXPECT_NEAR(root.x, expected.x, 1e-4f);
    EXPECT_NEAR(root.y, expected.y, 1e-4f);
    EXPECT_NEAR(root.z, 0.0f, 1e-5f);

    // Outside the swing the hand collapses to a point.
    melee->phase = NMeleeComponent::Phase_Recovery;
    const NMat4 collapsed = melee->GetWorldMat();
    // Checks the first twelve elements, the first three rows, where the hand collapsing to a point
    // shows as zeros.
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(collapsed.m[i], 0.0f, 1e-6f) << "element " << i;
}

TEST_F(MeleeTest, TheHandAnswersWvpMatWithTheCameraWhenThereIsOne)
{
    StartOfSwing();
    MatrixRecordingMapping wvp("wvpMat");
    ASSERT_TRUE(melee->SetParam(&wvp, gNullStr, melee));
    // With no camera component, the world matrix is sent unchanged.
    EXPECT_EQ(wvp.matrices.back(), melee->GetWorldMat()) << "without a camera, the world matrix";

    NCamera camera(1.0f, 1.6f, 0.1f, 100.0f);
    camera.setPos(NVec3(0.0f, 0.0f, -10.0f));
    NCameraComponent* const cameraComponent = attacker->AddComponent<NCameraComponent>();
    ASSERT_TRUE(melee->SetParam(&wvp, gNullStr, melee));
    EXPECT_EQ(wvp.matrices.back(), melee->GetWorldMat()) << "a camera component without a camera";
    cameraComponent->camera = &camera;
    ASSERT_TRUE(melee->SetParam(&wvp, gNullStr, melee));
    // The world matrix is multiplied by the camera's view-projection, with world first.
    EXPECT_EQ(wvp.matrices.back(), melee->GetWorldMat() * camera.getViewProjMatrix());

    MatrixRecordingMapping other("colour");
    // Only the wvpMat name is answered; any other mapping is refused and gets no matrix.
    EXPECT_FALSE(melee->SetParam(&other, gNullStr, melee));
    EXPECT_TRUE(other.matrices.empty());

    // The hand renderable is the component's: replaced and destroyed with it.
    int destroyed = 0;
    // Setting the hand renderable makes the melee its deferred informant. Replacing it destroys
    // the old one, and destroying the attacker destroys the current one.
    melee->SetHandRenderable(new CountedRenderable(destroyed));
    EXPECT_EQ(melee->GetHandRenderable()->GetDeferredSPI(), melee);
    melee->SetHandRenderable(new CountedRenderable(destroyed));
    EXPECT_EQ(destroyed, 1);
    attacker.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(MeleeTest, HandValuesFollowThePhaseAndNothingSweepsWithoutAPlace)
{
    const struct
    {
        int phase;
        float elapsed;
        // The cases expect a, b and c to track each phase's clock. Halfway through the wind-up
        // (0.025 of 0.05 s), a is −0.5. Halfway through the swing (0.0625 of 0.125 s), b is 0.5
        // and c is 1.
        float a, b, c;
    } cases[] = {
        {1, 0.025f, -0.5f, 0.5f, 0.5f},
        {2, 0.0625f, 0.0f, 0.5f, 1.0f},
        {3, 0.05f, 0.5f, 0.5f, 0.5f},
        {3, 0.5f, 0.0f, 1.0f, 0.0f},
        {0, 0.0f, 7.0f, 0.0f, 0.0f}, // idle: a is left alone
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.phase);
        melee->Attack();
        melee->phase = c.phase;
        melee->elapsed[c.phase] = c.elapsed;
        float a = 7.0f;
        float b = 7.0f;
        float cc = 7.0f;
        melee->SetHandVars(a, b, cc);
        EXPECT_FLOAT_EQ(a, c.a);
        EXPECT_FLOAT_EQ(b, c.b);
        EXPECT_FLOAT_EQ(cc, c.c);
        // Back to idle, so the next case's Attack starts a new swing rather than being ignored as
        // a running one.
        melee->phase = 0;
    }

    NEntity nowhere;
    // This melee's entity has no spatial component, so even mid-swing it has no place to sweep
    // from.
    NMeleeComponent* const loose = nowhere.AddComponent<NMeleeComponent>();
    Target target(NVec3(1.5f, 0.0f, 0.0f));
    loose->Attack();
    loose->phase = NMeleeComponent::Phase_Swing;
    loose->elapsed[2] = 0.0625f;
    loose->Tick(Step);
    EXPECT_EQ(target.health->hitPoints, 3);
}
