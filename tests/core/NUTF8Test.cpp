/*
 * Checks NUTF8Helper's byte-wise reading: GetCodePoint takes one byte as one code point, even a
 * UTF-8 lead byte. CountChars counts up to a byte limit, with an image token counted as one
 * character.
 */
#include <gtest/gtest.h>

#include "core/NUTF8.h"

TEST(NUTF8Test, OneByteIsOneCodePoint)
{
    const unsigned char bytes[] = {0xC3, 0xA9, 'A', 0x00};
    struct Case {
        const unsigned char* at;
        uint32_t expected;
    };
    const Case cases[] = {{bytes, 195}, {bytes + 1, 0xA9}, {bytes + 2, 'A'}, {bytes + 3, 0}};
    for (const Case& c : cases) {
        // Starting at -5 shows that length is written; it is 1 for every byte here.
        int length = -5;
        EXPECT_EQ(NUTF8Helper::GetCodePoint(c.at, &length), c.expected);
        EXPECT_EQ(length, 1);
    }
    int length = -5;
    EXPECT_EQ(NUTF8Helper::GetCodePoint(nullptr, &length), 0u);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(NUTF8Helper::GetCodePoint(bytes, nullptr), 195u);
}

TEST(NUTF8Test, CountingStopsAtTheGivenByteCount)
{
    // "ab" then an image token: counting the first 3 bytes sees the token's
    // opening byte and counts it whole.
    const char text[] = "ab\x7F" "12345678c";
    EXPECT_EQ(NUTF8Helper::CountChars(text, 2), 2);
    // A limit of 3 reaches the 0x7F and counts the whole token. At 11 bytes (2 + 9) the count is
    // still 3, and the 12th byte adds 'c'.
    EXPECT_EQ(NUTF8Helper::CountChars(text, 3), 3);
    EXPECT_EQ(NUTF8Helper::CountChars(text, 11), 3);
    EXPECT_EQ(NUTF8Helper::CountChars(text, 12), 4);
    EXPECT_EQ(NUTF8Helper::CountChars(text, 0), 0);
    EXPECT_EQ(NUTF8Helper::CountChars(nullptr, 5), 0);
}
