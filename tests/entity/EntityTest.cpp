/*
 * Tests the component store of NEntity. AddComponent files a component under its own class name.
 * GetComponent and FindComponent first try the exact key; failing that, they scan for a component
 * whose IsA answers the name and file it under that name too, so one component can sit under
 * several keys yet must be deleted only once. The tests also check that failed lookups file
 * nothing, that RemoveAllComponents empties the entity, what destructors see, and how copying
 * behaves. Resolve is tested walking from a component, an entity or a collision primitive, using
 * the PrimitiveOwnerStep hook, to a component or an entity. EntityTest::SetUp resets the static
 * counters, since every test reads them.
 */
#include "entity/NComponent.h"
#include "entity/NEntity.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// B is a base several component classes derive from; X1 and X2 are two of them.
class TestBase : public NComponent
{
    N_RTTI_CLASS(TestBase, NComponent)
};

class TestX1 : public TestBase
{
    N_RTTI_CLASS(TestX1, TestBase)
public:
    // Counts destructor calls, so a test can show that a component filed under several keys is
    // deleted exactly once.
    static int Destroyed;
    // Counts OnSetOwner calls, so adding an existing class again can be shown not to reown the
    // component.
    static int OwnerSets;
    ~TestX1() override { ++Destroyed; }
    void OnSetOwner() override { ++OwnerSets; }
};
int TestX1::Destroyed = 0;
int TestX1::OwnerSets = 0;

class TestX2 : public TestBase
{
    N_RTTI_CLASS(TestX2, TestBase)
};

class TestOther : public NComponent
{
    N_RTTI_CLASS(TestOther, NComponent)
public:
    static int Destroyed;
    ~TestOther() override { ++Destroyed; }
};
int TestOther::Destroyed = 0;

// Looks siblings up while it is being destroyed.
class TestNosy : public NComponent
{
    N_RTTI_CLASS(TestNosy, NComponent)
public:
    // The destructor records what each lookup returns; the test expects both to be null.
    static std::vector<NComponent*> Seen;
    ~TestNosy() override
    {
        Seen.push_back(owner->GetComponent<TestOther>());
        Seen.push_back(owner->GetComponent<TestBase>());
    }
};
std::vector<NComponent*> TestNosy::Seen;

class TestGameEntity : public NEntity
{
    N_RTTI_CLASS(TestGameEntity, NEntity)
};

// Stands in for a collision primitive: answers to the primitive class name and
// names its collision owner directly.
class FakePrimitive : public NRTTIBase
{
public:
    static NHashedString StaticGetClassName()
    {
        static const NHashedString name("FakePrimitive");
        return name;
    }
    // Answering "NCollisionInterface" is what makes Resolve treat this object as a primitive and
    // call PrimitiveOwnerStep on it.
    bool IsA(const NHashedString& name) const override
    {
        static const NHashedString primitive("NCollisionInterface");
        return name == primitive || name == StaticGetClassName() || NRTTIBase::IsA(name);
    }
    NRTTIBase* collisionOwner = nullptr;
};

// Installed as NEntity::PrimitiveOwnerStep; the cast assumes every primitive it is handed is a
// FakePrimitive.
NRTTIBase* FakePrimitiveOwner(NRTTIBase* primitive)
{
    return static_cast<FakePrimitive*>(primitive)->collisionOwner;
}

int CountEntriesHolding(NEntity& entity, NComponent* component)
{
    int count = 0;
    // Walks every map entry; one component filed under three keys counts 3.
    for (NUtilMapIter<NComponent*, NHashedString> it(entity.components); it.onEntry(); it.next())
        count += it.current->value == component ? 1 : 0;
    return count;
}

class EntityTest : public ::testing::Test
{
protected:
    // The counters are static, so they carry over between tests unless they are reset here.
    void SetUp() override
    {
        TestX1::Destroyed = 0;
        TestX1::OwnerSets = 0;
        TestOther::Destroyed = 0;
        TestNosy::Seen.clear();
    }
};
} // namespace

TEST_F(EntityTest, EmptyEntityFindsNothingAndFilesNothing)
{
    NEntity entity;
    EXPECT_EQ(entity.GetComponent<TestX1>(), nullptr);
    EXPECT_EQ(entity.GetComponent<TestBase>(), nullptr);
    // Two failed lookups leave the map empty: a miss is not filed.
    EXPECT_EQ(entity.components.count, 0);
}

TEST_F(EntityTest, LookupByBaseFilesASecondKeyAndTheComponentIsDeletedOnce)
{
    {
        NEntity entity;
        TestX1* const x = entity.AddComponent<TestX1>();
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->owner, &entity);
        EXPECT_EQ(entity.GetComponent<TestX1>(), x);
        EXPECT_EQ(entity.GetComponent<TestBase>(), x);
        EXPECT_EQ(entity.GetComponent<NComponent>(), x);
        // The lookups by TestBase and by NComponent each filed x under one more key, making three
        // entries for one pointer.
        EXPECT_EQ(entity.components.count, 3);
        EXPECT_EQ(CountEntriesHolding(entity, x), 3);
        EXPECT_EQ(entity.GetComponent<TestOther>(), nullptr);
        EXPECT_EQ(entity.components.count, 3) << "a failed scan files nothing";
    }
    // The entity was destroyed while x was filed under three keys, yet its destructor ran once.
    EXPECT_EQ(TestX1::Destroyed, 1);
}

// Names no component answered are asked again, more of them than an entity
// remembers, and then components that answer them are added: every later
// lookup finds what is there now.
TEST_F(EntityTest, ALookupThatFoundNothingFindsAComponentAddedLater)
{
    NEntity entity;
    // Repeated misses must not be kept as answers that would hide components added afterwards.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(entity.GetComponent<TestBase>(), nullptr);
        EXPECT_EQ(entity.GetComponent<TestX1>(), nullptr);
        EXPECT_EQ(entity.GetComponent<TestX2>(), nullptr);
        EXPECT_EQ(entity.GetComponent<TestOther>(), nullptr);
        EXPECT_EQ(entity.GetComponent<TestNosy>(), nullptr);
    }
    TestX1* const x1 = entity.AddComponent<TestX1>();
    EXPECT_EQ(entity.GetComponent<TestBase>(), x1) << "found through its base class";
    EXPECT_EQ(entity.GetComponent<TestX2>(), nullptr);
    EXPECT_EQ(entity.GetComponent<TestOther>(), nullptr);
    TestOther* const other = entity.AddComponent<TestOther>();
    EXPECT_EQ(entity.GetComponent<TestOther>(), other);
    EXPECT_EQ(entity.GetComponent<TestX2>(), nullptr);

    entity.RemoveAllComponents();
    EXPECT_EQ(entity.GetComponent<TestOther>(), nullptr);
    TestOther* const again = entity.AddComponent<TestOther>();
    EXPECT_EQ(entity.GetComponent<TestOther>(), again);
}

// The rule GetComponent answers by, read off the map without changing it.
NComponent* AnswerByTheRule(NEntity& entity, const NHashedString& className)
{
    if (const auto* filed = entity.components.find(className))
        return filed->value != nullptr && filed->value->IsA(className) ? filed->value : nullptr;
    for (NUtilMapIter<NComponent*, NHashedString> it(entity.components); it.onEntry(); it.next())
    {
        if (it.current->value != nullptr && it.current->value->IsA(className))
            return it.current->value;
    }
    return nullptr;
}

// Lookups of more names than the entity remembers answers for, found and
// not, mixed with components added, filed straight into the map and all
// removed: each answer is the rule's for the components there are then.
TEST_F(EntityTest, RememberedAnswersFollowTheComponents)
{
    // Eleven names, six of which no component ever answers.
    const NHashedString names[] = {TestBase::StaticGetClassName(), TestX1::StaticGetClassName(),
                                   TestX2::StaticGetClassName(), TestOther::StaticGetClassName(),
                                   TestNosy::StaticGetClassName(), NHashedString("Absent1"),
                                   NHashedString("Absent2"), NHashedString("Absent3"), NHashedString("Absent4"),
                                   NHashedString("Absent5"), NHashedString("Absent6")};
    // A fixed seed makes the 2000 steps the same on every run.
    std::mt19937 random(7);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    NEntity entity;
    int found = 0;
    for (int step = 0; step < 2000; ++step)
    {
        SCOPED_TRACE(testing::Message() << "step " << step);
        // Cases 0 to 3 each come up once in 40 steps, case 4 clears the entity only a quarter of
        // the time, and the other 35 in 40 steps are lookups.
        switch (pick(40))
        {
        case 0: entity.AddComponent<TestX1>(); break;
        case 1: entity.AddComponent<TestX2>(); break;
        case 2: entity.AddComponent<TestOther>(); break;
        case 3:
            // Under a name of its own: only a scan by a base name finds it.
            entity.components.insert(new TestX2(), NHashedString("Spare"));
            break;
        case 4:
            if (pick(4) == 0)
                entity.RemoveAllComponents();
            break;
        default:
        {
            const NHashedString& name = names[pick(11)];
            NComponent* const expected = AnswerByTheRule(entity, name);
            // ASSERT ends the loop at the first mismatch; the scoped trace names the step.
            ASSERT_EQ(entity.FindComponent(name), expected) << NameText(name);
            found += expected != nullptr ? 1 : 0;
        }
        }
    }
    // Both kinds of answer were given many times.
    EXPECT_GT(found, 200);
    // About 1750 lookups happen in all, and these bounds require both found and not-found answers
    // to be common.
    EXPECT_LT(found, 1600);
}

TEST_F(EntityTest, LookupByBaseTakesTheSmallestKeyAndKeepsIt)
{
    NEntity entity;
    TestX1* const x1 = entity.AddComponent<TestX1>();
    TestX2* const x2 = entity.AddComponent<TestX2>();
    // Keys order by their id as a signed number, not alphabetically.
    const bool x1First = TestX1::StaticGetClassName().GetId() < TestX2::StaticGetClassName().GetId();
    TestBase* const expected = x1First ? static_cast<TestBase*>(x1) : static_cast<TestBase*>(x2);
    EXPECT_EQ(entity.GetComponent<TestBase>(), expected);

    // Once cached, the answer no longer depends on the order of the other keys.
    NEntity other;
    // Only one of the two components exists when the TestBase lookup runs, so it gets filed under
    // TestBase.
    TestBase* const firstFound = x1First ? static_cast<TestBase*>(other.AddComponent<TestX2>())
                                         : static_cast<TestBase*>(other.AddComponent<TestX1>());
    EXPECT_EQ(other.GetComponent<TestBase>(), firstFound);
    if (x1First)
        other.AddComponent<TestX1>();
    else
        other.AddComponent<TestX2>();
    // The TestBase key is now filed, so the later component is never considered, even if its key
    // would sort first.
    EXPECT_EQ(other.GetComponent<TestBase>(), firstFound);
}

TEST_F(EntityTest, EntryOfAnotherClassUnderTheKey)
{
    struct Case
    {
        const char* what;
        bool nullEntry;
    };
    for (const Case& c : {Case{"null entry", true}, Case{"component of another class", false}})
    {
        SCOPED_TRACE(c.what);
        TestOther::Destroyed = 0;
        NEntity entity;
        // Either a null entry or a TestOther is filed under TestX1's own key.
        NComponent* const stranger = c.nullEntry ? nullptr : new TestOther();
        if (stranger != nullptr)
            stranger->owner = &entity;
        // insert takes the value first and the key second.
        entity.components.insert(stranger, TestX1::StaticGetClassName());
        entity.AddComponent<TestX2>();
        // The entry decides: no scan of the other entries.
        EXPECT_EQ(entity.GetComponent<TestX1>(), nullptr);
        // The entry under the key does not answer TestX1, so AddComponent builds a new TestX1 and
        // puts it in that slot.
        TestX1* const made = entity.AddComponent<TestX1>();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(entity.GetComponent<TestX1>(), made);
        // The displaced component was filed nowhere else, so the entity did not keep it.
        EXPECT_EQ(TestOther::Destroyed, c.nullEntry ? 0 : 1);
    }
}

TEST_F(EntityTest, AddTwiceGivesTheSameComponentAndSetsTheOwnerOnce)
{
    NEntity entity;
    TestX1* const first = entity.AddComponent<TestX1>();
    // The second call returns the existing component and does not call OnSetOwner again.
    EXPECT_EQ(entity.AddComponent<TestX1>(), first);
    EXPECT_EQ(TestX1::OwnerSets, 1);
    // Found through the base class, no new component either.
    EXPECT_EQ(entity.AddComponent<TestBase>(), first);
    EXPECT_EQ(TestX1::OwnerSets, 1);
}

TEST_F(EntityTest, RemoveAllComponentsEmptiesAndTheEntityFillsAgain)
{
    NEntity entity;
    TestX1* const old = entity.AddComponent<TestX1>();
    // This lookup files x1 under a second key, so RemoveAllComponents must still delete it only
    // once.
    entity.GetComponent<TestBase>();
    entity.AddComponent<TestOther>();
    entity.RemoveAllComponents();
    EXPECT_EQ(TestX1::Destroyed, 1);
    EXPECT_EQ(TestOther::Destroyed, 1);
    EXPECT_EQ(entity.components.count, 0);
    EXPECT_EQ(entity.GetComponent<TestX1>(), nullptr);
    EXPECT_EQ(entity.GetComponent<TestBase>(), nullptr);
    TestX1* const fresh = entity.AddComponent<TestX1>();
    // The new component gets its owner set, so the count reaches 2.
    EXPECT_EQ(TestX1::OwnerSets, 2);
    EXPECT_EQ(entity.GetComponent<TestX1>(), fresh);
    (void)old;
}

TEST_F(EntityTest, ADestructorThatLooksUpSiblingsFindsNone)
{
    {
        NEntity entity;
        // Whatever order the components are destroyed in, TestNosy's lookups return no sibling.
        entity.AddComponent<TestNosy>();
        entity.AddComponent<TestOther>();
        entity.AddComponent<TestX1>();
    }
    EXPECT_EQ(TestNosy::Seen, (std::vector<NComponent*>{nullptr, nullptr}));
    EXPECT_EQ(TestOther::Destroyed, 1);
    EXPECT_EQ(TestX1::Destroyed, 1);
}

TEST_F(EntityTest, CopyingMakesAnEmptyEntityAndAssignmentChangesNothing)
{
    NEntity entity;
    entity.AddComponent<TestX1>();
    // A copy starts with no components and a handle of its own, and assignment changes neither
    // entity, so no component is ever held by two entities.
    NEntity copy(entity);
    EXPECT_EQ(copy.components.count, 0);
    EXPECT_NE(copy.GetHandle(), entity.GetHandle());
    copy = entity;
    EXPECT_EQ(copy.components.count, 0);
    EXPECT_EQ(entity.components.count, 1);
}

TEST_F(EntityTest, ResolveWalksToTheSameEntity)
{
    // A derived entity type lets the tests check that Resolve<TestGameEntity> succeeds here and
    // fails on a plain NEntity.
    TestGameEntity entity;
    TestX1* const x1 = entity.AddComponent<TestX1>();
    TestOther* const other = entity.AddComponent<TestOther>();
    NEntity plain;
    // stray has no owner, so no entity deletes it; the test deletes it at the end.
    TestX1* const stray = new TestX1(); // no owner
    // The hook is static, so it is cleared again before the test ends.
    NEntity::PrimitiveOwnerStep = &FakePrimitiveOwner;
    FakePrimitive primitive;
    // The spatial component is a primitive's controller and names itself as owner.
    primitive.collisionOwner = other;
    // orphan's collisionOwner stays null, so the step leads nowhere.
    FakePrimitive orphan;

    struct Case
    {
        const char* what;
        NRTTIBase* from;
        NRTTIBase* toX1;
        NRTTIBase* toEntity;
        NRTTIBase* toGameEntity;
    };
    const Case cases[] = {
        {"the component itself", x1, x1, &entity, &entity},
        {"a sibling", other, x1, &entity, &entity},
        {"the entity", &entity, x1, &entity, &entity},
        {"a primitive of the entity", &primitive, x1, &entity, &entity},
        {"a primitive without owner", &orphan, nullptr, nullptr, nullptr},
        {"a plain entity", &plain, nullptr, &plain, nullptr},
        {"a component without owner", stray, stray, nullptr, nullptr},
        {"null", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Resolve<TestX1>(c.from), c.toX1);
        EXPECT_EQ(Resolve<NEntity>(c.from), c.toEntity);
        EXPECT_EQ(Resolve<TestGameEntity>(c.from), c.toGameEntity);
    }
    // A lookup by base class through Resolve caches like GetComponent.
    EXPECT_EQ(Resolve<TestBase>(other), x1);
    // The two entries are x1's own class key and the new TestBase key.
    EXPECT_EQ(CountEntriesHolding(entity, x1), 2);
    NEntity::PrimitiveOwnerStep = nullptr;
    // With the hook cleared, Resolve cannot get from the primitive to any entity.
    EXPECT_EQ(Resolve<TestX1>(&primitive), nullptr) << "without the collision layer's step";
    delete stray;
}
