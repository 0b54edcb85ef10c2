#pragma once
// Glyph tables written by the tests in either ".uv" form, a font that keeps
// every quad it would hand to the device, and the engine singletons a font
// touches made fresh around each test.

#include "render/NFont.h"
#include "support/GlyphTableBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace FontTest
{
using Glyph = GlyphTable::Glyph;
constexpr int32_t DefaultCount = GlyphTable::DefaultCount;
inline std::string TableBytes(bool tagged, int32_t height, const std::vector<Glyph>& glyphs,
                              int32_t count = DefaultCount)
{
    return GlyphTable::Bytes(tagged, height, glyphs, count);
}

// One quad as the font laid it out.
struct Quad
{
    float left, top, right, bottom;
    float u0, v0, u1, v1; // element texture rectangle
    float m0, m1;         // modulation x at the left and right edge
    NColor8 topColour, bottomColour;
};

// Records the batches it draws (with no device, it only records them).
class RecordingFont : public NFont
{
public:
    void DrawBatch(NRenderer* renderer, int quadCount) override;
    // Draws the frame's queue with no device.
    void Render() { RenderWith(nullptr, nullptr); }

    std::vector<Quad> quads;
    std::vector<int> batches; // quads per batch
};

// Resets the renderer, handle registry, tick manager, glyph-set manager and
// message-box sink a font reaches.
class FontFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};
}
