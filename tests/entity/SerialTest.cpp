/*
 * Tests how per-entity saved state is saved and loaded. Serial components write and read their own
 * child node under a tag. A singleton store keeps one node per GUID, writes the nodes to an ".nsd"
 * file and reads them back. Helpers lay out the file bytes by hand, so tests can compare saved
 * bytes exactly and feed in damaged or old-format files. The fixture destroys the store after each
 * test so no entries carry over, and Fill seeds a known baseline for checking that a failed load
 * changes nothing.
 */
#include "entity/NDefinedComponent.h"
#include "entity/NEntity.h"
#include "entity/NSerialComponent.h"
#include "entity/NSerialResource.h"

#include "content/ContentTestSupport.h"
#include "content/DefFileTestSupport.h"
#include "support/CutSaves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using content_test::PutU16;
using content_test::PutU32;
using def_test::Describe;
using def_test::MakeNode;

namespace
{
// Saves its "state" attribute when it has one and records what it was given.
class TestSerial : public NSerialComponent
{
    N_RTTI_CLASS(TestSerial, NSerialComponent)
public:
    NHashedString GetSerialDataTag() const override { return NHashedString("Test"); }
    // Leaving the node untouched when state is empty is what makes SaveToSerialData add no child;
    // the first component test expects zero children in that case.
    void CollateSerialData(NDefFileNode& node) override
    {
        if (!state.empty())
            node.KeyValues[NHashedString("State")] = NString(state.c_str());
    }
    // The base class runs first; the node is then recorded as "<invalid>" when it is the
    // placeholder, so a test can tell "no child of my tag" apart from an empty child.
    void ApplyDefinitionData(const NDefFileNode& node) override
    {
        NSerialComponent::ApplyDefinitionData(node);
        applied.push_back(node.bInvalid ? "<invalid>" : Describe(node));
    }
    std::string state;
    std::vector<std::string> applied;
};

// ---- ".nsd" bytes laid out by hand ------------------------------------------

void PutString(std::string& out, const std::string& text)
{
    // A 32-bit length then the raw characters, with no terminator: "Data" takes 4 + 4 = 8 bytes.
    PutU32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

// Always 12 bytes: four magic bytes, 16-bit major and minor versions, and a 32-bit entry count;
// tests use substr(12) to take what follows a header. Exactly four bytes of magic are copied.
std::string Header(uint16_t major, uint16_t minor, uint32_t count, const char* magic = ".nsd")
{
    std::string out(magic, 4);
    PutU16(out, major);
    PutU16(out, minor);
    PutU32(out, count);
    return out;
}

// One cooked node record: name, attribute count, child count, attributes, children.
std::string NodeRecord(const std::string& name, const std::vector<std::pair<std::string, std::string>>& attributes = {},
                       const std::vector<std::string>& children = {})
{
    // Children are already-encoded records appended after all attributes, so nesting is built by
    // passing NodeRecord results inward.
    std::string out;
    PutString(out, name);
    PutU32(out, static_cast<uint32_t>(attributes.size()));
    PutU32(out, static_cast<uint32_t>(children.size()));
    for (const auto& [key, value] : attributes)
    {
        PutString(out, key);
        PutString(out, value);
    }
    for (const std::string& child : children)
        out += child;
    return out;
}

// A 32-bit GUID followed by the record; an empty record lets a test append version 1.0 bytes after
// the GUID by hand.
std::string Entry(uint32_t guid, const std::string& record)
{
    std::string out;
    PutU32(out, guid);
    return out + record;
}

// Each entry becomes "guid:description " with a trailing space. The expected strings here list
// GUIDs in ascending order, e.g. 1 before 5 even when 5 came first in the file.
std::string DescribeStore(const NSerialResource& store)
{
    std::string out;
    for (NUtilMapConstIter<NDefFileNode, uint32_t> it(store.savedData); it.onEntry(); it.next())
        out += std::to_string(it.current->key) + ":" + Describe(it.current->value) + " ";
    return out;
}

class SerialStoreTest : public content_test::TempFolderTest
{
protected:
    // Destroying the singleton before the base teardown gives the next test a new, empty store.
    void TearDown() override
    {
        NSerialResource::DestroyInstance();
        content_test::TempFolderTest::TearDown();
    }
    // Called after DestroyInstance, this yields a fresh store; tests use that to load a file into
    // a clean store.
    NSerialResource& Store() { return *NSerialResource::GetInstance(); }
    // Two entries of different shapes (GUID 7 with a child, GUID 3 with an attribute) act as the
    // baseline that failed loads must leave intact.
    void Fill()
    {
        Store().SetSerialData(7, MakeNode("NULL", {}, {MakeNode("Delete", {{"Dead", "true"}})}));
        Store().SetSerialData(3, MakeNode("NULL", {{"A", "1"}}));
    }
};
} // namespace

// ---- Serial components -------------------------------------------------------------

TEST(SerialComponent, SavesItsPartOnlyWhenItHoldsSomething)
{
    NEntity entity;
    TestSerial* const component = entity.AddComponent<TestSerial>();
    NDefFileNode state;
    // With state empty, saving adds nothing.
    component->SaveToSerialData(state);
    EXPECT_EQ(state.Children.count, 0u);
    component->state = "on";
    component->SaveToSerialData(state);
    ASSERT_EQ(state.Children.count, 1u);
    EXPECT_EQ(Describe(state.Children[0]), "Test(state=on;)[]");
}

TEST(SerialComponent, LoadsTheFirstChildOfItsTagOrThePlaceholder)
{
    TestSerial component;
    // Only the first child tagged "Test" (N=1) reaches ApplyDefinitionData; the "Other" child and
    // the "TEST" child are never applied.
    component.LoadFromSerialData(MakeNode("NULL", {}, {MakeNode("Other", {{"A", "1"}}), MakeNode("Test", {{"N", "1"}}),
                                                       MakeNode("TEST", {{"N", "2"}})}));
    // With no child of the tag, the component is given the placeholder, which is invalid.
    component.LoadFromSerialData(MakeNode("NULL", {}, {MakeNode("Other")}));
    component.LoadFromSerialData(NDefFileNode::GetDummyNode());
    EXPECT_EQ(component.applied, (std::vector<std::string>{"Test(n=1;)[]", "<invalid>", "<invalid>"}));
}

// ---- The store ---------------------------------------------------------------------

TEST_F(SerialStoreTest, KeepsCopiesByGUIDAndAnEmptyNodeCounts)
{
    NDefFileNode node = MakeNode("NULL", {}, {MakeNode("Data")});
    Store().SetSerialData(26, node);
    // Freeing the caller's children after SetSerialData must not change what the store holds.
    node.Children.free();
    EXPECT_EQ(Store().GetSerialData(26).Children.count, 1u) << "the store holds its own copy";
    // An empty node still counts as present and valid; an unknown GUID gives an invalid node
    // instead.
    Store().SetSerialData(5, NDefFileNode());
    EXPECT_TRUE(Store().HasSerialData(5));
    EXPECT_FALSE(Store().GetSerialData(5).bInvalid);
    EXPECT_FALSE(Store().HasSerialData(6));
    EXPECT_TRUE(Store().GetSerialData(6).bInvalid);
    Store().Clear();
    EXPECT_FALSE(Store().HasSerialData(26));
}

TEST_F(SerialStoreTest, TheUnsetGUIDIsNeverSavedOrRestored)
{
    // Setting under NoGUID is dropped, so the store stays empty.
    Store().SetSerialData(NSerialResource::NoGUID, MakeNode("NULL", {}, {MakeNode("Delete", {{"Dead", "true"}})}));
    EXPECT_FALSE(Store().HasSerialData(NSerialResource::NoGUID));
    EXPECT_TRUE(Store().GetSerialData(NSerialResource::NoGUID).bInvalid);
    EXPECT_EQ(Store().savedData.count, 0);

    // Not from a file either.
    const std::string path = WriteFile("noguid.nsd", Header(1, 1, 2) +
                                                         Entry(0xFFFFFFFFu, NodeRecord("NULL", {{"A", "1"}})) +
                                                         Entry(4, NodeRecord("NULL", {{"B", "2"}})));
    // The entry with GUID 0xFFFFFFFF is skipped while GUID 4 is kept.
    ASSERT_TRUE(Store().LoadFromDisk(path.c_str()));
    EXPECT_EQ(DescribeStore(Store()), "4:NULL(b=2;)[] ");
}

TEST_F(SerialStoreTest, RoundTripLeavesOutEmptyEntriesAndWritesInGUIDOrder)
{
    Store().SetSerialData(0x80000000u, MakeNode("NULL", {}, {MakeNode("Data", {}, {MakeNode("Datum", {{"Name", "Coins"}})})}));
    // This empty node is left out when saving, so the header counts 2 entries, not 3.
    Store().SetSerialData(9, NDefFileNode());
    Store().SetSerialData(2, MakeNode("NULL", {}, {MakeNode("Delete", {{"Dead", "true"}})}));
    const std::string path = Path("state.nsd");
    ASSERT_TRUE(Store().SaveToDisk(path.c_str()));
    EXPECT_EQ(ListRoot(), (std::vector<std::string>{"state.nsd"})) << "no temporary file is left";

    const std::string bytes = ReadFile(path);
    // Entries are written in GUID order with 0x80000000 after 2, so GUIDs are ordered as unsigned
    // values.
    const std::string expected =
        Header(1, 1, 2) + Entry(2, NodeRecord("NULL", {}, {NodeRecord("Delete", {{"Dead", "true"}})})) +
        Entry(0x80000000u, NodeRecord("NULL", {}, {NodeRecord("Data", {}, {NodeRecord("Datum", {{"Name", "Coins"}})})}));
    EXPECT_EQ(bytes, expected);

    const std::string before = DescribeStore(Store());
    NSerialResource::DestroyInstance();
    ASSERT_TRUE(Store().LoadFromDisk(path.c_str()));
    EXPECT_EQ(Store().savedData.count, 2);
    EXPECT_FALSE(Store().HasSerialData(9));
    EXPECT_EQ(Describe(Store().GetSerialData(2)), "NULL()[Delete(dead=true;)[]]");
    EXPECT_EQ(Describe(Store().GetSerialData(0x80000000u)), "NULL()[Data()[Datum(name=Coins;)[]]]");
    // Before the save the store also held the empty GUID 9 entry, so the two descriptions differ.
    EXPECT_NE(before, DescribeStore(Store())) << "the empty entry was left out";
}

TEST_F(SerialStoreTest, SavingReplacesTheOldFileWholeOrNotAtAll)
{
    // An existing file is replaced: its first four bytes become the magic.
    const std::string path = WriteFile("state.nsd", "old contents");
    Fill();
    ASSERT_TRUE(Store().SaveToDisk(path.c_str()));
    EXPECT_EQ(ReadFile(path).substr(0, 4), ".nsd");
    // Saving into a folder that does not exist fails and creates no folder; an empty path also
    // fails.
    EXPECT_FALSE(Store().SaveToDisk(Path("missing-folder/state.nsd").c_str()));
    EXPECT_FALSE(Exists(Path("missing-folder")));
    EXPECT_FALSE(Store().SaveToDisk(""));
}

TEST_F(SerialStoreTest, VersionOneZeroFilesLoadNoEntries)
{
    Fill();
    // Version 1.0 layout: after each GUID comes a pair count and then key and value strings. Entry
    // 1 has two pairs and entry 2 has none. The load succeeds but yields no entries, and the
    // entries from Fill are gone too.
    std::string file = Header(1, 0, 2);
    file += Entry(1, "");
    PutU32(file, 2);
    PutString(file, "Health");
    PutString(file, std::string(5000, 'h')); // longer than any fixed buffer
    PutString(file, "Dead");
    PutString(file, "true");
    file += Entry(2, "");
    PutU32(file, 0);
    const std::string path = WriteFile("old.nsd", file);
    NString error;
    ASSERT_TRUE(Store().LoadFromDisk(path.c_str(), &error)) << error.c_str();
    EXPECT_EQ(Store().savedData.count, 0);
}

TEST_F(SerialStoreTest, ALaterEntryOfTheSameGUIDWins)
{
    // GUID 5 appears twice; the third entry replaces the first, and GUID 1 is untouched.
    const std::string path = WriteFile(
        "dup.nsd", Header(1, 1, 3) + Entry(5, NodeRecord("NULL", {{"Which", "first"}})) +
                       Entry(1, NodeRecord("NULL", {{"Which", "other"}})) +
                       Entry(5, NodeRecord("NULL", {}, {NodeRecord("Delete", {{"Dead", "true"}})})));
    ASSERT_TRUE(Store().LoadFromDisk(path.c_str()));
    EXPECT_EQ(DescribeStore(Store()), "1:NULL(which=other;)[] 5:NULL()[Delete(dead=true;)[]] ");
}

TEST_F(SerialStoreTest, AMissingFileEmptiesTheStore)
{
    Fill();
    // A missing file returns false and empties the store, unlike the damaged files below, which
    // leave it as it was.
    EXPECT_FALSE(Store().LoadFromDisk(Path("none.nsd").c_str()));
    EXPECT_EQ(Store().savedData.count, 0);
}

TEST_F(SerialStoreTest, DamagedFilesLeaveTheStoreAsItWas)
{
    // One well-formed entry (GUID 3). Each damaged case below is built from it or from hand-laid
    // bytes.
    const std::string good = Header(1, 1, 1) + Entry(3, NodeRecord("NULL", {{"A", "1"}}));
    std::string deep = NodeRecord("Leaf");
    // 201 levels of nesting in total, counting the leaf.
    for (int i = 0; i < 200; ++i)
        deep = NodeRecord("Level", {}, {deep});
    std::string hugeString;
    // GUID 3, then a node name that claims 5000 bytes with only 20 behind it.
    PutU32(hugeString, 3);
    PutU32(hugeString, 5000); // name length with only a few bytes behind it
    hugeString += "only twenty bytes...";
    std::string negativePairs = Header(1, 0, 1) + Entry(1, "");
    // As a signed 32-bit count this pair count is negative.
    PutU32(negativePairs, 0xFFFFFFFFu);
    std::string hugePairs = Header(1, 0, 1) + Entry(1, "");
    PutU32(hugePairs, 0x7FFFFFFFu);
    std::string longPairString = Header(1, 0, 1) + Entry(1, "");
    PutU32(longPairString, 1);
    PutU32(longPairString, 5000);
    longPairString += std::string(1100, 'x'); // past the old 1024-byte buffer, short of 5000
    std::string hugeAttributes;
    PutU32(hugeAttributes, 3);
    PutString(hugeAttributes, "NULL");
    // GUID 3 and name "NULL", then an attribute count of 0x40000000 with no attribute bytes after
    // it.
    PutU32(hugeAttributes, 0x40000000u);
    PutU32(hugeAttributes, 0);

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"header cut short", good.substr(0, 10)},
        {"entry cut short", good.substr(0, good.size() - 3)},
        {"wrong magic", std::string(".ndd") + good.substr(4)},
        {"unknown version 0.9", Header(0, 9, 0)},
        {"unknown version 1.-1", Header(1, 0xFFFF, 0)},
        {"negative entry count", Header(1, 1, 0x80000000u) + good.substr(12)},
        {"huge entry count", Header(1, 1, 0x7FFFFFFFu) + good.substr(12)},
        {"entry count past the entries", Header(1, 1, 2) + good.substr(12)},
        {"string longer than the file", Header(1, 1, 1) + hugeString},
        {"attribute count past the file", Header(1, 1, 1) + hugeAttributes},
        {"nested too deeply", Header(1, 1, 1) + Entry(8, deep)},
        {"negative pair count", negativePairs},
        {"huge pair count", hugePairs},
        {"5000-byte pair string cut short", longPairString},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from the same Fill baseline, so "before" is identical across cases.
        Store().Clear();
        Fill();
        const std::string before = DescribeStore(Store());
        const std::string path = WriteFile("bad.nsd", c.bytes);
        NString error;
        // Every damaged file must fail, give a non-empty error and change nothing in the store.
        EXPECT_FALSE(Store().LoadFromDisk(path.c_str(), &error));
        EXPECT_FALSE(error.IsEmpty());
        EXPECT_EQ(DescribeStore(Store()), before);
    }
    // The same reader takes the well-formed file.
    ASSERT_TRUE(Store().LoadFromDisk(WriteFile("good.nsd", good).c_str()));
    EXPECT_EQ(DescribeStore(Store()), "3:NULL(a=1;)[] ");
}

// The file holds as many entries as it says; what follows them cannot make a
// player lose a saved game. It is mentioned once.
TEST_F(SerialStoreTest, BytesAfterTheLastEntryAreIgnoredAndMentioned)
{
    const std::string good = Header(1, 1, 1) + Entry(3, NodeRecord("NULL", {{"A", "1"}}));
    for (const std::string& tail : {std::string("x"), std::string(4096, '\0')})
    {
        Fill();
        const std::string path = WriteFile("tail.nsd", good + tail);
        NString error;
        testing::internal::CaptureStderr();
        // Bytes after the counted entries do not fail the load; one stderr line gives their count,
        // 1 for "x" and 4096 for the zeros.
        EXPECT_TRUE(Store().LoadFromDisk(path.c_str(), &error)) << error.c_str();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(DescribeStore(Store()), "3:NULL(a=1;)[] ");
        EXPECT_EQ(said, "Saved state \"" + path + "\": " + std::to_string(tail.size()) +
                            " bytes after the last entry are ignored\n");
    }
}

TEST_F(SerialStoreTest, ASaveCutShortAnywhereLeavesTheOldFile)
{
    Fill();
    const std::string path = Path("state.nsd");
    // The first save holds GUIDs 7 and 3; GUID 11 is added before the saves that are cut short.
    ASSERT_TRUE(Store().SaveToDisk(path.c_str()));
    Store().SetSerialData(11, MakeNode("NULL", {}, {MakeNode("Data", {}, {MakeNode("Datum", {{"Name", "Coins"}})})}));
    // Stderr is captured so messages from the failed saves stay out of the test output.
    testing::internal::CaptureStderr();
    const size_t cuts = ExpectEveryCutSaveLeavesTheFile(path, [&] { return Store().SaveToDisk(path.c_str()); });
    testing::internal::GetCapturedStderr();
    // The count the helper returns must equal the size of the file now on disk.
    EXPECT_EQ(cuts, ReadFile(path).size());
    NSerialResource::DestroyInstance();
    ASSERT_TRUE(Store().LoadFromDisk(path.c_str()));
    // Reloading gives 7, 3 and 11, so the file on disk holds the new save.
    EXPECT_EQ(Store().savedData.count, 3);
}

TEST_F(SerialStoreTest, LongTextsRoundTrip)
{
    // 5000 characters, so a value this long must survive save and load unchanged.
    const std::string longText(5000, 'q');
    Store().SetSerialData(1, MakeNode("NULL", {}, {MakeNode("Data", {{"Note", longText.c_str()}})}));
    const std::string path = Path("long.nsd");
    ASSERT_TRUE(Store().SaveToDisk(path.c_str()));
    Store().Clear();
    ASSERT_TRUE(Store().LoadFromDisk(path.c_str()));
    EXPECT_EQ(std::string(Store().GetSerialData(1).Children[0].GetKeyValue(NHashedString("Note")).c_str()), longText);
}
