// The one case-insensitive compare and the one blank test that every text
// reader shares.

#include <gtest/gtest.h>

#include "core/NString.h"
#include "core/NText.h"

namespace
{
int Sign(int value)
{
    return (value > 0) - (value < 0);
}
} // namespace

TEST(CaseAndBlank, CompareFoldsOnlyASCIILetters)
{
    struct Case
    {
        const char* a;
        const char* b;
        size_t limit;
        int sign;
    };
    const Case cases[] = {
        {"Player", "pLAYER", SIZE_MAX, 0},
        {"", "", SIZE_MAX, 0},
        {"abc", "abd", SIZE_MAX, -1},
        {"abc", "ab", SIZE_MAX, 1},
        {"ab", "abc", SIZE_MAX, -1},
        // Bytes above 0x7F are never folded and order after ASCII.
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", SIZE_MAX, -1},
        {"\xE9", "z", SIZE_MAX, 1},
        // '[' and '_' lie between the upper- and lower-case letters.
        {"[", "a", SIZE_MAX, -1},
        {"_", "A", SIZE_MAX, -1},
        // A limit compares that many bytes at most.
        {"abcX", "ABCY", 3, 0},
        {"abcX", "ABCY", 4, -1},
        {"abc", "abd", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sign(CompareIgnoringCase(c.a, c.b, c.limit)), c.sign) << c.a << " / " << c.b << " / " << c.limit;
}

TEST(CaseAndBlank, BlanksAreTabThroughCarriageReturnAndSpace)
{
    for (int c = -128; c < 128; ++c)
    {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        EXPECT_EQ(IsBlank(static_cast<char>(c)), blank) << c;
    }
    // Trimming agrees with it.
    EXPECT_STREQ(NString("\v\f one\r\n\t ").Trimmed().c_str(), "one");
}
