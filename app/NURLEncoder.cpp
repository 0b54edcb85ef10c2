/*
 * Percent-encodes bytes and decodes them back. Encode first measures the output (one byte per
 * letter or digit, three otherwise), allocates once through AllocText and writes the codes from
 * CodeOf. Decode accepts only codes that IsCode confirms CodeOf would write, so any other '%'
 * passes through as text. Encoded wraps Encode in an owning string, and AllocURLEncodedPOSTData
 * joins the encoded map entries with '=' and '&'.
 */
#include "app/NURLEncoder.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
// Punctuation with a fixed code; the line feed's code is the one written
// with a lower-case digit, and links already in use depend on it.
struct TableCode
{
    char Character;
    const char* Code;
};

// CodeOf and IsCode both search this table in order, and the first match wins in each direction.
constexpr TableCode URLEncTable[] = {
    {' ', "%20"},  {'!', "%21"},  {'"', "%22"}, {'#', "%23"}, {'$', "%24"},  {'%', "%25"},
    {'&', "%26"},  {'\'', "%27"}, {'(', "%28"}, {')', "%29"}, {'*', "%2A"},  {'+', "%2B"},
    {',', "%2C"},  {'-', "%2D"},  {'.', "%2E"}, {'/', "%2F"}, {':', "%3A"},  {';', "%3B"},
    {'=', "%3D"},  {'?', "%3F"},  {'@', "%40"}, {'[', "%5B"}, {']', "%5D"},  {'<', "%3C"},
    {'>', "%3E"},  {'\\', "%5C"}, {'^', "%5E"}, {'_', "%5F"}, {'`', "%60"},  {'{', "%7B"},
    {'|', "%7C"},  {'}', "%7D"},  {'~', "%7E"}, {'\r', "%0D"}, {'\n', "%0a"},
};

constexpr char UpperHex[] = "0123456789ABCDEF";

bool IsLetterOrDigit(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int UpperHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A new array of size bytes plus a NUL, or null when size does not fit an int.
char* AllocText(int64_t size)
{
    // The bound INT_MAX - 1 keeps size plus the NUL within an int.
    if (size < 0 || size > INT_MAX - 1)
        return nullptr;
    char* const text = new char[static_cast<size_t>(size) + 1];
    text[size] = '\0';
    return text;
}

int EmptyResult(char*& out, int& outLength)
{
    out = AllocText(0);
    outLength = 0;
    return 0;
}
} // namespace

void NURLEncoder::CodeOf(unsigned char byte, char code[3])
{
    for (const TableCode& entry : URLEncTable)
    {
        if (static_cast<unsigned char>(entry.Character) == byte)
        {
            memcpy(code, entry.Code, 3);
            return;
        }
    }
    // Any byte missing from the table gets two upper-case digits: 0xC3 gives 12 and 3, which is
    // "%C3".
    code[0] = '%';
    code[1] = UpperHex[byte >> 4];
    code[2] = UpperHex[byte & 15];
}

bool NURLEncoder::IsCode(const char* text, unsigned char& byte)
{
    if (text[0] != '%')
        return false;
    for (const TableCode& entry : URLEncTable)
    {
        // Only the two characters after '%' are compared, and case matters, so "%0a" matches the
        // line feed's entry while "%0A" falls through.
        if (text[1] == entry.Code[1] && text[2] == entry.Code[2])
        {
            byte = static_cast<unsigned char>(entry.Character);
            return true;
        }
    }
    const int high = UpperHexValue(text[1]);
    const int low = UpperHexValue(text[2]);
    if (high < 0 || low < 0)
        return false;
    const unsigned char value = static_cast<unsigned char>(high * 16 + low);
    // Only the form Encode writes: letters and digits are never encoded, and
    // a table character has its own code ("%0A" is not the line feed's).
    char written[3];
    CodeOf(value, written);
    // Rejected, for example, is "%61", because 0x61 is a letter that Encode never encodes.
    if (IsLetterOrDigit(value) || memcmp(written, text, 3) != 0)
        return false;
    byte = value;
    return true;
}

int NURLEncoder::Encode(const char* text, int length, char*& out, int& outLength)
{
    if (!text || length <= 0)
        return EmptyResult(out, outLength);
    // The int64_t holds three bytes per input byte even when length is near INT_MAX, and AllocText
    // then refuses the result.
    int64_t size = 0;
    for (int i = 0; i < length; ++i)
        size += IsLetterOrDigit(static_cast<unsigned char>(text[i])) ? 1 : 3;
    out = AllocText(size);
    if (!out)
    {
        outLength = 0;
        return -1;
    }
    char* write = out;
    for (int i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsLetterOrDigit(c))
        {
            *write++ = static_cast<char>(c);
        }
        else
        {
            CodeOf(c, write);
            write += 3;
        }
    }
    // The cast stays in range because AllocText accepted size.
    outLength = static_cast<int>(size);
    return outLength;
}

NString NURLEncoder::Encoded(const NString& text)
{
    char* out = nullptr;
    int outLength = 0;
    Encode(text.c_str(), text.GetLength(), out, outLength);
    const std::unique_ptr<char[]> owned(out);
    // A failed Encode leaves out null, which gives the empty string.
    return owned ? NString(owned.get(), outLength) : NString();
}

int NURLEncoder::Decode(const char* text, int length, char*& out, int& outLength)
{
    if (!text || length <= 0)
        return EmptyResult(out, outLength);
    // Decoding never lengthens the text.
    out = AllocText(length);
    char* write = out;
    for (int i = 0; i < length;)
    {
        unsigned char byte = 0;
        // The bound is checked first, so IsCode never reads past length.
        if (length - i >= 3 && IsCode(text + i, byte))
        {
            *write++ = static_cast<char>(byte);
            i += 3;
        }
        else
        {
            *write++ = text[i++];
        }
    }
    *write = '\0';
    // For "a%20b" (5 bytes) this gives 3.
    outLength = static_cast<int>(write - out);
    return outLength;
}

void NURLEncoder::AllocURLEncodedPOSTData(const NUtilMap<NString, NString>& fields, NString& out)
{
    NString body;
    if (fields.root)
    {
        using Node = NUtilMapNode<NString, NString>;
        // An in-order walk from Leftmost through Next visits the keys in ascending order.
        for (const Node* n = Node::Leftmost(fields.root); n; n = Node::Next(n))
        {
            // Leftmost is compared on each entry to tell the first one, which takes no '&' before
            // it.
            if (n != Node::Leftmost(fields.root))
                body += "&";
            // Keys and values both go through Encoded, so an '=' or '&' inside them becomes a code
            // and cannot split the body.
            const NString* const parts[2] = {&n->key, &n->value};
            for (int p = 0; p < 2; ++p)
            {
                if (p == 1)
                    body += "=";
                body += Encoded(*parts[p]);
            }
        }
    }
    out = body;
}
