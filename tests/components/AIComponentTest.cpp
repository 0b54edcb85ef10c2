// The wandering brain over hand-placed walls and boxes: its action cycle
// with seeded random draws, the walk's length in front of obstacles, what it
// sees, and when it may strike.

#include "collision/NCollisionBox.h"
#include "collision/NCollisionComponent.h"
#include "collision/NCollisionSphere.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAIComponent.h"
#include "components/NKnockbackComponent.h"
#include "core/NRandom.h"
#include "core/NTickable.h"
#include "entity/NEntity.h"

#include "collision/CollisionTestSupport.h"
#include "components/HandPlacedQuad.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>

namespace
{
// Used for every degree-to-radian conversion here and for the expected headings worked out from
// the draws.
constexpr float Pi = 3.14159265f;
// Radius of the owner's collision sphere; the expected walk lengths subtract it, scaled with the
// owner, e.g. 20 - 0.5 = 19.5 on a free path.
constexpr float Radius = 0.5f;
// The probe's contact stops the collision world's skin short of a wall.
constexpr float Skin = 0.015f;

// The shared random source answers the fractions a test queues, in order
// (0.5 once they run out).
std::deque<double> Queued;
// Installed as the random source in SetUp; each call consumes one queued fraction, so a test must
// queue its draws in the order the brain makes them.
int QueuedDraw()
{
    double fraction = 0.5;
    if (!Queued.empty())
    {
        fraction = Queued.front();
        Queued.pop_front();
    }
    // Scales the fraction onto 0 to 2^31, e.g. 0.25 becomes 536870912 and the default 0.5 becomes
    // 1073741824.
    return static_cast<int>(fraction * 2147483648.0);
}

// The turn tests expect a facing of d degrees from this rotation to point along (cos d, sin d), so
// positive degrees turn from +x toward +y.
NQuat TurnAboutZ(float degrees) { return NQuat(NVec3(0.0f, 0.0f, 1.0f), degrees * Pi / 180.0f); }

// An entity standing in the collision world as a box.
struct Standing
{
    // Position is set before Init so the spatial starts there; the box is then bound to that
    // spatial as its controller and handed to the collision component, so sight and strike checks
    // find a box at the point.
    explicit Standing(const NVec3& at)
    {
        spatial = entity.AddComponent<NSpatialComponent>();
        spatial->current.position = at;
        spatial->Init();
        NCollisionBox* const box = new NCollisionBox(NVec3(0.25f, 0.25f, 0.25f));
        box->SetController(spatial);
        entity.AddComponent<NCollisionComponent>()->AddPrimitive(box, gNullStr);
    }
    // The entity owns its components and spatial points into them, so spatial is valid only while
    // the Standing lives.
    NEntity entity;
    NSpatialComponent* spatial = nullptr;
};

// A wall across the x axis at x, facing the origin, 10 units wide and high.
std::unique_ptr<HandPlacedQuad> WallAt(float x)
{
    // All four corners share x and span -5 to 5 in y and z, so the quad crosses any path along +x
    // from the origin that reaches x.
    return std::make_unique<HandPlacedQuad>(NVec3(x, -5.0f, -5.0f), NVec3(x, -5.0f, 5.0f), NVec3(x, 5.0f, 5.0f),
                                            NVec3(x, 5.0f, -5.0f));
}

class AIComponentTest : public ::testing::Test
{
protected:
    // Case-table tests call SetUp again after RemoveAllComponents, so it resets the collision
    // world and the draw queue before rebuilding the owner's spatial and sphere. The sphere's
    // controller is the spatial, so moving or scaling the spatial moves the body.
    void SetUp() override
    {
        ResetCollisionWorld();
        Queued.clear();
        NRandom::SetSource(&QueuedDraw);
        spatial = owner.AddComponent<NSpatialComponent>();
        NCollisionSphere* const body = new NCollisionSphere(Radius);
        body->SetController(spatial);
        owner.AddComponent<NCollisionComponent>()->AddPrimitive(body, gNullStr);
    }
    // Unhooks the random source first, removes the owner's components while the collision world
    // still exists, then resets the world and destroys the tickable manager singleton.
    void TearDown() override
    {
        NRandom::SetSource(nullptr);
        owner.RemoveAllComponents();
        ResetCollisionWorld();
        NTickableManager::DestroyInstance();
    }

    // The brain, made with these first look and attack draws.
    NAIComponent* MakeBrain(double look = 0.5, double attack = 0.5)
    {
        // The component consumes two draws while being added: the look draw times a quarter second
        // becomes lookTimer, and the attack draw becomes attackTimer. For example, 0.8 and 0.25
        // give 0.2 and 0.25. Queued after AddComponent, both would take the 0.5 default.
        Queued = {look, attack};
        return owner.AddComponent<NAIComponent>();
    }
    // Sets the owner's facing to degrees about z, then re-runs Init, as the other setters here do
    // after changing current.
    void Face(float degrees)
    {
        spatial->current.rotation = TurnAboutZ(degrees);
        spatial->Init();
    }
    // A brain about to look now, in a long wait.
    NAIComponent* AboutToLook()
    {
        NAIComponent* const brain = MakeBrain();
        // A 100-second action timer keeps each tick from choosing a new action. A lookTimer of
        // 0.01 is passed by the 0.02 ticks the sight tests use, so one look falls due, and
        // afterwards lookTimer is 0.01 - 0.02 + 0.25 = 0.24.
        brain->actionTimer = 100.0f;
        brain->lookTimer = 0.01f;
        return brain;
    }
    // A brain chasing target, its strike clock run out.
    NAIComponent* Chasing(NEntity& target)
    {
        // Candidate and target are the same handle, the brain goes straight into the attack
        // action, and a zero attackTimer means the strike clock has run out. The strike cases then
        // vary only position, knockback and the timer.
        NAIComponent* const brain = MakeBrain();
        brain->SetCandidate(target.GetHandle());
        brain->action = AIAction_Attack;
        brain->target = target.GetHandle();
        brain->attackTimer = 0.0f;
        return brain;
    }

    // Owner of the brain under test; its spatial sits at the origin, and the cases treat +x as
    // ahead unless Face turns it.
    NEntity owner;
    NSpatialComponent* spatial = nullptr;
};
} // namespace

TEST_F(AIComponentTest, ANewBrainWaitsWithItsFirstDelaysDrawnAndTurnsOnItsFirstTick)
{
    // The look draw of 0.8 and the attack draw of 0.25 are consumed at construction; the action
    // timer starts at zero, so the first tick picks an action.
    NAIComponent* const brain = MakeBrain(0.8, 0.25);
    EXPECT_EQ(brain->action, AIAction_Wait);
    EXPECT_EQ(brain->previousAction, AIAction_None);
    EXPECT_EQ(brain->actionTimer, 0.0f);
    EXPECT_FLOAT_EQ(brain->lookTimer, 0.2f) << "0.8 of a quarter second";
    EXPECT_FLOAT_EQ(brain->attackTimer, 0.25f);
    EXPECT_TRUE(brain->NeedsNewAction());
    EXPECT_TRUE(brain->GetCandidate().IsNull());

    // Its previous action is none, not a turn: it turns rather than walks.
    Queued = {0.75};
    // A draw of 0.75 turns by (0.75 - 0.5) * 360 = 90 degrees, taking the direction from +x to +y.
    brain->Tick(0.01f);
    EXPECT_EQ(brain->action, AIAction_Turn);
    EXPECT_EQ(brain->previousAction, AIAction_Wait);
    EXPECT_NEAR(brain->direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(brain->direction.y, 1.0f, 1e-6f) << "a quarter turn counter-clockwise";
}

TEST_F(AIComponentTest, ATurnLastsTheWholeSecondsOfItsAngleAndPointsTheWayToTurn)
{
    // Each timer is the turn angle in radians cut down to whole seconds: 36 degrees is 0.63 rad,
    // giving 0; 90 is 1.57, giving 1; 108 is 1.88, giving 1; 144 is 2.51, giving 2; and 179.6 is
    // 3.13, giving 3. Rotation is +1 for a counter-clockwise turn and -1 for a clockwise one.
    const struct
    {
        double draw;
        float facing; // degrees
        float timer;
        float rotation;
    } cases[] = {
        {0.6, 0.0f, 0.0f, 1.0f},    // +36 degrees: under a radian
        {0.4, 0.0f, 0.0f, -1.0f},   // -36 degrees
        {0.75, 0.0f, 1.0f, 1.0f},   // +90
        {0.2, 90.0f, 1.0f, -1.0f},  // -108
        {0.9, 0.0f, 2.0f, 1.0f},    // +144
        {0.999, 30.0f, 3.0f, 1.0f}, // +179.6
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.draw);
        // Dropping the owner's components and re-running SetUp gives every case a fresh brain,
        // collision world and draw queue.
        owner.RemoveAllComponents();
        SetUp();
        Face(c.facing);
        NAIComponent* const brain = MakeBrain();
        // MakeBrain's two construction draws are already used, so the case's draw is the one
        // GetNewAction takes for the turn.
        Queued = {c.draw};
        brain->GetNewAction(AIAction_None);
        ASSERT_EQ(brain->action, AIAction_Turn);
        EXPECT_EQ(brain->actionTimer, c.timer);
        EXPECT_EQ(brain->GetRotationAttempt(), c.rotation);
        // The draw maps to an angle of (draw - 0.5) * 2π added to the facing, e.g. a facing of 90
        // with a draw of 0.2 gives 90 - 108 = -18 degrees.
        const float theta = (static_cast<float>(c.draw) - 0.5f) * 2.0f * Pi;
        const float heading = c.facing * Pi / 180.0f + theta;
        EXPECT_NEAR(brain->direction.x, std::cos(heading), 1e-5f);
        EXPECT_NEAR(brain->direction.y, std::sin(heading), 1e-5f);
        EXPECT_EQ(brain->GetMoveAttempt(), NVec3()) << "turning is no walking";
        if (c.timer == 0.0f)
        {
            // Nothing left of the turn: the next step already waits, 0.5 to 1 s.
            Queued = {0.5};
            brain->Tick(0.01f);
            EXPECT_EQ(brain->action, AIAction_Wait);
            EXPECT_EQ(brain->previousAction, AIAction_Turn);
            // A draw of 0.5 puts the wait midway through 0.5 to 1 s: 0.5 + 0.5 * 0.5 = 0.75.
            EXPECT_FLOAT_EQ(brain->actionTimer, 0.75f);
        }
    }
}

TEST_F(AIComponentTest, AWaitAfterATurnWalksTheFreeLengthAheadOrTurnsAgainBeforeANearWall)
{
    // The expected walk lengths subtract this file's Skin, so they hold only while the world's
    // skin matches it.
    ASSERT_EQ(NGameOctree::GetInstance()->GetSkin(), Skin);
    // Timer is the free length along +x up to the 20-unit goal: 20 - 0.5 = 19.5 when free, 20 - 1
    // = 19 at double scale, and 10 - 0.015 - 0.5 = 9.485 before a wall at 10. A wall at 2.4 lies
    // within 0.5 + 2 = 2.5, and one at 2.9 within the grown 1 + 2 = 3. In those two cases the
    // brain turns, and the 18-degree turn gets a timer of 0.
    const struct
    {
        const char* name;
        float wall;  // x of the wall ahead; 0 for none
        float scale; // of the owner
        int action;
        float timer;
    } cases[] = {
        {"a free path", 0.0f, 1.0f, AIAction_Walk, 20.0f - Radius},
        {"a free path, grown twice", 0.0f, 2.0f, AIAction_Walk, 20.0f - 2.0f * Radius},
        {"a wall 10 ahead", 10.0f, 1.0f, AIAction_Walk, 10.0f - Skin - Radius},
        {"a wall just beyond radius + 2", 2.6f, 1.0f, AIAction_Walk, 2.6f - Skin - Radius},
        {"a wall within radius + 2", 2.4f, 1.0f, AIAction_Turn, 0.0f},
        {"a wall within the grown radius + 2", 2.9f, 2.0f, AIAction_Turn, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        owner.RemoveAllComponents();
        SetUp();
        // Scaling the owner before the brain exists grows the radius that the expected lengths
        // subtract.
        spatial->current.scale = NVec3(c.scale, c.scale, c.scale);
        spatial->Init();
        // The unique_ptr keeps the wall alive until the end of the case.
        std::unique_ptr<HandPlacedQuad> wall = c.wall > 0.0f ? WallAt(c.wall) : nullptr;
        NAIComponent* const brain = MakeBrain();
        // Set as a wait that follows a turn, facing +x, which is the state in which GetNewAction
        // considers a walk.
        brain->action = AIAction_Wait;
        brain->previousAction = AIAction_Turn;
        brain->direction = NVec3(1.0f, 0.0f, 0.0f);
        Queued = {0.55}; // a turn of 18 degrees, should it turn
        brain->GetNewAction(AIAction_None);
        EXPECT_EQ(brain->action, c.action);
        EXPECT_EQ(brain->previousAction, AIAction_Wait);
        EXPECT_NEAR(brain->actionTimer, c.timer, 1e-4f);
        // The goal lies 20 units along the direction from the origin in every case, including
        // those that end in a turn.
        EXPECT_EQ(brain->walkGoal, NVec3(20.0f, 0.0f, 0.0f));
        if (c.action == AIAction_Walk)
        {
            // A walk asks to move along the unit direction and not to rotate.
            EXPECT_EQ(brain->GetMoveAttempt(), NVec3(1.0f, 0.0f, 0.0f));
            EXPECT_EQ(brain->GetRotationAttempt(), 0.0f);
        }
    }
}

TEST_F(AIComponentTest, ItSeesWithinFiveUnitsAnywayAndWithinFifteenAheadWithNothingBetween)
{
    // The cases pin the sight rules. Within 5 units the candidate is seen in any direction, height
    // included. Farther out it is seen only ahead, inside 15 units and inside an angle between 55
    // and 65 degrees of the facing. It is never seen through a wall, even at 4 units.
    const struct
    {
        const char* name;
        NVec3 at;
        float wall; // x of a wall; 0 for none
        bool seen;
    } cases[] = {
        {"4.9 behind", NVec3(-4.9f, 0.0f, 0.0f), 0.0f, true},
        {"4.9 aside, higher up", NVec3(0.0f, -4.9f, 3.0f), 0.0f, true},
        {"10 ahead", NVec3(10.0f, 0.0f, 0.0f), 0.0f, true},
        {"10 at 55 degrees", NVec3(10.0f * std::cos(55.0f * Pi / 180.0f), 10.0f * std::sin(55.0f * Pi / 180.0f), 0.0f),
         0.0f, true},
        {"10 at 65 degrees", NVec3(10.0f * std::cos(65.0f * Pi / 180.0f), 10.0f * std::sin(65.0f * Pi / 180.0f), 0.0f),
         0.0f, false},
        {"10 behind", NVec3(-10.0f, 0.0f, 0.0f), 0.0f, false},
        {"14.9 ahead", NVec3(14.9f, 0.0f, 0.0f), 0.0f, true},
        {"15 ahead", NVec3(15.0f, 0.0f, 0.0f), 0.0f, false},
        {"10 ahead behind a wall", NVec3(10.0f, 0.0f, 0.0f), 5.0f, false},
        {"4 ahead behind a wall", NVec3(4.0f, 0.0f, 0.0f), 2.0f, false},
        {"10 ahead before a wall", NVec3(10.0f, 0.0f, 0.0f), 12.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        owner.RemoveAllComponents();
        SetUp();
        std::unique_ptr<HandPlacedQuad> wall = c.wall > 0.0f ? WallAt(c.wall) : nullptr;
        // Built after SetUp so it lands in the freshly reset collision world.
        Standing candidate(c.at);
        NAIComponent* const brain = AboutToLook();
        brain->SetCandidate(candidate.entity.GetHandle());
        // This tick passes the 0.01 lookTimer, so one look decides the case; the 100-second
        // actionTimer keeps the wait in place for an unseen candidate.
        brain->Tick(0.02f);
        EXPECT_EQ(brain->action, c.seen ? AIAction_Attack : AIAction_Wait);
        EXPECT_EQ(brain->target, c.seen ? candidate.entity.GetHandle() : NHandle());
        EXPECT_NEAR(brain->lookTimer, 0.24f, 1e-6f) << "the next look a quarter second after the due one";
        if (c.seen)
        {
            EXPECT_EQ(brain->previousAction, AIAction_Wait);
        }
    }
}

TEST_F(AIComponentTest, WithoutACandidateOrBetweenLooksNothingIsFoundAndAChaseNeverEnds)
{
    // Placed 3 ahead, close enough to be seen once it is made the candidate.
    Standing candidate(NVec3(3.0f, 0.0f, 0.0f));
    NAIComponent* const brain = AboutToLook();
    // The look falls due, but there is no candidate to look for.
    brain->Tick(0.02f);
    EXPECT_EQ(brain->action, AIAction_Wait) << "no candidate set";

    brain->SetCandidate(candidate.entity.GetHandle());
    // 0.1 - 0.02 leaves 0.08 on the look clock, so this tick does not look; the next 0.1 tick
    // passes it.
    brain->lookTimer = 0.1f;
    brain->Tick(0.02f);
    EXPECT_EQ(brain->action, AIAction_Wait) << "not yet time to look";
    brain->Tick(0.1f);
    EXPECT_EQ(brain->action, AIAction_Attack);

    // An attacking brain takes no new action and looks no more.
    brain->actionTimer = -5.0f;
    const float look = brain->lookTimer;
    for (int i = 0; i < 10; ++i)
        brain->Tick(0.5f);
    EXPECT_EQ(brain->action, AIAction_Attack);
    EXPECT_FALSE(brain->NeedsNewAction());
    EXPECT_EQ(brain->lookTimer, look);
}

TEST_F(AIComponentTest, AStrikeNeedsTheTargetCloseAheadNoKnockBackAndTheTimerRunOut)
{
    // A strike needs the target within reach ahead (3 strikes, 4.1 does not) and inside a narrow
    // cone. At 3 along, 0.7 aside is about 13.1 degrees and strikes, while 0.9 aside is about 16.7
    // and does not. It also needs no running knockback and an attack timer at or below zero.
    const struct
    {
        const char* name;
        NVec3 at;
        float attackTimer;
        bool knockedBack;
        bool strikes;
    } cases[] = {
        {"3 ahead", NVec3(3.0f, 0.0f, 0.0f), 0.0f, false, true},
        {"3 ahead at 13 degrees", NVec3(3.0f, 0.7f, 0.0f), 0.0f, false, true},
        {"3 ahead at 17 degrees", NVec3(3.0f, 0.9f, 0.0f), 0.0f, false, false},
        {"4.1 ahead", NVec3(4.1f, 0.0f, 0.0f), 0.0f, false, false},
        {"3 behind", NVec3(-3.0f, 0.0f, 0.0f), 0.0f, false, false},
        {"3 ahead, knocked back", NVec3(3.0f, 0.0f, 0.0f), 0.0f, true, false},
        {"3 ahead, timer running", NVec3(3.0f, 0.0f, 0.0f), 0.5f, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        owner.RemoveAllComponents();
        SetUp();
        Standing target(c.at);
        NAIComponent* const brain = Chasing(target.entity);
        // Overrides the zero that Chasing set, so one case can test a clock still running.
        brain->attackTimer = c.attackTimer;
        if (c.knockedBack)
        {
            // A physics component is added alongside a knockback along -x lasting 0.1, which keeps
            // the brain from striking.
            owner.AddComponent<NPhysicsComponent>();
            owner.AddComponent<NKnockbackComponent>()->KnockBack(NVec3(-1.0f, 0.0f, 0.0f), 0.1f);
        }
        EXPECT_EQ(brain->ShouldAttack(), c.strikes);
    }

    owner.RemoveAllComponents();
    SetUp();
    Standing target(NVec3(3.0f, 0.0f, 0.0f));
    NAIComponent* const brain = Chasing(target.entity);
    // Same position and clock as the first case, but a walking brain does not strike.
    brain->action = AIAction_Walk;
    EXPECT_FALSE(brain->ShouldAttack()) << "only while attacking";
    brain->action = AIAction_Attack;
    ASSERT_TRUE(brain->ShouldAttack());
    // DidAttack restarts the strike clock at one second, which blocks the next strike.
    brain->DidAttack();
    EXPECT_EQ(brain->attackTimer, 1.0f);
    EXPECT_FALSE(brain->ShouldAttack());
}

TEST_F(AIComponentTest, TheStrikeClockRunsOnlyWhileTheTargetIsCloseAheadAndTheChaseFollowsIt)
{
    // One 0.25 s tick from a clock of 1. Within reach ahead (3 or 4) the clock drops to 0.75 and
    // there is no move. Farther ahead the clock holds and the brain moves along the unit direction
    // to the target; (6, 6) normalizes to 0.7071 each, with a +1 rotation toward it. Behind or
    // aside the clock holds and at most a rotation is asked for, -1 for a target on the right.
    const struct
    {
        const char* name;
        NVec3 at;
        bool knockedBack;
        float clock; // the attack timer after a step of 0.25 s from 1 s
        NVec3 move;
        float rotation;
    } cases[] = {
        {"3 ahead", NVec3(3.0f, 0.0f, 0.0f), false, 0.75f, NVec3(), 0.0f},
        {"4 ahead", NVec3(4.0f, 0.0f, 0.0f), false, 0.75f, NVec3(), 0.0f},
        {"8 ahead", NVec3(8.0f, 0.0f, 0.0f), false, 1.0f, NVec3(1.0f, 0.0f, 0.0f), 0.0f},
        {"8 ahead and aside", NVec3(6.0f, 6.0f, 0.0f), false, 1.0f, NVec3(0.70710677f, 0.70710677f, 0.0f), 1.0f},
        {"3 behind", NVec3(-3.0f, 0.0f, 0.0f), false, 1.0f, NVec3(), 0.0f},
        {"5 to the right", NVec3(0.0f, -5.0f, 0.0f), false, 1.0f, NVec3(), -1.0f},
        {"3 ahead, knocked back", NVec3(3.0f, 0.0f, 0.0f), true, 1.0f, NVec3(), 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        owner.RemoveAllComponents();
        SetUp();
        Standing target(c.at);
        NAIComponent* const brain = Chasing(target.entity);
        // Restarts the clock so a tick that runs it shows as 0.75.
        brain->attackTimer = 1.0f;
        if (c.knockedBack)
        {
            owner.AddComponent<NPhysicsComponent>();
            owner.AddComponent<NKnockbackComponent>()->KnockBack(NVec3(-1.0f, 0.0f, 0.0f), 0.1f);
        }
        brain->Tick(0.25f);
        EXPECT_FLOAT_EQ(brain->attackTimer, c.clock);
        const NVec3 move = brain->GetMoveAttempt();
        EXPECT_NEAR(move.x, c.move.x, 1e-6f);
        EXPECT_NEAR(move.y, c.move.y, 1e-6f);
        EXPECT_EQ(move.z, 0.0f);
        EXPECT_FLOAT_EQ(brain->GetRotationAttempt(), c.rotation);
    }

    // A target that is gone leaves no wish and no strike.
    owner.RemoveAllComponents();
    SetUp();
    // Held by pointer so the target entity can be destroyed while the brain still holds its
    // handle.
    auto gone = std::make_unique<Standing>(NVec3(3.0f, 1.0f, 0.0f));
    NAIComponent* const brain = Chasing(gone->entity);
    gone.reset();
    brain->Tick(0.25f);
    // Chasing left the clock at zero, and it stays there with the target gone.
    EXPECT_EQ(brain->attackTimer, 0.0f);
    EXPECT_EQ(brain->GetMoveAttempt(), NVec3());
    EXPECT_EQ(brain->GetRotationAttempt(), 0.0f);
    EXPECT_FALSE(brain->ShouldAttack());
}

TEST_F(AIComponentTest, ADotJustAboveOneLeavesEveryTimerFinite)
{
    // A facing whose rounded length squared lies above 1; a draw of 0.5 turns
    // by nothing, so the dot of the facing and the direction is that square.
    float degrees = 0.0f;
    NVec3 facing;
    // Scans facings in tenths of a degree for the first whose rotated vector, after rounding, has
    // a squared length above 1.
    for (int tenth = 1; tenth < 3600; ++tenth)
    {
        NQuat rotation = TurnAboutZ(static_cast<float>(tenth) * 0.1f);
        facing = rotation.toVector();
        if (facing.dot(facing) > 1.0f)
        {
            degrees = static_cast<float>(tenth) * 0.1f;
            break;
        }
    }
    ASSERT_NE(degrees, 0.0f) << "no facing rounds above unit length";
    // acos of a value above 1 is NaN, so this proves the facing reaches that case; with a 0.5 draw
    // the turn is zero, and the timer must come out 0.
    ASSERT_TRUE(std::isnan(std::acos(facing.dot(facing)))) << "the unclamped timer would be no number";

    Face(degrees);
    NAIComponent* const brain = MakeBrain();
    Queued = {0.5};
    brain->GetNewAction(AIAction_None);
    ASSERT_EQ(brain->action, AIAction_Turn);
    EXPECT_EQ(brain->actionTimer, 0.0f);

    // It goes on: wait, then walk.
    for (int step = 0; step < 3; ++step)
    {
        brain->Tick(1.0f);
        EXPECT_TRUE(std::isfinite(brain->actionTimer)) << step;
        EXPECT_TRUE(std::isfinite(brain->lookTimer)) << step;
        EXPECT_TRUE(std::isfinite(brain->attackTimer)) << step;
    }
    EXPECT_EQ(brain->action, AIAction_Walk);
}

TEST_F(AIComponentTest, WanderingAndLookingStepsAllocateNothingOnceWarm)
{
    // A candidate ahead behind a wall: every step may turn, wait, sweep for
    // a walk and sweep for sight, and never stops wandering.
    std::unique_ptr<HandPlacedQuad> wall = WallAt(6.0f);
    Standing candidate(NVec3(12.0f, 0.0f, 0.0f));
    NAIComponent* const brain = MakeBrain();
    brain->SetCandidate(candidate.entity.GetHandle());
    // Sixty seconds of warm-up ticks let any first-use allocation happen before counting starts.
    for (int step = 0; step < 600; ++step)
        brain->Tick(0.1f);
    // Counts allocations only from here on, across another sixty seconds of ticks.
    AllocationCounter counter;
    int walks = 0;
    for (int step = 0; step < 600; ++step)
    {
        brain->Tick(0.1f);
        walks += brain->action == AIAction_Walk;
    }
    EXPECT_EQ(counter.Count(), 0u);
    // At least one walk must occur, so the walk sweep is among the counted steps.
    EXPECT_GT(walks, 0);
    EXPECT_NE(brain->action, AIAction_Attack);
}
