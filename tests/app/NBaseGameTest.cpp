/*
 * Tests of the base game application object: its accessor and its ownership of entities, how
 * making it readies the comparison symbols, the fixed step that ticks the GameFixed group and then
 * sweeps marked dynamic entities, and the clearing calls. The fixture makes a new game as
 * NCore::Instance before each test and deletes it after, so each test starts with empty entity
 * lists. Entities are marked through their delete component, and the sweep checks are made by
 * handles going null and by the order of what is left in the list. The shared Events vector
 * records what tick recorders and delete callbacks did, in order.
 */
#include "app/NBaseGame.h"

#include "core/NTickable.h"
#include "entity/NDataComponent.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"
#include "entity/NLogicCore.h"
#include "support/LogicTestCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// TestBigCoin derives from TestCoin, so clearing by the base class name also reaches the big coin,
// as the "of a base class" case expects.
class TestEnemy : public NEntity
{
    N_RTTI_CLASS(TestEnemy, NEntity)
};

class TestCoin : public NEntity
{
    N_RTTI_CLASS(TestCoin, NEntity)
};

class TestBigCoin : public TestCoin
{
    N_RTTI_CLASS(TestBigCoin, TestCoin)
};

// Cleared in each fixture SetUp; tests compare its entries in order.
std::vector<std::string> Events;

// Notes every fixed-step tick and may mark an entity for deletion from inside it.
class StepRecorder : public NTickableGameFixed
{
public:
    // Records only when the mask is exactly GameFixed, so the recorder's notes show which group
    // the step ticked.
    void Tick_CalcUpdate(float delta, unsigned char mask) override
    {
        if (mask == TickGroup_GameFixed)
            Events.push_back("calc " + std::to_string(delta));
        // A non-permanent mark made inside the tick; the test expects it to be swept before the
        // same step ends.
        if (markDuringTick != nullptr)
            markDuringTick->TryDelete(false);
    }
    void Tick_CommitUpdate(float delta, unsigned char mask) override
    {
        if (mask == TickGroup_GameFixed)
            Events.push_back("commit " + std::to_string(delta));
    }
    // Not owned; null means the tick marks nothing.
    NDeleteComponent* markDuringTick = nullptr;
};

class BaseGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Events.clear();
        // The accessor finds the game through NCore::Instance.
        NCore::Instance = game = new NBaseGame();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override
    {
        delete NCore::Instance;
        // Deleting the game is expected to reset NCore::Instance to null.
        EXPECT_EQ(NCore::Instance, nullptr);
    }

    // A new entity appended to the dynamic list, with a delete component unless told otherwise.
    template <class T = NEntity>
    T* Spawn(bool deletable = true)
    {
        T* const entity = new T();
        // The template keyword is needed because AddComponent is a member template of the
        // dependent type T.
        if (deletable)
            entity->template AddComponent<NDeleteComponent>();
        // Appending keeps the list in spawn order, which the order checks rely on.
        game->dynamicEntities.push(entity);
        return entity;
    }

    static NDeleteComponent* Del(NEntity* entity) { return entity->GetComponent<NDeleteComponent>(); }

    std::vector<NEntity*> List() const
    {
        // Copied into a std::vector so EXPECT_EQ can compare the whole list, null slots and order
        // included.
        return std::vector<NEntity*>(game->dynamicEntities.begin(), game->dynamicEntities.end());
    }

    NBaseGame* game = nullptr;
};
} // namespace

TEST(BaseGame, TheAccessorAnswersTheStoredObjectAndNeverMakesOne)
{
    // No game exists yet, and asking for one does not create it.
    EXPECT_EQ(NBaseGame::GetInstance(), nullptr);
    EXPECT_EQ(NCore::Instance, nullptr);

    NBaseGame* const game = new NBaseGame();
    NCore::Instance = game;
    EXPECT_EQ(NBaseGame::GetInstance(), game);
    EXPECT_EQ(NCore::GetInstance(), game);
    EXPECT_STREQ(game->GetLocalAppDataPathName(), "DRUX Base Game");
    EXPECT_TRUE(game->GetPlayerHandle().IsNull());
    EXPECT_EQ(game->GetDialogLocFilename(), gNullStr);
    EXPECT_EQ(game->gameTimeScale, 1.0f);
    EXPECT_EQ(game->dynamicEntities.count, 0u);
    EXPECT_EQ(game->persistentEntities.count, 0);
    // Entities it still owns go with it.
    NEntity* const left = new NEntity();
    const NHandle handle = left->GetHandle();
    game->dynamicEntities.push(left);
    game->persistentEntities[NHashedString("Backdrop")] = new NEntity();
    // The game destroys entities in both lists, which the dangling handle shows.
    delete game;
    EXPECT_EQ(NCore::Instance, nullptr);
    EXPECT_EQ(handle.Get(), nullptr);

    // Not as another kind of application object.
    NCore plain;
    NCore::Instance = &plain;
    // The stored object is an NCore and not an NBaseGame, so this accessor answers null.
    EXPECT_EQ(NBaseGame::GetInstance(), nullptr);
    NCore::Instance = nullptr;
}

// Until something seeds the tokenizer, "==" never tokenizes and every
// comparison is false; the application object must not leave it so.
TEST(BaseGame, MakingTheApplicationObjectReadiesTheComparisons)
{
    // An empty table, so "==" cannot tokenize.
    NString::SeedSymbols(NUtilVector<NString>());  // as at process start
    NEntity player;
    logic_test::WriteVariable(&player, "Coins", GenericData::FromInt(10));
    ASSERT_FALSE(NLogicCore::Query("Coins == 10", player.GetHandle(), NHandle()));

    ASSERT_NE(NBaseGame::GetInstance(), nullptr);
    // Now "==" tokenizes: Coins is 10, so the equality holds and "!=" fails.
    EXPECT_TRUE(NLogicCore::Query("Coins == 10", player.GetHandle(), NHandle()));
    EXPECT_FALSE(NLogicCore::Query("Coins != 10", player.GetHandle(), NHandle()));
    delete NCore::Instance;

    // Making it again, or registering again as start-up will, leaves a
    // seeded table alone.
    NUtilVector<NString> own;
    own.push(NString("=="));
    // A one-symbol table counts as seeded; neither Register nor a new game may replace it, so the
    // count stays 1.
    NString::SeedSymbols(own);
    NLogicCore::Register();
    ASSERT_NE(NBaseGame::GetInstance(), nullptr);
    delete NCore::Instance;
    EXPECT_EQ(NString::Symbols.count, 1u);
    // Restores the standard table so later tests can compare.
    NString::SeedStandardSymbols();
}

TEST_F(BaseGameTest, AStepTicksTheFixedGroupAndThenSweeps)
{
    // The tick receives this delta, printed by std::to_string as "0.250000".
    game->stepDelta = 0.25f;
    NEntity* const marked = Spawn();
    const NHandle handle = marked->GetHandle();
    StepRecorder recorder;
    recorder.markDuringTick = Del(marked);
    game->update_game();
    EXPECT_EQ(Events, (std::vector<std::string>{"calc 0.250000", "commit 0.250000"}));
    EXPECT_EQ(handle.Get(), nullptr) << "marked during the tick, swept in the same step";
    EXPECT_TRUE(List().empty());
}

TEST_F(BaseGameTest, TheSweepDestroysMarkedEntitiesAndKeepsTheOrderOfTheRest)
{
    NEntity* const a = Spawn();
    // A null slot is kept by the sweep in its place, as the expected list shows.
    game->dynamicEntities.push(nullptr);
    NEntity* const b = Spawn();
    // Without a delete component it cannot be marked and always survives the sweep.
    NEntity* const noDelete = Spawn(false);
    NEntity* const d = Spawn();
    NEntity* const e = Spawn();
    NEntity* const f = Spawn();
    const NHandle handles[] = {a->GetHandle(), d->GetHandle(), e->GetHandle()};
    Del(a)->TryDelete(false);
    // A permanent mark is swept in the same step as the non-permanent ones.
    Del(d)->TryDelete(true);
    Del(e)->TryDelete(false);
    game->update_game();
    EXPECT_EQ(List(), (std::vector<NEntity*>{nullptr, b, noDelete, f}));
    for (const NHandle& handle : handles)
        EXPECT_EQ(handle.Get(), nullptr);
    // A second step finds nothing marked and changes nothing.
    game->update_game();
    EXPECT_EQ(List(), (std::vector<NEntity*>{nullptr, b, noDelete, f}));
}

namespace
{
// The callbacks are captureless lambdas, so they reach the game through this pointer.
NBaseGame* SweepGame = nullptr;

// Logic run by a follower's callback: takes the entity at an index out of the
// list and destroys it, as a game rule may.
void DestroyListed(uint32_t index)
{
    NEntity* const entity = SweepGame->dynamicEntities[index];
    // Erasing shifts later entries down one index, so the sweep's list changes under it.
    SweepGame->dynamicEntities.erase(index, 1);
    delete entity;
}
} // namespace

TEST_F(BaseGameTest, FollowerLogicDuringTheSweepChangesNothingItShouldNot)
{
    SweepGame = game;
    NEntity* const leader = Spawn();
    NEntity* const doomed = Spawn();
    NEntity* const follower = Spawn();
    NEntity* const after = Spawn();
    // The follower's callback destroys the entity right after the leader and
    // marks the follower itself; both must go, and nothing else.
    Del(follower)->SetDeleteNotifyCallback([](NEntity* self, NEntity*) {
        Events.push_back("notified");
        DestroyListed(1);
        self->GetComponent<NDeleteComponent>()->TryDelete(false);
    });
    Del(leader)->AddFollower(follower);
    Del(leader)->TryDelete(false);
    const NHandle doomedHandle = doomed->GetHandle();
    const NHandle followerHandle = follower->GetHandle();
    // Sweeping the leader notifies the follower once; its callback erases index 1, the doomed
    // entity, and marks the follower, which the same step still sweeps, leaving only after.
    game->update_game();
    EXPECT_EQ(Events, (std::vector<std::string>{"notified"}));
    EXPECT_EQ(doomedHandle.Get(), nullptr);
    EXPECT_EQ(followerHandle.Get(), nullptr);
    EXPECT_EQ(List(), (std::vector<NEntity*>{after}));
}

TEST_F(BaseGameTest, ALeaderDestroyedByItsFollowersLogicIsNotDestroyedTwice)
{
    SweepGame = game;
    NEntity* const leader = Spawn();
    NEntity* const follower = Spawn();
    NEntity* const after = Spawn();
    // The callback erases index 0, the leader itself, while the sweep is handling it; after is
    // marked too, so the sweep must carry on past the changed list. Only the unmarked follower is
    // left.
    Del(follower)->SetDeleteNotifyCallback([](NEntity*, NEntity*) { DestroyListed(0); });
    Del(leader)->AddFollower(follower);
    Del(leader)->TryDelete(false);
    Del(after)->TryDelete(false);
    game->update_game();
    EXPECT_EQ(List(), (std::vector<NEntity*>{follower}));
}

TEST_F(BaseGameTest, ClearingThroughTheDeleteComponentOnlyMarks)
{
    NEntity* const keeps = Spawn(false);
    NEntity* const goes = Spawn();
    // Passing true only marks through delete components; the entity without one is untouched, and
    // the next step removes the marked one.
    game->ClearDynamicEntities(true);
    EXPECT_EQ(List(), (std::vector<NEntity*>{keeps, goes}));
    EXPECT_TRUE(Del(goes)->deleted);
    EXPECT_FALSE(Del(goes)->permanent);
    game->update_game();
    EXPECT_EQ(List(), (std::vector<NEntity*>{keeps}));
}

TEST_F(BaseGameTest, ClearingAtOnceDestroysWithoutTellingFollowers)
{
    NEntity* const leader = Spawn();
    NEntity* const follower = Spawn();
    Del(follower)->SetDeleteNotifyCallback([](NEntity*, NEntity*) { Events.push_back("notified"); });
    Del(leader)->AddFollower(follower);
    game->dynamicEntities.push(nullptr);
    Spawn(false);
    // Passing false destroys every entry, including the one with no delete component, and drops
    // the null slot; the follower's callback is not run.
    game->ClearDynamicEntities(false);
    EXPECT_TRUE(List().empty());
    EXPECT_TRUE(Events.empty());
}

TEST_F(BaseGameTest, ClearingByClass)
{
    struct Case
    {
        const char* what;
        bool ofType;
        std::vector<const char*> names;
        bool viaDeleteComponent;
        // Indices into the five spawned entities; marked lists the survivors whose delete flag
        // must be set.
        std::vector<int> survivors; // indices into the spawned entities
        std::vector<int> marked;
    };
    // Spawned: 0 enemy, 1 coin, 2 big coin, 3 plain, 4 enemy.
    const Case cases[] = {
        {"of two classes, at once", true, {"TestEnemy", "TestBigCoin"}, false, {1, 3}, {}},
        {"of a base class, at once", true, {"TestCoin"}, false, {0, 3, 4}, {}},
        {"of no class", true, {}, false, {0, 1, 2, 3, 4}, {}},
        {"not of a class, at once", false, {"TestCoin"}, false, {1, 2}, {}},
        {"not of any of no classes", false, {}, false, {}, {}},
        {"of a class, marked", true, {"TestEnemy"}, true, {0, 1, 2, 3, 4}, {0, 4}},
        {"not of a class, marked", false, {"TestEnemy", "TestCoin"}, true, {0, 1, 2, 3, 4}, {3}},
    };
    // Each case clears the list at once and spawns five new entities. For example, not of TestCoin
    // destroys 0, 3 and 4 and keeps 1 and 2, since the big coin is a TestCoin; with no names, not
    // of any class destroys all five.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        game->ClearDynamicEntities(false);
        const std::vector<NEntity*> spawned = {Spawn<TestEnemy>(), Spawn<TestCoin>(), Spawn<TestBigCoin>(), Spawn(),
                                               Spawn<TestEnemy>()};
        NUtilVector<NHashedString> names;
        for (const char* name : c.names)
            names.push(NHashedString(name));
        if (c.ofType)
            game->ClearDynamicEntitiesOfType(names, c.viaDeleteComponent);
        else
            game->ClearDynamicEntitiesNotOfType(names, c.viaDeleteComponent);
        std::vector<NEntity*> expected;
        for (int index : c.survivors)
            expected.push_back(spawned[index]);
        EXPECT_EQ(List(), expected);
        for (size_t i = 0; i < spawned.size(); ++i)
        {
            // Destroyed entities cannot be read, so only survivors are checked for marks.
            if (std::find(c.survivors.begin(), c.survivors.end(), static_cast<int>(i)) == c.survivors.end())
                continue;
            const bool shouldBeMarked = std::find(c.marked.begin(), c.marked.end(), static_cast<int>(i)) != c.marked.end();
            EXPECT_EQ(Del(spawned[i])->deleted, shouldBeMarked) << i;
        }
    }
}

TEST_F(BaseGameTest, ClearingPersistentEntities)
{
    NEntity* const backdrop = new NEntity();
    backdrop->AddComponent<NDeleteComponent>();
    NEntity* const bare = new NEntity();
    game->persistentEntities[NHashedString("Backdrop")] = backdrop;
    game->persistentEntities[NHashedString("Bare")] = bare;
    // Indexing a missing key adds an entry with no entity, making three entries.
    game->persistentEntities[NHashedString("Missing")];
    // Only the backdrop has a delete component to mark; bare and the empty entry are left, and
    // every entry stays in the map.
    game->ClearPersistentEntities(true);
    EXPECT_TRUE(Del(backdrop)->deleted);
    EXPECT_EQ(game->persistentEntities.count, 3) << "the entries stay";
    game->update_game();
    // The step's sweep walks the dynamic list only, so the marked backdrop is still held.
    EXPECT_EQ(game->persistentEntities[NHashedString("Backdrop")], backdrop) << "the sweep is for dynamic entities";

    const NHandle handles[] = {backdrop->GetHandle(), bare->GetHandle()};
    // Passing false destroys the entities and empties the map, the empty entry included.
    game->ClearPersistentEntities(false);
    EXPECT_EQ(game->persistentEntities.count, 0);
    for (const NHandle& handle : handles)
        EXPECT_EQ(handle.Get(), nullptr);
}
