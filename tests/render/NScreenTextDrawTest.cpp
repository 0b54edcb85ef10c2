// Text and glyphs drawn through the engine's screen-space effects into a
// render target the size of the game screen, read back pixel by pixel.

#include "FontTestSupport.h"
#include "ContentRendererTest.h"
#include "ScreenCore.h"

#include "core/NTickable.h"
#include "render/NDefaultFont.h"
#include "render/NDefaultFontMaterial.h"
#include "render/NGlyphSet.h"
#include "render/NGlyphSetMgr.h"
#include "render/NHUDMaterialFactory.h"
#include "render/NHUDMaterialNames.h"
#include "render/NRenderPass.h"
#include "render/NRenderTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const NColor8 White(255, 255, 255, 255);
const NColor8 Blue(0, 0, 255, 255);

// Draws its quads in plain white: the element texture is the white one.
class WhiteGlyphMaterial : public NDefaultHUDMaterial
{
public:
    static constexpr NHUDMaterialNames Names = {"__DRUX_Default_Glyph.fxo", "__Default_Glyph Shader", "HUD",
                                                "mod_white.dds", "__Default_Mod", "mod_white.dds", "__Default_Mod"};
};

class NScreenTextDraw : public ContentRendererTest
{
protected:
    // Passes and groups are destroyed before the target is freed because the pass holds a raw
    // pointer to it.
    void TearDown() override
    {
        if (renderer) {
            renderer->DestroyAllRenderPasses();
            renderer->DestroyAllRenderGroups();
        }
        if (target)
            target->free(false);
        target.reset();
        materials.clear();
        NGlyphSetMgr::DestroyInstance();
        ContentRendererTest::TearDown();
        NTickableManager::DestroyInstance();
    }

    // A screen of w x h pixels cleared blue, drawn through one pass whose
    // groups hold the renderables, in order.
    void Screen(int w, int h, std::vector<std::vector<NRenderableInterface*>> groups)
    {
        // The size and aspect are set before the target is made; 96 x 40, for example, gives an
        // aspect of 2.4.
        core.width = w;
        core.height = h;
        core.aspect = float(w) / float(h);
        // An unnamed RGBA target the size of the screen, owned by the fixture and freed in
        // TearDown.
        target = std::make_unique<NRenderTarget>(gNullStr, w, h, NTextureFormat_RGBA, false, false);
        NRenderPass* const pass = renderer->CreateRenderPass(NHashedString("ScreenTextPass"));
        pass->targets.push(target.get());
        // Clearing to Blue each frame makes every pixel that nothing drew read back exactly Blue,
        // which the checks compare against.
        pass->clearColour = true;
        pass->colour = Blue;
        // Each inner vector becomes one group named ScreenTextGroup0, ScreenTextGroup1 and so on,
        // added to the pass in that order.
        for (size_t g = 0; g < groups.size(); ++g) {
            const NHashedString name(("ScreenTextGroup" + std::to_string(g)).c_str());
            renderer->CreateRenderGroup(name);
            renderer->AddGroupToRenderPass(name, NHashedString("ScreenTextPass"));
            for (NRenderableInterface* renderable : groups[g])
                renderer->AddRenderableToRenderGroup(renderable, name);
        }
    }

    template <class T>
    T* Material()
    {
        // The fixture keeps ownership, so the material outlives the font or set that points to it
        // until TearDown clears the list.
        T* const material = NHUDMaterialFactory::BuildHUDMaterial<T>();
        materials.emplace_back(material);
        return material;
    }

    // The frame's pixels by screen position, row 0 at the top.
    std::vector<NColor8> Frame()
    {
        // CopyToBuffer takes the byte count, four per NColor8, and gives its rows bottom-up.
        renderer->RenderAll(gNullStr);
        std::vector<NColor8> bottomUp(size_t(target->width * target->height));
        target->CopyToBuffer(bottomUp.data(), unsigned(bottomUp.size() * 4), gNullStr);
        std::vector<NColor8> out(bottomUp.size());
        // Output row r takes source row height - 1 - r: on a 40-row target, row 0 comes from row
        // 39.
        for (int r = 0; r < target->height; ++r)
            for (int x = 0; x < target->width; ++x)
                out[size_t(r * target->width + x)] = bottomUp[size_t((target->height - 1 - r) * target->width + x)];
        return out;
    }

    NColor8 At(const std::vector<NColor8>& frame, int x, int y) const
    {
        return frame[size_t(y * target->width + x)];
    }

    // Blue is left out of Lit because the background is full blue; Dark needs all three channels
    // low, so the blue background never counts as dark.
    static bool Lit(NColor8 c) { return c.r > 200 && c.g > 200; }
    static bool Dark(NColor8 c) { return c.r < 40 && c.g < 40 && c.b < 40; }

    // A set drawing the glyph "sq", one size square, in white.
    void WhiteSquares(NGlyphSet& set)
    {
        set.material = Material<WhiteGlyphMaterial>();
        NGlyph square;
        // Factors of 1 make a glyph drawn at size s an s by s square at scale 1.
        square.widthFactor = 1.0f;
        square.heightFactor = 1.0f;
        set.AddGlyph(square, NHashedString("sq"));
    }

    ScreenCore core;
    std::unique_ptr<NRenderTarget> target;
    std::vector<std::unique_ptr<NDefaultHUDMaterial>> materials;
};

struct Cell
{
    // Right and bottom are excluded, so a cell from 5 to 9 covers columns 5 to 8.
    int left, top, right, bottom; // pixels, right and bottom excluded
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The glyph cells of a one-line text drawn at (x, y), scale 1.
std::vector<Cell> Cells(const NFont& font, const std::string& text, float x, int y)
{
    std::vector<Cell> cells;
    // Reading unsigned chars keeps bytes above 127 from looking up as negative values.
    for (unsigned char c : text) {
        const NFontMapping* glyph = font.FindGlyph(c);
        // A character without a glyph gets no cell and does not move the pen.
        if (!glyph)
            continue;
        // The left edge is the pen plus the left bearing, truncated to int; the cell is one full
        // font line high and the pen moves on by Advance().
        const float left = x + glyph->leftBearing;
        cells.push_back(Cell{int(left), y, int(left + glyph->width), y + font.metrics.height});
        x += glyph->Advance();
    }
    return cells;
}
} // namespace

TEST_F(NScreenTextDraw, TheDefaultFontLightsItsGlyphCellsOnlyAndItsShadowIsABlackCopy)
{
    NDefaultFont font;
    // A zero height means the glyph table did not load, and no cell check would mean anything.
    ASSERT_GT(font.metrics.height, 0) << "the engine's glyph table was not found";
    font.material = Material<NDefaultFontMaterial>();
    Screen(96, 40, {{&font}});

    const std::string word = "Hm4";
    font.DrawText(word.data(), int(word.size()), 5, 3, 1, 1, White, White, false, 0, 0);
    std::vector<NColor8> frame = Frame();
    // Same text and origin as the draw, so the cells line up with what was drawn.
    const std::vector<Cell> cells = Cells(font, word, 5, 3);
    ASSERT_EQ(cells.size(), word.size());
    std::vector<int> litPerCell(cells.size(), 0);
    for (int y = 0; y < target->height; ++y) {
        for (int x = 0; x < target->width; ++x) {
            const NColor8 c = At(frame, x, y);
            bool inside = false;
            for (size_t i = 0; i < cells.size(); ++i) {
                if (cells[i].Holds(x, y)) {
                    inside = true;
                    // A pixel inside two overlapping cells counts toward both.
                    litPerCell[i] += Lit(c);
                }
            }
            // Any pixel outside every cell must still be the background.
            if (!inside)
                ASSERT_EQ(c, Blue) << "at " << x << ", " << y;
        }
    }
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_GT(litPerCell[i], 4) << "glyph " << i;

    // Next frame: the shadow, 20 pixels below, is black exactly where the
    // text is lit.
    NTickableManager::GetInstance()->Tick_CommitUpdate(0.0f, TickGroup_Engine);
    // The last two arguments, 0 and 20, are the shadow offset that the rows compared below depend
    // on.
    font.DrawShadowedText(word.data(), int(word.size()), 5, 3, 1, 1, White, White, false, 0, 0, 0, 20);
    frame = Frame();
    int lit = 0;
    // Only the top 20 rows are checked, so y + 20 stays at most 39, inside the 40-row target.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < target->width; ++x) {
            const bool textLit = Lit(At(frame, x, y));
            lit += textLit;
            // The check runs both ways: a lit text pixel needs a dark pixel 20 rows below, and an
            // unlit one must not have one.
            ASSERT_EQ(Dark(At(frame, x, y + 20)), textLit) << "at " << x << ", " << y + 20;
        }
    }
    EXPECT_GT(lit, 12);
}

TEST_F(NScreenTextDraw, AGlyphAtSize16WithXScale2Covers32By16Pixels)
{
    NGlyphSet set;
    WhiteSquares(set);
    Screen(64, 32, {{&set}});

    // With y = -8 the square is expected at rows 8 to 23, so this negative y lands below the top
    // edge.
    float x = 10, y = -8;
    // x is advanced in place by the drawn width, 16 * 2 = 32, so 10 becomes 42.
    set.DrawGlyph(NHashedString("sq"), 16, x, y, 2, 1, White, White, false, 0, 0);
    EXPECT_FLOAT_EQ(x, 42.0f);
    std::vector<NColor8> frame = Frame();
    for (int py = 0; py < target->height; ++py) {
        for (int px = 0; px < target->width; ++px) {
            const bool inside = px >= 10 && px < 42 && py >= 8 && py < 24;
            ASSERT_EQ(At(frame, px, py), inside ? White : Blue) << "at " << px << ", " << py;
        }
    }
    // No new draw is queued before this frame, so the square must be gone.
    frame = Frame();
    EXPECT_EQ(At(frame, 20, 12), Blue) << "drawn once: the next frame's queue is empty";
}

TEST_F(NScreenTextDraw, TheSixtyFifthGlyphOfAFrameIsNotDrawn)
{
    NGlyphSet set;
    WhiteSquares(set);
    // 65 glyphs of one pixel, each followed by a one-pixel gap, span 130 of the 160 columns.
    Screen(160, 8, {{&set}});
    float x = 0, y = 0;
    for (int i = 0; i < 65; ++i) {
        // Size 1 advances x by 1, and the gap adds 1 more, so glyph i lands at column 2i.
        set.DrawGlyph(NHashedString("sq"), 1, x, y, 1, 1, White, White, false, 0, 0);
        x += 1; // a gap after each
    }
    const std::vector<NColor8> frame = Frame();
    // Checking 66 positions covers glyph 64, the 65th, and one position that was never drawn; both
    // must stay Blue.
    for (int i = 0; i < 66; ++i) {
        EXPECT_EQ(At(frame, 2 * i, 0), i < 64 ? White : Blue) << "glyph " << i;
        EXPECT_EQ(At(frame, 2 * i + 1, 0), Blue) << "gap " << i;
    }
}

TEST_F(NScreenTextDraw, GlyphsBeyondOneBatchDrawWithoutASeam)
{
    FontTest::RecordingFont font; // records and draws
    // A one-glyph table; the checks below expect each 'A' to fill a one-pixel column of its
    // two-row line and to advance two pixels.
    const std::string table = FontTest::TableBytes(true, 2, {{'A', 1, 0, 0, 1, 1, 0, 1}});
    ASSERT_TRUE(font.LoadMappingFromBytes(reinterpret_cast<const uint8_t*>(table.data()), table.size()));
    font.material = Material<WhiteGlyphMaterial>();
    Screen(100, 24, {{&font}});
    std::string text;
    for (int line = 0; line < 12; ++line)
        text += std::string(50, 'A') + "\n";
    font.DrawText(text.data(), int(text.size()), 0, 0, 1, 1, White, White, false, 0, 0);
    const std::vector<NColor8> frame = Frame();
    // 12 lines of 50 give 600 glyphs, with the newlines not counted: one batch of 512 and one of
    // 88.
    EXPECT_EQ(font.batches, (std::vector<int>{512, 88}));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(At(frame, x, y), x % 2 == 0 ? White : Blue) << "at " << x << ", " << y;
}

TEST_F(NScreenTextDraw, TextDrawsItsGlyphsThroughTheSetsGroupDrawnAfterIt)
{
    NGlyphSet set;
    WhiteSquares(set);
    // The set is registered with the glyph set manager so the font can reach it by the set name
    // written into the text.
    NGlyphSetMgr::GetInstance()->AddGlyphSet(&set, NHashedString("pad"), NHashedString("pad_hud"));
    FontTest::RecordingFont font;
    const std::string table = FontTest::TableBytes(true, 4, {{'A', 1, 0, 0, 1, 1, 0, 1}});
    ASSERT_TRUE(font.LoadMappingFromBytes(reinterpret_cast<const uint8_t*>(table.data()), table.size()));
    font.material = Material<WhiteGlyphMaterial>();
    font.glyphSetVariants.insert(NHashedString("pad_hud"), NHashedString("pad"));
    Screen(32, 8, {{&font}, {&set}});

    std::string text = "A";
    // After the escape byte come two 32-bit ids, the set name and then the glyph name, each
    // written low byte first.
    text.push_back(char(NFont::GlyphEscape));
    for (const char* name : {"pad", "sq"}) {
        const int32_t id = NHashedString(name).GetId();
        for (int i = 0; i < 4; ++i)
            text.push_back(char(uint32_t(id) >> (8 * i)));
    }
    text += "A";
    font.DrawText(text.data(), int(text.size()), 2, 1, 1, 1, White, White, false, 0, 0);
    const std::vector<NColor8> frame = Frame();
    // 'A' at 2, the glyph 4 wide from 4, 'A' at 8.
    const bool lit[] = {false, false, true, false, true, true, true, true, true, false};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(At(frame, x, 2), lit[x] ? White : Blue) << x;
}

TEST_F(NScreenTextDraw, TextAndGlyphsDrawAgainAfterADeviceReset)
{
    NGlyphSet set;
    WhiteSquares(set);
    NDefaultFont font;
    font.material = Material<NDefaultFontMaterial>();
    Screen(48, 16, {{&font}, {&set}});
    // Draw queues last one frame, so both draws are queued again before each Frame call.
    auto draw = [&] {
        float x = 30, y = -2;
        set.DrawGlyph(NHashedString("sq"), 8, x, y, 1, 1, White, White, false, 0, 0);
        font.DrawText("HH", 2, 2, 2, 1, 1, White, White, false, 0, 0);
        return Frame();
    };
    const std::vector<NColor8> before = draw();
    // The size-8 square drawn at (30, -2) covers (33, 5), so the set really drew before the reset.
    ASSERT_EQ(At(before, 33, 5), White);
    // After the reset, the same draws must give the same frame pixel for pixel.
    renderer->reset(GLTest::Window(), width, height, vsync, fullscreenKept);
    EXPECT_EQ(draw(), before);
}
