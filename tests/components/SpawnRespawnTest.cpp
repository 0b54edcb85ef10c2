/*
 * Drives the spawn, lifetime, respawn and checkpoint components against a small game object that
 * records what reaches it. The fixture writes definition files into a temporary folder that it
 * registers as a stream source. It also installs a creation callback for five component tags and a
 * "respawn ENTITY" action, registers the gameplay hooks, zeroes the run's spawn count and makes a
 * CheckpointGame the core instance. Tests call the components' tick methods, or the tickable
 * manager's phases, directly with chosen time steps, then run deferred logic by hand. TearDown
 * clears the game's entities before deleting the game, then undoes the installs and destroys the
 * singletons.
 */
#include "app/NBaseGame.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NCheckpointComponent.h"
#include "components/NGUIDComponent.h"
#include "components/NGameplayHooks.h"
#include "components/NLifetimeComponent.h"
#include "components/NRespawnComponent.h"
#include "components/NScriptComponent.h"
#include "components/NSpawnComponent.h"
#include "components/NTimerComponent.h"
#include "content/NDefMgr.h"
#include "content/NStreamMgr.h"
#include "core/NRandom.h"
#include "core/NTickable.h"
#include "entity/NDataComponent.h"
#include "entity/NDefinitionApplicator.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NLogicApplicator.h"
#include "entity/NLogicCore.h"
#include "entity/NSerialResource.h"

#include "content/ContentTestSupport.h"
#include "content/DefFileTestSupport.h"
#include "support/LogicTestCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using def_test::MakeNode;

namespace
{
// Maps a definition node's tag to a new component on the entity, and gives nullptr for any other
// tag.
NDefinedComponent* GameplayCreation(NEntity* entity, NHashedString tag)
{
    if (tag == NHashedString("Spatial"))
        return entity->AddComponent<NSpatialComponent>();
    if (tag == NHashedString("Physics"))
        return entity->AddComponent<NPhysicsComponent>();
    if (tag == NHashedString("Script"))
        return entity->AddComponent<NScriptComponent>();
    if (tag == NHashedString("Timer"))
        return entity->AddComponent<NTimerComponent>();
    if (tag == NHashedString("Respawn"))
        return entity->AddComponent<NRespawnComponent>();
    return nullptr;
}

// "respawn ENTITY" asks for the entity's rebuild.
bool RespawnAction(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    // Claims only the "respawn" tag with a target token. The token ("Self" in the definitions
    // here) is resolved through the self and other handles.
    if (tag != NHashedString("respawn") || tokens.count < 2)
        return false;
    NEntity* const entity = NLogicCore::ResolveEntityFromToken(NHashedString(tokens[1].c_str()), self, other);
    // An unresolved entity, or one without a respawn component, passes nullptr on, and the action
    // still counts as handled.
    NRespawnComponent::Respawn(entity ? entity->GetComponent<NRespawnComponent>() : nullptr);
    return true;
}

// A 32-bit linear congruential generator that wraps modulo 2^32. Shifting off the low bit and
// masking leaves a value in [0, 2^31), and the throw test replays it from the same seed to predict
// the spawner's draws.
uint32_t SeededState = 1;
int SeededRand()
{
    SeededState = SeededState * 1103515245u + 12345u;
    return static_cast<int>((SeededState >> 1) & 0x7FFFFFFFu);
}

class CheckpointGame : public NBaseGame
{
public:
    void GameDoCheckpoint(NHandle checkpoint, NHandle activator) override
    {
        calls.push_back({checkpoint, activator});
    }
    void GamePostBuildEntity(NEntity* entity, void* data) override
    {
        // Every post-build the game sees is recorded in order. The initial build in the respawn
        // tests does not reach it, so the count equals the rebuilds.
        rebuilt.push_back(entity);
        EXPECT_EQ(data, nullptr);
        // A pass that never ends would hang the test: past this many
        // rebuilds the entity loses its record and no longer respawns.
        if (rebuilt.size() >= RebuildCap)
        {
            if (NRespawnComponent* const respawn = entity->GetComponent<NRespawnComponent>())
                respawn->definitionName = gNullStr;
        }
    }
    // The cap counts over all entities, since rebuilt is shared.
    static constexpr size_t RebuildCap = 50;
    std::vector<std::pair<NHandle, NHandle>> calls;
    std::vector<NEntity*> rebuilt;
};

class SpawnRespawnTest : public content_test::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        NStreamMgr::GetInstance()->AddSourceFolder(root.c_str());
        logic_test::InstallTestCallbacks();
        NDefinitionApplicator::AddCreationCallback(&GameplayCreation);
        NLogicApplicator::AddActionCallback(&RespawnAction);
        NGameplayHooks::Install();
        // The run's spawn count is static and carries across tests unless it is reset here.
        NSpawnComponent::ResetTotalSpawnedCount();
        NCore::Instance = game = new CheckpointGame();
    }
    void TearDown() override
    {
        // Entities go first, while the game that holds them still exists.
        game->ClearDynamicEntities(false);
        game->ClearPersistentEntities(false);
        delete game;
        NCore::Instance = nullptr;
        NGameplayHooks::Remove();
        logic_test::InstallTestCallbacks();
        // The random source returns to null, undoing the throw test's seeded one.
        NRandom::SetSource(nullptr);
        NSerialResource::DestroyInstance();
        NDefMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
        TempFolderTest::TearDown();
    }

    // Written through the engine's ".ndd" writer.
    void Save(const char* name, std::initializer_list<NDefFileNode> children) const
    {
        NDefFile file;
        for (const NDefFileNode& child : children)
            file.Root.Children.push(child);
        // An ASSERT inside a void helper returns only from the helper, so the calling test carries
        // on after a failed save.
        ASSERT_TRUE(file.SaveCooked(Path(name).c_str()));
    }
    void SaveBlob() const
    {
        // The spawners build from this definition; without it, as
        // AMissingDefinitionMakesAndCountsNothing shows, nothing is made.
        Save("Blob.ndd", {MakeNode("Spatial"), MakeNode("Physics"), MakeNode("Delete")});
    }

    static NEntity* Spawner(const NVec3& position)
    {
        // The entity is heap-allocated, and callers hand it to the game's persistent entities,
        // which TearDown clears.
        NEntity* const entity = new NEntity();
        NSpatialComponent* const spatial = entity->AddComponent<NSpatialComponent>();
        spatial->current.position = position;
        spatial->Init();
        entity->AddComponent<NSpawnComponent>();
        return entity;
    }

    CheckpointGame* game = nullptr;
};
} // namespace

TEST_F(SpawnRespawnTest, ASpawnerMakesThreeEntitiesFromTheTenthSecondOn)
{
    SaveBlob();
    NEntity* const spawner = Spawner(NVec3(4.0f, 5.0f, 6.0f));
    game->persistentEntities[NHashedString("Spawner")] = spawner;
    NSpawnComponent* const spawn = spawner->GetComponent<NSpawnComponent>();
    std::vector<int> made;
    for (int step = 1; step <= 1200; ++step)
    {
        const uint32_t before = game->dynamicEntities.count;
        // Each step ticks both the render and the fixed group with 1/60 s, and a spawn shows as a
        // rise in the game's dynamic entities.
        spawn->Tick_CalcUpdate(1.0f / 60.0f, TickGroup_Render);
        spawn->Tick_CalcUpdate(1.0f / 60.0f, TickGroup_GameFixed);
        if (game->dynamicEntities.count != before)
            made.push_back(step);
    }
    // The 2 s between spawns are counted down in steps of 1/60 s as floats: 120
    // of them leave a sliver above 0, so each later spawn comes one step after.
    EXPECT_EQ(made, (std::vector<int>{600, 721, 842}));
    // 600 steps of 1/60 s make 10 s, so the first spawn waits that long, and the count stops at
    // three.
    EXPECT_EQ(spawn->spawnedCount, 3);
    EXPECT_EQ(NSpawnComponent::TotalSpawnedCount, 3);

    for (NEntity* entity : game->dynamicEntities)
    {
        NSpatialComponent* const spatial = entity->GetComponent<NSpatialComponent>();
        ASSERT_NE(spatial, nullptr);
        // A z of 21 is 15 above the spawner's 6, while x keeps the spawner's 4. The y is left
        // unchecked, and the speed is the throw's 10.
        EXPECT_EQ(spatial->current.position.z, 21.0f);
        EXPECT_EQ(spatial->current.position.x, 4.0f);
        EXPECT_NEAR(std::sqrt(spatial->current.velocity.lengthSq()), 10.0f, 1e-4f);
        EXPECT_EQ(spatial->previous.position.z, 21.0f) << "the spatial state is initialised";
        EXPECT_EQ(entity->GetComponent<NPhysicsComponent>()->bounceCount, 1);
        EXPECT_EQ(entity->GetComponent<NDeleteComponent>()->followers.count, 0u)
            << "the spawner has no delete component to be told";
    }
}

TEST_F(SpawnRespawnTest, ThreeSpawnersStopAtSevenInTheRunUntilANewGame)
{
    SaveBlob();
    std::vector<NSpawnComponent*> spawns;
    for (int i = 0; i < 3; ++i)
    {
        NEntity* const spawner = Spawner(NVec3());
        game->persistentEntities[NHashedString(("Spawner" + std::to_string(i)).c_str())] = spawner;
        spawns.push_back(spawner->GetComponent<NSpawnComponent>());
    }
    std::vector<std::vector<int>> madeBy(3);
    // Step 0 uses 10 s to pass the first delay, and later steps use the 2 s between spawns.
    // Spawner 0 ticks first in each step, so at step 2 it makes the seventh spawn, and the run's
    // cap of seven stops the other two.
    for (int step = 0; step < 3 * 6; ++step)
        for (int i = 0; i < 3; ++i)
        {
            const int before = spawns[i]->spawnedCount;
            spawns[i]->Tick_CalcUpdate(step == 0 ? 10.0f : 2.0f, TickGroup_GameFixed);
            if (spawns[i]->spawnedCount != before)
                madeBy[i].push_back(step);
        }
    EXPECT_EQ(madeBy[0], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(madeBy[1], (std::vector<int>{0, 1}));
    EXPECT_EQ(madeBy[2], (std::vector<int>{0, 1}));
    EXPECT_EQ(NSpawnComponent::TotalSpawnedCount, 7);
    EXPECT_EQ(game->dynamicEntities.count, 7u);

    // Without the hooks registered, InitGame leaves the run's count alone; once they are
    // registered, a new game zeroes it.
    game->InitGame(false);
    EXPECT_EQ(NSpawnComponent::TotalSpawnedCount, 7) << "without the gameplay hooks registered";
    NGameplayHooks::Register();
    game->InitGame(false);
    // The static hook pointers are cleared so they do not reach later tests.
    NBaseGame::GameplayStartup = NBaseGame::GameplayShutdown = NBaseGame::GameplayNewGame = nullptr;
    EXPECT_EQ(NSpawnComponent::TotalSpawnedCount, 0) << "a new game starts a new run";
    // Spawner 1 keeps its own count of two through the new game and makes its third, since the
    // run's count now allows it.
    spawns[1]->Tick_CalcUpdate(2.0f, TickGroup_GameFixed);
    EXPECT_EQ(spawns[1]->spawnedCount, 3);
}

TEST_F(SpawnRespawnTest, ThrowDirectionsComeFromTheRandomSeam)
{
    SaveBlob();
    SeededState = 77;
    // NRandom now draws from SeededRand, starting at state 77.
    NRandom::SetSource(&SeededRand);
    NEntity* const spawner = Spawner(NVec3());
    game->persistentEntities[NHashedString("Spawner")] = spawner;
    spawner->GetComponent<NSpawnComponent>()->Tick_CalcUpdate(10.0f, TickGroup_GameFixed);
    ASSERT_EQ(game->dynamicEntities.count, 1u);

    // Replays the draws. The first gives the azimuth phi = 2πu1 and the second the polar angle
    // theta = acos(2u2 − 1), a direction uniform over the sphere, scaled to the speed of 10.
    SeededState = 77;
    const double u1 = SeededRand() / 2147483648.0;
    const double u2 = SeededRand() / 2147483648.0;
    const double theta = std::acos(2.0 * u2 - 1.0);
    const double phi = 2.0 * M_PI * u1;
    const NVec3 v = game->dynamicEntities[0]->GetComponent<NSpatialComponent>()->current.velocity;
    EXPECT_NEAR(v.x, 10.0 * std::sin(theta) * std::cos(phi), 1e-4);
    EXPECT_NEAR(v.y, 10.0 * std::sin(theta) * std::sin(phi), 1e-4);
    EXPECT_NEAR(v.z, 10.0 * std::cos(theta), 1e-4);
}

TEST_F(SpawnRespawnTest, AMissingDefinitionMakesAndCountsNothing)
{
    NEntity* const spawner = Spawner(NVec3());
    game->persistentEntities[NHashedString("Spawner")] = spawner;
    NSpawnComponent* const spawn = spawner->GetComponent<NSpawnComponent>();
    // No Blob.ndd is saved, so the 10 s step finds no definition. Nothing is made or counted, yet
    // the 2 s spawn timer is still set.
    spawn->Tick_CalcUpdate(10.0f, TickGroup_GameFixed);
    EXPECT_EQ(game->dynamicEntities.count, 0u);
    EXPECT_EQ(spawn->spawnedCount, 0);
    EXPECT_EQ(NSpawnComponent::TotalSpawnedCount, 0);
    EXPECT_EQ(spawn->spawnTimer, 2.0f);
}

TEST_F(SpawnRespawnTest, ALifetimeDeletesOnTheTickThatUsesItUp)
{
    NEntity entity;
    NDeleteComponent* const deletion = entity.AddComponent<NDeleteComponent>();
    NLifetimeComponent* const lifetime = entity.AddComponent<NLifetimeComponent>();
    EXPECT_GE(lifetime->phase, 0.0f);
    EXPECT_LT(lifetime->phase, 6.2831855f);
    // Three ticks of 4 s: the lifetime survives 8 s and is used up within 12. Only the delete
    // component is asked, and the deletion it asks for is not permanent.
    lifetime->Tick(4.0f);
    lifetime->Tick(4.0f);
    EXPECT_FALSE(deletion->IsDeleted());
    lifetime->Tick(4.0f);
    EXPECT_TRUE(deletion->IsDeleted());
    EXPECT_FALSE(deletion->IsPermanent());

    NEntity bare;
    bare.AddComponent<NLifetimeComponent>()->Tick(20.0f); // nothing to ask: nothing happens
}

TEST_F(SpawnRespawnTest, AnEntityRespawnedByItsOwnTimerIsRebuiltAtTheEndOfTheStep)
{
    // The timer elapses on the first step and asks for the entity's own
    // respawn; the script counts its builds in a variable that the saved state
    // restores.
    Save("Crate.ndd",
         {MakeNode("GUID", {{"GUID", "C0"}}), MakeNode("Data", {}, {MakeNode("Datum", {{"Name", "Coins"}, {"Type", "Int"}, {"Value", "0"}}),
                                           MakeNode("Datum", {{"Name", "Builds"}, {"Type", "Int"}, {"Value", "0"}})}),
          MakeNode("Script", {}, {MakeNode("OnFullyLoaded", {}, {MakeNode("Action", {{"Text", "add Self Builds 1"}})})}),
          MakeNode("Timer", {}, {MakeNode("Timer", {{"Name", "Again"}, {"Duration", "1"}},
                                          {MakeNode("OnElapsed", {}, {MakeNode("Action", {{"Text", "respawn Self"}})})})}),
          MakeNode("Respawn")});
    // The entity joins the game's dynamic entities before the build, so the game holds it and
    // TearDown clears it.
    NEntity* const entity = new NEntity();
    game->dynamicEntities.push(entity);
    const NHandle handle = entity->GetHandle();
    ASSERT_TRUE(NEntityFactory::AllowEntityCreation(NHashedString("Crate.ndd")));
    NDefinitionApplicator::ApplyDefinition(entity, NHashedString("Crate.ndd"));
    NEntityFactory::PostBuildEntity(entity, NHashedString("Crate.ndd"), NHandle());
    // Post-building records the definition name in the respawn component, and a respawn needs that
    // name.
    ASSERT_EQ(entity->GetComponent<NRespawnComponent>()->definitionName, NHashedString("Crate.ndd"));
    EXPECT_EQ(logic_test::ReadVariable(entity, "Builds").data.intVal, 1);

    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        // The state saved for the GUID comes back with the rebuild.
        logic_test::WriteVariable(entity, "Coins", GenericData::FromInt(10 * round));
        NEntityFactory::SaveEntity(entity);
        NTimerComponent* const timers = entity->GetComponent<NTimerComponent>();
        // The timer's 1 s duration is met by the single 1 s step below.
        timers->StartTimer(NHashedString("Again"), true);

        NTickableManager* const ticks = NTickableManager::GetInstance();
        // The three tick phases run in their order for one fixed step. The timer fires, and its
        // action only asks for the respawn.
        ticks->Tick_Presort(TickGroup_GameFixed);
        ticks->Tick_CalcUpdate(1.0f, TickGroup_GameFixed);
        ticks->Tick_CommitUpdate(1.0f, TickGroup_GameFixed);
        EXPECT_EQ(entity->GetComponent<NTimerComponent>(), timers) << "nothing is rebuilt inside the step";
        // Running deferred logic is where the rebuild happens, on the same entity behind the same
        // handle.
        NLogicCore::RunDeferredActions();

        ASSERT_EQ(handle.Get(), entity) << "the same entity";
        EXPECT_NE(entity->GetComponent<NTimerComponent>(), nullptr);
        EXPECT_EQ(entity->GetComponent<NRespawnComponent>()->definitionName, NHashedString("Crate.ndd"));
        EXPECT_EQ(logic_test::ReadVariable(entity, "Coins").data.intVal, 10 * round);
        EXPECT_EQ(logic_test::ReadVariable(entity, "Builds").data.intVal, round + 1) << "the script ran after the load";
        ASSERT_EQ(game->rebuilt.size(), static_cast<size_t>(round));
        EXPECT_EQ(game->rebuilt.back(), entity);
        // The rebuilt timer stays idle until the next round starts it again.
        EXPECT_FALSE(entity->GetComponent<NTimerComponent>()->timers[NHashedString("Again")].running);
    }
    // Neither a null component nor one on an entity built without a definition queues any deferred
    // call.
    NRespawnComponent::Respawn(nullptr);
    NEntity coded;
    NRespawnComponent::Respawn(coded.AddComponent<NRespawnComponent>());
    EXPECT_EQ(NLogicCore::DeferredCalls.count, 0u) << "an entity built in code is not rebuilt";
}

TEST_F(SpawnRespawnTest, AnEntityThatAsksForItsOwnRespawnWhenLoadedIsRebuiltOncePerPass)
{
    // Every load defers "respawn Self": each pass rebuilds the entity once
    // and leaves the next rebuild to the next pass.
    Save("Loop.ndd", {MakeNode("Script", {}, {MakeNode("OnFullyLoaded", {}, {MakeNode("Action", {{"Text", "respawn Self"}, {"Defer", "true"}})})}),
                      MakeNode("Respawn")});
    NEntity* const entity = new NEntity();
    game->dynamicEntities.push(entity);
    ASSERT_TRUE(NEntityFactory::AllowEntityCreation(NHashedString("Loop.ndd")));
    NDefinitionApplicator::ApplyDefinition(entity, NHashedString("Loop.ndd"));
    // This first build defers one respawn, and it does not reach the game's post-build record.
    NEntityFactory::PostBuildEntity(entity, NHashedString("Loop.ndd"), NHandle());
    for (size_t pass = 1; pass <= 3; ++pass)
    {
        SCOPED_TRACE(pass);
        // Each pass rebuilds once, and the rebuilt entity's load defers the next respawn, which
        // waits as one deferred call. Three passes stay well under RebuildCap.
        NLogicCore::RunDeferredActions();
        ASSERT_EQ(game->rebuilt.size(), pass);
        EXPECT_EQ(game->rebuilt.back(), entity);
        EXPECT_EQ(NLogicCore::DeferredActions.count, 0u);
        EXPECT_EQ(NLogicCore::DeferredCalls.count, 1u) << "the next rebuild waits for the next pass";
    }
}

TEST_F(SpawnRespawnTest, ACheckpointHandsItselfAndTheOtherToTheGame)
{
    NEntity checkpoint;
    NEntity visitor;
    NCheckpointComponent* const component = checkpoint.AddComponent<NCheckpointComponent>();
    // The component passes on its own handle and the other's, and a null handle goes through
    // unchanged.
    component->DoCheckpointWith(visitor.GetHandle());
    component->DoCheckpointWith(NHandle());
    ASSERT_EQ(game->calls.size(), 2u);
    EXPECT_EQ(game->calls[0].first, component->GetHandle());
    EXPECT_EQ(game->calls[0].second, visitor.GetHandle());
    EXPECT_EQ(game->calls[1].first, component->GetHandle());
    EXPECT_TRUE(game->calls[1].second.IsNull());
}
