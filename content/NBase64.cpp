#include "content/NBase64.h"

#include <array>
#include <new>

namespace
{
const char Base64Table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Indexed by the output position within its group of four characters: which
// high bits of the current byte go into the character and how far right they
// shift, which carried low bits of the previous byte go in and how far left,
// and which low bits of the current byte are carried on.
const unsigned char EncInMask[4] = {252, 240, 192, 0};
const unsigned char EncInShift[4] = {2, 4, 6, 0};
const unsigned char EncRemInMask[4] = {0, 3, 15, 63};
const unsigned char EncRemShift[4] = {6, 4, 2, 0};
const unsigned char EncRemOutMask[4] = {3, 15, 63, 0};

constexpr std::array<unsigned char, 256> MakeDecodeTable()
{
    std::array<unsigned char, 256> table{};
    for (unsigned i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(Base64Table[i])] = static_cast<unsigned char>(i);
    return table;
}
constexpr std::array<unsigned char, 256> DecodeTable = MakeDecodeTable();
} // namespace

bool Base64Encode(const unsigned char* data, unsigned length, unsigned char*& text, unsigned& textLength)
{
    text = nullptr;
    textLength = 0;
    const unsigned long long groups = (static_cast<unsigned long long>(length) + 2) / 3;
    if (groups * 4 >= 0xFFFFFFFFull)
        return false;
    const unsigned outLength = static_cast<unsigned>(groups * 4);
    unsigned char* out = new (std::nothrow) unsigned char[outLength + 1];
    if (out == nullptr)
        return false;

    // Positions of the last group that carry no input bits become padding.
    const unsigned lastGroupBytes = length % 3;
    const unsigned firstPad = lastGroupBytes == 0 ? outLength : outLength - 3 + lastGroupBytes;

    unsigned carry = 0;
    unsigned in = 0;
    for (unsigned j = 0; j < outLength; ++j)
    {
        const unsigned k = j % 4;
        const unsigned current = in < length ? data[in] : 0;
        const unsigned bits = ((carry & EncRemInMask[k]) << EncRemShift[k]) | ((current & EncInMask[k]) >> EncInShift[k]);
        carry = current & EncRemOutMask[k];
        out[j] = j >= firstPad ? '=' : static_cast<unsigned char>(Base64Table[bits]);
        if (k != 3)
            ++in;
    }
    out[outLength] = 0;
    text = out;
    textLength = outLength;
    return true;
}

bool Base64Decode(const unsigned char* text, unsigned length, unsigned char*& data, unsigned& dataLength)
{
    data = nullptr;
    dataLength = 0;
    const unsigned groups = length / 4;
    const unsigned used = groups * 4;
    unsigned padding = 0;
    // Only the last group's final two characters can be padding.
    while (padding < 2 && padding < used && text[used - 1 - padding] == '=')
        ++padding;

    const unsigned fullLength = groups * 3;
    unsigned char* out = new (std::nothrow) unsigned char[fullLength + 1];
    if (out == nullptr)
        return false;
    for (unsigned g = 0; g < groups; ++g)
    {
        const unsigned char* in = text + g * 4;
        const unsigned a = DecodeTable[in[0]];
        const unsigned b = DecodeTable[in[1]];
        const unsigned c = DecodeTable[in[2]];
        const unsigned d = DecodeTable[in[3]];
        out[g * 3 + 0] = static_cast<unsigned char>((a << 2) | (b >> 4));
        out[g * 3 + 1] = static_cast<unsigned char>((b << 4) | (c >> 2));
        out[g * 3 + 2] = static_cast<unsigned char>((c << 6) | d);
    }
    dataLength = fullLength - padding;
    out[dataLength] = 0;
    data = out;
    return true;
}
