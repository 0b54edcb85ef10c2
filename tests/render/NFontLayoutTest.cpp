// Bitmap fonts without a device: glyph tables in both forms, queueing into
// the per-frame buffer, and the layout and measuring rules, read from the
// quads the font would hand to the device.

#include "FontTestSupport.h"

#include "core/NTickable.h"
#include "render/NGlyphSet.h"
#include "render/NGlyphSetMgr.h"
#include "support/AllocationCounter.h"
#include "support/RecordingMessageBoxSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using FontTest::Glyph;
using FontTest::Quad;
using FontTest::RecordingFont;
using FontTest::TableBytes;

namespace
{
// Glyph height written into the table; every drawn quad spans this many pixels.
constexpr int32_t H = 10;
const NColor8 White(255, 255, 255, 255);
// Red's alpha of 200 is what a shadow takes, as the shadow test checks.
const NColor8 Red(255, 0, 0, 200);

// 'A' and 'B' advance 8 (bearing 1, width 6, bearing 1), the space 4; the
// two bytes of a UTF-8 "é" and one byte that is always skipped have glyphs
// like 'A'.
std::vector<Glyph> Glyphs()
{
    // Fields are code, width, left, top, right, bottom, left bearing and right bearing. The space
    // has zero bearings, so it advances by its width of 4 alone.
    return {
        {'A', 6, 0.1f, 0.2f, 0.3f, 0.4f, 1, 1},
        {'B', 6, 0.5f, 0.2f, 0.7f, 0.4f, 1, 1},
        {' ', 4, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0},
        {0xC3, 6, 0.1f, 0.5f, 0.2f, 0.6f, 1, 1},
        {0xA9, 6, 0.2f, 0.5f, 0.3f, 0.6f, 1, 1},
        {0x81, 6, 0.3f, 0.5f, 0.4f, 0.6f, 1, 1},
    };
}

// Builds a glyph table of height H in the chosen form and loads it. A failed ASSERT here returns
// only from this helper, so the calling test carries on.
void Load(NFont& font, bool tagged = true)
{
    const std::string bytes = TableBytes(tagged, H, Glyphs());
    ASSERT_TRUE(font.LoadMappingFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Draws at scale 1 with white top and bottom colours. A wrap width and height limit both left at 0
// mean no wrapping, as the layout cases show.
void Queue(NFont& font, const std::string& text, float wrap = 0.0f, float limit = 0.0f, float x = 0.0f,
           float y = 0.0f)
{
    font.DrawText(text.data(), int(text.size()), x, y, 1.0f, 1.0f, White, White, false, wrap, limit);
}

// An inline glyph: the escape byte, then the set and glyph names' ids.
std::string Escape(const char* set, const char* glyph)
{
    // Each id is written as four bytes, low byte first, so an escape is nine bytes long.
    std::string out(1, char(NFont::GlyphEscape));
    for (const char* name : {set, glyph}) {
        const int32_t id = NHashedString(name).GetId();
        for (int i = 0; i < 4; ++i)
            out.push_back(char(uint32_t(id) >> (8 * i)));
    }
    return out;
}

// Keeps only each quad's left and top, so layouts can be compared as lists of pen positions.
std::vector<std::pair<float, float>> Corners(const std::vector<Quad>& quads)
{
    std::vector<std::pair<float, float>> out;
    for (const Quad& q : quads)
        out.emplace_back(q.left, q.top);
    return out;
}

class NFontLayout : public FontTest::FontFixture
{
};
} // namespace

TEST_F(NFontLayout, GlyphTablesOfBothFormsGiveMetricsAndGlyphs)
{
    // Tagged and untagged tables must decode to the same metrics and glyphs.
    for (bool tagged : {true, false}) {
        SCOPED_TRACE(tagged ? "tagged" : "untagged");
        RecordingFont font;
        // The second 'A' comes later in the table, so its values are the ones expected to remain.
        std::vector<Glyph> glyphs = {
            {'A', 6, 0.1f, 0.2f, 0.3f, 0.4f, -2, 3},
            {'W', 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0}, // the width is unsigned
            {'A', 5, 0.5f, 0.6f, 0.7f, 0.8f, 1, 2},           // a code point read again replaces
        };
        const std::string bytes = TableBytes(tagged, 13, glyphs);
        ASSERT_TRUE(font.LoadMappingFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(font.metrics.height, 13);
        // The rest of the metrics are expected as 1 to 52 in order, so each byte lands in its own
        // slot with no shift.
        for (int i = 0; i < 52; ++i)
            ASSERT_EQ(font.metrics.rest[i], uint8_t(i + 1)) << i;
        const NFontMapping* a = font.FindGlyph('A');
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->width, 5.0f);
        EXPECT_EQ(a->left, 0.5f);
        EXPECT_EQ(a->top, 0.6f);
        EXPECT_EQ(a->right, 0.7f);
        EXPECT_EQ(a->bottom, 0.8f);
        EXPECT_EQ(a->leftBearing, 1.0f);
        EXPECT_EQ(a->rightBearing, 2.0f);
        ASSERT_NE(font.FindGlyph('W'), nullptr);
        // 0xFFFFFFFF read as unsigned becomes 4294967295.0f; read as signed it would have been -1.
        EXPECT_EQ(font.FindGlyph('W')->width, 4294967295.0f);
        EXPECT_EQ(font.FindGlyph('B'), nullptr);

        // A second table adds to the first and replaces its metrics.
        const std::string more = TableBytes(tagged, 7, {{'B', 2, 0, 0, 0, 0, -4, 0}});
        // Loading again keeps 'A', adds 'B', and takes the new height of 7.
        ASSERT_TRUE(font.LoadMappingFromBytes(reinterpret_cast<const uint8_t*>(more.data()), more.size()));
        EXPECT_EQ(font.metrics.height, 7);
        ASSERT_NE(font.FindGlyph('B'), nullptr);
        EXPECT_EQ(font.FindGlyph('B')->leftBearing, -4.0f);
        EXPECT_NE(font.FindGlyph('A'), nullptr);
    }
}

TEST_F(NFontLayout, ShortAndEmptyTablesReadOnlyWhatIsThere)
{
    const std::vector<Glyph> three = {{'A', 1, 0, 0, 0, 0, 0, 0}, {'B', 1, 0, 0, 0, 0, 0, 0}, {'C', 1, 0, 0, 0, 0, 0, 0}};
    // The header count and the records actually present can disagree. Loading stops at whichever
    // runs out first, and a count of zero or below reads no record while still succeeding.
    const struct
    {
        const char* name;
        int32_t count;  // written in the header
        size_t cut;     // bytes taken off the end
        bool read;      // the header was there
        int glyphs;     // glyphs of "ABC" found
    } cases[] = {
        {"whole", 3, 0, true, 3},
        {"count beyond the records", 1000, 0, true, 3},
        {"last record cut short", 3, 1, true, 2},
        {"huge count, records cut", 0x7FFFFFFF, 40, true, 1},
        {"count 0", 0, 0, true, 0},
        {"negative count", -5, 0, true, 0},
    };
    for (bool tagged : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(tagged ? "tagged " : "untagged ") + c.name);
            RecordingFont font;
            std::string bytes = TableBytes(tagged, 9, three, c.count);
            // Bytes are cut from the end, so a cut lands inside the last record or records.
            bytes.resize(bytes.size() - c.cut);
            EXPECT_EQ(font.LoadMappingFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                      c.read);
            // The height is read even when no glyph record is read.
            EXPECT_EQ(font.metrics.height, 9);
            int found = 0;
            for (uint32_t code : {'A', 'B', 'C'})
                found += font.FindGlyph(code) != nullptr;
            EXPECT_EQ(found, c.glyphs);
        }
        // A header cut short reads nothing at all.
        RecordingFont font;
        const std::string bytes = TableBytes(tagged, 9, three);
        EXPECT_FALSE(font.LoadMappingFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), tagged ? 67 : 59));
        // A failed header read leaves the metrics and glyph map as they were, zero and empty.
        EXPECT_EQ(font.metrics.height, 0);
        EXPECT_EQ(font.FindGlyph('A'), nullptr);
    }
}

TEST_F(NFontLayout, TheFrameBufferHolds4095CharactersAndReportsOverflowOnceAFrame)
{
    RecordingMessageBoxSink boxes;
    RecordingFont font;
    Load(font);
    // 4095 characters plus the terminator fill all 4096 slots of the frame buffer.
    const std::string full(4095, 'A');
    Queue(font, full);
    EXPECT_EQ(font.GetQueue().count, 1u);
    EXPECT_EQ(font.GetCharactersUsed(), 4096);
    EXPECT_TRUE(boxes.Boxes.empty());

    // The same pointer and contents reuse the copy, however full the buffer.
    Queue(font, full);
    EXPECT_EQ(font.GetQueue().count, 2u);
    EXPECT_EQ(font.GetCharactersUsed(), 4096);

    const std::string one = "B";
    // "B" needs two slots and "BB" three, with none free, so both are refused. Only the first
    // refusal in the frame raises a box.
    Queue(font, one);
    Queue(font, one + "B");
    EXPECT_EQ(font.GetQueue().count, 2u);
    ASSERT_EQ(boxes.Boxes.size(), 1u) << "one box a frame";
    EXPECT_EQ(boxes.Boxes[0].Text, "Font rendering exceeded maximum characters per frame.");
    EXPECT_EQ(boxes.Boxes[0].Title, "Dev Error");
    EXPECT_EQ(boxes.Boxes[0].Style, MessageBox_Error);

    // A length near the top of int neither wraps nor copies.
    font.DrawText(one.data(), 0x7FFFFFFF, 0, 0, 1, 1, White, White, false, 0, 0);
    EXPECT_EQ(font.GetQueue().count, 2u);

    // Committing the engine tick group starts a new frame: the queue and buffer empty and the
    // overflow box may show again.
    NTickableManager::GetInstance()->Tick_CommitUpdate(0.0f, TickGroup_Engine);
    const std::string exact(4096, 'A');
    // 4096 characters need 4097 slots, so even an empty buffer refuses them.
    Queue(font, exact);
    EXPECT_EQ(font.GetQueue().count, 0u) << "the terminator counts";
    EXPECT_EQ(boxes.Boxes.size(), 2u) << "the next frame may show the box again";
}

TEST_F(NFontLayout, TheSameBufferWithNewContentsDrawsTheNewContents)
{
    RecordingFont font;
    Load(font);
    char text[3] = "AB";
    // Queue passes a std::string copy, so this pointer differs from text. The next call's pointer
    // matches neither.
    Queue(font, std::string(text));
    font.DrawText(text, 2, 0, 0, 1, 1, White, White, false, 0, 0);
    const int32_t used = font.GetCharactersUsed();
    text[0] = 'B';
    text[1] = 'A';
    // Same pointer as the previous call but new contents: a fresh copy must be made, so characters
    // used grows. Reusing the old copy would draw "AB" again.
    font.DrawText(text, 2, 0, 20, 1, 1, White, White, false, 0, 0);
    EXPECT_GT(font.GetCharactersUsed(), used);
    font.Render();
    // Three strings of two glyphs: AB, AB, then BA.
    ASSERT_EQ(font.quads.size(), 6u);
    // u0 of 'A' is 0.1, of 'B' 0.5.
    EXPECT_FLOAT_EQ(font.quads[2].u0, 0.1f);
    EXPECT_FLOAT_EQ(font.quads[3].u0, 0.5f);
    EXPECT_FLOAT_EQ(font.quads[4].u0, 0.5f);
    EXPECT_FLOAT_EQ(font.quads[5].u0, 0.1f);
}

TEST_F(NFontLayout, ShadowedTextIsABlackCopyUnderTheTextAndCostsOneCopy)
{
    RecordingFont font;
    Load(font);
    const std::string text = "AB";
    // Trailing arguments 2 and 3 are the shadow offsets. The shadow and the text share one copy: 2
    // characters plus the terminator make 3.
    font.DrawShadowedText(text.data(), 2, 10, 20, 1, 1, Red, NColor8(0, 0, 255, 100), true, 0, 0, 2, 3);
    EXPECT_EQ(font.GetCharactersUsed(), 3);
    font.Render();
    ASSERT_EQ(font.quads.size(), 4u);
    // Shadow quads are emitted before the text quads, so they draw underneath.
    const Quad& shadow = font.quads[0];
    const Quad& letter = font.quads[2];
    EXPECT_FLOAT_EQ(shadow.left, letter.left + 2);
    // y is negated on output, so a shadow offset of +3 puts the shadow top 3 lower in quad space.
    EXPECT_FLOAT_EQ(shadow.top, letter.top - 3);
    // The shadow is black with the top colour's alpha, 200 from Red, on both edges.
    EXPECT_EQ(shadow.topColour, NColor8(0, 0, 0, 200));
    EXPECT_EQ(shadow.bottomColour, NColor8(0, 0, 0, 200)) << "the shadow has no gradient";
    EXPECT_EQ(letter.topColour, Red);
    EXPECT_EQ(letter.bottomColour, NColor8(0, 0, 255, 100));
    // A quad spans the font height and the glyph width; the modulation
    // texture spans a square of the font height centred on the glyph.
    EXPECT_FLOAT_EQ(letter.left, 11.0f);
    EXPECT_FLOAT_EQ(letter.right, 17.0f);
    EXPECT_FLOAT_EQ(letter.top, -20.0f);
    EXPECT_FLOAT_EQ(letter.bottom, -30.0f);
    EXPECT_FLOAT_EQ(letter.m0, 0.2f);
    EXPECT_FLOAT_EQ(letter.m1, 0.8f);
    EXPECT_FLOAT_EQ(letter.v1, 0.4f);
    EXPECT_EQ(font.GetQueue().count, 0u) << "drawing empties the queue";
}

TEST_F(NFontLayout, LayoutAndMeasuringFollowTheSameLines)
{
    using Corners_ = std::vector<std::pair<float, float>>;
    // Each case gives the expected quad corners for drawing and the expected width, height and
    // stop offset for measuring the same text.
    const struct
    {
        const char* name;
        std::string text;
        float wrap, limit;
        Corners_ drawn; // left and top of each quad
        float width, height;
        size_t stop; // where measuring stopped
    } cases[] = {
        {"two letters around a newline", "A\nA", 0, 0, {{1, 0}, {1, -10}}, 8, 20, 3},
        {"a queued length past the NUL", std::string("AA\0AAA", 6), 0, 0, {{1, 0}, {9, 0}}, 16, 10, 2},
        {"whole words wrap, trailing spaces stay", "AA AA", 20, 100,
         {{1, 0}, {9, 0}, {16, 0}, {1, -10}, {9, -10}}, 20, 20, 5},
        {"the height limit ends the string", "AA AA AA", 20, 25,
         {{1, 0}, {9, 0}, {16, 0}, {1, -10}, {9, -10}, {16, -10}}, 20, 20, 6},
        {"a height limit without a wrap width places no word", "AA AA", 0, 100, {}, 0, 100, 0},
        {"a wrap width without a height limit draws nothing", "AA", 100, 0, {}, 0, 0, 0},
        {"a newline past the wrap width: one line drawn, two measured", "AA  \nA", 20, 100,
         {{1, 0}, {9, 0}, {16, 0}, {20, 0}, {1, -10}}, 24, 30, 6},
        {"skipped bytes, and UTF-8 drawn byte by byte", "\x81\x8D\x8F\x90\x9D\t\x01" "A\xC3\xA9", 0, 0,
         {{1, 0}, {9, 0}, {17, 0}}, 24, 10, 10},
        {"a glyph-set escape of an unknown set draws nothing", "A" + Escape("nosuchset", "a") + "A", 0, 0,
         {{1, 0}, {9, 0}}, 16, 10, 11},
    };
    for (bool tagged : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(tagged ? "tagged: " : "untagged: ") + c.name);
            RecordingFont font;
            Load(font, tagged);
            // Quads may start past the NUL of a queued length, but measuring c_str stops at the
            // NUL, as the second case shows.
            Queue(font, c.text, c.wrap, c.limit);
            font.Render();
            EXPECT_EQ(Corners(font.quads), c.drawn);
            for (const Quad& q : font.quads)
                EXPECT_FLOAT_EQ(q.top - q.bottom, float(H));

            float width = -1, height = -1;
            // 1000 is the character limit, high enough not to cut any case. The return points
            // where measuring stopped.
            const char* const stop = font.MeasureText(c.text.c_str(), 1000, width, height, 1, 1, c.wrap, c.limit);
            EXPECT_FLOAT_EQ(width, c.width);
            EXPECT_FLOAT_EQ(height, c.height);
            EXPECT_EQ(size_t(stop - c.text.c_str()), c.stop);
        }
    }
}

TEST_F(NFontLayout, MeasuringStopsAtTheCharacterLimitAndScales)
{
    RecordingFont font;
    Load(font);
    const struct
    {
        std::string text;
        int limit;
        float xScale, yScale;
        float width, height;
        size_t stop;
    } cases[] = {
        {"AAAA", 2, 1, 1, 16, 10, 2},
        {"AAAA", 0, 1, 1, 0, 10, 0},
        {"AAAA", -3, 1, 1, 0, 10, 0},
        {"\tA" + Escape("nosuchset", "a") + "AA", 3, 1, 1, 8, 10, 11}, // control bytes and escapes count one each
        {"AB\nA", 100, 2, 3, 32, 60, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " limit " + std::to_string(c.limit));
        float width = -1, height = -1;
        const char* stop = font.MeasureText(c.text.c_str(), c.limit, width, height, c.xScale, c.yScale, 0, 0);
        EXPECT_FLOAT_EQ(width, c.width);
        EXPECT_FLOAT_EQ(height, c.height);
        EXPECT_EQ(size_t(stop - c.text.c_str()), c.stop);
    }
}

TEST_F(NFontLayout, GlyphEscapesGoToTheFontsVariantOfTheSet)
{
    NGlyphSet hud, menu;
    NGlyph square;
    square.widthFactor = 1.0f;
    square.heightFactor = 1.0f;
    hud.AddGlyph(square, NHashedString("a"));
    menu.AddGlyph(square, NHashedString("a"));
    // Both sets are registered under "pad" as its hud and menu variants, so the font's choice
    // picks one.
    NGlyphSetMgr::GetInstance()->AddGlyphSet(&hud, NHashedString("pad"), NHashedString("pad_hud"));
    NGlyphSetMgr::GetInstance()->AddGlyphSet(&menu, NHashedString("pad"), NHashedString("pad_menu"));

    RecordingFont plain;
    Load(plain);
    const std::string text = "A" + Escape("pad", "a") + "A";
    // Drawn at x 5, y 7. Without a variant the escape draws no glyph and moves no pen: the 'A's
    // land at 5+1 = 6 and 6+8 = 14.
    Queue(plain, text, 0, 0, 5, 7);
    plain.Render();
    EXPECT_EQ(Corners(plain.quads), (std::vector<std::pair<float, float>>{{6, -7}, {14, -7}}));
    // The font without a variant for the set remembers it with the null variant.
    ASSERT_NE(plain.glyphSetVariants.find(NHashedString("pad")), nullptr);
    EXPECT_EQ(plain.glyphSetVariants[NHashedString("pad")], gNullStr);
    EXPECT_EQ(hud.GetQueue().count, 0u);
    EXPECT_EQ(menu.GetQueue().count, 0u);

    RecordingFont font;
    Load(font);
    // This font is given the menu variant of "pad".
    font.glyphSetVariants.insert(NHashedString("pad_menu"), NHashedString("pad"));
    Queue(font, text, 0, 0, 5, 7);
    font.Render();
    // The glyph is one font height square and moves the pen by as much.
    EXPECT_EQ(Corners(font.quads), (std::vector<std::pair<float, float>>{{6, -7}, {24, -7}}));
    EXPECT_EQ(hud.GetQueue().count, 0u);
    ASSERT_EQ(menu.GetQueue().count, 1u);
    EXPECT_FLOAT_EQ(menu.GetQueue()[0].x, 13.0f);
    EXPECT_FLOAT_EQ(menu.GetQueue()[0].y, 7.0f);
    EXPECT_FLOAT_EQ(menu.GetQueue()[0].size, float(H));

    float width = 0, height = 0;
    font.MeasureText(text.c_str(), 100, width, height, 1, 1, 0, 0);
    EXPECT_FLOAT_EQ(width, 26.0f);
}

TEST_F(NFontLayout, AnEscapeCutShortByTheEndOfItsCopyEndsTheString)
{
    RecordingFont font;
    Load(font);
    // The escape byte is followed by only two of its eight id bytes before the copy's terminator.
    Queue(font, std::string("A\x7f\x01\x02", 4));
    Queue(font, "BBBBBBBBB", 0, 0, 0, 50);
    font.Render();
    // Read on, the escape would swallow the terminator and the next copy's
    // first bytes and draw the rest of them on the first string's line.
    ASSERT_EQ(font.quads.size(), 10u);
    EXPECT_FLOAT_EQ(font.quads[0].top, 0.0f);
    for (size_t i = 1; i < font.quads.size(); ++i)
        EXPECT_FLOAT_EQ(font.quads[i].top, -50.0f) << i;
}

TEST_F(NFontLayout, MeasuringAGivenLengthEndsAtAnEscapeCutShortByItAsDrawingDoes)
{
    RecordingFont font;
    Load(font);
    // "AB" and an inline glyph cut after 0 to 7 of its 8 name bytes (which
    // hold zeros), then the terminator, in a heap block of exactly that size:
    // the address sanitizer catches a read past the terminator.
    const std::string whole = Escape("pad", "a");
    // whole.size() is 9, so cut runs 0 to 7: the escape byte plus 0 to 7 name bytes.
    for (size_t cut = 0; cut < whole.size() - 1; ++cut) {
        SCOPED_TRACE("name bytes before the terminator: " + std::to_string(cut));
        const std::string text = "AB" + whole.substr(0, 1 + cut);
        const std::unique_ptr<char[]> block(new char[text.size() + 1]);
        memcpy(block.get(), text.c_str(), text.size() + 1);
        const int length = int(text.size());

        for (const float wrap : {0.0f, 100.0f}) {
            float width = -1, height = -1;
            // The last argument is an explicit length. Wrap and limit take the same value, so the
            // 100 pass exercises the wrapping path as well.
            const char* const stop = font.MeasureText(block.get(), 1000, width, height, 1, 1, wrap, wrap, length);
            EXPECT_FLOAT_EQ(width, 16.0f) << "wrap " << wrap;
            EXPECT_FLOAT_EQ(height, float(H)) << "wrap " << wrap;
            // Measuring ends exactly at the given length, not past it at the terminator.
            EXPECT_EQ(stop, block.get() + length) << "wrap " << wrap;
        }

        // Drawing the same bytes lays out the same two glyphs and no more:
        // the pen ends where measuring ends.
        font.quads.clear();
        font.DrawText(block.get(), length, 0, 0, 1, 1, White, White, false, 0, 0);
        font.Render();
        ASSERT_EQ(font.quads.size(), 2u);
        // 'B' spans 9 to 15; adding its right bearing gives the pen end of 16 that measuring
        // reports.
        EXPECT_FLOAT_EQ(font.quads[1].right + 1.0f, 16.0f); // 'B' has a right bearing of 1
    }

    // The whole escape, zeros and all, is measured through; a length that
    // ends before a NUL stops there as a drawn copy of that length does.
    const std::string text = "A" + whole + "AA";
    float width = -1, height = -1;
    EXPECT_EQ(font.MeasureText(text.c_str(), 1000, width, height, 1, 1, 0, 0, int(text.size())),
              text.c_str() + text.size());
    EXPECT_FLOAT_EQ(width, 24.0f);
    EXPECT_EQ(font.MeasureText(text.c_str(), 1000, width, height, 1, 1, 0, 0, int(text.size()) - 1),
              text.c_str() + text.size() - 1);
    EXPECT_FLOAT_EQ(width, 16.0f);
}

TEST_F(NFontLayout, MoreThanOneBatchOfGlyphsDrawsEveryGlyphWithoutASeam)
{
    RecordingFont font;
    Load(font);
    std::string text;
    // 12 lines of 50 'A's: 600 quads.
    for (int line = 0; line < 12; ++line)
        text += std::string(50, 'A') + "\n";
    Queue(font, text);
    font.Render();
    // Quads are sent in batches of at most 512, so 600 splits into 512 and 88.
    EXPECT_EQ(font.batches, (std::vector<int>{512, 88}));
    ASSERT_EQ(font.quads.size(), 600u);
    for (size_t i = 0; i < font.quads.size(); ++i) {
        ASSERT_FLOAT_EQ(font.quads[i].left, 1.0f + 8.0f * float(i % 50)) << i;
        ASSERT_FLOAT_EQ(font.quads[i].top, -10.0f * float(i / 50)) << i;
    }
}

TEST_F(NFontLayout, JustifiedLinesReachTheRightEdgeAndALineOfOneQuadStays)
{
    RecordingFont font;
    Load(font);
    font.justify = true;
    // "A A " is 8+4+8+4 = 24 and "AAA" adds 24 more, past 30, so "AAA" wraps to a last line.
    Queue(font, "A A AAA", 30, 100);
    Queue(font, "A\tAAA", 30, 100, 0, 50);
    font.Render();
    ASSERT_EQ(font.quads.size(), 11u);
    // Four quads before the wrap, 6 pixels short of the edge: 2 more a quad.
    const float lefts[] = {1, 8 + 2, 13 + 4, 20 + 6};
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(font.quads[size_t(k)].left, lefts[k]) << k;
    EXPECT_FLOAT_EQ(font.quads[3].right, 30.0f);
    EXPECT_FLOAT_EQ(font.quads[4].left, 1.0f) << "the last line is not justified";
    // The second string breaks after the first 'A'. That line holds one quad, which stays at 1 to
    // 7 instead of being stretched.
    EXPECT_FLOAT_EQ(font.quads[7].left, 1.0f);
    EXPECT_FLOAT_EQ(font.quads[7].right, 7.0f);
    EXPECT_FLOAT_EQ(font.quads[8].top, -60.0f);
}

TEST_F(NFontLayout, AWordThatCanNeverFitEndsTheStringWhateverTheLineAdvance)
{
    const struct
    {
        float lineSpacing, yScale;
    } cases[] = {{0.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spacing " << c.lineSpacing << " y scale " << c.yScale);
        RecordingFont font;
        Load(font);
        font.lineSpacing = c.lineSpacing;
        // "AAAA" is 32 wide, past the wrap of 20 even on a fresh line, so only "A " is laid out.
        const std::string text = "A AAAA A";
        font.DrawText(text.data(), int(text.size()), 0, 0, 1, c.yScale, White, White, false, 20, 1000);
        Queue(font, "B", 0, 0, 0, 50);
        font.Render();
        ASSERT_EQ(font.quads.size(), 3u);
        EXPECT_FLOAT_EQ(font.quads[2].u0, 0.5f) << "the next string still draws";

        float width = 0, height = 0;
        // The height limit of 1e30 keeps the limit from stopping measuring first. It stops after
        // "A ", at width 8+4 = 12.
        const char* stop = font.MeasureText(text.c_str(), 100, width, height, 1, c.yScale, 20, 1e30f);
        EXPECT_EQ(stop, text.c_str() + 2);
        EXPECT_FLOAT_EQ(width, 12.0f);
    }
}

TEST_F(NFontLayout, TheEngineTickEmptiesTheFrameAndADeviceResetStartsItAfresh)
{
    RecordingFont font;
    Load(font);
    // The font registers itself in the engine tick group when constructed.
    EXPECT_GE(NTickableManager::GetInstance()->GetList(TickGroup_Engine).find(&font), 0);
    Queue(font, "AB");
    // The calc step leaves the frame alone; only the commit step empties it.
    NTickableManager::GetInstance()->Tick_CalcUpdate(0.0f, TickGroup_Engine);
    EXPECT_EQ(font.GetQueue().count, 1u);
    NTickableManager::GetInstance()->Tick_CommitUpdate(0.0f, TickGroup_Engine);
    EXPECT_EQ(font.GetQueue().count, 0u);
    EXPECT_EQ(font.GetCharactersUsed(), 0);

    Queue(font, "AB");
    // Releasing drops the vertex buffer, and renewing starts with an empty queue. "AB" queued
    // before the release is never drawn, and only the 'B' queued after it appears.
    font.ReleaseDynamic();
    EXPECT_EQ(font.vertexBuffer, nullptr);
    font.RenewDynamic();
    EXPECT_EQ(font.GetQueue().count, 0u);
    Queue(font, "B");
    font.Render();
    ASSERT_EQ(font.quads.size(), 1u);
    EXPECT_FLOAT_EQ(font.quads[0].u0, 0.5f);
}

TEST_F(NFontLayout, ASteadyFrameAllocatesNothing)
{
    NGlyphSet set;
    NGlyph square;
    square.widthFactor = 1.0f;
    set.AddGlyph(square, NHashedString("a"));
    NGlyphSetMgr::GetInstance()->AddGlyphSet(&set, NHashedString("pad"), NHashedString("pad_hud"));
    RecordingFont font;
    Load(font);
    font.glyphSetVariants.insert(NHashedString("pad_hud"), NHashedString("pad"));
    // The text covers word wrapping, a newline, an escape to a set with a hud variant and one to
    // an unknown set, and the shadowed path.
    const std::string text = "AB AB " + Escape("pad", "a") + Escape("other", "a") + " AB\nAB AB AB";
    // The recorded quads and batches are test-side vectors. Reserving them keeps their growth out
    // of the count.
    font.quads.reserve(4096);
    font.batches.reserve(64);
    auto frame = [&] {
        for (int i = 0; i < 40; ++i)
            font.DrawShadowedText(text.data(), int(text.size()), 0, float(i), 1, 1, White, White, false, 40, 200,
                                  1, 1);
        float width = 0, height = 0;
        font.MeasureText(text.c_str(), 1000, width, height, 1, 1, 40, 200);
        font.Render();
        set.RenderWith(nullptr, nullptr);
        NTickableManager::GetInstance()->Tick_CommitUpdate(0.0f, TickGroup_Engine);
        font.quads.clear();
        font.batches.clear();
    };
    // Two warm-up frames let every buffer reach its steady size; only the third frame is counted.
    frame();
    frame();
    AllocationCounter counter;
    frame();
    EXPECT_EQ(counter.Count(), 0u);
}
