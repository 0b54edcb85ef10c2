/*
 * Checks the Base64 encoder and decoder against standard vectors, against every byte value at
 * every length, and against how the decoder treats partial groups, foreign characters and extra
 * padding.
 */
#include "content/NBase64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
std::string Encode(const std::string& in)
{
    unsigned char* text = nullptr;
    // The length starts at 99 so that the checks below fail unless the call writes the real
    // length. The returned buffer belongs to the caller, is freed with delete[], and must hold a
    // NUL just past its length.
    unsigned textLength = 99;
    EXPECT_TRUE(Base64Encode(reinterpret_cast<const unsigned char*>(in.data()), static_cast<unsigned>(in.size()), text, textLength));
    EXPECT_NE(text, nullptr);
    EXPECT_EQ(text[textLength], 0);
    std::string out(reinterpret_cast<char*>(text), textLength);
    delete[] text;
    return out;
}

std::string Decode(const std::string& in)
{
    unsigned char* data = nullptr;
    unsigned dataLength = 99;
    EXPECT_TRUE(Base64Decode(reinterpret_cast<const unsigned char*>(in.data()), static_cast<unsigned>(in.size()), data, dataLength));
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(data[dataLength], 0);
    std::string out(reinterpret_cast<char*>(data), dataLength);
    delete[] data;
    return out;
}
} // namespace

// The test vectors of RFC 4648, section 10.
TEST(Base64, RfcVectorsEncodeAndDecode)
{
    const struct { const char* plain; const char* encoded; } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Encode(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(Decode(c.encoded), c.plain) << c.encoded;
    }
}

TEST(Base64, ZeroBytesAndHighBytes)
{
    EXPECT_EQ(Encode(std::string(3, '\0')), "AAAA");
    EXPECT_EQ(Encode(std::string(1, '\0')), "AA==");
    EXPECT_EQ(Encode("\xff\xff\xff"), "////");
    EXPECT_EQ(Encode("\xfb\xef\xbe"), "++++");
}

TEST(Base64, EveryByteValueRoundTripsAtEveryLength)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    // Taking the last n bytes of the 256-value table covers every length from 0 to 256 and every
    // byte value. The encoded size is four characters per started group of three, so n = 4 gives 4
    // * (6 / 3) = 8.
    for (size_t n = 0; n <= all.size(); n += 1)
    {
        const std::string part = all.substr(all.size() - n);
        const std::string encoded = Encode(part);
        ASSERT_EQ(encoded.size(), 4 * ((n + 2) / 3));
        ASSERT_EQ(Decode(encoded), part) << n;
    }
}

TEST(Base64, DecodeReadsWholeGroupsOnlyAndBoundsPadding)
{
    // A trailing partial group is ignored.
    EXPECT_EQ(Decode("Zm9vYg"), "foo");
    EXPECT_EQ(Decode("Zm"), "");
    // Characters outside the alphabet count as zero bits.
    EXPECT_EQ(Decode("A*A*"), std::string(3, '\0'));
    // No more than two padding characters are counted, so an all-padding group
    // can never make the length wrap around.
    EXPECT_EQ(Decode("===="), std::string(1, '\0'));
    // At most two padding characters are counted. "Zm9v" gives three bytes, then "====" gives 3 -
    // 2 = 1 zero byte.
    EXPECT_EQ(Decode("Zm9v===="), std::string("foo") + '\0');
}
