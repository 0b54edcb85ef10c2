// The engine's creation callback: which component each definition tag
// stands for, in any letter case; get-or-add, so that no definition ever makes
// two components of one class; the serial tags under which those components
// file their saved state; and a whole cooked definition built through it.

#include "components/NDefaultCreationCallbacks.h"

#include "collision/NPhysicsComponent.h"
#include "components/NCollectComponent.h"
#include "components/NGUIDComponent.h"
#include "components/NRenderableComponent.h"
#include "content/NDefFile.h"
#include "content/NDefMgr.h"
#include "content/NStreamMgr.h"
#include "core/NCore.h"
#include "core/NTickable.h"
#include "entity/NDataComponent.h"
#include "entity/NDefinitionApplicator.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NSerialComponent.h"
#include "entity/NSerialResource.h"

#include "collision/CollisionTestSupport.h"
#include "content/ContentTestSupport.h"
#include "content/DefFileTestSupport.h"
#include "support/CreationTags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

using def_test::MakeNode;

namespace
{
using creation_tags::TagCase;
using creation_tags::Tags;

// Each byte goes through unsigned char before std::tolower, because passing a negative char value
// to it is undefined; Upper below does the same for std::toupper.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The distinct components of an entity.
std::set<NComponent*> Distinct(NEntity& entity)
{
    // Entries are gathered into a set, so a component reached through several keys of the
    // component map counts once; "one component" checks below compare this size, not the map's
    // count.
    std::set<NComponent*> found;
    for (NUtilMapIter<NComponent*, NHashedString> it(entity.components); it.onEntry(); it.next())
        found.insert(it.current->value);
    return found;
}

// Each test starts with DefaultCreation as the only creation callback and an empty tag table, and
// leaves neither behind for the next test.
class DefaultCreationCallbacksTest : public content_test::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ResetCollisionWorld();
        NStreamMgr::GetInstance()->AddSourceFolder(root.c_str());
        // Clearing first means ApplyDefinition in the last test can only build components through
        // DefaultCreation.
        NDefinitionApplicator::CreationCallbacks.clear();
        NDefinitionApplicator::AddCreationCallback(&NDefaultCreationCallbacks::DefaultCreation);
        // The tag table starts empty, so the tests can see when the first lookup fills it.
        NDefaultCreationCallbacks::ResetMap();
    }
    void TearDown() override
    {
        // The callback list and tag table are static, so they are reset here as well as in SetUp,
        // before the singletons they may refer to are destroyed.
        NDefinitionApplicator::CreationCallbacks.clear();
        NDefaultCreationCallbacks::ResetMap();
        NSerialResource::DestroyInstance();
        NDefMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        ResetCollisionWorld();
        NTickableManager::DestroyInstance();
        TempFolderTest::TearDown();
    }
};
} // namespace

// Every row of Tags is tried as written, in lower case and in upper case, each spelling on a fresh
// entity.
TEST_F(DefaultCreationCallbacksTest, EveryTagGivesItsClassInAnyLetterCase)
{
    for (const TagCase& c : Tags)
    {
        for (const std::string& spelling : {std::string(c.tag), Lower(c.tag), Upper(c.tag)})
        {
            SCOPED_TRACE(spelling);
            NEntity entity;
            NDefinedComponent* const made =
                NDefaultCreationCallbacks::DefaultCreation(&entity, NHashedString(spelling.c_str()));
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(made->GetClassName() == NHashedString(c.className)) << made->GetClassName().getString();
            EXPECT_EQ(made->owner, &entity);
            // The component must be found under its class name, not only returned, so later
            // lookups by class reach it.
            EXPECT_EQ(entity.FindComponent(NHashedString(c.className)), made);
            // Asked again, the same component comes back.
            EXPECT_EQ(NDefaultCreationCallbacks::DefaultCreation(&entity, NHashedString(spelling.c_str())), made);
            // One distinct component after two calls shows the second call added nothing.
            EXPECT_EQ(Distinct(entity).size(), 1u);

            // Cast gives null for a component that is not an NSerialComponent, which is how a row
            // with no serial tag is checked.
            const NSerialComponent* const serial = Cast<NSerialComponent>(made);
            if (c.serialTag == nullptr)
            {
                EXPECT_EQ(serial, nullptr) << "saves nothing";
            }
            else
            {
                ASSERT_NE(serial, nullptr);
                EXPECT_TRUE(serial->GetSerialDataTag() == NHashedString(c.serialTag))
                    << serial->GetSerialDataTag().getString();
            }
        }
    }
    // The table is filled by now; one entry per row means no two rows of Tags share a tag.
    NDefaultCreationCallbacks::TryInitMap();
    EXPECT_EQ(NDefaultCreationCallbacks::TagMap.count, static_cast<int32_t>(std::size(Tags)));
}

TEST_F(DefaultCreationCallbacksTest, SynonymsAndComponentsBuiltInCodeGiveTheOneComponent)
{
    NEntity entity;
    // Physics, Jump and Gravity all resolve to the single NPhysicsComponent of the entity.
    NDefinedComponent* const physics = NDefaultCreationCallbacks::DefaultCreation(&entity, NHashedString("Physics"));
    EXPECT_EQ(NDefaultCreationCallbacks::DefaultCreation(&entity, NHashedString("Jump")), physics);
    EXPECT_EQ(NDefaultCreationCallbacks::DefaultCreation(&entity, NHashedString("Gravity")), physics);

    // Whichever comes first makes it.
    NEntity jumper;
    NDefinedComponent* const first = NDefaultCreationCallbacks::DefaultCreation(&jumper, NHashedString("gravity"));
    EXPECT_EQ(first, jumper.GetComponent<NPhysicsComponent>());
    EXPECT_EQ(NDefaultCreationCallbacks::DefaultCreation(&jumper, NHashedString("Physics")), first);

    NEntity drawn;
    // A component added in code, not through a tag, is found and returned by both Render and
    // Renderable instead of a second one being made.
    NRenderableComponent* const inCode = drawn.AddComponent<NRenderableComponent>();
    EXPECT_EQ(NDefaultCreationCallbacks::DefaultCreation(&drawn, NHashedString("Render")), inCode);
    EXPECT_EQ(NDefaultCreationCallbacks::DefaultCreation(&drawn, NHashedString("Renderable")), inCode);
    EXPECT_EQ(Distinct(drawn).size(), 1u);
}

TEST_F(DefaultCreationCallbacksTest, UnknownTagsAndTheCollectComponentGiveNothing)
{
    NEntity entity;
    // Collect and Collector give null like the unknown tags, even though a collect handler exists.
    for (const char* tag : {"Collect", "Collector", "Frobnicate", "Event", "Spatials"})
    {
        SCOPED_TRACE(tag);
        EXPECT_EQ(NDefaultCreationCallbacks::DefaultCreation(&entity, NHashedString(tag)), nullptr);
    }
    // A known tag on a null entity gives null rather than a component.
    EXPECT_EQ(NDefaultCreationCallbacks::DefaultCreation(nullptr, NHashedString("Data")), nullptr);
    // No failed lookup left a component behind.
    EXPECT_EQ(entity.components.count, 0);
    // The handler exists, though no tag reaches it.
    NCollectComponent* const collect = NDefaultCreationCallbacks::HandleCollect(&entity);
    ASSERT_NE(collect, nullptr);
    // HandleCollect is get-or-add too: the second call returns the first call's component.
    EXPECT_EQ(NDefaultCreationCallbacks::HandleCollect(&entity), collect);
}

TEST_F(DefaultCreationCallbacksTest, TheGUIDIsReadFromTheDefinitionButNeverSaved)
{
    NEntity entity;
    NDefinedComponent* const guid = NDefaultCreationCallbacks::DefaultCreation(&entity, NHashedString("GUID"));
    ASSERT_NE(guid, nullptr);
    // The GUID attribute is read as hex, so "7B" gives 0x7B (123).
    guid->ApplyDefinitionData(MakeNode("GUID", {{"GUID", "7B"}}));
    EXPECT_EQ(static_cast<NGUIDComponent*>(guid)->GetGUID(), 0x7Bu);
    NDataComponent* const data =
        static_cast<NDataComponent*>(NDefaultCreationCallbacks::DefaultCreation(&entity, NHashedString("Data")));
    data->ApplyDefinitionData(
        MakeNode("Data", {}, {MakeNode("Datum", {{"Name", "Coins"}, {"Type", "Int"}, {"Value", "4"}})}));

    // Saved state is filed under the entity's GUID, which is why it is fetched with 0x7B.
    NEntityFactory::SaveEntity(&entity);
    const NDefFileNode& saved = NSerialResource::GetInstance()->GetSerialData(0x7B);
    EXPECT_FALSE(saved.GetChildByName(NHashedString("Data")).bInvalid);
    EXPECT_TRUE(saved.GetChildByName(NHashedString("GUID")).bInvalid);
    // Data is the only child: the GUID component contributes no node of its own.
    EXPECT_EQ(saved.Children.count, 1u) << def_test::Describe(saved);
}

TEST_F(DefaultCreationCallbacksTest, ACookedDefinitionWithEveryTagBuildsOneComponentOfEachClass)
{
    NDefFile file;
    // One node per row of Tags, synonyms included, so several nodes name the same class.
    for (const TagCase& c : Tags)
        file.Root.Children.push(MakeNode(c.tag));
    // The file lands in the temp folder, which SetUp made a stream source, so ApplyDefinition
    // finds it by name alone.
    ASSERT_TRUE(file.SaveCooked(Path("Everything.ndd").c_str()));

    NEntity entity;
    NDefinitionApplicator::ApplyDefinition(&entity, NHashedString("Everything.ndd"));

    std::map<std::string, int> perClass;
    for (NComponent* component : Distinct(entity))
        ++perClass[component->GetClassName().getString()];
    std::map<std::string, int> expected;
    // Synonym rows share a class name, so this map holds one entry per class, each expecting
    // exactly one component.
    for (const TagCase& c : Tags)
        expected[c.className] = 1;
    EXPECT_EQ(perClass, expected);

    // The table was filled by the first lookup; filling it again changes nothing.
    std::map<int32_t, NDefaultCreationCallbacks::Handler> before;
    // The table is snapshotted by hash id so the two fills can be compared entry by entry.
    for (NUtilMapIter<NDefaultCreationCallbacks::Handler, NHashedString> it(NDefaultCreationCallbacks::TagMap);
         it.onEntry(); it.next())
        before[it.current->key.GetId()] = it.current->value;
    NDefaultCreationCallbacks::TryInitMap();
    std::map<int32_t, NDefaultCreationCallbacks::Handler> after;
    for (NUtilMapIter<NDefaultCreationCallbacks::Handler, NHashedString> it(NDefaultCreationCallbacks::TagMap);
         it.onEntry(); it.next())
        after[it.current->key.GetId()] = it.current->value;
    // SetUp emptied the table, so a full table here was filled by ApplyDefinition's lookups alone.
    EXPECT_EQ(before.size(), std::size(Tags));
    EXPECT_EQ(after, before);
}
