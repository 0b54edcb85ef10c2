/*
 * Drives NSpatialComponent through its Verlet step, state copies, interpolation, definition
 * parsing and swept moves against boxes built by the MovementTest helpers. Integrate computes a
 * displacement from the previous step's acceleration and hands it to DoSweptMove. That sweep
 * reports each hit in order to a per-entity callback and to a static global hook, answers it with
 * the mover's response type, and then runs queued pushes and riders. File-scope recorders collect
 * what the callbacks see, so tests can assert on order and count; SetUp clears CallbackResults
 * before each fixture test. Later tests cover callbacks that start nested moves or delete entities
 * mid-sweep, and controllers that outlive or predecease their primitives.
 */
#include "MovementTestSupport.h"

#include <cmath>

using namespace movement_test;
using def_test::MakeNode;

namespace
{
// Collects every result passed to RecordCollision, in call order.
std::vector<NCollisionResult> CallbackResults;
void RecordCollision(NEntity*, const NCollisionResult& result)
{
    CallbackResults.push_back(result);
}

class SpatialTest : public MovementTest
{
protected:
    void SetUp() override
    {
        MovementTest::SetUp();
        CallbackResults.clear();
    }
};
} // namespace

TEST(SpatialVerlet, StepFormulasGiveKnownAnswers)
{
    struct Case
    {
        NVec3 velocity, previousAcceleration, acceleration;
        float dt;
        NVec3 displacement, newVelocity;
    };
    // The displacement is v·dt + ½·aPrev·dt², so (1,0,0)·0.5 + ½·(0,0,−10)·0.25 = (0.5, 0, −1.25).
    // The velocity is v + ½(aPrev + a)·dt, so 0 + ½(−10 − 20)·0.5 = −7.5 on z.
    const Case cases[] = {
        // At rest with no acceleration nothing moves.
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.5f, {0, 0, 0}, {0, 0, 0}},
        // Constant velocity.
        {{2, -4, 1}, {0, 0, 0}, {0, 0, 0}, 0.25f, {0.5f, -1, 0.25f}, {2, -4, 1}},
        // The position uses only the previous step's acceleration ...
        {{1, 0, 0}, {0, 0, -10}, {0, 0, -20}, 0.5f, {0.5f, 0, -1.25f}, {1, 0, -7.5f}},
        // ... and the velocity the average of the previous and the current.
        {{0, 3, 0}, {0, 0, 0}, {8, 0, 0}, 0.5f, {0, 1.5f, 0}, {2, 3, 0}},
    };
    for (const Case& c : cases)
    {
        ExpectVecNear(NSpatialComponent::VerletDisplacement(c.velocity, c.previousAcceleration, c.dt),
                      c.displacement, 1e-6f, "displacement");
        ExpectVecNear(NSpatialComponent::VerletVelocity(c.velocity, c.previousAcceleration, c.acceleration, c.dt),
                      c.newVelocity, 1e-6f, "velocity");
    }
}

TEST_F(SpatialTest, IntegrateFollowsVerletOverSeveralSteps)
{
    NEntity* const entity = Make();
    NSpatialComponent* const s = entity->AddComponent<NSpatialComponent>();
    const NVec3 a(0, 0, -9.0f);
    s->current.acceleration = a;
    s->Init();  // the acceleration becomes the previous one too

    // Constant acceleration from rest: Verlet is exact, x = a·t²/2, v = a·t.
    for (int step = 1; step <= 6; ++step)
    {
        s->Integrate(0.5f);
        const float t = 0.5f * static_cast<float>(step);
        // For constant acceleration, both halves of the Verlet step are exact. After 3 s, for
        // example, the position is −9 × 9 / 2 = −40.5.
        ExpectVecNear(s->current.position, a * (t * t * 0.5f), 1e-4f, "position");
        ExpectVecNear(s->current.velocity, a * t, 1e-4f, "velocity");
        ExpectVecNear(s->previous.velocity, a * (t - 0.5f), 1e-4f, "previous velocity");
    }

    // The acceleration changes: the next position still uses the old one.
    const NVec3 p = s->current.position;
    const NVec3 v = s->current.velocity;
    s->current.acceleration = NVec3(4.0f, 0, 0);
    s->Integrate(0.5f);
    // The position uses the old acceleration: ½ × a × 0.5² = a × 0.125. The velocity averages old
    // and new: (a + new) × 0.5 × 0.5.
    ExpectVecNear(s->current.position, p + v * 0.5f + a * 0.125f, 1e-4f, "position after change");
    ExpectVecNear(s->current.velocity, v + (a + NVec3(4.0f, 0, 0)) * 0.25f, 1e-4f, "velocity after change");
    s->Integrate(0.5f);
    // After one more step the new acceleration has become the previous one.
    ExpectVecNear(s->previous.acceleration, NVec3(4.0f, 0, 0), 0.0f, "acceleration carried");
}

TEST_F(SpatialTest, InitCopiesEveryFieldAndInterpolateBlendsAllButRotation)
{
    NEntity* const entity = Make();
    NSpatialComponent* const s = entity->AddComponent<NSpatialComponent>();
    s->current.position = NVec3(1, 2, 3);
    s->current.rotation = NQuat(NVec3(0, 0, 1), 1.0f);
    s->current.scale = NVec3(2, 2, 2);
    s->current.velocity = NVec3(4, 0, 0);
    s->current.acceleration = NVec3(0, -1, 0);
    s->Init();
    // Init writes the current state into previous, render and lastRender.
    for (const NSpatialState* copy : {&s->previous, &s->render, &s->lastRender})
    {
        EXPECT_EQ(copy->position, s->current.position);
        EXPECT_EQ(copy->rotation, s->current.rotation);
        EXPECT_EQ(copy->scale, s->current.scale);
        EXPECT_EQ(copy->velocity, s->current.velocity);
        EXPECT_EQ(copy->acceleration, s->current.acceleration);
    }

    const NQuat drawnRotation = s->render.rotation;
    s->previous.position = NVec3(0, 0, 0);
    s->current.position = NVec3(10, -20, 4);
    s->current.scale = NVec3(4, 2, 2);
    s->current.rotation = NQuat(NVec3(1, 0, 0), 2.0f);
    struct Case
    {
        float fraction;
        NVec3 position;
        NVec3 scale;
    };
    // Render is previous blended toward current by the fraction. At 0.25 the position is (10, −20,
    // 4) × 0.25 and the scale is 2 + 0.25 × (4 − 2) = 2.5.
    for (const Case& c : {Case{0.0f, {0, 0, 0}, {2, 2, 2}}, Case{1.0f, {10, -20, 4}, {4, 2, 2}},
                          Case{0.25f, {2.5f, -5, 1}, {2.5f, 2, 2}}})
    {
        const NVec3 before = s->render.position;
        s->Interpolate(c.fraction);
        // Each Interpolate call first saves the old render position into lastRender.
        EXPECT_EQ(s->lastRender.position, before);
        ExpectVecNear(s->render.position, c.position, 1e-6f);
        ExpectVecNear(s->render.scale, c.scale, 1e-6f);
        EXPECT_EQ(s->render.rotation, drawnRotation) << "rotation is never blended";
    }
}

TEST_F(SpatialTest, DefinitionSetsOnlyTheNamedAxesAndInits)
{
    NEntity* const entity = Make();
    NSpatialComponent* const s = entity->AddComponent<NSpatialComponent>();
    s->current.position = NVec3(7, 8, 9);
    const NDefFileNode node = MakeNode(
        "Spatial", {},
        {MakeNode("Position", {}, {MakeNode("Vector", {{"X", "1.5"}, {"Z", "-2"}})}),
         MakeNode("Velocity", {}, {MakeNode("Vector", {{"Y", "3"}})}),
         MakeNode("Acceleration", {}, {MakeNode("Vector", {{"Z", "-10"}})})});
    s->ApplyDefinitionData(node);
    // Only X and Z are named, so y keeps its earlier 8.
    EXPECT_EQ(s->current.position, NVec3(1.5f, 8, -2));
    EXPECT_EQ(s->current.velocity, NVec3(0, 3, 0));
    // The previous acceleration and the render position match what was applied, which shows that
    // the definition ends with an Init.
    EXPECT_EQ(s->previous.acceleration, NVec3(0, 0, -10));
    EXPECT_EQ(s->render.position, s->current.position);
}

TEST_F(SpatialTest, SlideVelocityKeepsTheMotionAlongTheSurface)
{
    struct Case
    {
        NVec3 velocity, normal, up;
        float horizontal, vertical;
        NVec3 expected;
    };
    const NVec3 up(0, 0, 1);
    // The slide drops the velocity's part along the normal. The horizontal factor keeps some of
    // that part across up, and the vertical factor scales the part along up: −6 × 0.5 = −3.
    const Case cases[] = {
        // A pure slide removes the part into the surface.
        {{3, -4, 0}, {0, 1, 0}, up, 0, 0, {3, 0, 0}},
        {{0, 0, -5}, {0, 0, 1}, up, 0, 0, {0, 0, 0}},
        // A horizontal factor of 1 keeps the horizontal velocity as it was.
        {{3, -4, 0}, {0, 1, 0}, up, 1, 0, {3, -4, 0}},
        // The vertical factor only touches the part along up.
        {{2, 0, -6}, {0, 0, 1}, up, 0, 0.5f, {2, 0, -3}},
    };
    for (const Case& c : cases)
        ExpectVecNear(NSpatialComponent::SlideVelocity(c.velocity, c.normal, c.up, c.horizontal, c.vertical),
                      c.expected, 1e-6f);
}

TEST_F(SpatialTest, SlidingAlongAWallKeepsTheTangentialMotion)
{
    // A wall whose top face is at y = -5, a mover of half size 1 heading
    // down-right into it at 60 steps per second.
    NEntity* const wall = Make();
    // A half height of 5 at y = −10 puts the top face at −5.
    AddBody(wall, NVec3(0, -10, 0), 100.0f, 5.0f, true);
    NEntity* const mover = Make();
    NSpatialComponent* const s = AddBody(mover, NVec3(0, 0, 0), 1.0f, 1.0f, false);
    s->current.velocity = NVec3(30, -60, 0);
    s->Init();

    const int steps = 20;
    for (int i = 0; i < steps; ++i)
        s->Integrate(Dt);

    // The mover's half size of 1 plus the skin puts its centre at −4 + Skin.
    EXPECT_NEAR(s->current.position.y, -5.0f + 1.0f + Skin, 1e-4f) << "rests a skin above the wall";
    // Over all 20 steps x advances at the full 30, untouched by the contact.
    EXPECT_NEAR(s->current.position.x, 30.0f * steps * Dt, 1e-3f) << "no tangential motion lost";
    ExpectVecNear(s->current.velocity, NVec3(30, 0, 0), 1e-4f);
}

TEST_F(SpatialTest, LandingOnAFloorStopsTheFallAtTheSkin)
{
    // WorldUp is set so that the floor's normal (0, 1, 0) counts as up for this mover.
    NPhysicsGlobals::WorldUp = NVec3(0, 1, 0);
    NEntity* const floor = Make();
    AddBody(floor, NVec3(0, -10, 0), 50.0f, 5.0f, true);
    NEntity* const mover = Make();
    NSpatialComponent* const s = AddBody(mover, NVec3(0, 3, 0), 1.0f, 1.0f, false);
    s->SetCollisionCallback(&RecordCollision);
    s->current.velocity = NVec3(6, 0, 0);
    s->current.acceleration = NVec3(0, -200, 0);
    s->Init();

    for (int i = 0; i < 60; ++i)
        s->Integrate(Dt);

    EXPECT_NEAR(s->current.position.y, -5.0f + 1.0f + Skin, 1e-4f);
    EXPECT_NEAR(s->current.velocity.y, 0.0f, 1e-4f) << "the fall is stopped";
    EXPECT_NEAR(s->current.velocity.x, 6.0f, 1e-4f) << "the run along the floor goes on";
    ASSERT_FALSE(CallbackResults.empty());
    ExpectVecNear(CallbackResults.front().surfaceNormal, NVec3(0, 1, 0), 1e-6f);
    // The floor's box was added under gNullStr, which is the name the result's other must match.
    EXPECT_EQ(CallbackResults.front().other, floor->GetComponent<NCollisionComponent>()->GetPrimitiveByName(gNullStr));
}

TEST_F(SpatialTest, EachHitIsAnsweredInHitOrder)
{
    // A corner: a floor below and a wall to the right. The slide along the
    // floor runs into the wall, and the second response acts on the
    // velocity the first one left.
    NEntity* const floor = Make();
    AddBody(floor, NVec3(0, -6, 0), 20.0f, 5.0f, true);
    NEntity* const wall = Make();
    AddBody(wall, NVec3(5, 10, 0), 4.0f, 20.0f, true);
    NEntity* const mover = Make();
    // The mover's bottom is at −0.8, 0.2 above the floor's top at −1. Its right face is at 0.5,
    // 0.5 short of the wall's face at 1.
    NSpatialComponent* const s = AddBody(mover, NVec3(0, -0.3f, 0), 0.5f, 0.5f, false);
    s->SetCollisionCallback(&RecordCollision);
    s->current.velocity = NVec3(60, -30, 0);
    s->Init();
    // The floor is reached at about 0.2 / 0.5 = 0.4 of the step and the wall at 0.5 / 1 = 0.5, so
    // the floor is answered first.
    s->Integrate(Dt);  // 1 right, 0.5 down: lands on the floor, then slides into the wall
    ASSERT_EQ(CallbackResults.size(), 2u);
    ExpectVecNear(CallbackResults[0].responseNormal, NVec3(0, 1, 0), 1e-6f);
    ExpectVecNear(CallbackResults[1].responseNormal, NVec3(-1, 0, 0), 1e-6f);
    // The floor removes the y speed and the wall then removes the x speed, which leaves nothing.
    ExpectVecNear(s->current.velocity, NVec3(0, 0, 0), 1e-4f);
}

TEST_F(SpatialTest, ResponseTypesStopSlideAndBounce)
{
    struct Case
    {
        CollisionResponse response;
        NVec3 velocity;
    };
    // The mover's right face at 1.5 is 1.5 short of the wall's face at 3, within a step of 180 ×
    // Dt. Bounce flips the x part, while the slides drop it.
    const Case cases[] = {
        {CollisionResponse_Stop, {0, 0, 0}},
        {CollisionResponse_Slide, {0, 30, 0}},
        {CollisionResponse_Slide2, {0, 30, 0}},
        {CollisionResponse_Bounce, {-180, 30, 0}},
        // Passing through changes nothing.
        {CollisionResponse_PassThrough, {180, 30, 0}},
    };
    for (const Case& c : cases)
    {
        // A local pool per case, so each case's bodies are gone before the next is built.
        EntityPool pool;
        NEntity* const wall = pool.Make();
        AddBody(wall, NVec3(5, 0, 0), 2.0f, 20.0f, true);
        NEntity* const mover = pool.Make();
        NSpatialComponent* const s = AddBody(mover, NVec3(1, 0, 0), 0.5f, 0.5f, false, c.response);
        s->current.velocity = NVec3(180, 30, 0);
        s->Init();
        s->Integrate(Dt);
        ExpectVecNear(s->current.velocity, c.velocity, 1e-4f, "response");
    }
}

TEST_F(SpatialTest, ZeroDisplacementSkipsSweepPushesAndRiders)
{
    NEntity* const wall = Make();
    AddBody(wall, NVec3(0, 0, 0), 1.0f, 1.0f, true);
    NEntity* const mover = Make();
    // Overlapping the wall and standing still: a sweep would report it.
    NSpatialComponent* const s = AddBody(mover, NVec3(0.5f, 0, 0), 1.0f, 1.0f, false);
    s->SetCollisionCallback(&RecordCollision);
    NPusherComponent* const pusher = mover->AddComponent<NPusherComponent>();
    pusher->QueuePushAttempt(wall->GetHandle(), NVec3(1, 0, 0));
    NBasingComponent* const basing = mover->AddComponent<NBasingComponent>();
    NEntity* const rider = Make();
    NSpatialComponent* const riderSpatial = rider->AddComponent<NSpatialComponent>();
    riderSpatial->current.rotation = NQuat(NVec3(0, 0, 1), 1.0f);
    rider->AddComponent<NBasingComponent>()->base = mover;
    basing->children.push(rider);

    // With no velocity and no acceleration the step is zero, and the sweep, the push queue and the
    // riders are all skipped.
    s->Integrate(Dt);
    EXPECT_TRUE(CallbackResults.empty());
    EXPECT_EQ(pusher->pushQueue.count, 1u) << "the queue waits for a moving step";
    EXPECT_EQ(Spatial(wall)->current.position, NVec3(0, 0, 0));
    EXPECT_NE(riderSpatial->current.rotation, NQuat()) << "riders are not touched";
}

TEST_F(SpatialTest, WithoutACollisionPrimitiveASweptMoveDoesNothing)
{
    NEntity* const entity = Make();
    NSpatialComponent* const s = entity->AddComponent<NSpatialComponent>();
    s->current.position = NVec3(1, 1, 1);
    // Without a collision component the move is ignored and the position stays at (1, 1, 1).
    s->DoSweptMove(NVec3(1, 1, 1), NVec3(5, 5, 5));
    EXPECT_EQ(s->current.position, NVec3(1, 1, 1));
    entity->AddComponent<NCollisionComponent>();
    // A collision component with no primitive still leaves the position alone.
    s->DoSweptMove(NVec3(1, 1, 1), NVec3(5, 5, 5));
    EXPECT_EQ(s->current.position, NVec3(1, 1, 1));

    // Integrate still takes the unobstructed step.
    s->current.velocity = NVec3(60, 0, 0);
    s->Init();
    s->Integrate(Dt);
    // Integrate still advances by 60 × Dt = 1 on x.
    ExpectVecNear(s->current.position, NVec3(2, 1, 1), 1e-5f);
}

TEST_F(SpatialTest, PrimitivesResolveToTheirEntityThroughTheSpatialComponent)
{
    NEntity* const entity = Make();
    AddBody(entity, NVec3(), 1, 1, false);
    NBasingComponent* const basing = entity->AddComponent<NBasingComponent>();
    NCollisionInterface* const box = entity->GetComponent<NCollisionComponent>()->GetPrimitiveByName(gNullStr);
    EXPECT_EQ(Resolve<NEntity>(box), entity);
    EXPECT_EQ(Resolve<NBasingComponent>(box), basing);
    EXPECT_EQ(Resolve<NSpatialComponent>(box), Spatial(entity));
    EXPECT_EQ(ResolveEntityFromCollisionInterface<NEntity>(box), entity);

    NCollisionBox loose(NVec3(1, 1, 1));
    // A box with no controller cannot be traced back to any entity.
    EXPECT_EQ(Resolve<NEntity>(&loose), nullptr);
    EXPECT_EQ(ResolveEntityFromCollisionInterface<NEntity>(&loose), nullptr);
    EXPECT_EQ(ResolveEntityFromCollisionInterface<NEntity>(nullptr), nullptr);
}

TEST_F(SpatialTest, OwnEntityAndRidersAreNeverHit)
{
    NEntity* const mover = Make();
    NSpatialComponent* const s = AddBody(mover, NVec3(0, 0, 0), 1, 1, true);
    s->SetCollisionCallback(&RecordCollision);
    // A second primitive of the same entity right in the path (placed by a
    // second controller that belongs to the same entity).
    NSpatialComponent placer;
    placer.owner = mover;
    placer.current.position = NVec3(3, 0, 0);
    NCollisionBox* const own = new NCollisionBox(NVec3(1, 1, 1));
    own->SetController(&placer);
    own->SetBlocksCallback(&NCollisionComponent::BlocksOther);
    mover->GetComponent<NCollisionComponent>()->AddPrimitive(own, NHashedString("Extra"));

    // A rider sitting in the path, based on the mover.
    NEntity* const rider = Make();
    AddBody(rider, NVec3(3, 0, 0), 1, 1, true);
    mover->AddComponent<NBasingComponent>()->TryAddChild(rider);
    rider->AddComponent<NBasingComponent>()->base = mover;

    // A step of 300 × Dt = 5 would cross both the extra box and the rider at x = 3.
    s->current.velocity = NVec3(300, 0, 0);
    s->Init();
    s->Integrate(Dt);
    EXPECT_TRUE(CallbackResults.empty());
    // The mover ends at 5 with no callbacks, because neither its own extra box nor its rider
    // blocked it.
    EXPECT_NEAR(s->current.position.x, 5.0f, 1e-4f);

    // Once the rider leaves, it blocks like anything else.
    Basing(rider)->TryUnbase(true);
    Spatial(rider)->current.position = NVec3(10, 0, 0);
    // From x = 5 the next step of 5 reaches the unbased rider's face at 9, giving exactly one hit.
    s->Integrate(Dt);
    ASSERT_EQ(CallbackResults.size(), 1u);
    EXPECT_EQ(ResolveEntityFromCollisionInterface<NEntity>(CallbackResults[0].other), rider);
}

namespace
{
// The entity that the callback sweeps on the first hit; it is cleared after use so later tests
// never trigger it.
NSpatialComponent* NestedMover = nullptr;
std::vector<NCollisionInterface*> SeenOthers;
// Records every other that is seen. Only on the first call does it start a second DoSweptMove,
// inside the outer one.
void MoveAnotherEntityOnFirstHit(NEntity*, const NCollisionResult& result)
{
    SeenOthers.push_back(result.other);
    if (SeenOthers.size() == 1 && NestedMover != nullptr)
        NestedMover->DoSweptMove(NestedMover->current.position, NestedMover->current.position + NVec3(0, -10, 0));
}
} // namespace

TEST_F(SpatialTest, ACallbackMayStartAnotherSweptMove)
{
    // The mover passes through two gates (non-blocking); its first hit makes
    // another entity sweep into a floor. The outer move's own list of hits
    // must come through untouched.
    NEntity* const gateA = Make();
    AddBody(gateA, NVec3(3, 0, 0), 0.5f, 5.0f, false);
    NEntity* const gateB = Make();
    AddBody(gateB, NVec3(6, 0, 0), 0.5f, 5.0f, false);
    NEntity* const floor = Make();
    // The floor's top is at −9, 1 below where the faller's bottom ends up after its 10-unit sweep
    // down.
    AddBody(floor, NVec3(100, -14, 0), 10.0f, 5.0f, true);
    NEntity* const faller = Make();
    NestedMover = AddBody(faller, NVec3(100, 0, 0), 1, 1, false);
    NEntity* const mover = Make();
    NSpatialComponent* const s = AddBody(mover, NVec3(0, 0, 0), 1, 1, false);
    s->SetCollisionCallback(&MoveAnotherEntityOnFirstHit);
    SeenOthers.clear();

    s->DoSweptMove(NVec3(0, 0, 0), NVec3(10, 0, 0));
    NestedMover = nullptr;

    const auto main = [](NEntity* e) { return e->GetComponent<NCollisionComponent>()->GetPrimitiveByName(gNullStr); };
    ASSERT_EQ(SeenOthers.size(), 2u);
    EXPECT_EQ(SeenOthers[0], main(gateA));
    EXPECT_EQ(SeenOthers[1], main(gateB));
    // The nested sweep stops the faller with its bottom a skin above the floor top at −9.
    EXPECT_NEAR(Spatial(faller)->current.position.y, -9.0f + 1.0f + Skin, 1e-4f);
    // The gates do not block, so the outer move still reaches 10.
    EXPECT_NEAR(s->current.position.x, 10.0f, 1e-5f);
}

namespace
{
NHandle DoomedEntity;
// Deletes whatever entity DoomedEntity names, which lets the callback destroy something other than
// the mover.
void DestroyTheEntityHit(NEntity*, const NCollisionResult&)
{
    delete Cast<NEntity>(DoomedEntity.Get());
}
void DestroyTheMover(NEntity* mover, const NCollisionResult&)
{
    delete mover;
}
} // namespace

TEST_F(SpatialTest, ACallbackThatDestroysWhatWasHitIsSafe)
{
    // Two obstacles; the first hit's callback destroys the second one, which
    // the move has also hit. The rest of the move sees it as gone.
    NEntity* const first = Make();
    AddBody(first, NVec3(3, 0, 0), 0.5f, 5.0f, false);
    NEntity* const second = Make();
    AddBody(second, NVec3(6, 0, 0), 0.5f, 5.0f, false);
    second->AddComponent<NPusherComponent>()->canBePushed = true;
    NEntity* const mover = Make();
    NSpatialComponent* const s = AddBody(mover, NVec3(0, 0, 0), 1, 1, false);
    mover->AddComponent<NPusherComponent>()->canPush = true;
    s->SetCollisionCallback(&DestroyTheEntityHit);
    // The first gate's callback deletes the second, which the same sweep has also hit.
    DoomedEntity = second->GetHandle();

    s->current.velocity = NVec3(600, 0, 0);
    s->Init();
    s->Integrate(Dt);
    EXPECT_EQ(DoomedEntity.Get(), nullptr);
    // Only first and mover remain.
    EXPECT_EQ(WorldCount(), 2u);
    // The push queued against the deleted target is cleared along with the rest.
    EXPECT_EQ(mover->GetComponent<NPusherComponent>()->pushQueue.count, 0u);
}

TEST_F(SpatialTest, ACallbackThatDestroysTheMoverEndsTheMove)
{
    NEntity* const wall = Make();
    AddBody(wall, NVec3(3, 0, 0), 0.5f, 5.0f, true);
    NEntity* const mover = Make();
    NSpatialComponent* const s = AddBody(mover, NVec3(0, 0, 0), 1, 1, false);
    s->SetCollisionCallback(&DestroyTheMover);
    const NHandle moverHandle = mover->GetHandle();
    s->current.velocity = NVec3(600, 0, 0);
    s->Init();
    // The step of 600 × Dt reaches the wall. Its callback deletes the mover, and Integrate must
    // not use it afterwards.
    s->Integrate(Dt);
    EXPECT_EQ(moverHandle.Get(), nullptr);
    EXPECT_EQ(WorldCount(), 1u);
}

TEST_F(SpatialTest, DestroyingTheSpatialComponentFirstLeavesNoDeadController)
{
    // However an entity's components are ordered, its primitives never
    // point at a destroyed spatial component.
    NEntity* const entity = Make();
    AddBody(entity, NVec3(), 1, 1, true);
    NCollisionInterface* const box = entity->GetComponent<NCollisionComponent>()->GetPrimitiveByName(gNullStr);
    {
        // This controller lives only inside the block, and its destructor runs before the checks.
        NSpatialComponent other;
        box->SetController(&other);
    }
    // The destroyed controller has detached itself, so the box has no controller and counts as a
    // trace primitive.
    EXPECT_EQ(box->GetController(), nullptr);
    EXPECT_TRUE(box->IsTracePrimitive());
}

namespace
{
std::vector<std::pair<NEntity*, NEntity*>> GlobalHits;
void RecordGlobalHit(NEntity* mover, NEntity* hit)
{
    GlobalHits.emplace_back(mover, hit);
}
} // namespace

TEST_F(SpatialTest, TheGlobalHookHearsEveryHitWithBothEntities)
{
    NEntity* const wall = Make();
    AddBody(wall, NVec3(3, 0, 0), 0.5f, 5.0f, true);
    NEntity* const mover = Make();
    NSpatialComponent* const s = AddBody(mover, NVec3(0, 0, 0), 1, 1, false);
    GlobalHits.clear();
    // The static hook gets the mover and the entity it hit, not their primitives.
    NSpatialComponent::MyGlobalCallback = &RecordGlobalHit;
    s->DoSweptMove(NVec3(0, 0, 0), NVec3(5, 0, 0));
    ASSERT_EQ(GlobalHits.size(), 1u);
    EXPECT_EQ(GlobalHits[0].first, mover);
    EXPECT_EQ(GlobalHits[0].second, wall);
}
