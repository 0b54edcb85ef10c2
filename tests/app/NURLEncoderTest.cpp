/*
 * Tests the URL coder. Encode and Decode each fill a new buffer that the caller frees with
 * delete[], return its length and end it with a NUL. Encode turns every byte except ASCII letters
 * and digits into a percent code, upper-case except for the line feed's "%0a". Decode turns back
 * only the codes Encode writes and copies any other percent sequence as it is. Random bytes check
 * the round trip, and further tests cover empty input, the NString form and form bodies.
 */
#include "app/NURLEncoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
// Runs Encode or Decode and checks the output conventions they share.
std::string Converted(int (*convert)(const char*, int, char*&, int&), const std::string& text)
{
    char* out = nullptr;
    int length = -1;
    const int result = convert(text.data(), static_cast<int>(text.size()), out, length);
    EXPECT_EQ(result, length);
    // Without a buffer there is nothing to compare, so the marker "(null)" makes the calling
    // EXPECT fail with the input named.
    if (!out)
    {
        ADD_FAILURE() << "no text for " << text;
        return "(null)";
    }
    EXPECT_EQ(out[length], '\0');
    const std::string converted(out, static_cast<size_t>(length));
    delete[] out;
    return converted;
}

std::string Encoded(const std::string& text)
{
    return Converted(&NURLEncoder::Encode, text);
}

std::string Decoded(const std::string& text)
{
    return Converted(&NURLEncoder::Decode, text);
}

struct Pair
{
    std::string Plain;
    std::string Coded;
};

TEST(NURLEncoderTest, EncodesEveryByteButLettersAndDigits)
{
    // Even "-", "." and "_" are coded, and the line feed alone gets a lower-case hex digit.
    const Pair cases[] = {
        {"a b&c", "a%20b%26c"},
        {"~", "%7E"},
        {"\n", "%0a"},
        {"\r", "%0D"},
        {"AZaz09", "AZaz09"},
        {"%", "%25"},
        {"-._", "%2D%2E%5F"},
        {std::string("\0", 1), "%00"},
        {"\x01\x1f", "%01%1F"},
        {"\x7f", "%7F"},
        {"\xc3\xa9", "%C3%A9"},
        {"\xff", "%FF"},
        {"\t", "%09"},
    };
    for (const Pair& c : cases)
        EXPECT_EQ(Encoded(c.Plain), c.Coded) << c.Coded;
}

TEST(NURLEncoderTest, DecodesExactlyTheCodesEncodeWrites)
{
    // "%%20" shows the scan: the first "%" begins no code Encode writes, so it is copied, and
    // "%20" then becomes a space.
    const Pair cases[] = {
        {"a b", "a%20b"},
        {"\n", "%0a"},
        {"\xc3\xa9", "%C3%A9"},
        {"%0A", "%0A"}, // the line feed's code has a lower-case digit
        {"%2a", "%2a"}, // table codes are compared exactly
        {"%c3", "%c3"},
        {"%41", "%41"}, // letters are never encoded
        {"%zz", "%zz"},
        {"%", "%"},
        {"x%2", "x%2"},
        {"% ", "%%20"},
        {"%", "%25"},
        {"%20", "%2520"},
    };
    for (const Pair& c : cases)
        EXPECT_EQ(Decoded(c.Coded), c.Plain) << c.Coded;
}

TEST(NURLEncoderTest, DecodeReversesEncodeForAnyBytes)
{
    // The fixed seed makes all 500 rounds repeat exactly; each text holds 0 to 47 random bytes,
    // NUL and bytes above 0x7F included.
    std::mt19937 random(20261214);
    for (int round = 0; round < 500; ++round)
    {
        std::string text(random() % 48, '\0');
        for (char& c : text)
            c = static_cast<char>(random() & 0xFF);
        const std::string coded = Encoded(text);
        // Every encoded byte is a letter, a digit or "%", with nothing left over for Decode to
        // mistake.
        for (char c : coded)
            ASSERT_TRUE(isalnum(static_cast<unsigned char>(c)) || c == '%') << coded;
        ASSERT_EQ(Decoded(coded), text) << coded;
    }
}

TEST(NURLEncoderTest, NothingToCodeGivesTheEmptyText)
{
    // A length of zero or below still gets an allocated empty text and a result of 0.
    for (int length : {0, -1})
    {
        char* out = nullptr;
        int outLength = -1;
        EXPECT_EQ(NURLEncoder::Encode("abc", length, out, outLength), 0);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, "");
        delete[] out;
        out = nullptr;
        EXPECT_EQ(NURLEncoder::Decode("abc", length, out, outLength), 0);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, "");
        delete[] out;
    }
    char* out = nullptr;
    int outLength = -1;
    // A null text with a positive length also gives 0; delete[] is harmless whether out was
    // allocated or left null.
    EXPECT_EQ(NURLEncoder::Encode(nullptr, 4, out, outLength), 0);
    EXPECT_EQ(outLength, 0);
    delete[] out;
}

TEST(NURLEncoderTest, TheOwningFormHoldsWhatTheBufferFormWrites)
{
    // The string form answers the same bytes as the buffer form.
    const Pair cases[] = {
        {"Grisum & Co #1", "Grisum%20%26%20Co%20%231"},
        {"\xc3\xa9/?", "%C3%A9%2F%3F"},
        {"", ""},
        {"\n", "%0a"},
    };
    for (const Pair& c : cases)
    {
        // The length is passed explicitly so the NString keeps every byte of the plain text.
        const NString encoded = NURLEncoder::Encoded(NString(c.Plain.data(), static_cast<int>(c.Plain.size())));
        EXPECT_EQ(std::string(encoded.c_str(), static_cast<size_t>(encoded.GetLength())), c.Coded);
        EXPECT_EQ(c.Coded, Encoded(c.Plain));
    }
}

TEST(NURLEncoderTest, FormBodyJoinsEncodedFieldsInByteOrderOfKeys)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> Fields;
        std::string Body;
    };
    // Keys are ordered by unsigned byte value: "Z" (0x5A) before "z" (0x7A) before the byte 0xC3
    // that starts "é".
    const Case cases[] = {
        {{{"b", "2"}, {"a", "x y"}}, "a=x%20y&b=2"},
        {{}, ""},
        {{{"\xc3\xa9", "1"}, {"z", "2"}, {"Z", "3"}}, "Z=3&z=2&%C3%A9=1"},
        {{{"k&=", "v=&"}}, "k%26%3D=v%3D%26"},
        {{{"e", ""}}, "e="},
    };
    for (const Case& c : cases)
    {
        NUtilMap<NString, NString> fields;
        for (const auto& [key, value] : c.Fields)
            fields.insert(NString(value.c_str()), NString(key.c_str()));
        // The body starts non-empty; the empty case expects "", so the call replaces what it finds
        // instead of appending to it.
        NString body("left over");
        NURLEncoder::AllocURLEncodedPOSTData(fields, body);
        EXPECT_STREQ(body.c_str(), c.Body.c_str());
    }
}
} // namespace
