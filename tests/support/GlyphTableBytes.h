#pragma once
// The bytes of a font's ".uv" glyph table, written by the tests: tagged
// ("font", two-byte code points) or untagged (one-byte code points).

#include <cstdint>
#include <string>
#include <vector>

namespace GlyphTable
{
struct Glyph
{
    uint16_t code;
    uint32_t width;
    float left, top, right, bottom;
    int32_t leftBearing, rightBearing;
};

// A count other than DefaultCount replaces the number of glyphs in the header.
constexpr int32_t DefaultCount = INT32_MIN;
std::string Bytes(bool tagged, int32_t height, const std::vector<Glyph>& glyphs, int32_t count = DefaultCount);
}
