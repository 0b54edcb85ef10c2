/*
 * Exercises NPusherComponent, first as a pure push formula and a definition parser, then inside a
 * real swept move. In the move, a mover's spatial step hits a pushable body, queues a push, and
 * the queue is replayed against the target during the same Integrate call. The PusherTest fixture
 * builds a two-body scene on top of the MovementTest pool so that flags and response types can be
 * varied per case. Queued pushes run in order, with destroyed or primitive-less targets skipped,
 * and the queue is left empty afterwards.
 */
#include "MovementTestSupport.h"

using namespace movement_test;
using def_test::MakeNode;

namespace
{
class PusherTest : public MovementTest
{
protected:
    // A pusher heading up-right at 60 per axis into a pushable box whose
    // left face is 0.5 ahead: the hit comes at fraction 0.5 − skin of the
    // step, and the slide keeps the speed along the face.
    void MakeScene(CollisionResponse response)
    {
        Target = Make();
        // The box is centred at x = 2.5 with half size 1, so its left face is at 1.5. The mover's
        // right face is at 1, which leaves a gap of 0.5.
        AddBody(Target, NVec3(2.5f, 0, 0), 1, 1, true);
        Target->AddComponent<NPusherComponent>()->canBePushed = true;
        Mover = Make();
        MoverSpatial = AddBody(Mover, NVec3(0, 0, 0), 1, 1, false, response);
        Mover->AddComponent<NPusherComponent>()->canPush = true;
        MoverSpatial->current.velocity = NVec3(60, 60, 0);
        // Init copies the current state into the other states, so the first Integrate starts from
        // a consistent previous state.
        MoverSpatial->Init();
    }

    NEntity* Target = nullptr;
    NEntity* Mover = nullptr;
    NSpatialComponent* MoverSpatial = nullptr;
};
} // namespace

TEST(PusherFormula, PushIsTheUnfinishedPartAlongTheNormal)
{
    struct Case
    {
        float fraction;
        NVec3 normal;
        float step, speed;
        NVec3 push;
    };
    const Case cases[] = {
        {0.485f, {-1, 0, 0}, 1.0f / 60.0f, 60.0f, {0.515f, 0, 0}},
        {0.0f, {0, 1, 0}, 0.5f, 4.0f, {0, -2.0f, 0}},
        {1.0f, {0, 1, 0}, 0.5f, 4.0f, {0, 0, 0}},  // the move was completed
        {0.5f, {0, 1, 0}, 0.5f, 0.0f, {0, 0, 0}},  // the mover was stopped
    };
    for (const Case& c : cases)
    {
        // The push is (1 − fraction) × step × speed along −normal. For example, 0.515 × (1/60) ×
        // 60 = 0.515 toward +x, and 1 × 0.5 × 4 = 2 toward −y.
        const NVec3 push = NPusherComponent::ComputePush(c.fraction, c.normal, c.step, c.speed);
        EXPECT_NEAR(push.x, c.push.x, 1e-6f);
        EXPECT_NEAR(push.y, c.push.y, 1e-6f);
        EXPECT_NEAR(push.z, c.push.z, 1e-6f);
    }
}

TEST(PusherDefinition, FlagsAreTrueOnlyForTrueInAnyCase)
{
    struct Case
    {
        const char* canPush;
        const char* canBePushed;
        bool push, pushed;
    };
    const Case cases[] = {
        {"TRUE", "true", true, true},
        {"yes", "1", false, false},
        {nullptr, "True", true, true},  // an absent attribute keeps the flag
    };
    NEntity entity;
    NPusherComponent* const pusher = entity.AddComponent<NPusherComponent>();
    for (const Case& c : cases)
    {
        // Only the CanBePushed key is always present, and CanPush is added when the case gives a
        // value.
        NDefFileNode node = MakeNode("Pusher", {{"CanBePushed", c.canBePushed}});
        if (c.canPush != nullptr)
            node.KeyValues[NHashedString("CanPush")] = NString(c.canPush);
        // Setting the flag to true first means a true result can only come from an absent
        // attribute leaving the old value alone.
        if (c.canPush == nullptr)
            pusher->canPush = true;
        pusher->ApplyDefinitionData(node);
        EXPECT_EQ(pusher->canPush, c.push);
        EXPECT_EQ(pusher->canBePushed, c.pushed);
    }
}

TEST_F(PusherTest, APushedBoxMovesByTheHandComputedPush)
{
    MakeScene(CollisionResponse_Slide);
    MoverSpatial->Integrate(Dt);

    // Step (1, 1); contact with the box's expanded face x = 0.5 at fraction
    // f = (0.5 − skin) / 1; normal (−1, 0, 0); speed after the slide 60.
    const float f = 0.5f - Skin;
    // Only the unfinished part of the step, 1 − f, is pushed, at the post-slide speed of 60.
    const float expectedPush = (1.0f - f) * Dt * 60.0f;
    EXPECT_NEAR(Spatial(Target)->current.position.x, 2.5f + expectedPush, 1e-4f);
    EXPECT_NEAR(Spatial(Target)->current.position.y, 0.0f, 1e-6f);
    EXPECT_EQ(Mover->GetComponent<NPusherComponent>()->pushQueue.count, 0u) << "the queue is emptied";
    // The slide against the face with normal −x removes the x velocity and keeps the 60 along y.
    EXPECT_NEAR(MoverSpatial->current.velocity.x, 0.0f, 1e-4f);
}

TEST_F(PusherTest, NoPushWithoutTheRightFlagsOrWhenStoppedDead)
{
    struct Case
    {
        const char* what;
        CollisionResponse response;
        bool canPush, canBePushed;
    };
    const Case cases[] = {
        {"a stop leaves no speed", CollisionResponse_Stop, true, true},
        {"mover cannot push", CollisionResponse_Slide, false, true},
        {"target cannot be pushed", CollisionResponse_Slide, true, false},
    };
    for (const Case& c : cases)
    {
        MakeScene(c.response);
        Mover->GetComponent<NPusherComponent>()->canPush = c.canPush;
        Target->GetComponent<NPusherComponent>()->canBePushed = c.canBePushed;
        MoverSpatial->Integrate(Dt);
        EXPECT_EQ(Spatial(Target)->current.position, NVec3(2.5f, 0, 0)) << c.what;
        // A fresh pool replaces the fixture's one, so the next MakeScene builds on an empty world.
        Pool = std::make_unique<EntityPool>();
    }
}

TEST_F(PusherTest, QueuedPushesRunInOrderAndGoneTargetsAreDropped)
{
    NEntity* const mover = Make();
    NSpatialComponent* const s = mover->AddComponent<NSpatialComponent>();
    NPusherComponent* const pusher = mover->AddComponent<NPusherComponent>();
    NEntity* const target = Make();
    AddBody(target, NVec3(0, 0, 0), 1, 1, false);
    NEntity* const wall = Make();
    AddBody(wall, NVec3(5, 0, 0), 1, 5, true);
    // bare has a spatial component but no collision primitive.
    NEntity* const bare = Make();  // no primitive: a push cannot move it
    bare->AddComponent<NSpatialComponent>();
    NEntity* const gone = Make();
    const NHandle goneHandle = gone->GetHandle();
    // Deleting gone leaves goneHandle pointing at nothing, so its queued push has no target.
    delete gone;

    pusher->QueuePushAttempt(target->GetHandle(), NVec3(1, 0, 0));
    pusher->QueuePushAttempt(goneHandle, NVec3(1, 0, 0));
    pusher->QueuePushAttempt(bare->GetHandle(), NVec3(1, 0, 0));
    // This +5 would carry the target past the wall's face at 4. The push is swept, so it stops a
    // skin short.
    pusher->QueuePushAttempt(target->GetHandle(), NVec3(5, 0, 0));  // into the wall
    EXPECT_EQ(pusher->pushQueue.count, 4u);

    s->current.velocity = NVec3(60, 0, 0);
    // The velocity gives a nonzero step, and the queue is only replayed on a moving step.
    s->Init();
    s->Integrate(Dt);
    // The first push takes the target to x = 1. The second is stopped with its right face a skin
    // short of the wall's face at 4, which puts its centre at 3 − Skin.
    EXPECT_NEAR(Spatial(target)->current.position.x, 5.0f - 2.0f - Skin, 1e-4f)
        << "both pushes, the second one swept against the wall";
    EXPECT_EQ(Spatial(bare)->current.position, NVec3());
    EXPECT_EQ(pusher->pushQueue.count, 0u);
    // Emptying resets the count but keeps the allocated capacity.
    EXPECT_GE(pusher->pushQueue.capacity, 4u) << "emptying keeps the storage";
}
