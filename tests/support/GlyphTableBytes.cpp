/*
 * Builds a glyph table: an optional "font" tag and a word, then the count and height, 52 filler
 * bytes, and per glyph a one- or two-byte code, the width, four floats and two bearings.
 */
#include "support/GlyphTableBytes.h"

#include <cstring>

namespace GlyphTable
{
namespace
{
void Put(std::string& out, const void* data, size_t size)
{
    out.append(static_cast<const char*>(data), size);
}

void PutU32(std::string& out, uint32_t v)
{
    // Low byte first whatever the host order, e.g. 0x01020304 becomes 04 03 02 01.
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Put(out, b, 4);
}

void PutF32(std::string& out, float f)
{
    uint32_t bits;
    memcpy(&bits, &f, 4);
    PutU32(out, bits);
}
} // namespace

std::string Bytes(bool tagged, int32_t height, const std::vector<Glyph>& glyphs, int32_t count)
{
    std::string out;
    if (tagged) {
        Put(out, "font", 4);
        PutU32(out, 0xDEADBEEF); // read and ignored
    }
    // Any count other than DefaultCount lets a test write a header that disagrees with the glyphs
    // that follow.
    PutU32(out, uint32_t(count != DefaultCount ? count : int32_t(glyphs.size())));
    PutU32(out, uint32_t(height));
    for (int i = 0; i < 52; ++i)
        out.push_back(char(i + 1)); // the rest of the metrics, kept as read
    for (const Glyph& g : glyphs) {
        out.push_back(char(g.code & 0xFF));
        if (tagged)
            out.push_back(char(g.code >> 8));
        PutU32(out, g.width);
        PutF32(out, g.left);
        PutF32(out, g.top);
        PutF32(out, g.right);
        PutF32(out, g.bottom);
        PutU32(out, uint32_t(g.leftBearing));
        PutU32(out, uint32_t(g.rightBearing));
    }
    return out;
}
}
