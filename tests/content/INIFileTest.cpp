/*
 * Tests for the INI line parser and the INI table built on it. Parse runs the parser over a
 * string, and Collect turns each reported pair into a Triple through the userData pointer. The
 * parser tests cover separators, comments, sections, line endings, the byte order mark, stopping
 * at the given length or a NUL, long lines, a text-keyed map and the rules that decide which names
 * and values may be written. The table tests cover case folding, lookup, saving with exact bytes
 * and a safe replace, and loading from disk and from content sources.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include "content/NINIFile.h"
#include "content/NINIFileParser.h"
#include "content/NStreamMgr.h"
#include "support/CutSaves.h"
#include "support/TempUserFolder.h"

namespace
{
// One pair as the parser reported it; "(null)" marks the unnamed section.
struct Triple
{
    std::string Section;
    std::string Name;
    std::string Value;
    bool operator==(const Triple& other) const
    {
        return Section == other.Section && Name == other.Name && Value == other.Value;
    }
};

// Lets gtest print a Triple when two of them differ.
std::ostream& operator<<(std::ostream& out, const Triple& t)
{
    return out << "(" << t.Section << ", " << t.Name << ", " << t.Value << ")";
}

void Collect(const char* section, const char* name, const char* value, void* userData)
{
    // Pairs above the first header arrive with a null section, which is shown as "(null)".
    static_cast<std::vector<Triple>*>(userData)->push_back(
        {section ? section : "(null)", name, value});
}

std::vector<Triple> Parse(const std::string& text)
{
    std::vector<Triple> out;
    NINIFileParser parser;
    // The length is passed explicitly, so the text needs no terminating NUL.
    parser.ParseINIFileText(text.data(), static_cast<int>(text.size()), &Collect, &out);
    return out;
}

std::string Entry(const NINIFile& file, const char* section, const char* key)
{
    // GetEntry leaves the output alone on a miss, so the preset text marks a missing entry.
    NString value("<missing>");
    // Names are made with false, the flag used with every folded table these tests build.
    file.GetEntry(NHashedString(section, false), NHashedString(key, false), value);
    return value.c_str();
}
} // namespace

TEST(INIFileParser, SplitsLinesIntoNamesAndValues)
{
    const struct
    {
        const char* line;
        const char* name;
        const char* value;
    } cases[] = {
        {"key=value", "key", "value"},
        {"key = value", "key", "value"},
        {"key: value", "key", "value"},
        {"  key :value  ", "key", "value"},
        {"\tkey\t=\tvalue\t", "key", "value"},
        {"url=a:b", "url", "a:b"},
        {"a:b=c", "a", "b=c"},
        {"key=", "key", ""},
        {"=value", "", "value"},
        {"x=1 ; note", "x", "1 ; note"},
        {"key=\v value \f", "key", "value"},
    };
    for (const auto& c : cases)
    {
        const std::vector<Triple> got = Parse(c.line);
        ASSERT_EQ(got.size(), 1u) << c.line;
        EXPECT_EQ(got[0], (Triple{"(null)", c.name, c.value})) << c.line;
    }
}

TEST(INIFileParser, IgnoresCommentsAndLinesWithoutSeparator)
{
    // A line whose first non-blank character is ';' is a comment, even after leading spaces.
    EXPECT_TRUE(Parse("; key=value").empty());
    EXPECT_TRUE(Parse("   ;key: value").empty());
    // A line with no '=' or ':' reports nothing.
    EXPECT_TRUE(Parse("just words").empty());
    EXPECT_TRUE(Parse("").empty());
    EXPECT_TRUE(Parse("\r\n\r\n\n\r").empty());
}

TEST(INIFileParser, TracksSections)
{
    // A header keeps the spaces inside its brackets, and "[Open" without ']' still starts a
    // section. "[A=B]" both starts section "A=B" and is read as the pair "[A" = "B]" within it.
    const std::vector<Triple> got = Parse("Top=1\n[Video]\nWidth=800\n[ Spaced Name ]\nA=b\n"
                                          "[Open\nB=c\n[A=B]\n");
    const std::vector<Triple> expected = {
        {"(null)", "Top", "1"},    {"Video", "Width", "800"}, {" Spaced Name ", "A", "b"},
        {"Open", "B", "c"},        {"A=B", "[A", "B]"},
    };
    EXPECT_EQ(got, expected);
}

TEST(INIFileParser, LineEndsAndByteOrderMarkReadAlike)
{
    const std::string lines[] = {"; settings", "Name=Grisum", "", "[Video]", "Width = 800",
                                 "Height: 600", "[Audio]", "Volume=0.5"};
    const std::string bom = "\xEF\xBB\xBF";
    std::vector<std::vector<Triple>> results;
    // Four line-ending styles, each with and without a byte order mark, give eight parses that
    // must all match the first.
    for (const char* end : {"\r\n", "\n", "\r", "\r\n\r\n"})
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + end;
        results.push_back(Parse(text));
        results.push_back(Parse(bom + text));
    }
    // The comment and the blank line give no pairs, leaving Name, Width, Height and Volume.
    ASSERT_EQ(results[0].size(), 4u);
    EXPECT_EQ(results[0][0], (Triple{"(null)", "Name", "Grisum"}));
    for (const auto& result : results)
        EXPECT_EQ(result, results[0]);
}

TEST(INIFileParser, StopsAtLengthOrNul)
{
    const char text[] = "a=1\nb=2\0c=3\n";
    std::vector<Triple> out;
    NINIFileParser parser;
    // The length passed covers the whole array, but parsing stops at the embedded NUL. The return
    // value 7 is the length of "a=1\nb=2".
    const int stop = parser.ParseINIFileText(text, sizeof(text) - 1, &Collect, &out);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(stop, 7);

    out.clear();
    NINIFileParser second;
    // A length of 6 cuts off the '2', so the last pair is "b" with an empty value.
    second.ParseINIFileText("a=1\nb=2", 6, &Collect, &out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], (Triple{"(null)", "b", ""}));
}

TEST(INIFileParser, ReadsLinesOfAnyLength)
{
    const std::string longName(700, 'n');
    const std::string longValue(2048, 'v');
    const std::string longSection(500, 's');
    // The name, value and section are several hundred to a few thousand characters long, so lines
    // of any length must come through whole.
    const std::string text = "[" + longSection + "]\r\n" + longName + "=" + longValue +
                             "\r\nafter=" + longValue + "x\r\nshort=1\r\n";
    const std::vector<Triple> got = Parse(text);
    const std::vector<Triple> expected = {
        {longSection, longName, longValue},
        {longSection, "after", longValue + "x"},
        {longSection, "short", "1"},
    };
    EXPECT_EQ(got, expected);
}

TEST(INIFileParser, FillsATextKeyedMap)
{
    NUtilMap<NUtilMap<NString, NString>, NString> map;
    NINIFileParser parser;
    const std::string text = "k=top\n[S]\nk=1\nK=2\nk=3\n";
    // This map is keyed by text, so "k" and "K" stay apart. "k" keeps the last value, 3; "K" holds
    // 2; and the unnamed section is keyed by an empty string.
    parser.ParseINIFileTextToMap(text.data(), static_cast<int>(text.size()), map);
    EXPECT_EQ(map[NString("S")][NString("k")], "3");
    EXPECT_EQ(map[NString("S")][NString("K")], "2");
    EXPECT_EQ(map[NString("")][NString("k")], "top");
}

TEST(INIFileParser, WriterRulesRejectNamesThatWouldReadBackOtherwise)
{
    // Key names are refused if they contain '=', ':', CR or LF, or start with ';' or with '['
    // after spaces. Any of these would read back as something else.
    for (const char* bad : {"a=b", "a:b", "a\rb", "a\nb", ";comment", "  [section"})
        EXPECT_FALSE(NINIFileParser::IsWritableKeyName(bad)) << bad;
    for (const char* good : {"Width", "Two Words", "a;b", "a[1]", ""})
        EXPECT_TRUE(NINIFileParser::IsWritableKeyName(good)) << good;
    for (const char* bad : {"a]b", "a\nb", "a\r"})
        EXPECT_FALSE(NINIFileParser::IsWritableSectionName(bad)) << bad;
    EXPECT_TRUE(NINIFileParser::IsWritableSectionName("Video"));
    // A null section name stands for the unnamed section, which needs no header, so it passes.
    EXPECT_TRUE(NINIFileParser::IsWritableSectionName(nullptr));

    std::string out;
    // Line breaks are dropped from values, and false reports that something was dropped.
    EXPECT_FALSE(NINIFileParser::AppendLineSafeValue(out, "one\r\ntwo\nthree\rfour"));
    EXPECT_EQ(out, "onetwothreefour");
    out.clear();
    // The explicit length of 3 includes the embedded NUL, which is also dropped.
    EXPECT_FALSE(NINIFileParser::AppendLineSafeValue(out, "a\0b", 3));
    EXPECT_EQ(out, "ab");
}

TEST(INIFile, BuildsTheSameTableFromEveryLineEnd)
{
    const std::string lines[] = {"Name=Grisum", "[Video]", "Width = 800", "Height: 600",
                                 "; Height=1", "[Audio]", "Volume=0.5"};
    for (const char* prefix : {"", "\xEF\xBB\xBF"})
    {
        for (const char* end : {"\r\n", "\n", "\r"})
        {
            std::string text = prefix;
            for (const std::string& line : lines)
                text += line + end;
            NINIFile file;
            // The two false flags build a table whose section and key names fold case.
            file.BuildINIFile(text.data(), static_cast<int>(text.size()), false, false);
            SCOPED_TRACE(testing::Message() << "prefix " << strlen(prefix) << " end " << strlen(end));
            EXPECT_EQ(Entry(file, nullptr, "name"), "Grisum");
            EXPECT_EQ(Entry(file, "VIDEO", "width"), "800");
            EXPECT_EQ(Entry(file, "video", "Height"), "600");
            EXPECT_EQ(Entry(file, "Audio", "Volume"), "0.5");
            // The unnamed section, Video and Audio make three; the commented Height does not
            // change the count.
            EXPECT_EQ(file.Sections.count, 3);
        }
    }
}

TEST(INIFile, CaseFlagsDecideWhetherNamesMerge)
{
    // Names are spelled in forms no other test interns first.
    const std::string text = "[CaseSec]\nCaseKeyW=1\nCASEKEYW=2\n[CASESEC]\nOther=3\n";
    NINIFile folded;
    folded.BuildINIFile(text.data(), static_cast<int>(text.size()), false, false);
    // With folding, "[CASESEC]" merges into "[CaseSec]", and "CASEKEYW=2" replaces "CaseKeyW=1".
    ASSERT_EQ(folded.Sections.count, 1);
    EXPECT_EQ(Entry(folded, "casesec", "casekeyw"), "2");
    EXPECT_EQ(Entry(folded, "casesec", "other"), "3");

    NINIFile exact;
    // With both flags true, spellings stay distinct, giving two sections and two keys.
    exact.BuildINIFile(text.data(), static_cast<int>(text.size()), true, true);
    EXPECT_EQ(exact.Sections.count, 2);
    NString value;
    ASSERT_TRUE(exact.GetEntry(NHashedString("CaseSec", true), NHashedString("CASEKEYW", true), value));
    EXPECT_EQ(value, "2");
    ASSERT_TRUE(exact.GetEntry(NHashedString("CaseSec", true), NHashedString("CaseKeyW", true), value));
    EXPECT_EQ(value, "1");
    // "Other" was written under "[CASESEC]", a separate section in this table.
    EXPECT_FALSE(exact.GetEntry(NHashedString("CaseSec", true), NHashedString("Other", true), value));
}

TEST(INIFile, GetEntryLeavesTheOutputAloneWhenMissing)
{
    NINIFile file;
    file.CreateEntry(NHashedString("S", false), NHashedString("k", false), NString("v"));
    NString value("kept");
    EXPECT_FALSE(file.GetEntry(NHashedString("S", false), NHashedString("other", false), value));
    EXPECT_FALSE(file.GetEntry(NHashedString("T", false), NHashedString("k", false), value));
    EXPECT_EQ(value, "kept");
    // Lookups fold case here too, so "s" and "K" find the entry.
    EXPECT_TRUE(file.GetEntry(NHashedString("s", false), NHashedString("K", false), value));
    EXPECT_EQ(value, "v");
    // Clear empties the table, so the old key is no longer found.
    file.Clear();
    EXPECT_FALSE(file.GetEntry(NHashedString("S", false), NHashedString("k", false), value));
}

TEST(INIFile, SavesExactBytesWithTheUnnamedSectionFirst)
{
    TempUserFolder folder("ini-test");
    const std::string path = folder.Path("table.ini");
    NINIFile file;
    // The named sections are created before the unnamed one, so their ids do
    // not decide where the unnamed keys land.
    file.CreateEntry(NHashedString("SaveSecB", false), NHashedString("Wkey", false), NString("800"));
    file.CreateEntry(NHashedString("SaveSecA", false), NHashedString("Vkey", false), NString("0.5"));
    // NHashedString() names the unnamed section. The value contains both separators, which survive
    // because only the first separator after the key splits the line.
    file.CreateEntry(NHashedString(), NHashedString("Tkey", false), NString("x = y: z"));
    file.CreateEntry(NHashedString("SaveSecB", false), NHashedString("Hkey", false), NString(""));
    ASSERT_TRUE(file.SaveINIFile(path.c_str()));

    // Sections and keys after the unnamed section follow ascending interned id.
    auto order = [](const char* a, const char* b) {
        return NHashedString(a, false) < NHashedString(b, false);
    };
    const std::string sectionA = "[SaveSecA]\r\nVkey: 0.5\r\n";
    // The order of keys and of sections is worked out at run time from interned ids, so the
    // expected bytes do not depend on intern order.
    const std::string sectionB = order("Wkey", "Hkey") ? "[SaveSecB]\r\nWkey: 800\r\nHkey: \r\n"
                                                       : "[SaveSecB]\r\nHkey: \r\nWkey: 800\r\n";
    const std::string expected = "Tkey: x = y: z\r\n\r\n" +
                                 (order("SaveSecA", "SaveSecB") ? sectionA + "\r\n" + sectionB
                                                                : sectionB + "\r\n" + sectionA);
    EXPECT_EQ(ReadAll(path), expected);

    NINIFile reread;
    // True here reads the path straight from disk; the content-source test passes false.
    ASSERT_TRUE(reread.LoadINIFile(path.c_str(), true, false, false));
    EXPECT_EQ(Entry(reread, nullptr, "tkey"), "x = y: z");
    EXPECT_EQ(Entry(reread, "savesecb", "wkey"), "800");
    EXPECT_EQ(Entry(reread, "savesecb", "hkey"), "");
    // "Tkey" lives in the unnamed section, so it is absent from "savesecb".
    EXPECT_EQ(Entry(reread, "savesecb", "tkey"), "<missing>");
}

TEST(INIFile, UnnamedSectionAloneHasNoHeader)
{
    TempUserFolder folder("ini-test");
    const std::string path = folder.Path("history.ini");
    NINIFile file;
    file.CreateEntry(NHashedString(), NHashedString("MemoryLine0", false), NString("say hello"));
    ASSERT_TRUE(file.SaveINIFile(path.c_str()));
    // With only the unnamed section there is no header and no blank separator line.
    EXPECT_EQ(ReadAll(path), "MemoryLine0: say hello\r\n");
}

TEST(INIFile, ValuesCannotInjectLinesAndBadNamesAreLeftOut)
{
    TempUserFolder folder("ini-test");
    const std::string path = folder.Path("inject.ini");
    NINIFile file;
    file.CreateEntry(NHashedString(), NHashedString("Line", false),
                     NString("hello\r\n[Evil]\r\nAdmin: 1"));
    file.CreateEntry(NHashedString(), NHashedString("Bad=Key", false), NString("1"));
    file.CreateEntry(NHashedString("Bad]Sec", false), NHashedString("k", false), NString("1"));
    // The save still writes the parts it can write but returns false because it dropped or changed
    // something.
    EXPECT_FALSE(file.SaveINIFile(path.c_str()));
    // The line breaks were stripped from the value, and the key with '=' and the section with ']'
    // were left out.
    EXPECT_EQ(ReadAll(path), "Line: hello[Evil]Admin: 1\r\n");

    NINIFile reread;
    ASSERT_TRUE(reread.LoadINIFile(path.c_str(), true, false, false));
    EXPECT_EQ(reread.Sections.count, 1);
    EXPECT_EQ(Entry(reread, nullptr, "line"), "hello[Evil]Admin: 1");
}

TEST(INIFile, SaveReplacesTheFileWithoutLeavingTemporaries)
{
    TempUserFolder folder("ini-test");
    const std::string path = folder.Path("t.ini");
    WriteAll(path, "old contents that are longer than the new ones\r\n");
    NINIFile file;
    file.CreateEntry(NHashedString(), NHashedString("replacedKey", false), NString("1"));
    ASSERT_TRUE(file.SaveINIFile(path.c_str()));
    EXPECT_EQ(ReadAll(path), "replacedKey: 1\r\n");
    // The listing shows the old file was replaced and no temporary file was left behind.
    EXPECT_EQ(folder.List(), std::vector<std::string>{"t.ini"});
}

TEST(INIFile, FailedSaveLeavesWhatWasThere)
{
    TempUserFolder folder("ini-test");
    // A folder cannot be replaced by a file: the rename fails after the
    // temporary file was written, which must then be gone again.
    const std::string blocked = folder.Path("blocked.ini");
    // A directory at the target path makes the final rename fail.
    ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
    WriteAll(blocked + "/inside", "keep");
    NINIFile file;
    file.CreateEntry(NHashedString(), NHashedString("a", false), NString("1"));
    EXPECT_FALSE(file.SaveINIFile(blocked.c_str()));
    EXPECT_EQ(ReadAll(blocked + "/inside"), "keep");
    EXPECT_EQ(folder.List(), std::vector<std::string>{"blocked.ini"});

    // A missing parent folder also makes the save fail.
    EXPECT_FALSE(file.SaveINIFile(folder.Path("missing/dir.ini").c_str()));
}

TEST(INIFile, ASaveCutShortAnywhereLeavesTheOldFile)
{
    TempUserFolder folder("ini-test");
    const std::string path = folder.Path("t.ini");
    WriteAll(path, "old: 1\r\n");
    NINIFile file;
    file.CreateEntry(NHashedString(), NHashedString("cutKey", false), NString("1"));
    file.CreateEntry(NHashedString("CutSection"), NHashedString("CutWidth", false), NString("1024"));
    const std::string expected = "cutKey: 1\r\n\r\n[CutSection]\r\nCutWidth: 1024\r\n";
    testing::internal::CaptureStderr();
    const size_t cuts = ExpectEveryCutSaveLeavesTheFile(path, [&] { return file.SaveINIFile(path.c_str()); });
    const std::string said = testing::internal::GetCapturedStderr();
    // The helper's count of cut points must equal the length of the full output.
    EXPECT_EQ(cuts, expected.size());
    EXPECT_EQ(ReadAll(path), expected);
    // Each failure says which file and why.
    EXPECT_NE(said.find("cannot save \"" + path + "\": no space left on the device"), std::string::npos) << said;
}

TEST(INIFile, HandEditedFileLoadsFromDiskAndMissingFileIsEmpty)
{
    TempUserFolder folder("ini-test");
    const std::string path = folder.Path("hand.ini");
    // A hand-made file with a byte order mark, mixed LF and CRLF endings, spaces around separators
    // and an uppercase key.
    WriteAll(path, "\xEF\xBB\xBF; written by hand\nversion = 3\n\n[video]\nwidth=1024\r\n"
                   "HEIGHT : 768\n");
    NINIFile file;
    ASSERT_TRUE(file.LoadINIFile(path.c_str(), true, false, false));
    EXPECT_EQ(Entry(file, nullptr, "Version"), "3");
    EXPECT_EQ(Entry(file, "Video", "Width"), "1024");
    EXPECT_EQ(Entry(file, "Video", "Height"), "768");

    // Loading a missing file fails and leaves the table empty.
    EXPECT_FALSE(file.LoadINIFile(folder.Path("absent.ini").c_str(), true, false, false));
    EXPECT_EQ(file.Sections.count, 0);

    WriteAll(folder.Path("empty.ini"), "");
    // An empty file also counts as a failed load.
    EXPECT_FALSE(file.LoadINIFile(folder.Path("empty.ini").c_str(), true, false, false));
    EXPECT_EQ(file.Sections.count, 0);
}

TEST(INIFile, LongLinesRoundTrip)
{
    TempUserFolder folder("ini-test");
    const std::string path = folder.Path("long.ini");
    const std::string value(2048, 'q');
    const std::string text = "[LongLines]\nlongLineKey=" + value + "\n";
    NINIFile file;
    file.BuildINIFile(text.data(), static_cast<int>(text.size()), false, false);
    ASSERT_EQ(Entry(file, "LongLines", "longLineKey"), value);
    ASSERT_TRUE(file.SaveINIFile(path.c_str()));
    // A 2048-character value is saved whole, written as "key: value".
    EXPECT_EQ(ReadAll(path), "[LongLines]\r\nlongLineKey: " + value + "\r\n");
}

TEST(INIFile, LoadsThroughTheContentSources)
{
    TempUserFolder folder("ini-test");
    WriteAll(folder.Path("Version.ini"), "[Version]\r\nEngineVersion=12\r\n");
    NStreamMgr::GetInstance()->AddSourceFolder(folder.Root().c_str());
    NINIFile file;
    // False makes the name resolve through the registered content sources instead of the disk
    // path.
    ASSERT_TRUE(file.LoadINIFile("Version.ini", false, false, false));
    EXPECT_EQ(Entry(file, "version", "engineversion"), "12");
    EXPECT_FALSE(file.LoadINIFile("Missing.ini", false, false, false));
    EXPECT_EQ(file.Sections.count, 0);
    // This test is not a fixture, so it removes the source it added itself.
    NStreamMgr::DestroyInstance();
}

TEST(INIFile, NamesWithoutTextAreWrittenAsNULL)
{
    TempUserFolder folder("ini-test");
    const std::string path = folder.Path("nameless.ini");
    // An id that has no text behind it, as the assertion below confirms.
    const NHashedString nameless = NHashedString::FromId((4000 << 10) | 9);
    ASSERT_EQ(nameless.getString(), nullptr);
    NINIFile file;
    file.CreateEntry(nameless, nameless, NString("v"));
    ASSERT_TRUE(file.SaveINIFile(path.c_str()));
    // Names that have no text are written as "NULL", both as a section header and as a key.
    EXPECT_EQ(ReadAll(path), "[NULL]\r\nNULL: v\r\n");
}
