/*
 * Tests for building an entity from a cooked definition file. NDefinitionApplicator takes each
 * top-level child, asks the registered creation callbacks in order for a component matching the
 * child's tag, and hands the child to the first one returned. RecordingComponent and its
 * subclasses write every applied node and every PostLoad into Journal, so tests can compare the
 * order of events. NEntityFactory refuses GUIDs whose saved state marks them dead, restores saved
 * state after a build, runs the script and respawn hooks and then PostLoad, and saves state back
 * under the GUID. SetUp adds a temporary folder as a stream source, and TearDown clears callbacks,
 * hooks and singletons so cases never share state.
 */
#include "entity/NDefinitionApplicator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <string>
#include <vector>

#include "components/NGUIDComponent.h"
#include "content/ContentTestSupport.h"
#include "content/DefFileTestSupport.h"
#include "content/NDefFile.h"
#include "content/NDefMgr.h"
#include "content/NStreamMgr.h"
#include "entity/NDataComponent.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NSerialComponent.h"
#include "entity/NSerialResource.h"
#include "support/LogicTestCallbacks.h"

using def_test::Describe;
using def_test::MakeNode;

namespace
{
// What happened during one build, in order, across all test components and hooks.
std::vector<std::string> Journal;

// A node as text in lower case: interned names keep the spelling they were
// first interned with, which depends on what ran before.
std::string Lower(std::string text)
{
    // The cast to unsigned char keeps tolower defined for bytes above 127, which a plain negative
    // char would not be.
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// Records every node it is given and every PostLoad.
class RecordingComponent : public NSerialComponent
{
    N_RTTI_CLASS(RecordingComponent, NSerialComponent)
public:
    NHashedString GetSerialDataTag() const override { return NHashedString("Recording"); }
    void CollateSerialData(NDefFileNode&) override {}
    // Calls the base first so the usual definition handling still runs. It then logs an invalid
    // node as "<invalid>" and any other node as its lower-case description, for example "AnimLike
    // applied anim(start=walk;)[]".
    void ApplyDefinitionData(const NDefFileNode& node) override
    {
        NSerialComponent::ApplyDefinitionData(node);
        Journal.push_back(std::string(GetClassName().getString()) + " applied " +
                          (node.bInvalid ? "<invalid>" : Lower(Describe(node))));
    }
    void PostLoad() override { Journal.push_back(std::string(GetClassName().getString()) + " post-loaded"); }
};

// Differs from RecordingComponent only by its serial data tag.
class AnimLike : public RecordingComponent
{
    N_RTTI_CLASS(AnimLike, RecordingComponent)
public:
    NHashedString GetSerialDataTag() const override { return NHashedString("Anim"); }
};

class SpatialLike : public RecordingComponent
{
    N_RTTI_CLASS(SpatialLike, RecordingComponent)
public:
    NHashedString GetSerialDataTag() const override { return NHashedString("Spatial"); }
};

// Maps "Anim" and "Animation" to AnimLike and "Spatial" to SpatialLike. Any other tag gets null,
// so the next callback is asked.
NDefinedComponent* AnimAndSpatial(NEntity* entity, NHashedString tag)
{
    if (tag == NHashedString("Anim") || tag == NHashedString("Animation"))
        return entity->AddComponent<AnimLike>();
    if (tag == NHashedString("Spatial"))
        return entity->AddComponent<SpatialLike>();
    return nullptr;
}

// Always declines, to show that a callback returning null is passed over.
NDefinedComponent* KnowsNothing(NEntity*, NHashedString)
{
    return nullptr;
}

// Claims "Anim" for a second class, to show that the earlier callback wins.
NDefinedComponent* AnimForSpatial(NEntity* entity, NHashedString tag)
{
    return tag == NHashedString("Anim") ? entity->AddComponent<SpatialLike>() : nullptr;
}

// Logs whether self is the entity's own handle and whether a context handle came with the call.
void RecordScript(NEntity* entity, NHandle self, NHandle context)
{
    Journal.push_back(std::string("script post-serial") + (self == entity->GetHandle() ? " self" : " ?") +
                      (context.IsNull() ? " no-context" : " context"));
}

void RecordRespawn(NEntity*, NHashedString path)
{
    Journal.push_back(std::string("respawn records ") + path.getString());
}

class DefinitionApplicatorTest : public content_test::TempFolderTest
{
protected:
    // Registers the temporary root as a source, so files written by Save can be found by bare
    // name.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        NStreamMgr::GetInstance()->AddSourceFolder(root.c_str());
        Journal.clear();
    }

    // Callbacks, hooks and singletons are cleared before the temporary folder goes, so the next
    // test starts with none of them.
    void TearDown() override
    {
        NDefinitionApplicator::CreationCallbacks.free();
        NEntityFactory::ScriptPostSerial = nullptr;
        NEntityFactory::RespawnRecord = nullptr;
        NSerialResource::DestroyInstance();
        NDefMgr::DestroyInstance();
        NStreamMgr::DestroyInstance();
        TempFolderTest::TearDown();
    }

    // Writes the children under the root of a cooked file. A failed write ends the test at the
    // ASSERT.
    void Save(const char* name, std::initializer_list<NDefFileNode> children) const
    {
        NDefFile file;
        for (const NDefFileNode& child : children)
            file.Root.Children.push(child);
        ASSERT_TRUE(file.SaveCooked(Path(name).c_str()));
    }
};
} // namespace

TEST_F(DefinitionApplicatorTest, EachChildGoesToTheComponentItsTagNames)
{
    NDefinitionApplicator::AddCreationCallback(&AnimAndSpatial);
    Save("Walker.ndd", {MakeNode("Anim", {{"Start", "Walk"}}), MakeNode("Spatial", {{"X", "4"}}),
                        MakeNode("Sparkle", {{"Rate", "9"}}), MakeNode("Animation", {{"Loop", "true"}})});

    NEntity entity;
    // Children are applied in file order: Anim, Spatial, then Sparkle (which no callback claims),
    // then Animation.
    NDefinitionApplicator::ApplyDefinition(&entity, NHashedString("Walker.ndd"));

    ASSERT_NE(entity.GetComponent<AnimLike>(), nullptr);
    ASSERT_NE(entity.GetComponent<SpatialLike>(), nullptr);
    // "Anim" and "Animation" reach the one component, in child order; the
    // unknown "Sparkle" reaches nobody.
    EXPECT_EQ(Journal, (std::vector<std::string>{"AnimLike applied anim(start=walk;)[]",
                                                 "SpatialLike applied spatial(x=4;)[]",
                                                 "AnimLike applied animation(loop=true;)[]"}));
}

// Callbacks are asked in the order they were added. The first non-null answer takes the tag, and
// null entries or declining callbacks are skipped.
TEST_F(DefinitionApplicatorTest, TheFirstCallbackThatKnowsATagDecides)
{
    Save("Walker.ndd", {MakeNode("Anim"), MakeNode("Spatial")});
    const struct
    {
        const char* what;
        std::vector<NDefinitionApplicator::CreationCallback> callbacks;
        std::vector<std::string> expected;
        int components;
    } cases[] = {
        {"no callbacks", {}, {}, 0},
        {"only one that knows nothing", {&KnowsNothing}, {}, 0},
        {"null entry and one that knows nothing skipped",
         {nullptr, &KnowsNothing, &AnimAndSpatial},
         {"AnimLike applied anim()[]", "SpatialLike applied spatial()[]"},
         2},
        {"earlier callback wins",
         {&AnimForSpatial, &AnimAndSpatial},
         {"SpatialLike applied anim()[]", "SpatialLike applied spatial()[]"},
         1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The list is emptied per case, so callbacks from an earlier case never carry over.
        NDefinitionApplicator::CreationCallbacks.free();
        for (auto callback : c.callbacks)
            NDefinitionApplicator::AddCreationCallback(callback);
        Journal.clear();
        NEntity entity;
        NDefinitionApplicator::ApplyDefinition(&entity, NHashedString("Walker.ndd"));
        EXPECT_EQ(Journal, c.expected);
        // In "earlier callback wins", one SpatialLike receives both children, so the count is 1.
        EXPECT_EQ(entity.components.count, c.components);
    }
}

// GetComponent goes through the same callbacks but applies no node, so nothing is journaled.
TEST_F(DefinitionApplicatorTest, GetComponentAsksTheCallbacksWithoutApplyingData)
{
    NDefinitionApplicator::AddCreationCallback(&KnowsNothing);
    NDefinitionApplicator::AddCreationCallback(&AnimAndSpatial);
    NEntity entity;
    // The lower-case "animation" still matches the "Animation" tag.
    NDefinedComponent* anim = NDefinitionApplicator::GetComponent(&entity, NHashedString("animation"));
    EXPECT_EQ(anim, entity.GetComponent<AnimLike>());
    // A second lookup under the other tag returns the same AnimLike rather than a new one.
    EXPECT_EQ(NDefinitionApplicator::GetComponent(&entity, NHashedString("Anim")), anim);
    EXPECT_EQ(NDefinitionApplicator::GetComponent(&entity, NHashedString("Sparkle")), nullptr);
    // A null entity yields null.
    EXPECT_EQ(NDefinitionApplicator::GetComponent(nullptr, NHashedString("Anim")), nullptr);
    EXPECT_TRUE(Journal.empty());
}

// A missing file and a damaged file both build no components, and neither is refused by
// AllowEntityCreation.
TEST_F(DefinitionApplicatorTest, AMissingOrDamagedDefinitionBuildsNothingAndIsAllowed)
{
    NDefinitionApplicator::AddCreationCallback(&AnimAndSpatial);
    // The explicit length of 14 keeps the embedded zero bytes in the string.
    WriteFile("Damaged.ndd", std::string(".ndd\x01\x00\x02\x00\x04\x00\x00\x00Ro", 14));
    for (const char* name : {"Missing.ndd", "Damaged.ndd"})
    {
        SCOPED_TRACE(name);
        NEntity entity;
        NDefinitionApplicator::ApplyDefinition(&entity, NHashedString(name));
        EXPECT_EQ(entity.components.count, 0);
        EXPECT_TRUE(NEntityFactory::AllowEntityCreation(NHashedString(name)));
    }
}

// A definition is refused only when the state saved under its GUID has a "Delete" child whose
// "Dead" is "true" in any case.
TEST_F(DefinitionApplicatorTest, PermanentlyDeletedGUIDsAreNotBuiltAgain)
{
    // The GUID text "1A" matches the state stored under 0x1A below.
    Save("Coin.ndd", {MakeNode("GUID", {{"GUID", "1A"}}), MakeNode("Data")});
    Save("Plain.ndd", {MakeNode("Data")});
    Save("NoValue.ndd", {MakeNode("GUID"), MakeNode("Data")});
    // TwoGUIDs is refused along with Coin, so its "1a" GUID counts even though a "7" GUID comes
    // first.
    Save("TwoGUIDs.ndd", {MakeNode("GUID", {{"GUID", "7"}}), MakeNode("GUID", {{"GUID", "1a"}})});
    const struct
    {
        const char* saved;
        std::vector<NDefFileNode> state;
        bool coin;
        bool twoGUIDs;
    } cases[] = {
        {"nothing saved", {}, true, true},
        {"Dead TRUE", {MakeNode("Delete", {{"Dead", "TRUE"}})}, false, false},
        {"Dead true after other parts", {MakeNode("Data"), MakeNode("Delete", {{"Dead", "true"}})}, false, false},
        {"Dead false", {MakeNode("Delete", {{"Dead", "false"}})}, true, true},
        {"Delete without Dead", {MakeNode("Delete")}, true, true},
        {"Dead under another tag", {MakeNode("Data", {{"Dead", "true"}})}, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.saved);
        // The store is emptied for each case, so only that case's state applies.
        NSerialResource::GetInstance()->Clear();
        if (!c.state.empty())
        {
            NDefFileNode state;
            for (const NDefFileNode& part : c.state)
                state.Children.push(part);
            // An empty state list stores nothing, so "nothing saved" means no entry at all.
            NSerialResource::GetInstance()->SetSerialData(0x1A, state);
        }
        EXPECT_EQ(NEntityFactory::AllowEntityCreation(NHashedString("Coin.ndd")), c.coin);
        EXPECT_EQ(NEntityFactory::AllowEntityCreation(NHashedString("TwoGUIDs.ndd")), c.twoGUIDs);
        // Definitions without a GUID value are always allowed.
        EXPECT_TRUE(NEntityFactory::AllowEntityCreation(NHashedString("Plain.ndd")));
        EXPECT_TRUE(NEntityFactory::AllowEntityCreation(NHashedString("NoValue.ndd")));
    }
}

TEST_F(DefinitionApplicatorTest, PostBuildRestoresSavedStateThenRunsScriptRespawnAndPostLoad)
{
    logic_test::InstallTestCallbacks();
    NDefinitionApplicator::AddCreationCallback(&AnimAndSpatial);
    NEntityFactory::ScriptPostSerial = &RecordScript;
    NEntityFactory::RespawnRecord = &RecordRespawn;
    Save("Coin.ndd", {MakeNode("GUID", {{"GUID", "1A"}}), MakeNode("Anim", {{"Start", "Spin"}}),
                      MakeNode("Data", {}, {MakeNode("Datum", {{"Name", "Coins"}, {"Type", "Int"}, {"Value", "10"}})})});
    NDefFileNode state;
    state.Children.push(MakeNode("Anim", {{"Frame", "3"}}));
    // The saved Datum spells its type "int" where the definition uses "Int".
    state.Children.push(MakeNode("Data", {}, {MakeNode("Datum", {{"Name", "Coins"}, {"Type", "int"}, {"Value", "4"}})}));
    NSerialResource::GetInstance()->SetSerialData(0x1A, state);

    const NHashedString path("Coin.ndd");
    ASSERT_TRUE(NEntityFactory::AllowEntityCreation(path));
    NEntity entity;
    NDefinitionApplicator::ApplyDefinition(&entity, path);
    // Right after the build, the definition's value of 10 holds, because saved state is not
    // applied yet.
    EXPECT_EQ(logic_test::ReadVariable(&entity, "Coins").data.intVal, 10);
    // Filed under a second key too, a component still loads and finishes
    // loading once: a second load would run its write hooks again.
    const int entries = entity.components.count;
    entity.components.insert(entity.GetComponent<AnimLike>(), NHashedString("AlsoAnim"));
    ASSERT_EQ(entity.components.count, entries + 1);
    Journal.clear();
    // A null context is passed, so the script hook logs "no-context".
    NEntityFactory::PostBuildEntity(&entity, path, NHandle());

    // The saved 4 replaces the definition's 10. The journal shows the saved Anim node applied,
    // then the script hook, then the respawn hook, then one PostLoad, even though AnimLike is
    // filed under two keys.
    EXPECT_EQ(logic_test::ReadVariable(&entity, "Coins").data.intVal, 4);
    EXPECT_EQ(Journal, (std::vector<std::string>{"AnimLike applied anim(frame=3;)[]", "script post-serial self no-context",
                                                 "respawn records Coin.ndd", "AnimLike post-loaded"}));
}

TEST_F(DefinitionApplicatorTest, PostBuildWithoutSavedStateStillFinishesTheEntity)
{
    logic_test::InstallTestCallbacks();
    NDefinitionApplicator::AddCreationCallback(&AnimAndSpatial);
    NEntityFactory::ScriptPostSerial = &RecordScript;
    NEntityFactory::RespawnRecord = &RecordRespawn;
    Save("Plain.ndd", {MakeNode("Anim"), MakeNode("Spatial")});
    // Fresh has a GUID but nothing stored under 0x2B.
    Save("Fresh.ndd", {MakeNode("GUID", {{"GUID", "2B"}}), MakeNode("Anim")});
    NEntity context;

    const struct
    {
        const char* path;
        std::vector<std::string> expected;
    } cases[] = {
        // No GUID component: no saved state, everything else as usual.
        {"Plain.ndd",
         {"script post-serial self context", "respawn records Plain.ndd", "AnimLike post-loaded",
          "SpatialLike post-loaded"}},
        // A GUID with nothing stored: nobody receives the placeholder node.
        {"Fresh.ndd", {"script post-serial self context", "respawn records Fresh.ndd", "AnimLike post-loaded"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        NEntity entity;
        NDefinitionApplicator::ApplyDefinition(&entity, NHashedString(c.path));
        Journal.clear();
        // Passing the context entity's handle makes the script hook log "context".
        NEntityFactory::PostBuildEntity(&entity, NHashedString(c.path), context.GetHandle());
        // The class names sort in no fixed order: compare as sets past the hooks.
        std::sort(Journal.begin() + 2, Journal.end());
        EXPECT_EQ(Journal, c.expected);
    }
    // A null entity is accepted, and the test only requires the call to return.
    NEntityFactory::PostBuildEntity(nullptr, NHashedString("Plain.ndd"), NHandle());
}

TEST_F(DefinitionApplicatorTest, SaveEntityStoresStateOnlyForEntitiesWithAGUID)
{
    logic_test::InstallTestCallbacks();
    NSerialResource* store = NSerialResource::GetInstance();

    NEntity plain;
    logic_test::WriteVariable(&plain, "Coins", GenericData::FromInt(3));
    // Plain has no GUID component, so even with a variable set nothing is stored. The null entity
    // stores nothing either.
    NEntityFactory::SaveEntity(&plain);
    NEntityFactory::SaveEntity(nullptr);
    EXPECT_EQ(store->savedData.count, 0);

    // A GUID whose components have nothing to save still stores an empty node.
    NEntity quiet;
    quiet.AddComponent<NGUIDComponent>()->SetGUID(0x26);
    NEntityFactory::SaveEntity(&quiet);
    EXPECT_TRUE(store->HasSerialData(0x26));
    // With nothing to save, the stored node is still present and describes as "null()[]".
    EXPECT_EQ(Lower(Describe(store->GetSerialData(0x26))), "null()[]");

    // Saving again replaces what was stored.
    logic_test::WriteVariable(&quiet, "Coins", GenericData::FromInt(5));
    NEntityFactory::SaveEntity(&quiet);
    // The second save replaces the empty node with one holding the Data part and its Coins datum
    // of 5.
    EXPECT_EQ(Lower(Describe(store->GetSerialData(0x26))), "null()[data()[datum(name=coins;type=int;value=5;)[]]]");
}
