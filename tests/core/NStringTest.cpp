/*
 * Exercises NString: construction from pointers and prefixes, the shared empty text
 * NString::text_null, copies and moves, clamped slicing, Find, Split, Replace, numeric
 * conversions, comparisons, and the character count kept beside the byte length. Markup from
 * ResolveMarkup holds nine-byte image tokens, which count as one character each and may contain
 * zero bytes. Those bytes must survive copying and appending, so Bytes compares exactly GetLength
 * bytes. Slices report a count of -1 until a copy or a move takes them over.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilVector.h"

namespace {

// The bytes of a string, zero bytes included.
std::string Bytes(const NString& s)
{
    // A zero or negative length, such as the -1 of a released string, gives an empty std::string
    // without reading c_str.
    return s.GetLength() > 0 ? std::string(s.c_str(), static_cast<size_t>(s.GetLength()))
                             : std::string();
}

}  // namespace

TEST(NStringTest, ConstructionFromPointerTakesWholeTextOrPrefix)
{
    struct Case {
        const char* source;
        int n;
        const char* expected;
    };
    // An n of -1 takes the whole text, an n past the end stops at the terminator, and a null
    // source gives the empty text whatever n is.
    const Case cases[] = {
        {"hello", -1, "hello"}, {"hello", 3, "hel"}, {"hello", 0, ""},
        {"hello", 99, "hello"}, {nullptr, -1, ""},   {nullptr, 4, ""},
    };
    for (const Case& c : cases) {
        const NString s(c.source, c.n);
        EXPECT_STREQ(s.c_str(), c.expected) << (c.source ? c.source : "(null)") << " n=" << c.n;
        EXPECT_EQ(s.GetLength(), static_cast<int>(strlen(c.expected)));
        EXPECT_EQ(s.GetCharCount(), static_cast<int>(strlen(c.expected)));
        // Plain construction leaves the encoding mark at 0; ResolveAll is what sets it.
        EXPECT_EQ(s.GetEncoding(), 0);
    }
}

TEST(NStringTest, BoundedConstructionReadsNoFurtherThanItsBound)
{
    // Not zero-terminated: reading past the bound would leave the buffer.
    const char unterminated[3] = {'a', 'b', 'c'};
    // Only 2 of the 3 bytes are taken; the 3-byte case shows that the bound alone stops the copy
    // when no terminator follows.
    const NString s(unterminated, 2);
    EXPECT_STREQ(s.c_str(), "ab");
    const NString whole(unterminated, 3);
    EXPECT_STREQ(whole.c_str(), "abc");
}

TEST(NStringTest, EmptyStringsShareTheStaticEmptyTextAndNeverFreeIt)
{
    NString a;
    NString b("");
    NString c(nullptr);
    NString d("abc");
    d = "";
    NString e("abc", 0);
    NString f;
    f += "";
    NString g("abc");
    g = NString();
    // Seven routes to an empty string, including assigning "" or a default NString, all point at
    // the one text_null address instead of an allocated byte.
    for (const NString* s : {&a, &b, &c, &d, &e, &f, &g}) {
        EXPECT_EQ(s->c_str(), NString::text_null);
        EXPECT_EQ(s->GetLength(), 0);
    }
    EXPECT_STREQ(NString::text_null, "");
    // Each of these is destroyed at the end of the scope; freeing the shared
    // text would be caught by the address sanitizer.
}

TEST(NStringTest, CopiesOwnTheirBytes)
{
    const NString original("shared?");
    NString copy(original);
    NString assigned;
    assigned = original;
    // Different addresses show that each copy allocated its own bytes, so freeing copy leaves
    // original readable.
    EXPECT_NE(copy.c_str(), original.c_str());
    EXPECT_NE(assigned.c_str(), original.c_str());
    EXPECT_EQ(copy, original);
    EXPECT_EQ(assigned, original);
    copy.free();
    EXPECT_STREQ(original.c_str(), "shared?");
    assigned = assigned;  // self-assignment keeps the text
    EXPECT_STREQ(assigned.c_str(), "shared?");
}

TEST(NStringTest, MovedFromStringIsEmpty)
{
    NString source("moving");
    // After a move the source points at text_null, not at a freed buffer, and a moved-from
    // assignment source reads length 0.
    NString target(std::move(source));
    EXPECT_STREQ(target.c_str(), "moving");
    EXPECT_EQ(source.c_str(), NString::text_null);  // NOLINT(bugprone-use-after-move)
    NString other("x");
    other = std::move(target);
    EXPECT_STREQ(other.c_str(), "moving");
    EXPECT_EQ(target.GetLength(), 0);  // NOLINT(bugprone-use-after-move)
}

TEST(NStringTest, ImageTokenBytesSurviveCopyAssignmentAndAppend)
{
    // The result is 11 bytes: a, a nine-byte token, b. GetCharCount counts the token as one
    // character, which gives 3.
    NString markup = NString::ResolveMarkup(NString("a<img>Set:Name<img>b"));
    ASSERT_EQ(markup.GetLength(), 11);
    EXPECT_EQ(markup.GetCharCount(), 3);  // a, the token, b

    const NString copy(markup);
    NString assigned;
    assigned = markup;
    NString appended("<");
    // Appending the three-character markup after "<" gives four characters.
    appended += markup;
    EXPECT_EQ(Bytes(copy), Bytes(markup));
    EXPECT_EQ(Bytes(assigned), Bytes(markup));
    EXPECT_EQ(Bytes(appended), "<" + Bytes(markup));
    EXPECT_EQ(appended.GetCharCount(), 4);
}

TEST(NStringTest, PlusReadsTheJoinBackToItsFirstZeroByte)
{
    // A token whose set id has a zero byte: ids below 2^24 always do.
    const NString markup = NString::ResolveMarkup(NString("<img>s:n<img>"));
    ASSERT_EQ(markup.GetLength(), 9);
    const std::string bytes = Bytes(markup);
    // Finds the token's first zero byte, where operator+ is expected to stop reading.
    const size_t firstZero = bytes.find('\0');
    ASSERT_NE(firstZero, std::string::npos);

    // The result holds only the markup's bytes before that zero, so "tail" does not appear in it.
    const NString joined = markup + "tail";
    EXPECT_EQ(Bytes(joined), bytes.substr(0, firstZero));
    const NString other = NString("head") + NString("tail");
    EXPECT_STREQ(other.c_str(), "headtail");
    EXPECT_EQ(other.GetCharCount(), 8);
    // A null right operand appends nothing.
    const NString withNull = NString("same") + static_cast<const char*>(nullptr);
    EXPECT_STREQ(withNull.c_str(), "same");
}

TEST(NStringTest, CharacterCountFollowsRunsAndTokens)
{
    struct Case {
        const char* text;
        int count;
    };
    // A 0x7F byte starts a token of nine bytes that counts as one character, and any run of
    // consecutive high bytes counts as one character, whatever its length.
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\xC3\xA9", 2},              // a, é
        {"\xC3\xA9\xC3\xA9", 1},       // é é: one run of four high bytes
        {"\xC3\xA9x\xC3\xA9", 3},      // runs split by an ASCII byte
        {"\x7F" "12345678z", 2},       // token then z
        {"ab\x7F" "123", 3},           // a token cut short still counts once
    };
    for (const Case& c : cases)
        EXPECT_EQ(NString(c.text).GetCharCount(), c.count) << c.text;
}

TEST(NStringTest, SlicesClampAndAreUncounted)
{
    const NString s("abcdef");
    struct Case {
        NString slice;
        const char* expected;
    };
    // A negative Left or Right count drops that many bytes from the other end, and counts past the
    // text clamp to it. In Mid a start of 0xFFFFFFFFu acts like 0, a length of 0xFFFFFFFFu runs to
    // the end, and a start past the end gives the empty text.
    const Case cases[] = {
        {s.Left(-2), "abcd"}, {s.Right(-2), "cdef"}, {s.Left(-10), ""},
        {s.Right(10), "abcdef"}, {s.Mid(4, 10), "ef"}, {s.Mid(10, 2), ""},
        {s.Left(3), "abc"}, {s.Right(2), "ef"}, {s.Left(0), ""},
        {s.Right(-10), ""}, {s.Mid(0, 0), ""}, {s.Mid(0xFFFFFFFFu, 3), "abc"},
        {s.Left(100), "abcdef"}, {s.Mid(2, 0xFFFFFFFFu), "cdef"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.slice.c_str(), c.expected);
        EXPECT_EQ(c.slice.GetLength(), static_cast<int>(strlen(c.expected)));
        // Slices skip counting, so each one reads -1.
        EXPECT_EQ(c.slice.GetCharCount(), -1) << c.expected;
        EXPECT_EQ(c.slice.GetEncoding(), 0);
    }
    // A copy of a slice counts again.
    const NString slice = s.Left(2);
    const NString counted(slice);
    EXPECT_EQ(counted.GetCharCount(), 2);
}

// Whatever takes over a slice by a move counts it too: the dialog reveal
// calls PercToRealLen on kept slices, which reads 0 for an uncounted string.
TEST(NStringTest, SlicesTakenOverByMoveAreCounted)
{
    // The bytes are a nine-byte token, a, b, a two-byte é and a space, 14 in all. For example,
    // Left(10) keeps the token and a: two characters, the first 9 bytes long.
    const NString s("\x7F" "12345678ab\xC3\xA9 ");
    struct Case {
        const char* what;
        NString slice;
        int characters;
        int firstCharacterBytes;
    };
    Case cases[] = {
        {"Left", s.Left(10), 2, 9},
        {"Right", s.Right(3), 2, 2},
        {"Mid", s.Mid(9, 2), 2, 1},
        {"Trimmed", s.Trimmed(), 4, 9},
    };
    for (Case& c : cases) {
        ASSERT_EQ(c.slice.GetCharCount(), -1) << c.what;
        NString assigned("old");
        // Move-assignment into an existing string must count the slice, and a further move
        // construction keeps that count.
        assigned = std::move(c.slice);
        EXPECT_EQ(assigned.GetCharCount(), c.characters) << c.what;
        EXPECT_EQ(assigned.PercToRealLen(1), c.firstCharacterBytes) << c.what;
        const NString constructed(std::move(assigned));
        EXPECT_EQ(constructed.GetCharCount(), c.characters) << c.what;
    }
    // The way callers write it: assignment of a fresh slice.
    NString revealed;
    revealed = s.Left(11);
    EXPECT_EQ(revealed.GetCharCount(), 3);
    // The first two characters, the token and a, span 10 bytes.
    EXPECT_EQ(revealed.PercToRealLen(2), 10);
}

TEST(NStringTest, TrimmedDropsEveryBlankKind)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Space, tab, newline, vertical tab, form feed and carriage return are all dropped at either
    // end, while inner blanks stay.
    const Case cases[] = {
        {" \t\n\v\f\r ", ""}, {"  a b  ", "a b"}, {"\tx", "x"}, {"y\r\n", "y"}, {"", ""},
    };
    for (const Case& c : cases) {
        const NString trimmed = NString(c.text).Trimmed();
        EXPECT_STREQ(trimmed.c_str(), c.expected);
        EXPECT_EQ(trimmed.GetLength(), static_cast<int>(strlen(c.expected)));
    }
}

TEST(NStringTest, FindReportsFirstOccurrenceFromStart)
{
    const NString s("abcabc");
    struct Case {
        const char* pattern;
        unsigned start;
        int expected;
    };
    // A start past the last possible match, an empty pattern, or a pattern longer than the text
    // all give -1.
    const Case cases[] = {
        {"bc", 0, 1}, {"bc", 2, 4}, {"bc", 5, -1}, {"", 0, -1}, {"a", 6, -1},
        {"a", 100, -1}, {"zz", 0, -1}, {"abcabc", 0, 0}, {"abcabcd", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Find(NString(c.pattern), c.start), c.expected) << c.pattern << "@" << c.start;
}

TEST(NStringTest, SplitGivesEmptyPiecesAroundSeparators)
{
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    // Each separator yields a piece on both of its sides, so leading, doubled and trailing
    // separators produce empty pieces; the return value equals the number of pieces written.
    const Case cases[] = {
        {",a,,b,", ",", {"", "a", "", "b", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {""}},
        {"a::b::c", "::", {"a", "b", "c"}},
        {"aaa", "aa", {"", "a"}},  // matches never overlap
    };
    for (const Case& c : cases) {
        NUtilVector<NString> out;
        // Nine stale entries show that Split clears the output instead of appending to it.
        for (int i = 0; i < 9; ++i)
            out.push(NString("stale"));
        const int n = NString(c.text).Split(NString(c.separator), out);
        ASSERT_EQ(n, static_cast<int>(c.pieces.size())) << c.text;
        ASSERT_EQ(out.count, c.pieces.size());
        for (uint32_t i = 0; i < out.count; ++i) {
            EXPECT_EQ(out[i], c.pieces[i].c_str()) << c.text << " piece " << i;
            // Unlike the slices from Left, Right and Mid, Split's pieces carry a character count.
            EXPECT_EQ(out[i].GetCharCount(), static_cast<int>(c.pieces[i].size()));
        }
    }
}

TEST(NStringTest, SplitWithEmptySeparatorEmptiesTheOutput)
{
    NUtilVector<NString> out;
    out.push(NString("left over"));
    // An empty separator returns 0 and leaves out with no entries, even ones it held before.
    EXPECT_EQ(NString("a,b").Split(NString(""), out), 0);
    EXPECT_EQ(out.count, 0u);
}

TEST(NStringTest, ReplaceJoinsPiecesWithTheReplacement)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // Matches are joined by to: "xx" has three empty pieces around its two x's, which joined by
    // "yy" give "yyyy". An empty from gives the empty text, not the input unchanged.
    const Case cases[] = {
        {"a.b.c", ".", "::", "a::b::c"}, {"aaa", "a", "", ""}, {"abc", "", "x", ""},
        {"abc", "z", "x", "abc"},        {"xx", "x", "yy", "yyyy"}, {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        const NString r = NString(c.text).Replace(NString(c.from), NString(c.to));
        EXPECT_STREQ(r.c_str(), c.expected) << c.text;
        EXPECT_EQ(r.GetLength(), static_cast<int>(strlen(c.expected)));
    }
}

TEST(NStringTest, ConversionsTrimAndClampToThirtyTwoBits)
{
    struct IntCase {
        const char* text;
        int expected;
    };
    // Leading blanks are skipped, parsing stops at the first non-digit, text without digits gives
    // 0, and values beyond 32 bits clamp to INT_MAX or INT_MIN instead of wrapping.
    const IntCase ints[] = {
        {" 42 ", 42},          {"-17", -17},          {"abc", 0},         {"", 0},
        {"12abc", 12},         {"3000000000", INT_MAX}, {"-3000000000", INT_MIN},
        {"2147483647", INT_MAX}, {"99999999999999999999999", INT_MAX},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(NString(c.text).GetInt(), c.expected) << c.text;

    EXPECT_FLOAT_EQ(NString("1.5").GetFloat(), 1.5f);
    EXPECT_FLOAT_EQ(NString("  -0.25\n").GetFloat(), -0.25f);
    EXPECT_FLOAT_EQ(NString("x").GetFloat(), 0.0f);

    struct BoolCase {
        const char* text;
        bool expected;
    };
    // Word forms ignore case and surrounding blanks, any nonzero number reads as true, and
    // unrecognised or empty text reads as false.
    const BoolCase bools[] = {
        {"  YES  ", true}, {"off", false}, {"2", true}, {"0", false}, {"nope", false},
        {"\tTrue\n", true}, {"", false},
    };
    for (const BoolCase& c : bools)
        EXPECT_EQ(NString(c.text).GetBool(), c.expected) << c.text;
}

TEST(NStringTest, ComparisonsAgainstStringsNamesAndPointers)
{
    const NString s("Hello");
    EXPECT_TRUE(s == "Hello");
    EXPECT_FALSE(s == "hello");
    // ^ ignores ASCII case but still needs equal lengths, so "hELL" does not match.
    EXPECT_TRUE(s ^ "hELLO");
    EXPECT_FALSE(s ^ "hELL");
    EXPECT_TRUE(s != NString("Help"));
    EXPECT_TRUE(s ^ NString("HELLO"));

    const char* none = nullptr;
    // A null pointer compares equal to an empty NString and unequal to a non-empty one.
    EXPECT_TRUE(NString() == none);
    EXPECT_FALSE(s == none);
    EXPECT_TRUE(s != none);
    EXPECT_FALSE(NString() != none);
    EXPECT_TRUE(NString() ^ none);

    const NHashedString name("Player");
    // An NHashedString compares through its text: == is case-sensitive and ^ is not.
    EXPECT_TRUE(NString("Player") == name);
    EXPECT_FALSE(NString("PLAYER") == name);
    EXPECT_TRUE(NString("PLAYER") ^ name);
    // ^ folds ASCII letters only.
    EXPECT_FALSE(NString("\xC3\xA9") ^ "\xC3\x89");
}

TEST(NStringTest, ConcatenationWithNames)
{
    const NHashedString name("World");
    NString s("Hello ");
    EXPECT_STREQ((s + name).c_str(), "Hello World");
    s += name;
    EXPECT_STREQ(s.c_str(), "Hello World");
    NString fromName(name);
    EXPECT_STREQ(fromName.c_str(), "World");
    fromName = NHashedString("Other");
    EXPECT_STREQ(fromName.c_str(), "Other");
    // An id that names no entry reads as the empty text: one past the end
    // of bucket 5's chain, however far earlier tests filled it.
    int unused = 0;
    while (NHashedStringTable::GetInstance()->getString(5, unused) != nullptr)
        ++unused;
    // The id holds the chain index above the low 10 bits and the bucket in them.
    const NString missing(NHashedString::FromId((unused << 10) | 5));
    EXPECT_EQ(missing.c_str(), NString::text_null);
}

TEST(NStringTest, AppendKeepsTheEncodingMarkAndNullAppendsNothing)
{
    NString s("abc");
    // ResolveAll sets encoding 1 for all-ASCII text and 2 for text with high bytes, as high shows
    // below.
    s.ResolveAll();
    EXPECT_EQ(s.GetEncoding(), 1);
    s += static_cast<const char*>(nullptr);
    s += "d";
    s += NString("e");
    EXPECT_STREQ(s.c_str(), "abcde");
    EXPECT_EQ(s.GetEncoding(), 1);
    EXPECT_EQ(s.GetCharCount(), 5);
    const NString copy(s);
    EXPECT_EQ(copy.GetEncoding(), 1);
    // Appends keep the mark and the count, and copies keep the mark, but operator+ returns an
    // unmarked string.
    EXPECT_EQ((s + "f").GetEncoding(), 0);
    s += s;  // appending itself
    EXPECT_STREQ(s.c_str(), "abcdeabcde");

    NString high("a\xC3\xA9");
    high.ResolveAll();
    EXPECT_EQ(high.GetEncoding(), 2);
    NString plain("x");
    // Assigning from a char pointer resets the mark to 0.
    plain = "y";
    EXPECT_EQ(plain.GetEncoding(), 0);
}

TEST(NStringTest, ReleasedStringReadsAsEmpty)
{
    NString s("gone");
    s.free();
    // A freed string reads length and count -1, yet c_str still gives the empty text and the other
    // readers treat it as empty; Split yields one empty piece.
    EXPECT_EQ(s.GetLength(), -1);
    EXPECT_EQ(s.GetCharCount(), -1);
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_TRUE(s == "");
    EXPECT_STREQ(s.Left(2).c_str(), "");
    EXPECT_EQ(s.Find(NString("g")), -1);
    NUtilVector<NString> pieces;
    EXPECT_EQ(s.Split(NString(","), pieces), 1);

    // Copying a released string copies the released state.
    const NString copy(s);
    EXPECT_TRUE(copy.IsReleased());
    EXPECT_EQ(copy.GetLength(), -1);

    char* buffer = new char[4]{'o', 'l', 'd', 0};
    // Copy takes the pointer by reference; on a released string it returns -1 and leaves the
    // pointer null.
    EXPECT_EQ(s.Copy(buffer), -1);
    EXPECT_EQ(buffer, nullptr);

    NString appended(s);
    // Appending to or assigning a released string puts it back into use.
    appended += "new";
    EXPECT_STREQ(appended.c_str(), "new");
    s = "again";
    EXPECT_STREQ(s.c_str(), "again");
    s.free();
    s.free();  // releasing twice is harmless
}

TEST(NStringTest, CopyHandsOutAFreshBuffer)
{
    const NString s("abc");
    char* out = nullptr;
    // Copy allocates a new buffer holding the text, stores it through the reference and returns
    // the byte length.
    EXPECT_EQ(s.Copy(out), 3);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "abc");
    EXPECT_NE(out, s.c_str());
    EXPECT_EQ(NString("xy").Copy(out), 2);  // the earlier buffer is freed
    EXPECT_STREQ(out, "xy");
    delete[] out;
    char* shared = const_cast<char*>(NString::text_null);
    // Copy must recognise text_null and leave it alone; the delete[] then frees only the buffer
    // Copy made.
    EXPECT_EQ(s.Copy(shared), 3);  // the shared empty text is not freed
    delete[] shared;
}

TEST(NStringTest, CaseMappingAndFilters)
{
    const NString s("Mixed_Case 42!?");
    EXPECT_STREQ(s.GetUpper().c_str(), "MIXED_CASE 42!?");
    EXPECT_STREQ(s.GetLower().c_str(), "mixed_case 42!?");
    // GetStripped removes every byte found in its argument, and an empty set removes nothing.
    EXPECT_STREQ(s.GetStripped(NString(" !?")).c_str(), "Mixed_Case42");
    EXPECT_STREQ(s.GetStripped(NString()).c_str(), "Mixed_Case 42!?");
    EXPECT_STREQ(s.GetStrippedNonalphanumeric().c_str(), "Mixed_Case42");
    // Case mapping touches only ASCII letters, so the UTF-8 bytes pass through unchanged.
    EXPECT_STREQ(NString("\xC3\xA9t\xC3\xA9").GetUpper().c_str(), "\xC3\xA9T\xC3\xA9");
}

TEST(NStringTest, CaseMappingLeavesImageTokensWhole)
{
    const NString markup = NString::ResolveMarkup(NString("ab<img>Set:Name<img>cd"));
    const NString upper = markup.GetUpper();
    ASSERT_EQ(upper.GetLength(), markup.GetLength());
    const std::string before = Bytes(markup);
    const std::string after = Bytes(upper);
    EXPECT_EQ(after.substr(0, 2), "AB");
    // Bytes 2 to 10, the nine-byte token, come through unchanged; only a, b, c and d are mapped.
    EXPECT_EQ(after.substr(2, 9), before.substr(2, 9));
    EXPECT_EQ(after.substr(11), "CD");
    // Five characters: a, b, the token, c and d.
    EXPECT_EQ(upper.GetCharCount(), 5);
}

TEST(NStringTest, CommentStripping)
{
    struct Case {
        const char* text;
        const char* block;
        const char* line;
    };
    const Case cases[] = {
        {"a/*x*/b", "ab", "a/*x*/b"},
        {"a/**/b", "ab", "a/**/b"},
        {"a/*open", "a", "a/*open"},
        {"x//c\ny", "x//c\ny", "x\ny"},
        {"x//tail", "x//tail", "x"},
        {"/*a*//*b*/c", "c", "/*a*"},
        {"a/*/b", "a", "a/*/b"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(NString(c.text).StripBlockComments().c_str(), c.block) << c.text;
        EXPECT_STREQ(NString(c.text).StripLineComments().c_str(), c.line) << c.text;
    }
}

TEST(NStringTest, PercentagePositionsStayInsideTheText)
{
    const NString token = NString::ResolveMarkup(NString("<img>a:b<img>xy"));
    // The token fills bytes 0 to 8, so one character ends at byte 9 and each later letter adds
    // one. Positions past the end clamp to 11, and CalcPercLen maps bytes back to characters, with
    // -1 giving the whole count.
    EXPECT_EQ(token.PercToRealLen(1), 9);
    EXPECT_EQ(token.PercToRealLen(2), 10);
    EXPECT_EQ(token.PercToRealLen(3), 11);
    EXPECT_EQ(token.PercToRealLen(99), 11);
    EXPECT_EQ(token.PercToRealLen(0), 0);
    EXPECT_EQ(token.CalcPercLen(9), 1);
    EXPECT_EQ(token.CalcPercLen(10), 2);
    EXPECT_EQ(token.CalcPercLen(-1), 3);

    EXPECT_EQ(NString("abcdef").Left(3).PercToRealLen(1), 0);  // uncounted

    // A token cut short by the end of the text: the step would go 9 bytes on.
    const NString cut("ab\x7F" "12");
    ASSERT_EQ(cut.GetCharCount(), 3);
    // The cut token counts as the third character, yet the position stops at the end of the text,
    // 5 bytes.
    EXPECT_EQ(cut.PercToRealLen(3), cut.GetLength());

    const NString runs("a\xC3\xA9" "b");
    // The two-byte é counts as one character, so two characters end at byte 3.
    EXPECT_EQ(runs.PercToRealLen(2), 3);
    EXPECT_EQ(runs.CalcPercLen(2), 2);
}

TEST(NStringTest, VectorOfStringsCopiesDeeplyThroughGrowth)
{
    NUtilVector<NString> list;
    for (int i = 0; i < 40; ++i) {
        NString item(std::to_string(i).c_str());
        // Each stored copy must keep its text after the caller's item is reassigned and while the
        // vector grows.
        list.push(item);
        item = "changed";
    }
    list.insert(NString("front"), 0);
    // Inserting at 0 shifts every item up one, so index 5 holds "4"; erasing it brings "5" back to
    // index 5 and the count to 40.
    list.erase(5, 1);
    ASSERT_EQ(list.count, 40u);
    EXPECT_STREQ(list[0].c_str(), "front");
    EXPECT_STREQ(list[5].c_str(), "5");
    EXPECT_STREQ(list[39].c_str(), "39");
    NUtilVector<NString> copy(list);
    list.clear();
    EXPECT_STREQ(copy[39].c_str(), "39");
    // find returns the index of the first equal element.
    EXPECT_EQ(copy.find(NString("20")), 20);
}
