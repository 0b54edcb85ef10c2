// Glyph sets and their manager without a device: names, queueing, the pen,
// the quads a set writes, and the stock sets' grid.

#include "FontTestSupport.h"

#include "render/NGenGlyphs.h"
#include "render/NGlyphSet.h"
#include "render/NGlyphSetMgr.h"
#include "render/NXboxGlyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Two different colours, so the test can tell which corners of a quad take the first colour and
// which take the second.
const NColor8 White(255, 255, 255, 255);
const NColor8 Blue(0, 0, 255, 255);

// Builds one cell of a grid four cells wide and eight high (0.25 by 0.125 in texture units) at
// unit scale. Only u varies, so a lookup shows which glyph was kept.
NGlyph Square(float u)
{
    NGlyph glyph;
    glyph.u = u;
    glyph.textureWidth = 0.25f;
    glyph.textureHeight = 0.125f;
    glyph.widthFactor = 1.0f;
    glyph.heightFactor = 1.0f;
    return glyph;
}

// Keeps the quads of its last draw.
class RecordingSet : public NGlyphSet
{
public:
    // Exposes the protected FillBatch, which returns the number of quads it wrote (one for one
    // queued glyph below).
    int Fill() { return FillBatch(); }
    const NQuadBatch& Batch() const { return batch; }
};

class NGlyphSets : public FontTest::FontFixture
{
};
} // namespace

TEST_F(NGlyphSets, TheFirstGlyphOfANameIsKept)
{
    NGlyphSet set;
    set.AddGlyph(Square(0.25f), NHashedString("a"));
    set.AddGlyph(Square(0.75f), NHashedString("a"));
    const auto* node = set.GetGlyphs().find(NHashedString("a"));
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->value.u, 0.25f);
    set.Clear();
    EXPECT_EQ(set.GetGlyphs().count, 0);
}

// The manager is a process-wide instance, so the test clears it at the end to leave no
// registration behind. Both sets go under the same (pad, pad_hud) pair, and the second replaces
// the first. The lookups of unregistered pairs create no entries: there is still one outer entry
// holding one inner entry.
TEST_F(NGlyphSets, TheManagerReplacesOnAddAndItsLookupsAddNothing)
{
    NGlyphSet first, second;
    NGlyphSetMgr& mgr = *NGlyphSetMgr::GetInstance();
    const NHashedString pad("pad"), hud("pad_hud"), menu("pad_menu");
    mgr.AddGlyphSet(&first, pad, hud);
    mgr.AddGlyphSet(&second, pad, hud);
    EXPECT_EQ(mgr.GetGlyphSet(pad, hud), &second);
    EXPECT_EQ(mgr.GetGlyphSet(pad, menu), nullptr);
    EXPECT_EQ(mgr.GetGlyphSet(NHashedString("nopad"), hud), nullptr);
    EXPECT_EQ(mgr.GetSets().count, 1);
    EXPECT_EQ(mgr.GetSets().find(pad)->value.count, 1);
    mgr.Clear();
    EXPECT_EQ(mgr.GetGlyphSet(pad, hud), nullptr);
    EXPECT_EQ(first.GetGlyphs().count, 0) << "the sets themselves are left alone";
}

// Worked numbers: the pen moves by size times horizontal scale times widthFactor, 16 * 2 * 1 = 32,
// so x goes from 10 to 42. MeasureGlyph adds the same 32 to width (1 to 33) and leaves height at
// 7. A missing name moves nothing and queues nothing.
TEST_F(NGlyphSets, AGlyphMovesThePenByItsWidthAndCoversItsQuad)
{
    RecordingSet set;
    NGlyph glyph = Square(0.5f);
    glyph.v = 0.375f;
    glyph.xOffsetFactor = 0.25f;
    glyph.yOffsetFactor = 0.5f;
    set.AddGlyph(glyph, NHashedString("b"));

    float x = 10, y = -20; // drawing space: 20 pixels down
    set.DrawGlyph(NHashedString("b"), 16, x, y, 2, 1, White, Blue, true, 5, 6);
    EXPECT_FLOAT_EQ(x, 42.0f);
    EXPECT_FLOAT_EQ(y, -20.0f);
    set.DrawGlyph(NHashedString("missing"), 16, x, y, 2, 1, White, Blue, true, 5, 6);
    EXPECT_FLOAT_EQ(x, 42.0f);

    float width = 1, height = 7;
    set.MeasureGlyph(NHashedString("b"), 16, width, height, 2, 1, 0, 0);
    set.MeasureGlyph(NHashedString("missing"), 16, width, height, 2, 1, 0, 0);
    EXPECT_FLOAT_EQ(width, 33.0f);
    EXPECT_FLOAT_EQ(height, 7.0f);

    // Only the first DrawGlyph queued a glyph. Its y is stored negated, 20 rather than -20.
    ASSERT_EQ(set.GetQueue().count, 1u);
    EXPECT_FLOAT_EQ(set.GetQueue()[0].y, 20.0f) << "queued as screen y";
    ASSERT_EQ(set.Fill(), 1);
    // Positions run three floats per corner, so p[3] is the second corner's x and p[7] the third
    // corner's y. The quad is 32 wide and 16 high, offset right by 0.25 * 2 * 16 = 8 and down by
    // 0.5 * 16 = 8.
    const float* p = set.Batch().Positions();
    EXPECT_FLOAT_EQ(p[0], 10 + 0.25f * 2 * 16); // left
    EXPECT_FLOAT_EQ(p[3], p[0] + 32);           // right
    EXPECT_FLOAT_EQ(p[1], -20 - 0.5f * 16);     // top
    EXPECT_FLOAT_EQ(p[7], p[1] - 16);           // bottom
    // Texture coordinates run two floats per corner: t[6] and t[7] are the fourth corner, at (u +
    // 0.25, v + 0.125) = (0.75, 0.5).
    const float* t = set.Batch().TexCoords0();
    EXPECT_FLOAT_EQ(t[0], 0.5f);
    EXPECT_FLOAT_EQ(t[1], 0.375f);
    EXPECT_FLOAT_EQ(t[6], 0.75f);
    EXPECT_FLOAT_EQ(t[7], 0.5f);
    const float* m = set.Batch().TexCoords1();
    EXPECT_FLOAT_EQ(m[6], 1.0f);
    EXPECT_FLOAT_EQ(m[7], 1.0f);
    EXPECT_EQ(set.Batch().Colours()[0], White);
    EXPECT_EQ(set.Batch().Colours()[3], Blue);
}

// The queue holds at most 64 glyphs. A 65th draw still moves the pen but is not queued.
TEST_F(NGlyphSets, OnlySixtyFourGlyphsAreKeptAndDrawingEmptiesTheQueue)
{
    RecordingSet set;
    set.AddGlyph(Square(0), NHashedString("a"));
    float x = 0, y = 0;
    for (int i = 0; i < 65; ++i)
        set.DrawGlyph(NHashedString("a"), 1, x, y, 1, 1, White, White, false, 0, 0);
    EXPECT_FLOAT_EQ(x, 65.0f) << "every glyph moves the pen";
    EXPECT_EQ(set.GetQueue().count, 64u) << "the 65th cannot be drawn";
    // Rendering with no device still empties the queue. A second call on the empty queue is
    // harmless, and the queue's storage is kept.
    set.RenderWith(nullptr, nullptr);
    EXPECT_EQ(set.GetQueue().count, 0u);
    set.RenderWith(nullptr, nullptr);
    EXPECT_EQ(set.GetQueue().count, 0u);
    EXPECT_GE(set.GetQueue().capacity, 64u);
}

// Each probe expects u = 0.25 * column and v = 0.125 * row. For example, "start" at row 4, column
// 3 expects (0.75, 0.5).
TEST_F(NGlyphSets, TheStockSetsHoldTwentyFourButtonsOnAFourByEightGrid)
{
    NXboxGlyphs rounded;
    NGenGlyphs generic;
    const struct
    {
        const char* name;
        int row, column;
    } probes[] = {{"a", 0, 0}, {"y", 0, 3}, {"dp_down", 1, 1}, {"lsx-", 2, 2}, {"rsy+", 3, 0}, {"start", 4, 3},
                  {"rt", 5, 3}};
    // Casting both sets to the base class lets one loop check both stock sets against the same
    // grid.
    for (const NGlyphSet* set : {static_cast<NGlyphSet*>(&rounded), static_cast<NGlyphSet*>(&generic)}) {
        EXPECT_EQ(set->GetGlyphs().count, 24);
        for (const auto& probe : probes) {
            SCOPED_TRACE(probe.name);
            const auto* node = set->GetGlyphs().find(NHashedString(probe.name));
            ASSERT_NE(node, nullptr);
            EXPECT_FLOAT_EQ(node->value.u, 0.25f * float(probe.column));
            EXPECT_FLOAT_EQ(node->value.v, 0.125f * float(probe.row));
            EXPECT_FLOAT_EQ(node->value.textureWidth, 0.25f);
            EXPECT_FLOAT_EQ(node->value.textureHeight, 0.125f);
            EXPECT_FLOAT_EQ(node->value.widthFactor, 1.0f);
            EXPECT_FLOAT_EQ(node->value.heightFactor, 1.0f);
        }
    }
}
