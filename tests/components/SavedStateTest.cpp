/*
 * Tests how entities keyed by a hexadecimal GUID save their components' state into the serial
 * resource and get it back when rebuilt. Build follows loading from a definition: a GUID
 * component, then delete and data components each given definition data, then every serial
 * component loads what is saved under that GUID. Saved state therefore overrides the definition's
 * Coins of 1. A permanent deletion swept by update_game stores a Delete child marked dead, so a
 * rebuilt entity is deleted again. An entity without a GUID, or with all ones, saves nothing. The
 * game and the serial resource are made and destroyed per test, so no saved data crosses tests.
 */
#include "app/NBaseGame.h"
#include "components/NGUIDComponent.h"
#include "entity/NDataComponent.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NSerialComponent.h"
#include "entity/NSerialResource.h"

#include "content/DefFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using def_test::Describe;
using def_test::MakeNode;

namespace
{
class SavedStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NCore::Instance = game = new NBaseGame();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override
    {
        delete NCore::Instance;
        // The serial resource is a singleton, so its saved data would otherwise reach the next
        // test.
        NSerialResource::DestroyInstance();
    }

    // An entity as a definition with a "GUID" child builds it: GUID first, then
    // a delete component, then whatever was saved for that GUID.
    NEntity* Build(const char* guidText, bool inList = true)
    {
        NEntity* const entity = new NEntity();
        NGUIDComponent* const guid = entity->AddComponent<NGUIDComponent>();
        if (guidText != nullptr)
            guid->ApplyDefinitionData(MakeNode("GUID", {{"GUID", guidText}}));
        entity->AddComponent<NDeleteComponent>()->ApplyDefinitionData(MakeNode("Delete"));
        NDataComponent* const data = entity->AddComponent<NDataComponent>();
        data->ApplyDefinitionData(MakeNode("Data", {}, {MakeNode("Datum", {{"Name", "Coins"}, {"Type", "Int"}, {"Value", "1"}})}));
        // For a GUID with nothing saved, this node is still handed to every component that casts
        // to NSerialComponent.
        const NDefFileNode& saved = NSerialResource::GetInstance()->GetSerialData(guid->GetGUID());
        for (NUtilMapIter<NComponent*, NHashedString> it(entity->components); it.onEntry(); it.next())
        {
            if (NSerialComponent* serial = Cast<NSerialComponent>(it.current->value))
                serial->LoadFromSerialData(saved);
        }
        // Listed entities are reached by update_game's sweep and by ClearDynamicEntities. Unlisted
        // ones belong to the test.
        if (inList)
            game->dynamicEntities.push(entity);
        return entity;
    }

    static bool IsDeleted(NEntity* entity) { return entity->GetComponent<NDeleteComponent>()->deleted; }
    static int Coins(NEntity* entity)
    {
        GenericData out;
        entity->GetComponent<NDataComponent>()->GetValue(NHashedString("Coins"), out);
        return out.data.intVal;
    }

    NBaseGame* game = nullptr;
};
} // namespace

TEST_F(SavedStateTest, TheGUIDComponentReadsHexadecimal)
{
    struct Case
    {
        const char* text; // null: no "GUID" attribute
        uint32_t guid;
    };
    // "1A" reads as 26. The expected 16 for "1G" treats G as a zero digit, giving 0x10. A node
    // with no attribute gives all ones, the value for no GUID.
    for (const Case& c : {Case{"1A", 26u}, Case{"ffffffff", 0xFFFFFFFFu}, Case{"1G", 16u}, Case{nullptr, 0xFFFFFFFFu}})
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "<none>");
        NGUIDComponent component;
        component.ApplyDefinitionData(c.text != nullptr ? MakeNode("GUID", {{"GUID", c.text}}) : MakeNode("GUID"));
        EXPECT_EQ(component.GetGUID(), c.guid);
    }
    NGUIDComponent component;
    component.SetGUID(5);
    // The dummy node leaves a GUID set earlier unchanged.
    component.ApplyDefinitionData(NDefFileNode::GetDummyNode());
    EXPECT_EQ(component.GetGUID(), 5u);
}

TEST_F(SavedStateTest, SavingAnEntityStoresWhatItsComponentsHold)
{
    NEntity noGuid;
    noGuid.AddComponent<NDeleteComponent>()->TryDelete(true);
    NEntityFactory::SaveEntity(&noGuid);
    NEntityFactory::SaveEntity(nullptr);
    // An entity with no GUID component, and a null entity, add nothing.
    EXPECT_EQ(NSerialResource::GetInstance()->savedData.count, 0);

    NEntity quiet;
    quiet.AddComponent<NGUIDComponent>()->SetGUID(4);
    quiet.AddComponent<NDeleteComponent>();
    NEntityFactory::SaveEntity(&quiet);
    EXPECT_TRUE(NSerialResource::GetInstance()->HasSerialData(4)) << "an empty node is saved state too";
    EXPECT_EQ(NSerialResource::GetInstance()->GetSerialData(4).Children.count, 0u);

    NEntity* const entity = Build("2A", false);
    // Filed under a second key: still saved once.
    EXPECT_NE(entity->GetComponent<NSerialComponent>(), nullptr);
    entity->GetComponent<NDeleteComponent>()->TryDelete(true);
    NEntityFactory::SaveEntity(entity);
    const NDefFileNode& saved = NSerialResource::GetInstance()->GetSerialData(0x2A);
    // Two children, and asking for a second Delete child gives an invalid node, so Delete is
    // stored once.
    ASSERT_EQ(saved.Children.count, 2u);
    EXPECT_EQ(saved.GetChildByName(NHashedString("Delete"), 1).bInvalid, true);
    EXPECT_STRCASEEQ(Describe(saved.GetChildByName(NHashedString("Delete"))).c_str(), "Delete(dead=true;)[]");
    delete entity;
}

TEST_F(SavedStateTest, APermanentDeletionThroughTheSweepStopsTheEntityComingBack)
{
    NEntity* const first = Build("1A");
    first->GetComponent<NDataComponent>()->SetValue(NHashedString("Coins"), GenericData::FromInt(7));
    first->GetComponent<NDeleteComponent>()->TryDelete(true);
    // The sweep removes the deleted entity from the list and saves its state under 26.
    game->update_game();
    EXPECT_EQ(game->dynamicEntities.count, 0u);
    const NDefFileNode& saved = NSerialResource::GetInstance()->GetSerialData(26);
    EXPECT_STRCASEEQ(Describe(saved.GetChildByName(NHashedString("Delete"))).c_str(), "Delete(dead=true;)[]");

    // Built again: marked again at once, with its variables back, and swept again.
    NEntity* const again = Build("1A");
    EXPECT_TRUE(IsDeleted(again));
    EXPECT_EQ(Coins(again), 7);
    game->update_game();
    EXPECT_EQ(game->dynamicEntities.count, 0u);
    // Saving a second time leaves one key in the Delete child, not a duplicate.
    EXPECT_TRUE(NSerialResource::GetInstance()->GetSerialData(26).GetChildByName(NHashedString("Delete")).KeyValues.count == 1);
}

TEST_F(SavedStateTest, APlainDeletionLeavesTheEntityFreeToComeBack)
{
    NEntity* const first = Build("1B");
    first->GetComponent<NDeleteComponent>()->TryDelete(true);
    // A plain deletion after a permanent one leaves no Delete child in what the sweep saves, so
    // the rebuild is alive.
    first->GetComponent<NDeleteComponent>()->TryDelete(false);
    game->update_game();
    EXPECT_TRUE(NSerialResource::GetInstance()->HasSerialData(0x1B));
    EXPECT_TRUE(NSerialResource::GetInstance()->GetSerialData(0x1B).GetChildByName(NHashedString("Delete")).bInvalid);
    NEntity* const again = Build("1B");
    EXPECT_FALSE(IsDeleted(again));
}

TEST_F(SavedStateTest, EntitiesWithoutAGUIDDoNotShareASlot)
{
    NEntity* const first = Build(nullptr);
    first->GetComponent<NDataComponent>()->SetValue(NHashedString("Coins"), GenericData::FromInt(9));
    first->GetComponent<NDeleteComponent>()->TryDelete(true);
    game->update_game();
    // Nothing at all is saved under the no-GUID value.
    EXPECT_EQ(NSerialResource::GetInstance()->savedData.count, 0);

    // Another entity without a GUID is neither deleted nor given the first's variables.
    NEntity* const second = Build(nullptr);
    EXPECT_FALSE(IsDeleted(second));
    EXPECT_EQ(Coins(second), 1);
    // Spelled out, all ones behaves the same as no GUID.
    NEntity* const explicitAllOnes = Build("FFFFFFFF");
    EXPECT_FALSE(IsDeleted(explicitAllOnes));
}

TEST_F(SavedStateTest, ClearingAtOnceSavesEveryEntity)
{
    Build("10")->GetComponent<NDataComponent>()->SetValue(NHashedString("Coins"), GenericData::FromInt(3));
    NEntity* const persistent = Build("11", false);
    persistent->GetComponent<NDataComponent>()->SetValue(NHashedString("Coins"), GenericData::FromInt(4));
    game->persistentEntities[NHashedString("Keeper")] = persistent;
    // Clearing with false still saves each entity, as the rebuilt values 3 and 4 show.
    game->ClearDynamicEntities(false);
    game->ClearPersistentEntities(false);
    EXPECT_EQ(Coins(Build("10")), 3);
    EXPECT_EQ(Coins(Build("11")), 4);
}
