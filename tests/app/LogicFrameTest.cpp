// A definition-driven coin through the fixed game step: its touch event runs
// logic against its variables, deferred actions run in the step, and a
// permanent deletion is swept, saved by GUID and survives the ".nsd" file.

#include "app/NBaseGame.h"

#include <gtest/gtest.h>

#include <string>

#include "content/ContentTestSupport.h"
#include "content/NDefFile.h"
#include "content/NDefMgr.h"
#include "content/NStreamMgr.h"
#include "entity/NDataComponent.h"
#include "entity/NDefinitionApplicator.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NLogicCore.h"
#include "entity/NSerialResource.h"
#include "support/LogicTestCallbacks.h"

namespace
{
// The coin as a designer writes it. Order operators stand escaped in the
// attribute text, as the definition tools write them.
const char* const CoinDefinition = R"(<GUID GUID="1A"/>
<Data>
    <Datum Name="Coins" Type="Int" Value="10"/>
    <Datum Name="Touches" Type="Int" Value="0"/>
    <Event Name="OnTouch">
        <Action Text="add Self Coins 1"/>
        <Action Text="add Self Touches 1" Defer="true"/>
        <Query Text="Coins &gt;= 11">
            <True><Action Text="set Self Rich True"/></True>
            <False><Action Text="set Self Poor True"/></False>
        </Query>
    </Event>
    <Event Name="OnDropped">
        <Action Text="delete Self"/>
    </Event>
    <Event Name="OnCollected">
        <Action Text="delete Self perm" Defer="true"/>
    </Event>
</Data>
<Delete/>
)";

class LogicFrameTest : public content_test::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        logic_test::InstallTestCallbacks();
        NStreamMgr::GetInstance()->AddSourceFolder(root.c_str());
        WriteFile("Coin.xml", CoinDefinition);
        NDefFile definition;
        ASSERT_TRUE(definition.BuildFromXMLFile("Coin.xml"));
        ASSERT_TRUE(definition.SaveCooked(Path("Coin.ndd").c_str()));
        NCore::Instance = game = new NBaseGame();
        ASSERT_NE(game, nullptr);
    }

    void TearDown() override
    {
        delete game;
        NSerialResource::DestroyInstance();
        NDefMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        TempFolderTest::TearDown();
    }

    // The engine's build sequence; the new coin goes to the game's dynamic
    // entities. Null when the coin may not be built.
    NEntity* BuildCoin()
    {
        const NHashedString path("Coin.ndd");
        if (!NEntityFactory::AllowEntityCreation(path))
            return nullptr;
        NEntity* coin = new NEntity();
        NDefinitionApplicator::ApplyDefinition(coin, path);
        NEntityFactory::PostBuildEntity(coin, path, NHandle());
        game->dynamicEntities.push(coin);
        return coin;
    }

    // Raises the event as the collision component does when touched: the
    // component that holds the event is self, the toucher other.
    void Raise(NEntity* coin, const char* event)
    {
        NDataComponent* data = coin->GetComponent<NDataComponent>();
        ASSERT_NE(data, nullptr);
        data->RunEvent(NHashedString(event), data->GetHandle(), player.GetHandle());
    }

    bool InGame(NEntity* entity) const { return game->dynamicEntities.find(entity) >= 0; }

    NBaseGame* game = nullptr;
    NEntity player;
};
} // namespace

TEST_F(LogicFrameTest, TouchingTheCoinRunsItsLogicAndTheStepRunsWhatWasDeferred)
{
    NEntity* coin = BuildCoin();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(logic_test::ReadVariable(coin, "Coins").data.intVal, 10);

    Raise(coin, "OnTouch");
    EXPECT_EQ(logic_test::ReadVariable(coin, "Coins").data.intVal, 11);
    // The add ran before the query, so the query saw 11.
    EXPECT_EQ(logic_test::ReadVariable(coin, "Rich").type, GDT_Bool);
    EXPECT_TRUE(logic_test::ReadVariable(coin, "Rich").data.boolVal);
    EXPECT_EQ(logic_test::ReadVariable(coin, "Poor").type, GDT_None);

    Raise(coin, "ontouch");
    EXPECT_EQ(logic_test::ReadVariable(coin, "Coins").data.intVal, 12);
    EXPECT_TRUE(logic_test::ReadVariable(coin, "Rich").data.boolVal);
    EXPECT_EQ(logic_test::ReadVariable(coin, "Poor").type, GDT_None);

    // The deferred counting waits for the fixed step, which empties the queue.
    EXPECT_EQ(logic_test::ReadVariable(coin, "Touches").data.intVal, 0);
    EXPECT_EQ(NLogicCore::DeferredActions.count, 2u);
    game->update_game();
    EXPECT_EQ(logic_test::ReadVariable(coin, "Touches").data.intVal, 2);
    EXPECT_EQ(NLogicCore::DeferredActions.count, 0u);
    game->update_game();
    EXPECT_EQ(logic_test::ReadVariable(coin, "Touches").data.intVal, 2);
    EXPECT_TRUE(InGame(coin));
}

TEST_F(LogicFrameTest, ASweptCoinComesBackWithItsSavedVariables)
{
    NEntity* coin = BuildCoin();
    ASSERT_NE(coin, nullptr);
    Raise(coin, "OnTouch");
    Raise(coin, "OnDropped");
    game->update_game();
    EXPECT_FALSE(InGame(coin));

    // Not deleted for good: it may be built again, with the state it had.
    NEntity* again = BuildCoin();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(logic_test::ReadVariable(again, "Coins").data.intVal, 11);
    EXPECT_EQ(logic_test::ReadVariable(again, "Touches").data.intVal, 1);
    EXPECT_TRUE(logic_test::ReadVariable(again, "Rich").data.boolVal);
    EXPECT_FALSE(again->GetComponent<NDeleteComponent>()->IsDeleted());
}

TEST_F(LogicFrameTest, APermanentDeletionIsSweptInTheSameStepAndOutlivesTheSavedFile)
{
    NEntity* coin = BuildCoin();
    ASSERT_NE(coin, nullptr);
    Raise(coin, "OnCollected");
    // Deferred: still there and not yet marked.
    EXPECT_FALSE(coin->GetComponent<NDeleteComponent>()->IsDeleted());

    // One step runs the deferred deletion and then sweeps the coin.
    game->update_game();
    EXPECT_FALSE(InGame(coin));
    EXPECT_FALSE(NEntityFactory::AllowEntityCreation(NHashedString("Coin.ndd")));
    EXPECT_EQ(BuildCoin(), nullptr);

    const std::string saved = Path("Saved.nsd");
    ASSERT_TRUE(NSerialResource::GetInstance()->SaveToDisk(saved.c_str()));
    NSerialResource::DestroyInstance();
    EXPECT_TRUE(NEntityFactory::AllowEntityCreation(NHashedString("Coin.ndd")));

    ASSERT_TRUE(NSerialResource::GetInstance()->LoadFromDisk(saved.c_str()));
    EXPECT_FALSE(NEntityFactory::AllowEntityCreation(NHashedString("Coin.ndd")));
    EXPECT_EQ(BuildCoin(), nullptr);
}
