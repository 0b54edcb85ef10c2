/*
 * Tests the XML reader and writer. Text is parsed into NXMLFile::Trees through ParseTreesFromText
 * and compared as one-line Describe strings; it is also written back through WriteTreesToFile into
 * a memory stream and parsed again. The tests cover skipped markup, the rules for attributes and
 * texts, error messages with line and column, the depth limit, and the rule that a failed parse
 * adds nothing. They also cover the Find and GetAttribute lookups, loading from disk or through
 * NStreamMgr source folders, and node lifetime across threads. Each test uses its own NXMLFile,
 * except the disk test, which reuses one to show that a failed load empties Trees.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "content/NStreamMgr.h"
#include "content/NXMLTools.h"
#include "support/TempUserFolder.h"

namespace
{
// Parses text as top-level trees with a null parent, appending them to file.Trees; on false,
// GetErrorText holds the parser's message.
bool Parse(NXMLFile& file, const std::string& text)
{
    return file.ParseTreesFromText(file.Trees, text.c_str(), static_cast<int>(text.size()), nullptr);
}

// The whole tree as one line, for comparing trees: name, attributes, texts
// and children in order.
std::string Describe(const NXMLTree& tree)
{
    // Children are printed before all texts, whatever their order in the source, so
    // "<a>Hello<b/>World</a>" becomes "<a><b></>{Hello}{World}</>"; the writer orders them the
    // same way.
    std::string out = "<" + std::string(tree.Name.c_str());
    for (const NXMLAttribute* attribute : tree.Attributes)
        out += " " + std::string(attribute->Name.c_str()) + "=[" + attribute->Value.c_str() + "]";
    out += ">";
    for (const NXMLTree* child : tree.Children)
        out += Describe(*child);
    for (const NString& text : tree.Texts)
        out += "{" + std::string(text.c_str()) + "}";
    return out + "</>";
}

std::string Describe(const NUtilVector<NXMLTree*>& trees)
{
    std::string out;
    for (const NXMLTree* tree : trees)
        out += Describe(*tree);
    return out;
}

// open_memstream grows a heap buffer as the writer prints, and buffer and size are final only
// after fclose, so the copy into text must come after it; whole receives the writer's verdict,
// false when something was left out.
std::string Written(const NUtilVector<NXMLTree*>& trees, bool* whole = nullptr)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    const bool result = NXMLFile::WriteTreesToFile(trees, stream, 0);
    fclose(stream);
    if (whole)
        *whole = result;
    std::string text(buffer, size);
    free(buffer);
    return text;
}

// Expects the parse to succeed and shows the parser's message if it does not; on failure the
// description is of whatever Trees holds, empty in the cases shown.
std::string DescribeText(const std::string& text)
{
    NXMLFile file;
    EXPECT_TRUE(Parse(file, text)) << file.GetErrorText().c_str();
    return Describe(file.Trees);
}
} // namespace

TEST(XML, SkipsDeclarationsCommentsAndOuterText)
{
    // The byte-order mark, the declaration, a comment holding '>', the DOCTYPE and stray text
    // outside any element are all dropped, leaving only World.
    const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a comment > with a bracket -->\n"
                             "<!DOCTYPE world>stray words<World size=\"2\"/>";
    EXPECT_EQ(DescribeText(text), "<World size=[2]></>");
}

TEST(XML, ReadsElementsAttributesAndTexts)
{
    EXPECT_EQ(DescribeText("<a>Hello<b/>World</a>"), "<a><b></>{Hello}{World}</>");
    // Values may be double-quoted, single-quoted or bare; a name with no '=' gets an empty value;
    // blanks may surround '='; and '>' or '/' inside quotes does not end the tag.
    EXPECT_EQ(DescribeText("<a x=\"1\" y='two words' z=3 flag w = \"a > b / c\" />"),
              "<a x=[1] y=[two words] z=[3] flag=[] w=[a > b / c]></>");
    // Texts are trimmed of blanks, and blank-only texts such as the final CRLF are dropped.
    EXPECT_EQ(DescribeText("<a>\n\t<b>  inner text  \n</b>\r\n</a>"), "<a><b>{inner text}</></>");
    // Entities are kept as written, in values and in texts alike; nothing is decoded.
    EXPECT_EQ(DescribeText("<a v=\"&amp;\">&lt;x&gt;</a>"), "<a v=[&amp;]>{&lt;x&gt;}</>");
    EXPECT_EQ(DescribeText("<a><a><a/></a></a><b></b >"), "<a><a><a></></></><b></>");
    // Newlines may separate attributes, and a newline inside a quoted value is kept.
    EXPECT_EQ(DescribeText("<a\nk=\"line\nbreak\"\n></a>"), "<a k=[line\nbreak]></>");
}

TEST(XML, EmptyTagAndOpenCloseWithBlanksAreTheSame)
{
    EXPECT_EQ(DescribeText("<e k=\"v\"/>"), DescribeText("<e k=\"v\">  \r\n\t </e>"));
    EXPECT_EQ(DescribeText("<e k=\"v\" / >"), DescribeText("<e k=\"v\"></e>"));
}

TEST(XML, MalformedTextsFailWithAClearMessage)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"<a><b></b>", "line 1, column 1: element <a> is not closed"},
        {"<a>\n  <b x=\"1>\n</a>", "line 2, column 6: value of attribute x has no closing quote"},
        {"<a y='2></a>", "line 1, column 4: value of attribute y has no closing quote"},
        {"<a>\n<!-- never ends </a>", "line 2, column 1: comment is not closed by '-->'"},
        {"</a>", "line 1, column 1: closing tag </a> matches no open element"},
        {"<a></b></a>", "line 1, column 4: closing tag </b> does not match the open element <a>"},
        {"<a><b></a></b>", "line 1, column 7: closing tag </a> does not match the open element <b>"},
        {"<a x=\"1\"", "line 1, column 1: tag <a> is not closed by '>'"},
        {"<a></a", "line 1, column 4: closing tag </a is not closed by '>'"},
        {"<>", "line 1, column 1: tag without an element name"},
        {"<a>text <", "line 1, column 9: '<' at the end of the text opens no tag"},
        {"<?xml version", "line 1, column 1: processing instruction is not closed by '>'"},
        {"\r\r<!DOCTYPE", "line 3, column 1: declaration is not closed by '>'"},
    };
    for (const auto& c : cases)
    {
        NXMLFile file;
        EXPECT_FALSE(Parse(file, c.text)) << c.text;
        EXPECT_STREQ(file.GetErrorText().c_str(), c.message) << c.text;
        // A failed parse keeps none of what it built before the error.
        EXPECT_EQ(file.Trees.count, 0u) << c.text;
    }
}

TEST(XML, DeepNestingIsRefused)
{
    std::string ok;
    // Exactly MaxDepth nested levels are accepted, and following the first child down counts all
    // of them.
    for (int i = 0; i < NXMLFile::MaxDepth; ++i)
        ok += "<n>";
    for (int i = 0; i < NXMLFile::MaxDepth; ++i)
        ok += "</n>";
    NXMLFile file;
    ASSERT_TRUE(Parse(file, ok)) << file.GetErrorText().c_str();
    int depth = 0;
    for (const NXMLTree* tree = file.Trees[0]; tree; tree = tree->Children.count ? tree->Children[0] : nullptr)
        ++depth;
    EXPECT_EQ(depth, NXMLFile::MaxDepth);

    // Far deeper than any stack could take if each level recursed.
    std::string deep;
    // 200000 unclosed opening tags must be refused by the depth limit, whose message names 256
    // levels, and leave Trees empty.
    for (int i = 0; i < 200000; ++i)
        deep += "<n>";
    NXMLFile hostile;
    EXPECT_FALSE(Parse(hostile, deep));
    EXPECT_NE(std::string(hostile.GetErrorText().c_str()).find("nested deeper than 256 levels"),
              std::string::npos);
    EXPECT_EQ(hostile.Trees.count, 0u);
}

TEST(XML, FailureLeavesEarlierContentAlone)
{
    NXMLFile file;
    ASSERT_TRUE(Parse(file, "<kept/>"));
    NXMLTree* const parent = file.Trees[0];
    parent->Texts.push(NString("before"));
    // The length 10 covers all of "text<x><y>"; the unclosed elements make the parse fail, and
    // neither the text nor x reaches parent, whose Texts keep only "before".
    EXPECT_FALSE(file.ParseTreesFromText(parent->Children, "text<x><y>", 10, parent));
    EXPECT_EQ(parent->Children.count, 0u);
    ASSERT_EQ(parent->Texts.count, 1u);
    EXPECT_EQ(Describe(file.Trees), "<kept>{before}</>");

    // The 9 bytes are "more <c/>"; success appends child c and the text "more" after "before".
    EXPECT_TRUE(file.ParseTreesFromText(parent->Children, "more <c/>", 9, parent));
    EXPECT_EQ(Describe(file.Trees), "<kept><c></>{before}{more}</>");
}

TEST(XML, StopsAtTheGivenLengthOrNul)
{
    NXMLFile file;
    const char text[] = "<a/><b/>\0<c/>";
    // sizeof minus one is 13 bytes, which reach past the NUL to "<c/>", but the parse stops at the
    // NUL, so only a and b exist.
    ASSERT_TRUE(file.ParseTreesFromText(file.Trees, text, sizeof(text) - 1, nullptr));
    EXPECT_EQ(Describe(file.Trees), "<a></><b></>");
    file.Clear();
    // Six bytes end inside "<b/>" as "<b", an unclosed tag, so the parse fails.
    EXPECT_FALSE(file.ParseTreesFromText(file.Trees, text, 6, nullptr));
}

TEST(XML, FindWalksElementsAndAttributesByExactName)
{
    NXMLFile file;
    ASSERT_TRUE(Parse(file, "<Room/><room/><Room id=\"2\"/>"
                            "<Tile name=\"grass\" Name=\"Upper\" name=\"second\">"
                            "<Frame i=\"0\"/><Other/><Frame i=\"1\"/><Frame i=\"2\"/></Tile>"));
    // position is a cursor: the search starts at it, and a match sets it one past the match.
    // Repeated calls therefore walk every match, and with no match left it ends at the tree count,
    // 4 here.
    int position = 0;
    EXPECT_EQ(file.FindTreeByElementName(NString("Room"), &position), file.Trees[0]);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(file.FindTreeByElementName(NString("Room"), &position), file.Trees[2]);
    EXPECT_EQ(file.FindTreeByElementName(NString("Room"), &position), nullptr);
    EXPECT_EQ(position, 4);
    // Names match with exact case only.
    EXPECT_EQ(file.FindTreeByElementName(NString("ROOM")), nullptr);

    const NXMLTree* tile = file.FindTreeByElementName(NString("Tile"));
    ASSERT_NE(tile, nullptr);
    std::string frames;
    position = 0;
    // The Frames sit at children 0, 2 and 3, Other is skipped, and position ends at 4, Tile's
    // child count.
    while (const NXMLTree* frame = tile->FindTreeByElementName(NString("Frame"), &position))
        frames += frame->Attributes[0]->Value.c_str();
    EXPECT_EQ(frames, "012");
    EXPECT_EQ(position, 4);

    position = 0;
    // Attributes use the same cursor; duplicate names are kept, so "name" matches at 0 and 2 and
    // position ends at 3.
    EXPECT_EQ(tile->FindAttributeByName(NString("name"), &position), tile->Attributes[0]);
    EXPECT_EQ(tile->FindAttributeByName(NString("name"), &position), tile->Attributes[2]);
    EXPECT_EQ(tile->FindAttributeByName(NString("name"), &position), nullptr);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(tile->FindAttributeByName(NString("Name")), tile->Attributes[1]);
}

TEST(XML, GetAttributeConvertsTheFirstMatch)
{
    NXMLFile file;
    ASSERT_TRUE(Parse(file, "<e s=\"some text\" i=\"-42px\" big=\"99999999999\" f=\"2.5e1\" "
                            "b=\"Yes\" n=\"abc\" h=\"HashMe\" s=\"second\"/>"));
    const NXMLTree& e = *file.Trees[0];

    NString s;
    // Of the two s attributes the first is read.
    EXPECT_TRUE(e.GetAttribute("s", s));
    EXPECT_EQ(s, "some text");
    int i = 7;
    // The leading number is read and the trailing "px" is ignored.
    EXPECT_TRUE(e.GetAttribute("i", i));
    EXPECT_EQ(i, -42);
    EXPECT_TRUE(e.GetAttribute("big", i));
    // 99999999999 does not fit in an int and saturates to 2147483647.
    EXPECT_EQ(i, 2147483647);
    EXPECT_TRUE(e.GetAttribute("n", i));
    // A value with no number gives 0, yet the call still returns true.
    EXPECT_EQ(i, 0);
    float f = 0;
    EXPECT_TRUE(e.GetAttribute("f", f));
    EXPECT_FLOAT_EQ(f, 25.0f);
    bool b = false;
    EXPECT_TRUE(e.GetAttribute("b", b));
    EXPECT_TRUE(b);
    NHashedString h;
    // "HashMe" reads equal to NHashedString("hashme", false).
    EXPECT_TRUE(e.GetAttribute("h", h));
    EXPECT_EQ(h, NHashedString("hashme", false));

    int untouched = 5;
    // Lookup is case-sensitive; a missing or null name returns false and leaves the target at 5.
    EXPECT_FALSE(e.GetAttribute("I", untouched));
    EXPECT_FALSE(e.GetAttribute(nullptr, untouched));
    EXPECT_EQ(untouched, 5);
}

TEST(XML, WriterIndentsWithTabsAndCRLF)
{
    NXMLFile file;
    ASSERT_TRUE(Parse(file, "<a k=\"v\" empty>Hello<b x='1'/>World</a><c/>"));
    // The empty-valued attribute is left out, children come before texts, each level adds one tab,
    // every line ends in CRLF, an empty line separates top-level trees, and empty elements close
    // with " />".
    EXPECT_EQ(Written(file.Trees), "<a k=\"v\">\r\n"
                                   "\t<b x=\"1\" />\r\n"
                                   "\tHello\r\n"
                                   "\tWorld\r\n"
                                   "</a>\r\n"
                                   "\r\n"
                                   "<c />\r\n");
}

// The writer puts all texts of an element after its children, so only
// elements with at most one text can read back unchanged.
TEST(XML, WrittenTreesReadBackTheSame)
{
    // Each element holds at most one text, and Tile 2 also has a child and a two-line text with a
    // raw '>'. A value holding double quotes must also come back unchanged.
    const std::string text =
        "<?xml version=\"1.0\"?>\n"
        "<World name=\"test\" quote='say \"hi\"'>\n"
        "  <TileSet path=\"tiles/a.png\" w=\"16\">\n"
        "    <Tile id=\"1\" solid=\"true\"/>\n"
        "    <Tile id=\"2\"> <Anim/>a > b &amp; c\nsecond line </Tile>\n"
        "  </TileSet>\n"
        "  <Room><Room><Room deep=\"yes\"/></Room></Room>\n"
        "</World>\n<Extra/>";
    NXMLFile file;
    ASSERT_TRUE(Parse(file, text)) << file.GetErrorText().c_str();
    bool whole = false;
    const std::string written = Written(file.Trees, &whole);
    EXPECT_TRUE(whole);

    NXMLFile reread;
    ASSERT_TRUE(Parse(reread, written)) << reread.GetErrorText().c_str() << "\n" << written;
    EXPECT_EQ(Describe(reread.Trees), Describe(file.Trees));
    // Writing the reread trees gives the same bytes, so a second round changes nothing.
    EXPECT_EQ(Written(reread.Trees), written);
}

TEST(XML, WriterLeavesOutWhatCannotReadBack)
{
    NXMLFile file;
    ASSERT_TRUE(Parse(file, "<a both=\"x\" ok=\"1\">text</a>"));
    // A value holding both quote kinds and a text holding '<' could not be read back. Each is
    // dropped, the rest is still written, and whole turns false.
    file.Trees[0]->Attributes[0]->Value = "it's \"quoted\"";
    file.Trees[0]->Texts.push(NString("a <b> inside"));
    bool whole = true;
    EXPECT_EQ(Written(file.Trees, &whole), "<a ok=\"1\">\r\n\ttext\r\n</a>\r\n");
    EXPECT_FALSE(whole);
}

TEST(XML, LoadsFromDiskAndReportsTheFile)
{
    TempUserFolder folder("xml-test");
    ASSERT_TRUE(folder.IsValid());
    const std::string good = folder.Path("good.xml");
    const std::string bad = folder.Path("bad.xml");
    ASSERT_TRUE(WriteAll(good, "<root><child/></root>"));
    ASSERT_TRUE(WriteAll(bad, "<root>\n<child>"));

    NXMLFile file;
    // With true the path is opened as given.
    ASSERT_TRUE(file.LoadXMLFile(good.c_str(), true));
    EXPECT_EQ(Describe(file.Trees), "<root><child></></>");

    EXPECT_FALSE(file.LoadXMLFile(bad.c_str(), true));
    EXPECT_EQ(file.Trees.count, 0u);
    // A failed load empties the Trees left by the earlier success, and its message starts with the
    // file's path.
    EXPECT_EQ(std::string(file.GetErrorText().c_str()), bad + ": line 2, column 1: element <child> is not closed");

    EXPECT_FALSE(file.LoadXMLFile(folder.Path("absent.xml").c_str(), true));
    EXPECT_EQ(file.Trees.count, 0u);

    NStreamMgr::GetInstance()->AddSourceFolder(folder.Root().c_str());
    // With false the name is searched in the NStreamMgr source folders, and the one added above
    // holds good.xml; DestroyInstance afterwards releases the manager this test filled.
    ASSERT_TRUE(file.LoadXMLFile("good.xml", false));
    EXPECT_EQ(Describe(file.Trees), "<root><child></></>");
    EXPECT_FALSE(file.LoadXMLFile("absent.xml", false));
    EXPECT_EQ(file.Trees.count, 0u);
    NStreamMgr::DestroyInstance();
}

// Elements and attributes are cut from blocks that belong to the thread that
// read them; deleting them elsewhere, or after that thread ended, must work.
TEST(XML, TreesOutliveAndCrossTheReadingThread)
{
    std::string text = "<Root>";
    for (int i = 0; i < 5000; ++i)
        text += "<Item id=\"" + std::to_string(i) + "\" kind='k'>t" + std::to_string(i) + "</Item>";
    text += "</Root>";

    NXMLFile readElsewhere;
    // An ASSERT in the lambda only returns from the lambda, so the checks after join are what
    // reveal a failed parse.
    std::thread reader([&] { ASSERT_TRUE(Parse(readElsewhere, text)); });
    reader.join();
    ASSERT_EQ(readElsewhere.Trees.count, 1u);
    const NXMLTree& root = *readElsewhere.Trees[0];
    ASSERT_EQ(root.Children.count, 5000u);
    EXPECT_STREQ(root.Children[4999]->Attributes[0]->Value.c_str(), "4999");
    EXPECT_STREQ(root.Children[123]->Texts[0].c_str(), "t123");

    auto* readHere = new NXMLFile;
    ASSERT_TRUE(Parse(*readHere, text));
    // All nodes read on this thread are deleted on another one.
    std::thread deleter([readHere] { delete readHere; });
    deleter.join();

    // Nodes deleted one by one, in any order, among living ones.
    NXMLTree* const kept = readElsewhere.Trees[0];
    // Deleting every even child on its own, while the odd ones stay alive, must leave the odd
    // children's attributes readable.
    for (uint32_t i = 0; i < kept->Children.count; i += 2)
    {
        delete kept->Children[i];
        kept->Children[i] = nullptr;
    }
    for (uint32_t i = 1; i < kept->Children.count; i += 2)
        EXPECT_EQ(kept->Children[i]->Attributes[1]->Value, "k");
    // Repeats until find no longer sees a null, leaving the 2500 odd children.
    while (kept->Children.find(nullptr) >= 0)
        kept->Children.removeElement(nullptr);
    EXPECT_EQ(kept->Children.count, 2500u);
}

#if defined(__SANITIZE_ADDRESS__)
// The node blocks must not hide a deleted node from the address checker.
TEST(XMLDeathTest, DeletedNodesStayChecked)
{
    NXMLFile file;
    ASSERT_TRUE(Parse(file, "<a x=\"1\" y=\"2\"/><b/>"));
    NXMLAttribute* const attribute = file.Trees[0]->Attributes[0];
    // A second delete must be caught, either by the address checker as access to poisoned memory
    // or by the node blocks' own double-delete message.
    EXPECT_DEATH(
        {
            delete attribute;
            delete attribute;
        },
        "use-after-poison|deleted twice");
    // Reading a field of a deleted attribute must stop the process as use-after-poison.
    EXPECT_DEATH(
        {
            delete attribute;
            fprintf(stderr, "%d\n", attribute->Name.GetLength());
        },
        "use-after-poison");
}
#endif
