/*
 * Tests for NString tokenizing, escape resolution and image-markup resolution, all working against
 * one shared symbol table. The fixture reseeds the standard table before each test, because the
 * table tests replace it with their own lists. Helpers turn output vectors into std::string lists
 * or raw bytes, and TokenFor builds the expected 9-byte image token from ids interned by
 * NHashedString. Most cases are tables, each checked for both the tokens and the count Tokenize
 * returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilVector.h"

namespace {

// Seeds out with a "stale" entry so every case also checks that Tokenize empties its output first.
// The returned count is the number of whitespace-separated chunks, with quoted spans kept whole,
// so "   " gives 4 and "" gives 1.
std::vector<std::string> Tokens(const char* line, int* chunks = nullptr)
{
    NUtilVector<NString> out;
    out.push(NString("stale"));
    const int n = NString(line).Tokenize(out);
    if (chunks)
        *chunks = n;
    std::vector<std::string> tokens;
    for (const NString& token : out)
        tokens.emplace_back(token.c_str());
    return tokens;
}

// Length comes from GetLength, not the terminator, so zero bytes inside an image token's ids stay
// in the comparison.
std::string Bytes(const NString& s)
{
    return std::string(s.c_str(), static_cast<size_t>(s.GetLength()));
}

// The 9 bytes of an image token for two names interned ignoring case.
std::string TokenFor(const char* set, const char* image)
{
    const NHashedString setName(set, false);
    const NHashedString imageName(image, false);
    // Layout is 0x7F, then the set id and the image id, each as four bytes with the low byte
    // first: 1 + 4 + 4 = 9.
    std::string token(1, '\x7F');
    for (const int32_t id : {setName.GetId(), imageName.GetId()}) {
        const uint32_t bits = static_cast<uint32_t>(id);
        for (int i = 0; i < 4; ++i)
            token += static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return token;
}

class NTokenizerTest : public ::testing::Test {
protected:
    // Symbols is static and shared, and the table tests below seed their own lists, so each
    // fixture test starts again from the standard table.
    void SetUp() override { NString::SeedStandardSymbols(); }
};

}  // namespace

TEST_F(NTokenizerTest, StandardSymbolsAreSortedLongestFirst)
{
    // The 49 entries are 25 of one byte, 21 of two and 3 of three, as counted below.
    ASSERT_EQ(NString::Symbols.count, 49u);
    int counts[4] = {};
    for (uint32_t i = 0; i < NString::Symbols.count; ++i) {
        const int length = NString::Symbols[i].GetLength();
        ASSERT_GE(length, 1);
        ASSERT_LE(length, 3);
        ++counts[length];
        if (i > 0) {
            // No entry is longer than the one before it, so three-byte symbols such as "<<=" come
            // before all shorter ones.
            EXPECT_LE(length, NString::Symbols[i - 1].GetLength());
        }
    }
    EXPECT_EQ(counts[1], 25);
    EXPECT_EQ(counts[2], 21);
    EXPECT_EQ(counts[3], 3);
    NString::SeedStandardSymbols();  // seeding again rebuilds the same table
    EXPECT_EQ(NString::Symbols.count, 49u);
    EXPECT_GE(NString::Symbols.find(NString("<<=")), 0);
    EXPECT_GE(NString::Symbols.find(NString("#")), 0);
    // "@" is not a symbol, and bytes that are neither symbols nor word characters are dropped, as
    // "@$\\ok" below yields only "ok".
    EXPECT_LT(NString::Symbols.find(NString("@")), 0);
}

TEST_F(NTokenizerTest, LinesBreakIntoTheExpectedTokens)
{
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
        int chunks;
    };
    // Quotes keep their spaces, and an unclosed quote runs to the end of the line. A '-' right
    // after an operator or a number joins the next number as its sign ("x*-1", "5-3"), but stands
    // alone before a space. "&amp;" ending in ';' is one token, and the two bytes of "é" are
    // dropped.
    const Case cases[] = {
        {"a += b 3.5", {"a", "+=", "b", "3.5"}, 4},
        {"a+=b", {"a", "+=", "b"}, 1},
        {"x<<=2", {"x", "<<=", "2"}, 1},
        {"x**y", {"x", "**", "y"}, 1},
        {"x*-1", {"x", "*", "-1"}, 1},
        {"say \"hello there\" now", {"say", "\"hello there\"", "now"}, 3},
        {"\"it's\"", {"\"it's\""}, 1},
        {"'a \"b' c", {"'a \"b'", "c"}, 2},
        {"open \"never closed", {"open", "\"never closed"}, 2},
        {"a  b", {"a", "b"}, 3},
        {"", {}, 1},
        {"   ", {}, 4},
        {"12.5f", {"12.5f"}, 1},
        {"0x1f", {"0x1f"}, 1},
        {"1.2.3", {"1.2.3"}, 1},
        {"3x4", {"3x4"}, 1},
        {"-.5", {"-.5"}, 1},
        {"0x1a", {"0x1", "a"}, 1},
        {"2ff", {"2f", "f"}, 1},
        {"5-3", {"5", "-3"}, 1},
        {".5", {".5"}, 1},
        {"0.5f3", {"0.5f", "3"}, 1},
        {"0fx", {"0fx"}, 1},
        {"a&&b", {"a", "&&b"}, 1},
        {"&&", {"&&"}, 1},
        {"&amp; x", {"&amp;", "x"}, 2},
        {"&amp;rest", {"&amp;", "rest"}, 1},
        {"@$\\ok", {"ok"}, 1},
        {"caf\xC3\xA9!", {"caf", "!"}, 1},
        {"f(a,b);", {"f", "(", "a", ",", "b", ")", ";"}, 1},
        {"a>=b!=c", {"a", ">=", "b", "!=", "c"}, 1},
        {"_under_score9 #tag", {"_under_score9", "#", "tag"}, 2},
        {"a\tb\nc", {"a", "b", "c"}, 3},
        {"- x", {"-", "x"}, 2},
        {"-", {"-"}, 1},
        {"x.y", {"x", ".", "y"}, 1},
    };
    for (const Case& c : cases) {
        int chunks = 0;
        EXPECT_EQ(Tokens(c.line, &chunks), c.tokens) << "line: " << c.line;
        EXPECT_EQ(chunks, c.chunks) << "line: " << c.line;
    }
}

TEST_F(NTokenizerTest, UnterminatedTokensStopAtTheEndOfTheirChunk)
{
    // The entity has no ';' and the string opened inside it runs to the end
    // of the text; nothing past the text is read (the sanitizer watches).
    EXPECT_EQ(Tokens("&a\"b c"), (std::vector<std::string>{"&a\"b c"}));
    EXPECT_EQ(Tokens("&open x"), (std::vector<std::string>{"&open", "x"}));
    EXPECT_EQ(Tokens("'"), (std::vector<std::string>{"'"}));
}

// Tokens own their bytes: the "<<=" token's pointer differs from the table entry it matched.
TEST_F(NTokenizerTest, TokensAreCountedCopies)
{
    NUtilVector<NString> out;
    NString("alpha <<= 12").Tokenize(out);
    ASSERT_EQ(out.count, 3u);
    EXPECT_EQ(out[0].GetCharCount(), 5);
    EXPECT_EQ(out[1].GetCharCount(), 3);
    EXPECT_NE(out[1].c_str(), NString::Symbols[static_cast<uint32_t>(NString::Symbols.find(NString("<<=")))].c_str());
}

// 300 pieces of "wN+" give one word and one "+" each, 600 tokens in all, so the next call must
// shrink a grown vector to 3.
TEST_F(NTokenizerTest, ReusedOutputHoldsOnlyTheNewTokens)
{
    NUtilVector<NString> out;
    std::string longLine;
    for (int i = 0; i < 300; ++i)
        longLine += "w" + std::to_string(i) + "+";
    NString(longLine.c_str()).Tokenize(out);
    EXPECT_EQ(out.count, 600u);
    EXPECT_EQ(NString("x = 1").Tokenize(out), 3);
    ASSERT_EQ(out.count, 3u);
    EXPECT_STREQ(out[0].c_str(), "x");
    EXPECT_STREQ(out[2].c_str(), "1");
    // An empty line is still one chunk, but it yields no tokens.
    EXPECT_EQ(NString("").Tokenize(out), 1);
    EXPECT_EQ(out.count, 0u);
}

// With no symbols, '+' is dropped like any unknown byte. This test leaves the table empty; fixture
// tests reseed it in SetUp.
TEST(NTokenizerTableTest, EmptyTableDropsEverySymbolByte)
{
    NUtilVector<NString> none;
    NString::SeedSymbols(none);
    NUtilVector<NString> out;
    NString("a+b").Tokenize(out);
    ASSERT_EQ(out.count, 2u);
    EXPECT_STREQ(out[0].c_str(), "a");
    EXPECT_STREQ(out[1].c_str(), "b");
}

// The empty entry stays in the table, sorted last, yet matches nothing. '+' is not in this list,
// so it vanishes from the output.
TEST(NTokenizerTableTest, CustomSymbolsAreSortedAndEmptyEntriesIgnored)
{
    NUtilVector<NString> list;
    for (const char* symbol : {"-", "", "->", "=>"})
        list.push(NString(symbol));
    NString::SeedSymbols(list);
    ASSERT_EQ(NString::Symbols.count, 4u);
    EXPECT_EQ(NString::Symbols[0].GetLength(), 2);
    EXPECT_EQ(NString::Symbols[3].GetLength(), 0);
    NUtilVector<NString> out;
    NString("a->b=>c-d+e").Tokenize(out);
    std::vector<std::string> tokens;
    for (const NString& token : out)
        tokens.emplace_back(token.c_str());
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "->", "b", "=>", "c", "-", "d", "e"}));
}

// Unlike with Tokenize, the existing "kept" entry survives, and the quoted "a b" stays one token
// even though it holds a space.
TEST(NTokenizerTableTest, HandleTokenChunkAppendsWithoutEmptying)
{
    NString::SeedStandardSymbols();
    NUtilVector<NString> out;
    out.push(NString("kept"));
    NString("x = \"a b\"").HandleTokenChunk(out);
    ASSERT_EQ(out.count, 4u);
    EXPECT_STREQ(out[0].c_str(), "kept");
    EXPECT_STREQ(out[1].c_str(), "x");
    EXPECT_STREQ(out[2].c_str(), "=");
    EXPECT_STREQ(out[3].c_str(), "\"a b\"");
}

// Only \n is replaced; \t stays as written. In "\\\\n" the first backslash stays and the second
// pairs with n, giving a backslash and a line feed. The length check shows the result shrinks by
// one byte per escape.
TEST(NEscapeTest, BackslashNBecomesALineFeed)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"line\\n", "line\n"},
        {"a\\nb\\nc", "a\nb\nc"},
        {"no escape", "no escape"},
        {"tab\\t stays", "tab\\t stays"},
        {"\\\\n", "\\\n"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const NString resolved = NString::ResolveEscapeChars(NString(c.text));
        EXPECT_STREQ(resolved.c_str(), c.expected) << c.text;
        EXPECT_EQ(resolved.GetLength(), static_cast<int>(strlen(c.expected)));
    }
}

TEST(NMarkupTest, ImageMarkupBecomesNineByteTokens)
{
    struct Case {
        const char* text;
        std::string expected;
        int characters;
    };
    // Each 9-byte token counts as one character, so "a" + token + "b" is 3. A last <img> piece
    // with no closing tag still converts. In "set::name" the image name is empty, and the text
    // after the second colon does not appear.
    const Case cases[] = {
        {"no markup", "no markup", 9},
        {"a<img>Set:Name<img>b", "a" + TokenFor("Set", "Name") + "b", 3},
        {"text<img>set:name", "text" + TokenFor("set", "name"), 5},
        {"<img>x:y<img><img>z:w<img>", TokenFor("x", "y") + TokenFor("z", "w"), 2},
        {"<img>set::name<img>", TokenFor("set", ""), 1},
        {"<img>:<img>", TokenFor("", ""), 1},
    };
    for (const Case& c : cases) {
        const NString resolved = NString::ResolveMarkup(NString(c.text));
        EXPECT_EQ(Bytes(resolved), c.expected) << c.text;
        EXPECT_EQ(resolved.GetCharCount(), c.characters) << c.text;
        EXPECT_EQ(resolved.GetEncoding(), 0);
    }
}

TEST(NMarkupTest, NamesInMarkupIgnoreCase)
{
    const NString lower = NString::ResolveMarkup(NString("<img>Set:Name<img>"));
    const NString upper = NString::ResolveMarkup(NString("<img>SET:NAME<img>"));
    EXPECT_EQ(Bytes(lower), Bytes(upper));
    // The empty name is a name of its own, not the null name.
    EXPECT_NE(TokenFor("s", ""), TokenFor("s", "NULL"));
}

TEST(NMarkupTest, PieceWithoutColonCarriesTheNullImage)
{
    const NString resolved = NString::ResolveMarkup(NString("<img>lonely<img>"));
    EXPECT_EQ(Bytes(resolved), TokenFor("lonely", "NULL"));
}

TEST(NMarkupTest, EscapesFirstThenMarkupKeepsTheTokens)
{
    const NString text("Press<img>pad:a<img>\\nto jump");
    const NString resolved = NString::ResolveMarkup(NString::ResolveEscapeChars(text));
    EXPECT_EQ(Bytes(resolved), "Press" + TokenFor("pad", "a") + "\nto jump");
    // The other order cuts the text at the first zero byte of a token id.
    const NString wrongOrder = NString::ResolveEscapeChars(NString::ResolveMarkup(text));
    EXPECT_LT(wrongOrder.GetLength(), resolved.GetLength());
}
