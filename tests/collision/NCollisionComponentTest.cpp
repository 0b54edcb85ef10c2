/*
 * Tests how NCollisionComponent turns a Collision definition node into its sweep mask, blocker
 * flag and a box filed under the null name, and how it manages that box over later definitions and
 * the component's life. The box takes the entity's spatial component as its controller when one
 * exists, and it routes both hit callbacks to NCollisionComponent::OnHitByOther. Switching
 * collision on reports each overlap to both sides as OnTouch events, which EventRecorder captures.
 * The last test has an event handler delete an entity in the middle of that reporting. The
 * entities, bodies, world counts and event nodes all come from the movement test support.
 */
#include "MovementTestSupport.h"

using namespace movement_test;
using def_test::MakeNode;

namespace
{
// Builds the tree Collision > Primitive > Extents > Vector, with each list as the attributes of
// its own level; an empty list gives that node no attributes, but the node itself is still there.
NDefFileNode BoxDefinition(std::initializer_list<std::pair<const char*, const char*>> componentAttributes,
                           std::initializer_list<std::pair<const char*, const char*>> primitiveAttributes,
                           std::initializer_list<std::pair<const char*, const char*>> extents)
{
    return MakeNode("Collision", componentAttributes,
                    {MakeNode("Primitive", primitiveAttributes,
                              {MakeNode("Extents", {}, {MakeNode("Vector", extents)})})});
}

// Returns the primitive filed under the null name as a box, or null when nothing is filed there or
// it is another class. The entity must already have a collision component.
NCollisionBox* MainBox(NEntity* entity)
{
    return Cast<NCollisionBox>(entity->GetComponent<NCollisionComponent>()->GetPrimitiveByName(gNullStr));
}

using CollisionComponentTest = MovementTest;
} // namespace

TEST_F(CollisionComponentTest, DefinitionReadsMaskBlockerAndBox)
{
    // One definition and what it should produce: the component's sweepMask and blocker, then the
    // box's half-extents, filter bits and response.
    struct Case
    {
        const char* what;
        std::initializer_list<std::pair<const char*, const char*>> component;
        std::initializer_list<std::pair<const char*, const char*>> primitive;
        std::initializer_list<std::pair<const char*, const char*>> extents;
        uint32_t mask;
        bool blocker;
        NVec3 half;
        uint32_t filter;
        CollisionResponse response;
    };
    // Traced rules: Sweep is read as hex ("0A" gives 10, "FFFFFFFF" gives all bits) and defaults
    // to all bits. Blocker is true only for "true" in any case. Type and Response ignore case, and
    // an unknown response stays Slide. Filter is hex ("1c" gives 0x1C) and defaults to 1. A
    // missing X or Y gives 0, while a missing or zero Z gives 1.
    const Case cases[] = {
        {"hex mask, capital TRUE", {{"Sweep", "0A"}, {"Blocker", "TRUE"}}, {{"Type", "Box"}},
         {{"X", "2"}, {"Y", "3"}, {"Z", "4"}}, 10u, true, {2, 3, 4}, 1u, CollisionResponse_Slide},
        {"another word clears the flag; Z 0 becomes 1", {{"Blocker", "yes"}}, {{"Type", "box"}, {"Response", "BoUnCe"}},
         {{"X", "0"}, {"Y", "1.5"}, {"Z", "0"}}, 0xFFFFFFFFu, false, {0, 1.5f, 1}, 1u, CollisionResponse_Bounce},
        {"missing Z, filter, unknown response", {}, {{"Type", "BOX"}, {"Filter", "1c"}, {"Response", "stick"}},
         {{"X", "1"}}, 0xFFFFFFFFu, false, {1, 0, 1}, 0x1Cu, CollisionResponse_Slide},
        {"slide", {{"Sweep", "FFFFFFFF"}}, {{"Type", "Box"}, {"Response", "Slide"}}, {}, 0xFFFFFFFFu, false,
         {0, 0, 1}, 1u, CollisionResponse_Slide},
    };
    for (const Case& c : cases)
    {
        // Each case builds its entities in its own pool, declared inside the loop, so no box from
        // one case is left for the next.
        EntityPool pool;
        NEntity* const entity = pool.Make();
        NSpatialComponent* const spatial = entity->AddComponent<NSpatialComponent>();
        NCollisionComponent* const collision = entity->AddComponent<NCollisionComponent>();
        // The spatial component is added first so that the box built here can take it as its
        // controller.
        collision->ApplyDefinitionData(BoxDefinition(c.component, c.primitive, c.extents));
        EXPECT_EQ(collision->sweepMask, c.mask) << c.what;
        EXPECT_EQ(collision->blocker, c.blocker) << c.what;
        NCollisionBox* const box = MainBox(entity);
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_EQ(box->GetHalfExtents(), c.half) << c.what;
        EXPECT_EQ(box->GetCollisionFilterType(), c.filter) << c.what;
        EXPECT_EQ(box->GetCollisionResponseType(), c.response) << c.what;
        EXPECT_EQ(box->GetController(), spatial) << c.what;
        EXPECT_TRUE(box->GetCollision()) << c.what;
        EXPECT_EQ(box->GetIHitOtherCallback(), &NCollisionComponent::OnHitByOther) << c.what;
        EXPECT_EQ(box->GetOtherHitMeCallback(), &NCollisionComponent::OnHitByOther) << c.what;
        // A box measured against itself: blocking follows the component's blocker flag, but
        // pinging is expected whatever the flag is.
        EXPECT_EQ(box->BlocksOther(box), c.blocker) << c.what;
        EXPECT_TRUE(box->PingsOther(box)) << c.what;
    }
}

TEST_F(CollisionComponentTest, DefinitionWithoutABoxAdjustsTheFiledPrimitiveOrNothing)
{
    NEntity* const entity = Make();
    NCollisionComponent* const collision = entity->AddComponent<NCollisionComponent>();
    // No primitive child: only mask and flag.
    collision->ApplyDefinitionData(MakeNode("Collision", {{"Sweep", "3"}}));
    EXPECT_EQ(collision->sweepMask, 3u);
    EXPECT_EQ(collision->GetPrimitiveByName(gNullStr), nullptr);
    // Looking up a missing name must not file a null entry under it.
    EXPECT_EQ(collision->primitives.count, 0) << "a lookup adds no entry";

    // A primitive of another type builds nothing.
    collision->ApplyDefinitionData(BoxDefinition({}, {{"Type", "Sphere"}, {"Filter", "4"}}, {{"X", "1"}}));
    EXPECT_EQ(collision->GetPrimitiveByName(gNullStr), nullptr);
    EXPECT_EQ(WorldCount(), 0u);

    // Without a type it adjusts what the game filed under the null name;
    // without a spatial component the box has no controller.
    NCollisionBox* const filed = new NCollisionBox(NVec3(1, 1, 1));
    // A box that code created and filed under the null name, before any definition gave it a type.
    collision->AddPrimitive(filed, gNullStr);
    // A Primitive with no Type keeps the filed box and only rewrites its filter and response; its
    // extents stay as they were.
    collision->ApplyDefinitionData(MakeNode("Collision", {}, {MakeNode("Primitive", {{"Filter", "4"}, {"Response", "bounce"}})}));
    EXPECT_EQ(filed->GetCollisionFilterType(), 4u);
    EXPECT_EQ(filed->GetCollisionResponseType(), CollisionResponse_Bounce);
    collision->ApplyDefinitionData(BoxDefinition({}, {{"Type", "Box"}}, {{"X", "1"}}));
    // This entity never got a spatial component, so the box that is built has no controller.
    EXPECT_EQ(MainBox(entity)->GetController(), nullptr);
}

TEST_F(CollisionComponentTest, ARedefinedBoxReplacesAndDeletesTheOldOne)
{
    NEntity* const entity = Make();
    entity->AddComponent<NSpatialComponent>();
    NCollisionComponent* const collision = entity->AddComponent<NCollisionComponent>();
    collision->ApplyDefinitionData(BoxDefinition({}, {{"Type", "Box"}}, {{"X", "1"}}));
    // The handle outlives the box, so it can tell afterwards whether the box was deleted.
    const NHandle first = MainBox(entity)->GetHandle();
    collision->ApplyDefinitionData(BoxDefinition({}, {{"Type", "Box"}}, {{"X", "2"}}));
    EXPECT_EQ(first.Get(), nullptr) << "the old box is deleted";
    // Only the new box is left registered.
    EXPECT_EQ(WorldCount(), 1u);
    EXPECT_EQ(MainBox(entity)->GetHalfExtents().x, 2.0f);

    // A box also filed under another name stays: somebody still holds it.
    NCollisionInterface* const shared = MainBox(entity);
    // The same box is now filed under two names, null and "Probe".
    collision->AddPrimitive(shared, NHashedString("Probe"));
    // The redefinition replaces the null-name entry but keeps the box still filed as "Probe"
    // alive. That leaves two boxes in the world: the shared one and the new one.
    collision->ApplyDefinitionData(BoxDefinition({}, {{"Type", "Box"}}, {{"X", "3"}}));
    EXPECT_EQ(collision->GetPrimitiveByName(NHashedString("Probe")), shared);
    EXPECT_EQ(WorldCount(), 2u);
}

TEST_F(CollisionComponentTest, PrimitivesLeaveTheWorldWithTheComponent)
{
    NEntity* const entity = Make();
    AddBody(entity, NVec3(), 1, 1, true);
    NCollisionComponent* const collision = entity->GetComponent<NCollisionComponent>();
    NCollisionBox* const extra = new NCollisionBox(NVec3(1, 1, 1));
    collision->AddPrimitive(extra, NHashedString("Extra"));
    // Filing one box under two names must not lead to it being deleted twice later on.
    collision->AddPrimitive(extra, NHashedString("Alias"));  // one primitive, two names
    EXPECT_EQ(WorldCount(), 2u);

    // Deleting the entity takes its component with it, which must unregister and delete each
    // distinct primitive exactly once.
    delete entity;
    EXPECT_EQ(WorldCount(), 0u) << "deleted once each, nothing left registered";

    NEntity* const other = Make();
    NCollisionComponent* const empty = other->AddComponent<NCollisionComponent>();
    // A component with no primitives can delete them without effect; lookups still return null.
    empty->DeletePrimitives();
    EXPECT_EQ(empty->GetPrimitiveByName(gNullStr), nullptr);
}

TEST_F(CollisionComponentTest, SwitchingCollisionOnReportsEachOverlapToBothSides)
{
    NEntity* const a = Make();
    AddBody(a, NVec3(0, 0, 0), 1, 1, false);
    a->GetComponent<NCollisionComponent>()->ApplyDefinitionData(EventsNode({{"OnTouch", "touched a"}}));
    NEntity* const b = Make();
    // Placed so that a's box and b's box just touch; far overlaps neither of them.
    AddBody(b, NVec3(2, 0, 0), 1, 1, false);  // edge to edge
    b->GetComponent<NCollisionComponent>()->ApplyDefinitionData(EventsNode({{"OnTouch", "touched b"}}));
    NEntity* const far = Make();
    AddBody(far, NVec3(10, 0, 0), 1, 1, false);
    far->GetComponent<NCollisionComponent>()->ApplyDefinitionData(EventsNode({{"OnTouch", "touched far"}}));

    NCollisionComponent* const collision = a->GetComponent<NCollisionComponent>();
    // Switching collision off reports nothing and disables the main box.
    collision->SetCollision(false);
    EXPECT_TRUE(EventRecorder::Calls.empty());
    EXPECT_FALSE(MainBox(a)->GetCollision());

    collision->SetCollision(true);
    // One overlap gives two events, a's first and then b's. Each event names its own component as
    // self and the other side's box as other.
    ASSERT_EQ(EventRecorder::Texts(), (std::vector<std::string>{"touched a", "touched b"}));
    EXPECT_EQ(EventRecorder::Calls[0].self, collision->GetHandle());
    EXPECT_EQ(EventRecorder::Calls[0].other, MainBox(b)->GetHandle());
    EXPECT_EQ(EventRecorder::Calls[1].self, b->GetComponent<NCollisionComponent>()->GetHandle());
    EXPECT_EQ(EventRecorder::Calls[1].other, MainBox(a)->GetHandle());

    // A disabled or filtered-out other side is not reported.
    EventRecorder::Calls.clear();
    // With b's box disabled, switching a back on finds no pair to report.
    MainBox(b)->SetCollision(false);
    collision->SetCollision(true);
    EXPECT_TRUE(EventRecorder::Calls.empty());
    MainBox(b)->SetCollision(true);
    MainBox(b)->SetCollisionFilterType(2);
    // b's filter 2 and a's sweep mask 1 share no bit, so b is filtered out.
    collision->sweepMask = 1;
    collision->SetCollision(true);
    EXPECT_TRUE(EventRecorder::Calls.empty());
}

TEST_F(CollisionComponentTest, SetCollisionResponseReachesEveryPrimitive)
{
    NEntity* const entity = Make();
    AddBody(entity, NVec3(), 1, 1, false);
    NCollisionComponent* const collision = entity->GetComponent<NCollisionComponent>();
    NCollisionBox* const extra = new NCollisionBox(NVec3(1, 1, 1));
    collision->AddPrimitive(extra, NHashedString("Extra"));
    // The response is set on every primitive filed in the component, not only the main box.
    collision->SetCollisionResponse(CollisionResponse_Stop);
    EXPECT_EQ(MainBox(entity)->GetCollisionResponseType(), CollisionResponse_Stop);
    EXPECT_EQ(extra->GetCollisionResponseType(), CollisionResponse_Stop);
}

namespace
{
// Handle of the entity that the next recorded event action deletes.
NHandle Victim;
void DestroyVictim(const EventCall&)
{
    delete Cast<NEntity>(Victim.Get());
}
} // namespace

TEST_F(CollisionComponentTest, ATouchThatDestroysAnEntityWhileItsPrimitivesAreTouchedIsSafe)
{
    struct Case
    {
        const char* what;
        // With victim 1, the entity deleted is the one first touched by self.
        int victim;  // 0: the entity switching collision on, 1: the first one it overlaps
        std::vector<std::string> events;
        // How many primitives the world still holds after the switch: self's two, first's one and
        // other's one, less those of the deleted entity.
        uint32_t primitivesLeft;
    };
    const Case cases[] = {
        // The touches of the gone entity are skipped; the rest go on.
        {"the other side", 1, {"self", "self", "other", "self", "other"}, 3u},
        // Nothing of this entity is used once it is gone.
        {"this side", 0, {"self"}, 2u},
    };
    for (const Case& c : cases)
    {
        EntityPool pool;
        EventRecorder::Calls.clear();
        NEntity* const self = pool.Make();
        AddBody(self, NVec3(0, 0, 0), 1, 1, false);
        self->GetComponent<NCollisionComponent>()->ApplyDefinitionData(EventsNode({{"OnTouch", "self"}}));
        // A second primitive of this entity, overlapping the same two others.
        NCollisionBox* const second = new NCollisionBox(NVec3(1, 1, 1));
        second->SetController(Spatial(self));
        second->SetIHitOtherCallback(&NCollisionComponent::OnHitByOther);
        self->GetComponent<NCollisionComponent>()->AddPrimitive(second, NHashedString("Second"));
        NEntity* const first = pool.Make();
        AddBody(first, NVec3(1, 0, 0), 1, 1, false);
        first->GetComponent<NCollisionComponent>()->ApplyDefinitionData(EventsNode({{"OnTouch", "first"}}));
        NEntity* const other = pool.Make();
        AddBody(other, NVec3(-1, 0, 0), 1, 1, false);
        other->GetComponent<NCollisionComponent>()->ApplyDefinitionData(EventsNode({{"OnTouch", "other"}}));

        Victim = (c.victim == 0 ? self : first)->GetHandle();
        // Every recorded event now runs DestroyVictim, so the first touch reported deletes the
        // victim while the touches are still being reported.
        EventRecorder::OnAction = &DestroyVictim;
        self->GetComponent<NCollisionComponent>()->SetCollision(true);
        // The hook is cleared before the next case, so its setup does not delete anything.
        EventRecorder::OnAction = nullptr;

        EXPECT_EQ(Victim.Get(), nullptr) << c.what;
        EXPECT_EQ(EventRecorder::Texts(), c.events) << c.what;
        // Three are left when first is deleted (self's two and other's), and two when self is
        // deleted (first's and other's).
        EXPECT_EQ(WorldCount(), c.primitivesLeft) << c.what;
    }
}
