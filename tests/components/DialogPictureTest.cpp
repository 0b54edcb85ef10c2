// The dialog consumer drawn with the engine's font into a 256 x 224 picture
// under a virtual X display: only the revealed characters show, at the box's
// text corner, near-white with a black shadow one pixel down and right; the
// options follow the whole page, each shifted by the marker's width.

#include "components/NDialogConsumerComponent.h"

#include "app/NBaseGame.h"
#include "content/NStreamMgr.h"
#include "core/NTickable.h"
#include "entity/NEntity.h"
#include "input/NControlConfig.h"
#include "render/NDefaultFont.h"
#include "render/NDefaultFontMaterial.h"
#include "render/NGlyphSetMgr.h"
#include "render/NHUDMaterialFactory.h"
#include "render/NRenderer.h"

#include "support/FontPicture.h"
#include "support/RecordingMessageBoxSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int Width = 256;
constexpr int Height = 224;
const NColor8 Blue(0, 0, 255, 255);

class PictureGame : public NBaseGame
{
public:
    void ToggleDynamicEntityVisibility(bool) override {}
    NFont* GetDefaultInGameFont() override { return font; }
    NFont* font = nullptr;
};

bool Lit(NColor8 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

class DialogPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NCore::Instance = game = new PictureGame();
        const std::string failure = text.Open(*game, Width, Height, Blue, "DialogPictureGroup");
        if (failure == "no X display")
            GTEST_SKIP() << failure;
        ASSERT_EQ(failure, "");
        game->font = font.get();
        consumer = listener.AddComponent<NDialogConsumerComponent>();
        L = float(font->metrics.height);
        // The box of the default width: 208 wide from x = 24, text one line
        // height in, from y = 32 at the top anchor.
        textX = int(std::floor(24.0f + L));
    }

    void TearDown() override
    {
        NDialogProviderComponent::DeferToConsumer = nullptr;
        NControlConfig::DestroyInstance();
        text.Close();
    }

    // The lit pixels inside a rectangle, right and bottom excluded.
    int LitIn(const std::vector<NColor8>& pixels, int left, int top, int right, int bottom) const
    {
        int lit = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, Height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, Width); ++x)
                lit += Lit(picture.At(pixels, x, y));
        return lit;
    }

    float Advance(char c) const
    {
        const NFontMapping* const glyph = font->FindGlyph(static_cast<unsigned char>(c));
        return glyph != nullptr ? glyph->Advance() : 0.0f;
    }

    RecordingMessageBoxSink boxes;
    PictureGame* game = nullptr;
    FontPicture text;
    OffscreenPicture& picture = text.picture;
    std::unique_ptr<NDefaultFont>& font = text.font;
    NEntity listener;
    NDialogConsumerComponent* consumer = nullptr;
    float L = 0.0f;
    int textX = 0;
};

TEST_F(DialogPictureTest, OnlyTheRevealedCharactersShowAtTheTextCornerWithTheirShadow)
{
    consumer->pageText = NString("HHHH");
    consumer->revealedChars = 2;
    consumer->Render(DialogAnchor_Top);
    const std::vector<NColor8> pixels = picture.Draw();

    const float h = Advance('H');
    ASSERT_GT(h, 0.0f);
    const int lineBottom = 32 + int(L);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const int left = textX + int(h) * i;
        const int lit = LitIn(pixels, left, 32, left + int(h), lineBottom);
        if (i < 2)
            EXPECT_GT(lit, 4);
        else
            EXPECT_EQ(lit, 0) << "not revealed yet";
    }
    // Nothing above or left of the text corner; every lit pixel is the
    // near-white of the text, and casts a black shadow one down and right.
    EXPECT_EQ(LitIn(pixels, 0, 0, Width, 32), 0);
    EXPECT_EQ(LitIn(pixels, 0, 0, textX, Height), 0);
    int shadows = 0;
    for (int y = 32; y < lineBottom; ++y)
    {
        for (int x = textX; x < textX + 2 * int(h); ++x)
        {
            const NColor8 c = picture.At(pixels, x, y);
            if (!Lit(c))
                continue;
            EXPECT_EQ(c, NColor8(252, 252, 252, 255)) << "at " << x << ", " << y;
            const NColor8 below = picture.At(pixels, x + 1, y + 1);
            EXPECT_TRUE(Lit(below) || below == NColor8(0, 0, 0, 255)) << "at " << x + 1 << ", " << y + 1;
            shadows += below == NColor8(0, 0, 0, 255);
        }
    }
    EXPECT_GT(shadows, 2);
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes[0].Text;
}

TEST_F(DialogPictureTest, OptionsFollowTheWholePageShiftedByTheMarker)
{
    consumer->pageText = NString("H");
    NDialogConsumerComponent::DialogOption option;
    option.text = NString("HH");
    consumer->ownOptions.push(option);
    consumer->ownOptions.push(option);
    consumer->selectedOption = 1;

    // The marker's width: what the options are shifted by.
    float markerWidth = 0.0f;
    float markerHeight = 0.0f;
    font->MeasureText("\xC2\xBB ", 3, markerWidth, markerHeight, 1.0f, 1.0f, 0.0f, 0.0f, 3);
    const int optionX = textX + int(markerWidth);
    const int optionWidth = int(2.0f * Advance('H'));
    // A one-line page: the rows start one and three lines below it.
    const int rows[] = {32 + 2 * int(L), 32 + 4 * int(L)};

    for (const int revealed : {0, 1})
    {
        SCOPED_TRACE(revealed);
        consumer->revealedChars = revealed;
        consumer->Render(DialogAnchor_Top);
        const std::vector<NColor8> pixels = picture.Draw();
        EXPECT_EQ(LitIn(pixels, textX, 32, textX + optionWidth, 32 + int(L)) > 0, revealed == 1);
        for (int i = 0; i < 2; ++i)
        {
            const int row = rows[i];
            EXPECT_EQ(LitIn(pixels, optionX, row, optionX + optionWidth, row + int(L)) > 0, revealed == 1)
                << "row at " << row;
            // The marker stands before the selected option alone.
            EXPECT_EQ(LitIn(pixels, 0, row, optionX, row + int(L)) > 0, revealed == 1 && i == 1) << "row at " << row;
        }
    }
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes[0].Text;
}

TEST_F(DialogPictureTest, WithoutAnInGameFontNothingIsDrawnAndTheGameTimeIsStillHeld)
{
    game->font = nullptr;
    game->gameTimeScale = 0.5f;
    consumer->pageText = NString("HHHH");
    consumer->revealedChars = 4;
    consumer->Render(DialogAnchor_Top);
    EXPECT_EQ(game->gameTimeScale, 0.0f);
    EXPECT_EQ(LitIn(picture.Draw(), 0, 0, Width, Height), 0);
    consumer->pageText = NString();
    consumer->Render(DialogAnchor_Top);
    EXPECT_EQ(game->gameTimeScale, 0.5f);
}
} // namespace
