/*
 * Checks the deletion component through what it leaves behind: the deleted and permanent flags,
 * hide requests sent through NEntity's static visibility hook, the saved data, and the
 * leader–follower links used for notification. Two file-level vectors record each visibility call
 * and each follower notification. The fixture clears both vectors and installs the visibility
 * recorder before each test, then removes the hook afterwards, so each test sees only its own
 * calls. Followers are built with a notify callback because AddFollower ignores entities that lack
 * one.
 */
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"

#include "content/DefFileTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using def_test::Describe;
using def_test::MakeNode;

namespace
{
// One entry per hook call, as (entity, visible); a hide request appends (entity, false).
std::vector<std::pair<NEntity*, bool>> VisibilityCalls;
// One (follower, deleted leader) pair per callback run, in call order, so whole lists can be
// compared.
std::vector<std::pair<NEntity*, NEntity*>> Notified;

void RecordVisibility(NEntity* entity, bool visible)
{
    VisibilityCalls.emplace_back(entity, visible);
}

void RecordNotify(NEntity* follower, NEntity* deleted)
{
    Notified.emplace_back(follower, deleted);
}

class DeleteComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VisibilityCalls.clear();
        Notified.clear();
        // The hook is a static shared by every entity, so it is set per test and nulled in
        // TearDown.
        NEntity::VisibilityHook = &RecordVisibility;
    }
    void TearDown() override { NEntity::VisibilityHook = nullptr; }

    // An entity whose delete component wants to hear about its leaders.
    static NEntity* MakeFollower()
    {
        // Heap-allocated because several tests delete followers part-way through to check that
        // their links disappear.
        NEntity* const entity = new NEntity();
        entity->AddComponent<NDeleteComponent>()->SetDeleteNotifyCallback(&RecordNotify);
        return entity;
    }
    static NDeleteComponent* Del(NEntity* entity) { return entity->GetComponent<NDeleteComponent>(); }
};

using Calls = std::vector<std::pair<NEntity*, NEntity*>>;
} // namespace

TEST_F(DeleteComponentTest, RequestsMarkHideAndDecidePermanence)
{
    struct Case
    {
        const char* what;
        std::vector<bool> requests;
        bool deletable;
        bool deleted;
        bool permanent;
        const char* saved;
    };
    // The last request decides permanence: {true, false} leaves permanent false. A non-deletable
    // component ignores requests. An empty request list changes nothing. The saved node shows a
    // dead=true key only for a permanent deletion.
    const Case cases[] = {
        {"plain", {false}, true, true, false, "Delete()[]"},
        {"permanent", {true}, true, true, true, "Delete(dead=true;)[]"},
        {"permanent, then plain in the same step", {true, false}, true, true, false, "Delete()[]"},
        {"not deletable", {true}, false, false, false, "Delete()[]"},
        {"no request", {}, true, false, false, "Delete()[]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VisibilityCalls.clear();
        NEntity entity;
        NDeleteComponent* const deletion = entity.AddComponent<NDeleteComponent>();
        deletion->deletable = c.deletable;
        for (bool permanent : c.requests)
            deletion->TryDelete(permanent);
        EXPECT_EQ(deletion->deleted, c.deleted);
        EXPECT_EQ(deletion->permanent, c.permanent);
        // A deletable component asks for one hide per request, so {true, false} expects two
        // (entity, false) calls, and a non-deletable one expects none.
        const size_t hides = c.deletable ? c.requests.size() : 0;
        EXPECT_EQ(VisibilityCalls, (std::vector<std::pair<NEntity*, bool>>(hides, {&entity, false})));
        NDefFileNode saved = MakeNode("Delete");
        deletion->CollateSerialData(saved);
        EXPECT_EQ(Describe(saved), c.saved);
    }
}

TEST_F(DeleteComponentTest, DeadInDataMarksAPermanentDeletion)
{
    struct Case
    {
        const char* dead; // null: no attribute
        bool deleted;
    };
    // "Dead" is matched case-insensitively against "true", so "True" and "TRUE" delete while "1"
    // does not. A deletion from data is always permanent and asks for exactly one hide.
    for (const Case& c : {Case{"True", true}, Case{"TRUE", true}, Case{"false", false}, Case{"1", false},
                          Case{nullptr, false}})
    {
        SCOPED_TRACE(c.dead != nullptr ? c.dead : "<none>");
        VisibilityCalls.clear();
        NEntity entity;
        NDeleteComponent* const deletion = entity.AddComponent<NDeleteComponent>();
        NDefFileNode node = MakeNode("Delete");
        if (c.dead != nullptr)
            node.KeyValues[NHashedString("Dead")] = NString(c.dead);
        deletion->ApplyDefinitionData(node);
        EXPECT_EQ(deletion->deleted, c.deleted);
        EXPECT_EQ(deletion->permanent, c.deleted);
        EXPECT_EQ(VisibilityCalls.size(), c.deleted ? 1u : 0u);
    }
    // Without the renderable layer's hook a request only sets the flags.
    NEntity::VisibilityHook = nullptr;
    // Checks that TryDelete still sets the flags when the hook is null.
    NEntity entity;
    entity.AddComponent<NDeleteComponent>()->TryDelete(true);
    EXPECT_TRUE(Del(&entity)->deleted);
}

TEST_F(DeleteComponentTest, FollowersNeedACallback)
{
    NEntity leader;
    NDeleteComponent* const lead = leader.AddComponent<NDeleteComponent>();
    NEntity silent;
    silent.AddComponent<NDeleteComponent>();
    NEntity bare;
    // None of these is linked: silent has the component but no callback, bare has no component,
    // and null is refused. Both sides' counts stay at zero.
    lead->AddFollower(&silent);
    lead->AddFollower(&bare);
    lead->AddFollower(nullptr);
    EXPECT_EQ(lead->followers.count, 0u);
    EXPECT_EQ(Del(&silent)->following.count, 0u);
}

TEST_F(DeleteComponentTest, LeaderDeletionNotifiesFollowersInOrder)
{
    NEntity* const leader = new NEntity();
    NDeleteComponent* const lead = leader->AddComponent<NDeleteComponent>();
    NEntity* const first = MakeFollower();
    NEntity* const second = MakeFollower();
    lead->AddFollower(first);
    lead->AddFollower(second);
    // Duplicate links are kept, so three links give three notifications in insertion order.
    lead->AddFollower(first); // twice is notified twice
    lead->NotifyFollowers();
    EXPECT_EQ(Notified, (Calls{{first, leader}, {second, leader}, {first, leader}}));
    // Destroying the leader removes its entry from each follower's following list.
    delete leader;
    // The leader's links went with it.
    EXPECT_EQ(Del(first)->following.count, 0u);
    EXPECT_EQ(Del(second)->following.count, 0u);
    delete first;
    delete second;
}

TEST_F(DeleteComponentTest, ADeletedFollowerIsNoLongerNotified)
{
    NEntity leader;
    NDeleteComponent* const lead = leader.AddComponent<NDeleteComponent>();
    NEntity* const follower = MakeFollower();
    NEntity* const stays = MakeFollower();
    lead->AddFollower(follower);
    lead->AddFollower(stays);

    // Deleted the way the sweep does it: it leaves the leader's list.
    Del(follower)->NotifyFollowers();
    // Notifying a follower's own followers also removes it from its leaders' lists, so the count
    // drops from 2 to 1.
    EXPECT_EQ(lead->followers.count, 1u);
    delete follower;
    lead->NotifyFollowers();
    EXPECT_EQ(Notified, (Calls{{stays, &leader}}));
    delete stays;
    // Destroying the remaining follower removes its link from the leader as well.
    EXPECT_EQ(lead->followers.count, 0u);
}

TEST_F(DeleteComponentTest, EntitiesDestroyedWithoutNotifyingLeaveNoLinksBehind)
{
    // Cleared with a room (destroyed at once) or rebuilt by a respawn: no
    // NotifyFollowers, yet no link may be left to follow.
    NEntity leader;
    NDeleteComponent* const lead = leader.AddComponent<NDeleteComponent>();
    NEntity* const cleared = MakeFollower();
    NEntity* const respawned = MakeFollower();
    lead->AddFollower(cleared);
    lead->AddFollower(respawned);
    lead->AddFollower(cleared);
    // Destroying cleared removes both of its links, and RemoveAllComponents removes respawned's
    // link.
    delete cleared;
    respawned->RemoveAllComponents();
    respawned->AddComponent<NDeleteComponent>();
    EXPECT_EQ(lead->followers.count, 0u);
    lead->NotifyFollowers();
    EXPECT_TRUE(Notified.empty());

    // And the other way round: a follower keeps no link to a leader cleared at once.
    NEntity* const gone = new NEntity();
    gone->AddComponent<NDeleteComponent>()->AddFollower(respawned);
    // The freshly added component has no callback yet, so AddFollower refuses it, just as it
    // refuses silent.
    EXPECT_EQ(Del(respawned)->following.count, 0u) << "the rebuilt follower has no callback yet";
    Del(respawned)->SetDeleteNotifyCallback(&RecordNotify);
    Del(gone)->AddFollower(respawned);
    EXPECT_EQ(Del(respawned)->following.count, 1u);
    delete gone;
    EXPECT_EQ(Del(respawned)->following.count, 0u);
    delete respawned;
}

TEST_F(DeleteComponentTest, RemoveFollowerUndoesOneLink)
{
    NEntity leader;
    NDeleteComponent* const lead = leader.AddComponent<NDeleteComponent>();
    NEntity* const follower = MakeFollower();
    lead->AddFollower(follower);
    lead->AddFollower(follower);
    lead->RemoveFollower(follower);
    EXPECT_EQ(lead->followers.count, 1u);
    EXPECT_EQ(Del(follower)->following.count, 1u);
    lead->RemoveFollower(follower);
    EXPECT_EQ(lead->followers.count, 0u);
    EXPECT_EQ(Del(follower)->following.count, 0u);
    delete follower;
}

// A notify callback that deletes the remaining follower and the leader stops the notification
// cleanly. The statics let a captureless lambda reach the entities.
TEST_F(DeleteComponentTest, ACallbackThatDestroysEntitiesStopsCleanly)
{
    // A follower's callback runs game logic; here it destroys the other
    // follower and then the leader itself.
    static NEntity* victim = nullptr;
    static NEntity* leaderToDestroy = nullptr;
    NEntity* const leader = new NEntity();
    NDeleteComponent* const lead = leader->AddComponent<NDeleteComponent>();
    NEntity* const destroyer = new NEntity();
    destroyer->AddComponent<NDeleteComponent>()->SetDeleteNotifyCallback([](NEntity* follower, NEntity* deleted) {
        Notified.emplace_back(follower, deleted);
        delete victim;
        victim = nullptr;
        delete leaderToDestroy;
        leaderToDestroy = nullptr;
    });
    victim = MakeFollower();
    leaderToDestroy = leader;
    lead->AddFollower(destroyer);
    lead->AddFollower(victim);
    // Only the destroyer is notified. The victim is deleted before its turn, and the leader is
    // deleted in the middle of its own notification loop.
    lead->NotifyFollowers();
    EXPECT_EQ(Notified, (Calls{{destroyer, leader}}));
    // The leader's deletion cleared the destroyer's link.
    EXPECT_EQ(Del(destroyer)->following.count, 0u);
    delete destroyer;
}
