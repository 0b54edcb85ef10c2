/*
 * Tests of the basing component: how a definition sets its roles and impart, when a collision
 * links a child to a parent, how the held flag resists unbasing, how held children are pulled in,
 * how riders are carried by moving platforms, and how destroying either side unlinks the other.
 * Each entity comes from the fixture's pool, which deletes what is left at the end of the test.
 * The fixture's set-up routes every definition event to the event recorder, so the tests check
 * both the links and the "<name> based/unbased" texts, in order.
 */
#include "MovementTestSupport.h"

#include <cmath>

#include "entity/NDeleteComponent.h"

using namespace movement_test;
using def_test::MakeNode;

namespace
{
// Fixture that builds basing entities with recorded events and checks links from both sides.
class BasingTest : public MovementTest
{
protected:
    // An entity with a basing component whose "OnBased" and "OnUnbased"
    // events report "<name> based" and "<name> unbased".
    NEntity* MakeBasing(const std::string& name, bool parent, bool child)
    {
        NEntity* const entity = Make();
        NBasingComponent* const basing = entity->AddComponent<NBasingComponent>();
        const std::string based = name + " based";
        const std::string unbased = name + " unbased";
        basing->ApplyDefinitionData(EventsNode({{"OnBased", based.c_str()}, {"OnUnbased", unbased.c_str()}}));
        // The roles are set after the definition is applied, so they are what the test asks for
        // whatever the definition reading left.
        basing->isParent = parent;
        basing->isChild = child;
        return entity;
    }

    static void ExpectLinked(NEntity* child, NEntity* base)
    {
        // A link is whole only when the child points to the base and the base's children list
        // holds the child (find gives an index of 0 or more).
        EXPECT_EQ(Basing(child)->base, base);
        EXPECT_GE(Basing(base)->children.find(child), 0);
    }
};

// A unit normal whose z part is `up`, with the rest in x; for example, 0.8 gives (0.6, 0, 0.8).
// With the default z-up world, z is the part the basing test compares.
NVec3 NormalWithUpComponent(float up)
{
    return NVec3(std::sqrt(1.0f - up * up), 0.0f, up);
}
} // namespace

TEST_F(BasingTest, DefinitionReadsRoleAndImpart)
{
    struct Case
    {
        const char* role;
        const char* impart;
        bool parent, child;
        float impartValue;
    };
    // Role is read without regard to case; a value naming neither role ("both") sets neither flag.
    // A missing Impart leaves 0, and "2" reads as 2.0.
    const Case cases[] = {
        {"Parent", "0.5", true, false, 0.5f},
        {"CHILD", nullptr, false, true, 0.0f},
        {"both", "2", false, false, 2.0f},
    };
    for (const Case& c : cases)
    {
        // A pool of its own for each case, so every case starts with a fresh entity and frees it
        // at the end of the iteration.
        EntityPool pool;
        NBasingComponent* const basing = pool.Make()->AddComponent<NBasingComponent>();
        NDefFileNode node = MakeNode("Basing", {{"Role", c.role}});
        if (c.impart != nullptr)
            node.KeyValues[NHashedString("Impart")] = NString(c.impart);
        basing->ApplyDefinitionData(node);
        EXPECT_EQ(basing->isParent, c.parent) << c.role;
        EXPECT_EQ(basing->isChild, c.child) << c.role;
        EXPECT_FLOAT_EQ(basing->impart, c.impartValue) << c.role;
    }
}

TEST_F(BasingTest, ASurfaceBasesOnlyWhenItQualifies)
{
    struct Case
    {
        const char* what;
        bool parentRole, childRole;
        float up;
        bool based;
    };
    // The up part of the normal must be strictly above 0.8: 0.81 bases and 0.8 does not. The base
    // needs the parent role and the rider needs the child role.
    const Case cases[] = {
        {"steep enough", true, true, 0.81f, true},
        {"exactly the limit is too steep", true, true, 0.8f, false},
        {"flat", true, true, 1.0f, true},
        {"no parent role", false, true, 1.0f, false},
        {"no child role", true, false, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        NEntity* const base = MakeBasing("base", c.parentRole, false);
        NEntity* const child = MakeBasing("child", false, c.childRole);
        // Each case makes new entities, so earlier cases' unlinked entities do not affect the
        // counts.
        EXPECT_EQ(NBasingComponent::TryBasingCollision(Basing(child), Basing(base), NormalWithUpComponent(c.up)), c.based)
            << c.what;
        EXPECT_EQ(Basing(child)->base, c.based ? base : nullptr) << c.what;
        EXPECT_EQ(Basing(base)->children.count, c.based ? 1u : 0u) << c.what;
    }
}

TEST_F(BasingTest, ReversedNormalBasesTheOtherSide)
{
    NEntity* const platform = MakeBasing("platform", true, false);
    NEntity* const rider = MakeBasing("rider", false, true);
    NCollisionResult hit;
    // The platform (mover) hit the rider from below: the normal points down.
    hit.responseNormal = NVec3(0, 0, -1);
    // The platform is passed as the mover. The downward normal makes the rider the child, and the
    // platform's OnBased fires with the platform's component as self and the rider entity as
    // other.
    NBasingComponent::ResolveBasingCollision(Basing(platform), Basing(rider), hit);
    ExpectLinked(rider, platform);
    EXPECT_EQ(EventRecorder::Texts(), (std::vector<std::string>{"platform based"}));
    EXPECT_EQ(EventRecorder::Calls[0].self, Basing(platform)->GetHandle());
    EXPECT_EQ(EventRecorder::Calls[0].other, rider->GetHandle());
}

TEST_F(BasingTest, BasingTwiceFiresOnceAndChangingBaseMovesTheChild)
{
    NEntity* const first = MakeBasing("first", true, false);
    NEntity* const second = MakeBasing("second", true, false);
    NEntity* const rider = MakeBasing("rider", false, true);
    const NVec3 up(0, 0, 1);
    NBasingComponent::TryBasingCollision(Basing(rider), Basing(first), up);
    // Basing on the same parent again neither adds a second child nor fires a second event.
    NBasingComponent::TryBasingCollision(Basing(rider), Basing(first), up);
    EXPECT_EQ(Basing(first)->children.count, 1u);
    // Held is set before the base changes, to show that changing base clears it.
    Basing(rider)->held = true;
    NBasingComponent::TryBasingCollision(Basing(rider), Basing(second), up);
    ExpectLinked(rider, second);
    EXPECT_EQ(Basing(first)->children.count, 0u);
    EXPECT_FALSE(Basing(rider)->held);
    EXPECT_EQ(EventRecorder::Texts(), (std::vector<std::string>{"first based", "first unbased", "second based"}));
}

TEST_F(BasingTest, AParentMarkedForDeletionTakesNoChild)
{
    NEntity* const base = MakeBasing("base", true, false);
    base->AddComponent<NDeleteComponent>()->deleted = true;
    NEntity* const rider = MakeBasing("rider", false, true);
    // The call still reports true, yet no link is made and no event runs while the parent is
    // marked deleted.
    EXPECT_TRUE(NBasingComponent::TryBasingCollision(Basing(rider), Basing(base), NVec3(0, 0, 1)));
    EXPECT_EQ(Basing(rider)->base, nullptr);
    EXPECT_TRUE(EventRecorder::Calls.empty());
}

TEST_F(BasingTest, UnbasingHonoursTheHeldFlagUnlessForced)
{
    NEntity* const holder = MakeBasing("holder", true, false);
    std::vector<NEntity*> riders;
    for (const char* name : {"a", "b", "c"})
    {
        riders.push_back(MakeBasing(name, false, true));
        // All three riders start linked to the holder.
        Basing(riders.back())->TryBaseOn(holder->GetHandle());
    }
    Basing(riders[1])->held = true;
    // Only the unbase events from here on are counted.
    EventRecorder::Calls.clear();

    // An unforced leave is refused while held, and the link stays.
    EXPECT_FALSE(Basing(riders[1])->TryUnbase(false));
    ExpectLinked(riders[1], holder);

    // An unforced unbase of all children unlinks a and c and keeps the held b. Together with b's
    // forced leave below, this makes three "holder unbased" events.
    Basing(holder)->TryUnbaseChildren(false);
    EXPECT_EQ(Basing(holder)->children.count, 1u) << "the held one stays";
    ExpectLinked(riders[1], holder);

    EXPECT_TRUE(Basing(riders[1])->TryUnbase(true));
    EXPECT_EQ(Basing(riders[1])->base, nullptr);
    EXPECT_FALSE(Basing(riders[1])->held);
    // With no base left, even a forced leave reports false and fires nothing.
    EXPECT_FALSE(Basing(riders[1])->TryUnbase(true)) << "nothing to leave";
    EXPECT_EQ(EventRecorder::Texts(),
              (std::vector<std::string>{"holder unbased", "holder unbased", "holder unbased"}));

    for (NEntity* rider : riders)
        Basing(rider)->TryBaseOn(holder->GetHandle());
    Basing(riders[2])->held = true;
    EventRecorder::Calls.clear();
    // A forced unbase of all children ignores held, so all three are unlinked with one event each.
    Basing(holder)->TryUnbaseChildren(true);
    EXPECT_EQ(Basing(holder)->children.count, 0u);
    EXPECT_EQ(EventRecorder::Calls.size(), 3u);
    for (NEntity* rider : riders)
        EXPECT_EQ(Basing(rider)->base, nullptr);
}

TEST_F(BasingTest, HeldChildrenArePulledToTheHoldDistanceAtTwentyPerSecond)
{
    struct Case
    {
        float distance, hold, dt, expected;
    };
    // Each step moves the distance toward the hold distance by a fraction 20 × dt, capped at 1. At
    // 1/60 the fraction is a third: 3 - 1.2/3 = 2.6. At 0.05 the fraction is 1, so it snaps. At
    // 0.5 the cap stops an overshoot. At 0 nothing changes.
    const Case cases[] = {
        {3.0f, 1.8f, 1.0f / 60.0f, 2.6f},  // a third of the gap per step
        {1.0f, 1.8f, 1.0f / 60.0f, 1.0f + 0.8f / 3.0f},
        {3.0f, 1.8f, 0.05f, 1.8f},  // snaps
        {3.0f, 1.8f, 0.5f, 1.8f},   // never overshoots
        {3.0f, 1.8f, 0.0f, 3.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NSpatialComponent::HoldDistanceStep(c.distance, c.hold, c.dt), c.expected, 1e-5f);

    // On a moving holder: the child follows the holder's move and closes a
    // third of the gap, without a sweep (it passes a wall in the way).
    NEntity* const holder = MakeBasing("holder", true, false);
    NSpatialComponent* const h = AddBody(holder, NVec3(0, 0, 0), 0.5f, 0.5f, false);
    NEntity* const item = MakeBasing("item", false, true);
    NSpatialComponent* const s = AddBody(item, NVec3(3, 0, 0), 0.5f, 0.5f, false);
    // A turned child, so the check below shows that the carry sets its rotation back to identity.
    s->current.rotation = NQuat(NVec3(0, 0, 1), 0.5f);
    Basing(item)->TryBaseOn(holder->GetHandle());
    Basing(item)->held = true;
    // The offset's length, 1.8, is the hold distance.
    Basing(item)->holdOffset = NVec3(0, 0, 1.8f);
    NEntity* const wall = Make();
    AddBody(wall, NVec3(4.2f, 0, 0), 0.1f, 5.0f, true);

    h->current.velocity = NVec3(60, 0, 0);
    h->Init();
    // The holder moves 60 × Dt = 1. The child follows to x 4, which is 3 from the holder, then
    // closes a third of the gap to 1.8, giving 2.6 from the holder, so x 3.6.
    h->Integrate(Dt);
    EXPECT_NEAR(h->current.position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(s->current.position.x, 1.0f + 2.6f, 1e-4f);
    EXPECT_EQ(s->current.rotation, NQuat());
}

TEST_F(BasingTest, ARiderOnAMovingPlatformKeepsItsOffset)
{
    // Here y is up: the rider falls along -y onto a platform moving at (12, 6).
    NPhysicsGlobals::WorldUp = NVec3(0, 1, 0);
    NEntity* const platform = MakeBasing("platform", true, false);
    NSpatialComponent* const p = AddBody(platform, NVec3(0, 0, 0), 4.0f, 0.5f, true);
    p->current.velocity = NVec3(12, 6, 0);
    p->Init();
    NEntity* const rider = MakeBasing("rider", false, true);
    NSpatialComponent* const r = AddBody(rider, NVec3(1, 2, 0), 0.5f, 0.5f, false);
    r->current.acceleration = NVec3(0, -60, 0);
    r->Init();

    // The rider falls onto the platform and is based on it.
    int steps = 0;
    // Capped at one second of steps, so a rider that never lands fails the assert instead of
    // looping. The platform moves before the rider in each step.
    while (Basing(rider)->base == nullptr && steps < 60)
    {
        p->Integrate(Dt);
        r->Integrate(Dt);
        ++steps;
    }
    ASSERT_EQ(Basing(rider)->base, platform);
    EXPECT_EQ(EventRecorder::Texts(), (std::vector<std::string>{"platform based"}));
    // One more step lets the rider come to rest on the platform.
    p->Integrate(Dt);
    r->Integrate(Dt);
    const NVec3 offset = r->current.position - p->current.position;
    // Resting height above the platform's centre: the platform's half height 0.5, plus the rider's
    // 0.5, plus the skin 0.015, gives 1.015.
    EXPECT_NEAR(offset.y, 0.5f + 0.5f + Skin, 1e-3f);

    for (int i = 0; i < 100; ++i)
    {
        p->Integrate(Dt);
        r->Integrate(Dt);
        const NVec3 now = r->current.position - p->current.position;
        ASSERT_NEAR(now.x, offset.x, 1e-3f) << "step " << i;
        ASSERT_NEAR(now.y, offset.y, 1e-3f) << "step " << i;
    }
    ExpectLinked(rider, platform);
    EXPECT_EQ(EventRecorder::Calls.size(), 1u) << "based once";
    // The platform moved for the landing steps, the rest step and the 100 carried steps, at 12
    // units per second.
    EXPECT_NEAR(p->current.position.x, 12.0f * (steps + 101) * Dt, 1e-2f);
}

TEST_F(BasingTest, ARisingPlatformTakesTheEntityItHitsFromBelow)
{
    NPhysicsGlobals::WorldUp = NVec3(0, 1, 0);
    NEntity* const platform = MakeBasing("platform", true, false);
    NSpatialComponent* const p = AddBody(platform, NVec3(0, 0, 0), 4.0f, 0.5f, true);
    p->current.velocity = NVec3(0, 60, 0);
    p->Init();
    NEntity* const rider = MakeBasing("rider", false, true);
    // The platform's top is at 0.5 and the rider's bottom at 1.0. Rising 1 unit in one step, the
    // platform meets the rider from below and takes it as a child.
    AddBody(rider, NVec3(0, 1.5f, 0), 0.5f, 0.5f, false);
    p->Integrate(Dt);
    ExpectLinked(rider, platform);
}

namespace
{
// Base-moved callback that makes a rider leave its base as soon as it has been carried.
void LeaveTheBase(NEntity* owner, NEntity*)
{
    Basing(owner)->TryUnbase(true);
}
} // namespace

TEST_F(BasingTest, EveryRiderIsCarriedEvenWhenAnEarlierOneLeavesDuringItsMove)
{
    NEntity* const platform = MakeBasing("platform", true, false);
    NSpatialComponent* const p = AddBody(platform, NVec3(0, 0, 0), 4.0f, 0.5f, true);
    std::vector<NEntity*> riders;
    for (float x : {-2.0f, 0.0f, 2.0f})
    {
        NEntity* const rider = MakeBasing("rider", false, true);
        // At y 1.1 there is a 0.1 gap between each rider's bottom (0.6) and the platform's top
        // (0.5).
        AddBody(rider, NVec3(x, 1.1f, 0), 0.5f, 0.5f, false);
        Basing(rider)->TryBaseOn(platform->GetHandle());
        riders.push_back(rider);
    }
    // The first rider steps off as soon as it has been carried.
    Basing(riders[0])->SetBaseMovedCallback(&LeaveTheBase);

    p->current.velocity = NVec3(60, 0, 0);
    p->Init();
    p->Integrate(Dt);
    // Every rider is carried 1 unit, to its start x plus 1, including the riders after the one
    // that left during the carry.
    for (size_t i = 0; i < riders.size(); ++i)
        EXPECT_NEAR(Spatial(riders[i])->current.position.x, -2.0f + 2.0f * static_cast<float>(i) + 1.0f, 1e-5f)
            << "rider " << i;
    EXPECT_EQ(Basing(riders[0])->base, nullptr);
    EXPECT_EQ(Basing(platform)->children.count, 2u);
}

TEST_F(BasingTest, DestroyingEitherSideUnlinksTheOther)
{
    // The base goes while ridden.
    NEntity* const platform = MakeBasing("platform", true, false);
    AddBody(platform, NVec3(0, 0, 0), 4.0f, 0.5f, true);
    NEntity* const rider = MakeBasing("rider", false, true);
    NSpatialComponent* const r = AddBody(rider, NVec3(0, 1.1f, 0), 0.5f, 0.5f, false);
    Basing(rider)->TryBaseOn(platform->GetHandle());
    Basing(rider)->held = true;
    // Deleting the base clears the rider's link and held flag, and nothing is left to leave.
    delete platform;
    EXPECT_EQ(Basing(rider)->base, nullptr);
    EXPECT_FALSE(Basing(rider)->held);
    EXPECT_FALSE(Basing(rider)->TryUnbase(true));
    r->current.velocity = NVec3(0, -60, 0);
    r->Init();
    r->Integrate(Dt);  // falls freely through where the platform was
    // At 60 units per second the rider drops one unit in a step, from 1.1 to 0.1, with no platform
    // to stop it.
    EXPECT_NEAR(r->current.position.y, 0.1f, 1e-5f);

    // A rider goes while riding.
    NEntity* const base = MakeBasing("base", true, false);
    NSpatialComponent* const b = AddBody(base, NVec3(20, 0, 0), 4.0f, 0.5f, true);
    NEntity* const gone = MakeBasing("gone", false, true);
    AddBody(gone, NVec3(20, 1.1f, 0), 0.5f, 0.5f, false);
    Basing(gone)->TryBaseOn(base->GetHandle());
    // Deleting a rider takes it off the base's children. The base still moves its full 1 unit, and
    // a forced unbase on the empty list does nothing.
    delete gone;
    EXPECT_EQ(Basing(base)->children.count, 0u);
    b->current.velocity = NVec3(60, 0, 0);
    b->Init();
    b->Integrate(Dt);
    Basing(base)->TryUnbaseChildren(true);
    EXPECT_NEAR(b->current.position.x, 21.0f, 1e-5f);
}
