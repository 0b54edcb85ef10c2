// Colours: byte and float conversions with clamping, channel scaling, and
// the hexadecimal readers (colour codes and atox).

#include "core/NColor.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <ostream>

// Prints each channel as an int, so a failed comparison shows numbers rather than raw byte
// characters; being static, it stays local to this test file.
static std::ostream& operator<<(std::ostream& os, const NColor8& c)
{
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

TEST(NColor, FloatToBytesTruncatesAndClamps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        NColor32f in;
        NColor8 expected;
    };
    // Each channel is scaled by 255 and truncated, then clamped: 0.5 gives 127.5 and so 127, -0.2
    // clamps to 0, 2.0 to 255; 0.004 gives 1.02 and so 1, 0.999 gives 254.7 and so 254; NaN and
    // -inf give 0, while inf and 1e30 give 255.
    const Case cases[] = {
        {{1.0f, 0.5f, -0.2f, 2.0f}, {255, 127, 0, 255}},
        {{0.0f, 254.9f / 255.0f, 0.004f, 0.999f}, {0, 254, 1, 254}},
        {{nan, inf, -inf, 1e30f}, {0, 255, 0, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NColor8(c.in), c.expected) << c.expected;
}

TEST(NColor, BytesToFloatDividesBy255)
{
    const NColor32f f(NColor8(255, 0, 51, 128));
    EXPECT_EQ(f.r, 1.0f);
    EXPECT_EQ(f.g, 0.0f);
    // 51 / 255 is exactly 0.2 in decimal but not in float, hence the float comparison.
    EXPECT_FLOAT_EQ(f.b, 0.2f);
    EXPECT_FLOAT_EQ(f.a, 128.0f / 255.0f);
    // Every byte value must map to v / 255 within 1e-6, not just the endpoints checked above.
    for (int v = 0; v <= 255; ++v)
    {
        const uint8_t b = static_cast<uint8_t>(v);
        EXPECT_NEAR(NColor32f(NColor8(b, b, b, b)).g, v / 255.0f, 1e-6f) << v;
    }
}

TEST(NColor, ScaleAndDivideChannels)
{
    struct Case
    {
        const char* name;
        NColor8 start;
        NColor32f by;
        bool divide;
        NColor8 expected;
    };
    // Results truncate and clamp as in the float-to-byte conversion: 10 * 0.33 = 3.3 gives 3, 200
    // * 2 clamps to 255, 100 * -1 clamps to 0; dividing by 0 or -0 gives 0, 10 / 0.25 = 40, and
    // 255 / -2 clamps to 0.
    const Case cases[] = {
        {"scale", {200, 100, 10, 255}, {0.5f, 2.0f, 0.33f, 1.0f}, false, {100, 200, 3, 255}},
        {"scale clamps", {200, 100, 10, 255}, {2.0f, -1.0f, 0.0f, 1.5f}, false, {255, 0, 0, 255}},
        {"divide", {200, 100, 10, 255}, {2.0f, 0.5f, 3.0f, 1.0f}, true, {100, 200, 3, 255}},
        {"divide by zero gives 0", {200, 100, 10, 255}, {0.0f, -0.0f, 0.25f, -2.0f}, true, {0, 0, 40, 0}},
    };
    for (const Case& c : cases)
    {
        NColor8 col = c.start;
        if (c.divide)
            col /= c.by;
        else
            col *= c.by;
        EXPECT_EQ(col, c.expected) << c.name << ": " << col;
    }
}

TEST(NColor, FromHexReadsChannelPairsAndZeroesTheRest)
{
    struct Case
    {
        const char* text;
        NColor8 expected;
    };
    // Digits are read in pairs with one leading '#' skipped: a lone last digit fills the high half
    // ("F" gives 240), a non-hex character reads as 0 ("zz" gives 0, and a second '#' pairs with
    // '1' to give 0x01), unread channels stay 0, and digits past the eighth are ignored.
    const Case cases[] = {
        {"#FF8000", {255, 128, 0, 0}},
        {"F", {240, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
        {nullptr, {0, 0, 0, 0}},
        {"#", {0, 0, 0, 0}},
        {"#11223344", {0x11, 0x22, 0x33, 0x44}},
        {"aBcDeF01", {0xAB, 0xCD, 0xEF, 0x01}},
        {"ABC", {0xAB, 0xC0, 0, 0}},
        {"zz12", {0, 0x12, 0, 0}},
        {"##12", {0x01, 0x20, 0, 0}},
        {"#112233445566", {0x11, 0x22, 0x33, 0x44}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NColor8::FromHex(c.text), c.expected) << (c.text ? c.text : "(null)");
}

TEST(NColor, HexHelpersAdvanceOnlyOverWhatTheyRead)
{
    const char* text = "a7";
    const char* p = text;
    EXPECT_EQ(NColor8::FromHexHelper_HalfByte(p), 10);
    EXPECT_EQ(p, text + 1);
    EXPECT_EQ(NColor8::FromHexHelper_HalfByte(p), 7);
    EXPECT_EQ(p, text + 2);
    // At the terminator the half-byte reader returns 0 and leaves the pointer where it is.
    EXPECT_EQ(NColor8::FromHexHelper_HalfByte(p), 0);
    EXPECT_EQ(p, text + 2);

    p = text;
    EXPECT_EQ(NColor8::FromHexHelper_Byte(p), 0xA7);
    EXPECT_EQ(p, text + 2);

    const char* odd = "C";
    p = odd;
    // One digit before the end fills only the high half, so 'C' gives 0xC0 and the pointer moves
    // by one.
    EXPECT_EQ(NColor8::FromHexHelper_Byte(p), 0xC0);
    EXPECT_EQ(p, odd + 1);

    const char* null = nullptr;
    EXPECT_EQ(NColor8::FromHexHelper_HalfByte(null), 0);
    EXPECT_EQ(NColor8::FromHexHelper_Byte(null), 0);
    EXPECT_EQ(null, nullptr);
}

TEST(NColor, AtoxReadsHexadecimalInto32Bits)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // Each digit shifts the 32-bit value left by four, so a non-hex character still counts as a
    // zero digit and high digits fall off: "FFFFFFFFFFFFFFFF0" keeps 0xFFFFFFF0, which is -16.
    const Case cases[] = {
        {"1A", 26},
        {"ff", 255},
        {"0x10", 16},  // the x counts as 0 and still shifts
        {"G1", 1},
        {"", 0},
        {nullptr, 0},
        {"7FFFFFFF", INT_MAX},
        {"80000000", INT_MIN},
        {"FFFFFFFF", -1},
        {"123456789", 0x23456789},  // only the last eight digits remain
        {"FFFFFFFFFFFFFFFF0", -16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(atox(c.text), c.expected) << (c.text ? c.text : "(null)");
}
