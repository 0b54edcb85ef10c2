/*
 * Tests for definition trees: cooked binary files that must round-trip exactly and be refused
 * whole when damaged, fixtures from a separate writer, reads from pack entries and from an open
 * FILE, saves that keep the old file on failure, XML and INI builders, lookups, iteration and deep
 * copies. Each test works in a fresh temporary folder that SetUp registers as a content source.
 * Saves therefore take full paths from Path(), while LoadCooked and the builders take names
 * relative to that source. TearDown drops the stream manager so no source outlives the test.
 */
#include "content/NDefFile.h"
#include "content/NStreamMgr.h"

#include "ContentTestSupport.h"
#include "DefFileTestSupport.h"
#include "support/FixtureScript.h"
#include "support/CutSaves.h"
#include "support/RecordingMessageBoxSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace content_test;
using namespace def_test;

namespace
{
class DefFileTest : public TempFolderTest
{
protected:
    // The temporary folder must exist before it is registered, so the base SetUp runs first.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        NStreamMgr::GetInstance()->AddSourceFolder(root.c_str());
    }

    void TearDown() override
    {
        // The singleton is destroyed before the folder is removed, so no later test inherits this
        // test's sources.
        NStreamMgr::DestroyInstance();
        TempFolderTest::TearDown();
    }

    // Runs the independent fixture writer into the temporary folder.
    void MakeFixtures() { ASSERT_TRUE(RunFixtureScript("make_ndd_fixtures.py", Path("fixtures"))); }

    // A tree with everything the format carries: nesting, repeated child
    // names in an order to keep, leaves, empty values and an unnamed node.
    static NDefFileNode SampleTree()
    {
        // MakeNode always interns a name, so a node without one is made by overwriting NodeName
        // afterwards.
        NDefFileNode unnamed = MakeNode("Unnamed", {{"Key", "Value"}});
        unnamed.NodeName = gNullStr;
        // Two "Spatial" and two "Box" children test that repeated names keep their order. "Empty"
        // holds an empty value, "Leaf" has no attributes, and the unnamed node comes last, at
        // index 4.
        return MakeNode("Entity", {{"Name", "Crate"}, {"Mass", "2.5"}, {"Empty", ""}},
                        {MakeNode("Spatial", {{"Position", "1 2 3"}}),
                         MakeNode("Collision", {{"Solid", "true"}},
                                  {MakeNode("Box", {{"Size", "1 1 1"}}), MakeNode("Box", {{"Size", "2 2 2"}})}),
                         MakeNode("Spatial", {{"Position", "4 5 6"}}), MakeNode("Leaf"), unnamed});
    }
};
} // namespace

TEST_F(DefFileTest, TreeSurvivesARoundTripThroughACookedFile)
{
    NDefFile saved;
    saved.Root = SampleTree();
    ASSERT_TRUE(saved.SaveCooked(Path("sample.ndd").c_str()));
    EXPECT_EQ(ListRoot(), std::vector<std::string>{"sample.ndd"});

    NDefFile loaded;
    // The target starts with unrelated content, so the comparison below proves LoadCooked replaces
    // the tree instead of merging into it.
    loaded.Root = MakeNode("Stale", {{"Old", "value"}}, {MakeNode("OldChild")});
    NString error;
    // The name is relative to the registered source folder, not the full path that SaveCooked
    // used.
    ASSERT_TRUE(loaded.LoadCooked("sample.ndd", &error)) << error.c_str();
    EXPECT_EQ(Describe(loaded.Root), Describe(saved.Root));
    // Index 4 is the unnamed node from SampleTree; its missing name must come back as gNullStr.
    EXPECT_EQ(loaded.Root.Children[4].NodeName, gNullStr);
    // bInvalid marks the lookup placeholder, so a real loaded root must not carry it.
    EXPECT_FALSE(loaded.Root.bInvalid);
}

TEST_F(DefFileTest, CookedFileIsLaidOutFieldByFieldLittleEndian)
{
    NDefFile file;
    // Names no other test spells otherwise: names are written as first interned.
    file.Root = MakeNode("Lay", {{"Kq", "xyz"}}, {MakeNode("Cw")});
    // The saved file is compared byte for byte, so any change to field order, field width or byte
    // order fails this test.
    ASSERT_TRUE(file.SaveCooked(Path("layout.ndd").c_str()));
    // Each piece is built with an explicit length because a literal passed alone would end at its
    // first zero byte.
    const std::string expected = std::string(".ndd") + std::string("\x01\x00\x02\x00", 4) +
                                 std::string("\x03\x00\x00\x00" "Lay", 7) + std::string("\x01\x00\x00\x00", 4) +
                                 std::string("\x01\x00\x00\x00", 4) + std::string("\x02\x00\x00\x00" "Kq", 6) +
                                 std::string("\x03\x00\x00\x00" "xyz", 7) + std::string("\x02\x00\x00\x00" "Cw", 6) +
                                 std::string(8, '\0');
    EXPECT_EQ(ReadFile(Path("layout.ndd")), expected);
}

TEST_F(DefFileTest, KeysAreWrittenInTheirFirstInternedSpelling)
{
    // This line interns the all-caps spelling before any other. Keys match without case, so
    // "SpellingTest" below gets the same id, and the writer emits the spelling interned first.
    NHashedString("SPELLINGTEST");
    NDefFile file;
    file.Root = MakeNode("Root", {{"SpellingTest", "v"}});
    ASSERT_TRUE(file.SaveCooked(Path("spelling.ndd").c_str()));
    const std::string bytes = ReadFile(Path("spelling.ndd"));
    EXPECT_NE(bytes.find("SPELLINGTEST"), std::string::npos);
    EXPECT_EQ(bytes.find("SpellingTest"), std::string::npos);
}

// The fixtures come from a Python script rather than SaveCooked, so the reader is checked against
// bytes it did not produce itself.
TEST_F(DefFileTest, FixturesFromTheIndependentWriterReadAsIntended)
{
    MakeFixtures();
    // Kept outside the table because the nul_value lambda captures it by reference.
    const NHashedString text("Text");
    const struct
    {
        const char* file;
        std::function<void(const NDefFileNode&)> check;
    } cases[] = {
        {"nested.ndd",
         [](const NDefFileNode& root) {
             // "Empty" here is a child element, unlike the empty attribute in SampleTree.
             EXPECT_EQ(Describe(root),
                       Describe(MakeNode("Entity", {{"Name", "Crate"}, {"Mass", "2.5"}},
                                         {MakeNode("Spatial", {{"Position", "1 2 3"}}),
                                          MakeNode("Collision", {{"Solid", "true"}},
                                                   {MakeNode("Box", {{"Size", "1 1 1"}}),
                                                    MakeNode("Box", {{"Size", "2 2 2"}})}),
                                          MakeNode("Spatial", {{"Position", "4 5 6"}}), MakeNode("Empty")})));
         }},
        {"case_keys.ndd",
         [](const NDefFileNode& root) {
             // Three spellings of one key: one attribute, the last value.
             EXPECT_EQ(root.KeyValues.count, 1);
             // The lookup spelling differs from the file's, which also checks that lookup folds
             // case.
             EXPECT_STREQ(root.GetKeyValue(NHashedString("colour")).c_str(), "green");
         }},
        {"nul_value.ndd",
         [&](const NDefFileNode& root) { EXPECT_STREQ(root.GetKeyValue(text).c_str(), "abc"); }},
        {"long_string.ndd",
         [](const NDefFileNode& root) {
             // Each character follows 'a' + i % 26; for example i = 27 gives 'b'.
             const NString& value = root.GetKeyValue(NHashedString("Long"));
             ASSERT_EQ(value.GetLength(), 5000);
             for (int i = 0; i < 5000; ++i)
                 ASSERT_EQ(value[i], static_cast<char>('a' + i % 26)) << i;
         }},
        {"null_name.ndd",
         [](const NDefFileNode& root) {
             EXPECT_EQ(root.NodeName, gNullStr);
             EXPECT_STREQ(root.GetKeyValue(NHashedString("Key")).c_str(), "Value");
         }},
        {"deep_ok.ndd",
         [](const NDefFileNode& root) {
             int depth = 0;
             // Walks the single-child chain from the root and stops at the first node with zero or
             // several children, counting the steps.
             for (const NDefFileNode* node = &root; node->Children.count == 1; node = &node->Children[0])
                 ++depth;
             EXPECT_EQ(depth, 100);
         }},
    };
    for (const auto& c : cases)
    {
        // Puts the fixture name on every failure message raised inside the loop.
        SCOPED_TRACE(c.file);
        NDefFile file;
        NString error;
        // ASSERT inside the loop ends the whole test at the first fixture that fails to load.
        ASSERT_TRUE(file.LoadCooked((std::string("fixtures/") + c.file).c_str(), &error)) << error.c_str();
        c.check(file.Root);
    }
}

TEST_F(DefFileTest, DamagedFilesAreRefusedWholeAndLeaveAnEmptyTree)
{
    MakeFixtures();
    const struct
    {
        const char* file;
        const char* reason;
    } cases[] = {
        {"negative_attribute_count.ndd", "negative count"},
        {"negative_child_count.ndd", "negative count"},
        {"negative_length.ndd", "negative length"},
        {"length_past_end.ndd", "past the end"},
        {"huge_child_count.ndd", "more entries than the file holds"},
        {"huge_attribute_count.ndd", "more entries than the file holds"},
        {"truncated.ndd", ""},
        {"header_only.ndd", "ends inside a record"},
        {"short_header.ndd", "ends inside a record"},
        {"empty.ndd", "ends inside a record"},
        {"deep.ndd", "nested too deeply"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        NDefFile file;
        // Each load starts from a non-empty tree, so the check below proves that failure clears
        // it.
        file.Root = MakeNode("Previous", {{"Key", "Value"}}, {MakeNode("Child")});
        NString error;
        EXPECT_FALSE(file.LoadCooked((std::string("fixtures/") + c.file).c_str(), &error));
        // An empty reason, as for truncated.ndd, matches any message, so that case only requires
        // the load to fail.
        EXPECT_NE(std::string(error.c_str()).find(c.reason), std::string::npos) << error.c_str();
        // The cleared root prints as a nameless node with no attributes and no children.
        EXPECT_EQ(Describe(file.Root), "NULL()[]");
    }
}

TEST_F(DefFileTest, MissingFileLeavesAnEmptyTree)
{
    NDefFile file;
    file.Root = MakeNode("Previous", {{"Key", "Value"}}, {MakeNode("Child")});
    // Called without an error pointer, which must work as well.
    EXPECT_FALSE(file.LoadCooked("nowhere.ndd"));
    EXPECT_EQ(file.Root.KeyValues.count, 0);
    EXPECT_EQ(file.Root.Children.count, 0u);
}

TEST_F(DefFileTest, PackEntryIsReadNoFurtherThanItsOwnBytes)
{
    NDefFile source;
    source.Root = SampleTree();
    ASSERT_TRUE(source.SaveCooked(Path("whole.ndd").c_str()));
    const std::string whole = ReadFile(Path("whole.ndd"));
    // The first entry stops half way; the next entry's bytes complete it, so a
    // reader that ran past the entry's end would find a whole, valid tree.
    const size_t cut = whole.size() / 2;
    // cut.ndd holds only the first half and rest.bin holds the second half right after it. A read
    // that crossed the entry boundary would therefore see the complete tree.
    WriteFile("Defs.npk", PackBytes({{"cut.ndd", whole.substr(0, cut)}, {"rest.bin", whole.substr(cut)},
                                     {"whole.ndd", whole}}));
    // The folder source is dropped and only the pack is registered, so every name below resolves
    // inside the pack.
    NStreamMgr::DestroyInstance();
    NStreamMgr::GetInstance()->AddSourcePack(Path("Defs.npk").c_str());

    NDefFile file;
    EXPECT_FALSE(file.LoadCooked("cut.ndd"));
    EXPECT_EQ(file.Root.Children.count, 0u);
    // The differing letter case shows that names inside a pack are looked up without case.
    ASSERT_TRUE(file.LoadCooked("WHOLE.ndd"));
    EXPECT_EQ(Describe(file.Root), Describe(source.Root));
}

TEST_F(DefFileTest, NodeRecordsReadFromAnOpenFileLeaveItAfterTheRecord)
{
    // The saved-entity store writes records one after another into its file.
    FILE* out = fopen(Path("records.bin").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // The static record writer appends one node to a stream the caller owns and leaves it open.
    ASSERT_TRUE(NDefFile::SaveCooked_Node(out, MakeNode("First", {{"a", "1"}}, {MakeNode("Inner")})));
    ASSERT_TRUE(NDefFile::SaveCooked_Node(out, MakeNode("Second")));
    // Trailing bytes after the records show whether the reader stops exactly at the end of each
    // record.
    fputs("tail", out);
    fclose(out);

    FILE* in = fopen(Path("records.bin").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    NDefFileNode first, second, third;
    EXPECT_TRUE(NDefFile::LoadCooked_Node(in, first));
    EXPECT_TRUE(NDefFile::LoadCooked_Node(in, second));
    char tail[5] = {};
    // The position before the tail is saved so the failed read below can be checked for not moving
    // it.
    const long beforeTail = ftell(in);
    EXPECT_EQ(fread(tail, 1, 4, in), 4u);
    EXPECT_STREQ(tail, "tail");
    // Four bytes are no record: refused, position unchanged.
    fseek(in, beforeTail, SEEK_SET);
    // Four bytes cannot hold a record, so the read fails, and the check after it shows the stream
    // position is restored.
    EXPECT_FALSE(NDefFile::LoadCooked_Node(in, third));
    EXPECT_EQ(ftell(in), beforeTail);
    fclose(in);
    EXPECT_EQ(Describe(first), "First(a=1;)[Inner()[]]");
    EXPECT_EQ(Describe(second), "Second()[]");
}

TEST_F(DefFileTest, WriterRefusesWhatTheReaderCouldNotReadBack)
{
    NDefFile deep;
    NDefFileNode* node = &deep.Root;
    // The loop runs MaxDepth + 1 times, building a chain one level deeper than a definition may
    // be.
    for (int i = 0; i <= NDefFile::MaxDepth; ++i)
    {
        node->Children.push(MakeNode("Level"));
        node = &node->Children[0];
    }
    // Old contents that the refused save must leave untouched.
    WriteFile("deep.ndd", "previous contents");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(deep.SaveCooked(Path("deep.ndd").c_str()));
    // The refusal is logged to stderr and the message names the file.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("deep.ndd"), std::string::npos);
    EXPECT_EQ(ReadFile(Path("deep.ndd")), "previous contents");
    // The listing shows that no temporary file was left beside the target.
    EXPECT_EQ(ListRoot(), std::vector<std::string>{"deep.ndd"});

    NDefFile sample;
    sample.Root = SampleTree();
    // A missing parent folder makes the save fail.
    EXPECT_FALSE(sample.SaveCooked(Path("no/such/folder/x.ndd").c_str()));
}

TEST_F(DefFileTest, ASaveCutShortAnywhereLeavesTheOldFile)
{
    NDefFile first;
    first.Root = MakeNode("Entity", {{"Name", "Crate"}});
    const std::string path = Path("cut.ndd");
    ASSERT_TRUE(first.SaveCooked(path.c_str()));
    NDefFile sample;
    sample.Root = SampleTree();
    testing::internal::CaptureStderr();
    // The helper cuts the save short at each point and checks that the old file survives every
    // time. The count it returns is expected to equal the size of the final file.
    const size_t cuts = ExpectEveryCutSaveLeavesTheFile(path, [&] { return sample.SaveCooked(path.c_str()); });
    // Discards the messages the cut saves wrote, so they do not leak into the test output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(cuts, ReadFile(path).size());
    NDefFile back;
    // After all the cut attempts, the helper's final full save must be readable and hold the new
    // tree.
    ASSERT_TRUE(back.LoadCooked("cut.ndd"));
    EXPECT_EQ(Describe(back.Root), Describe(sample.Root));
}

// A typo must not make a file load as nothing without a word: the log gets
// the file, line, column and reason, and the message box too when the game
// cannot run without the file.
TEST_F(DefFileTest, ADamagedXMLFileIsReportedWithWhereAndWhy)
{
    // MaxDepth + 1 nested "<L>" elements, one level past the allowed depth.
    std::string deep;
    for (int i = 0; i <= NDefFile::MaxDepth; ++i)
        deep += "<L>";
    for (int i = 0; i <= NDefFile::MaxDepth; ++i)
        deep += "</L>";
    struct Case
    {
        const char* text;
        std::string report;
    };
    const Case cases[] = {
        {"<World>\n  <Room/>\n  </Rom>\n</World>\n",
         "Damaged XML file bad.xml: line 3, column 3: closing tag </Rom> does not match the open element "
         "<World>; nothing of it is used."},
        {"<World/>\n</World>\n",
         "Damaged XML file bad.xml: line 2, column 1: closing tag </World> matches no open element; nothing of "
         "it is used."},
        {deep.c_str(), "Damaged XML file bad.xml: elements nested more than " + std::to_string(NDefFile::MaxDepth) +
                           " deep; nothing of it is used."},
    };
    for (const Case& c : cases)
    {
        WriteFile("bad.xml", c.text);
        // Each damaged text is loaded twice: a required file must also show an error box, while an
        // optional one only logs.
        for (const bool required : {false, true})
        {
            SCOPED_TRACE(c.report + (required ? " (required)" : ""));
            // Boxes records the message boxes shown while it exists, so a fresh one per pass
            // counts only this load.
            RecordingMessageBoxSink boxes;
            NDefFile file;
            testing::internal::CaptureStderr();
            EXPECT_FALSE(file.BuildFromXMLFile("bad.xml", required));
            // The log line must be exactly the report followed by a newline.
            EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report + "\n");
            EXPECT_EQ(file.Root.Children.count, 0u);
            ASSERT_EQ(boxes.Boxes.size(), required ? 1u : 0u);
            if (required)
            {
                EXPECT_EQ(boxes.Boxes[0].Text, c.report);
                EXPECT_EQ(boxes.Boxes[0].Style, MessageBox_Error);
            }
        }
    }
    // A missing file is no damage: nothing is said.
    RecordingMessageBoxSink boxes;
    NDefFile file;
    testing::internal::CaptureStderr();
    // Even a required file that is simply absent produces no log line and no box.
    EXPECT_FALSE(file.BuildFromXMLFile("absent.xml", true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(DefFileTest, FailedLookupsReturnTheFlaggedPlaceholder)
{
    const NDefFileNode root = MakeNode("Root", {{"Key", "Value"}}, {MakeNode("A", {{"n", "1"}}), MakeNode("B"),
                                                                     MakeNode("a", {{"n", "2"}})});
    const NDefFileNode& missing = root.GetChildByName(NHashedString("Missing"));
    EXPECT_TRUE(missing.bInvalid);
    EXPECT_EQ(missing.KeyValues.count, 0);
    EXPECT_EQ(missing.Children.count, 0u);
    // All failed lookups return one shared placeholder, so it can be compared by address.
    EXPECT_EQ(&missing, &NDefFileNode::GetDummyNode());
    EXPECT_STREQ(root.GetKeyValue(NHashedString("Missing")).c_str(), "");
    // Keys match without case, so "KEY" finds "Key".
    EXPECT_STREQ(root.GetKeyValue(NHashedString("KEY")).c_str(), "Value");

    // Names match without case; the second argument picks among equal names.
    EXPECT_STREQ(root.GetChildByName(NHashedString("a")).GetKeyValue(NHashedString("n")).c_str(), "1");
    // The index counts among the children whose names match, so 1 selects the third child.
    EXPECT_STREQ(root.GetChildByName(NHashedString("A"), 1).GetKeyValue(NHashedString("n")).c_str(), "2");
    // Only two children match, so index 2 returns the placeholder.
    EXPECT_TRUE(root.GetChildByName(NHashedString("A"), 2).bInvalid);
    EXPECT_FALSE(root.GetChildByName(NHashedString("B")).bInvalid);
}

TEST_F(DefFileTest, IteratorVisitsEachChildOfTheNameOnceInOrder)
{
    const struct
    {
        std::vector<const char*> children;
        std::vector<int> visited;
    } cases[] = {
        {{"A", "B", "A"}, {0, 2}},
        {{"B", "A"}, {1}},
        {{}, {}},
        {{"B", "B"}, {}},
    };
    for (const auto& c : cases)
    {
        NDefFileNode parent;
        for (const char* name : c.children)
            parent.Children.push(MakeNode(name));
        std::vector<int> visited;
        // it() stays true while the iterator rests on a child with the wanted name; Advance moves
        // on to the next such child.
        for (NDefFileNodeIterator it = parent.IterBegin(NHashedString("A")); it(); it.Advance())
        {
            const NDefFileNode& child = it.Get();
            EXPECT_EQ(&it.Get(), &child); // Get() twice without Advance() is the same child
            // The pointer difference gives the child's index in Children, so the visit order can
            // be compared with the expected list.
            visited.push_back(static_cast<int>(&child - parent.Children.items));
        }
        EXPECT_EQ(visited, c.visited);
    }
}

TEST_F(DefFileTest, CopiesShareNothingWithTheirSource)
{
    NDefFileNode original = SampleTree();
    const std::string before = Describe(original);

    NDefFileNode copied(original);
    NDefFileNode assigned;
    assigned = original;
    for (NDefFileNode* copy : {&copied, &assigned})
    {
        EXPECT_EQ(Describe(*copy), before);
        // Changes go into a nested child and add a new child, so a copy that shared storage with
        // the source would change the original.
        copy->KeyValues[NHashedString("Name")] = NString("Changed");
        copy->Children[1].Children[0].KeyValues[NHashedString("Size")] = NString("9 9 9");
        copy->Children.push(MakeNode("Extra"));
    }
    EXPECT_EQ(Describe(original), before);

    // Assigning a node its own descendant replaces it with that subtree.
    original = original.Children[1];
    // Assigning a child of the node to the node itself must copy the child before the old contents
    // are released; the result equals the Collision subtree.
    EXPECT_EQ(Describe(original), Describe(SampleTree().Children[1]));
    // Assigning a node to itself must leave it unchanged.
    original = original;
    EXPECT_EQ(Describe(original), Describe(SampleTree().Children[1]));
}

TEST_F(DefFileTest, INIBuilderMakesOneChildPerSectionInNameIdOrder)
{
    // The text mixes CRLF and LF endings, ':' and '=' separators, a comment, a blank line, a key
    // above every header and a second "[video]" section.
    WriteFile("table.ini", "Top=above every header\r\n"
                           "[Video]\r\n"
                           "Width=800\r\n"
                           "HEIGHT : 600\r\n"
                           "; a comment\r\n"
                           "\r\n"
                           "[Audio]\n"
                           "Volume=7\n"
                           "[video]\n"
                           "Height=720\n");
    NDefFile file;
    // The previous children must be replaced, not kept.
    file.Root = MakeNode("Previous", {}, {MakeNode("Stale")});
    ASSERT_TRUE(file.BuildFromINIFile("table.ini"));

    // Sections come in interned-id order, whatever their order in the file.
    const NHashedString sections[] = {NHashedString("Video"), NHashedString("Audio"), gNullStr};
    std::vector<NHashedString> expected(std::begin(sections), std::end(sections));
    // NHashedString ordering follows the interned id, so sorting gives the expected order without
    // relying on which name was interned first.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(file.Root.Children.count, 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(file.Root.Children[i].NodeName, expected[i]) << i;

    // A section repeated in another case adds to the first; keys match without case.
    EXPECT_EQ(Describe(file.Root.GetChildByName(NHashedString("VIDEO"))),
              Describe(MakeNode("Video", {{"Width", "800"}, {"Height", "720"}})));
    // The later "Height=720" from "[video]" replaced "HEIGHT : 600" because keys fold case.
    EXPECT_STREQ(file.Root.GetChildByName(NHashedString("Video")).GetKeyValue(NHashedString("height")).c_str(),
                 "720");
    EXPECT_STREQ(file.Root.GetChildByName(NHashedString("Audio")).GetKeyValue(NHashedString("Volume")).c_str(), "7");
    // Keys above every section header go into the child named gNullStr.
    EXPECT_STREQ(file.Root.GetChildByName(gNullStr).GetKeyValue(NHashedString("top")).c_str(), "above every header");

    EXPECT_FALSE(file.BuildFromINIFile("missing.ini"));
    // A failed build leaves the root with no children.
    EXPECT_EQ(file.Root.Children.count, 0u);
}

TEST_F(DefFileTest, XMLBuilderKeepsElementOrderAndDropsText)
{
    // The text holds a declaration, a comment, loose text, both kinds of quotes, two attributes
    // that differ only in case, and a second top-level element.
    WriteFile("entity.xml", "<?xml version=\"1.0\"?>\n"
                            "<!-- an entity -->\n"
                            "<Entity name=\"Crate\" Mass='2.5'>\n"
                            "  some text that is not carried over\n"
                            "  <Spatial Position=\"1 2 3\"/>\n"
                            "  <Collision Solid=\"true\" solid=\"false\">\n"
                            "    <Box Size=\"1 1 1\"></Box>\n"
                            "    <BOX Size=\"2 2 2\"/>\n"
                            "  </Collision>\n"
                            "  <Spatial Position=\"4 5 6\"/>\n"
                            "</Entity>\n"
                            "<Second/>\n");
    NDefFile file;
    ASSERT_TRUE(file.BuildFromXMLFile("entity.xml"));
    // The builder puts every top-level element under one unnamed root, so both "Entity" and
    // "Second" appear.
    NDefFileNode expected = MakeNode(
        "Root", {},
        {MakeNode("Entity", {{"Name", "Crate"}, {"Mass", "2.5"}},
                  {MakeNode("Spatial", {{"Position", "1 2 3"}}),
                   MakeNode("Collision", {{"Solid", "false"}},
                            {MakeNode("Box", {{"Size", "1 1 1"}}), MakeNode("Box", {{"Size", "2 2 2"}})}),
                   MakeNode("Spatial", {{"Position", "4 5 6"}})}),
         MakeNode("Second")});
    expected.NodeName = gNullStr;
    EXPECT_EQ(Describe(file.Root), Describe(expected));
    // "BOX" compares equal to "box", so element names are interned without case.
    EXPECT_EQ(file.Root.Children[0].Children[1].Children[1].NodeName, NHashedString("box"));

    // Deeper than a definition may be: refused whole.
    std::string deep;
    for (int i = 0; i <= NDefFile::MaxDepth; ++i)
        deep += "<L>";
    for (int i = 0; i <= NDefFile::MaxDepth; ++i)
        deep += "</L>";
    WriteFile("deep.xml", deep);
    // The over-deep document is refused whole, and the loop after it also clears the previous
    // tree.
    EXPECT_FALSE(file.BuildFromXMLFile("deep.xml"));
    EXPECT_EQ(file.Root.Children.count, 0u);
}
