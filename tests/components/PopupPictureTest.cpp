// A popup message drawn with the engine's font into a 1024 x 768 picture
// under a virtual X display: its white pixels lie in the one text line a
// line height up from the bottom, starting a line height in from the left,
// each with a black shadow 2 pixels right and down.

#include "components/NPopupComponent.h"

#include "app/NBaseGame.h"
#include "content/NStreamMgr.h"
#include "core/NTickable.h"
#include "entity/NEntity.h"
#include "render/NDefaultFont.h"
#include "render/NDefaultFontMaterial.h"
#include "render/NGlyphSetMgr.h"
#include "render/NHUDMaterialFactory.h"
#include "render/NRenderer.h"

#include "support/FontPicture.h"
#include "support/RecordingMessageBoxSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int Width = 1024;
constexpr int Height = 768;
const NColor8 Blue(0, 0, 255, 255);

class PictureGame : public NBaseGame
{
public:
    NFont* GetDefaultFont() override { return font; }
    NFont* font = nullptr;
};

bool Lit(NColor8 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

class PopupPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NCore::Instance = game = new PictureGame();
        const std::string failure = text.Open(*game, Width, Height, Blue, "PopupPictureGroup");
        if (failure == "no X display")
            GTEST_SKIP() << failure;
        ASSERT_EQ(failure, "");
        game->font = font.get();
    }

    void TearDown() override
    {
        text.Close();
    }

    RecordingMessageBoxSink boxes;
    PictureGame* game = nullptr;
    FontPicture text;
    OffscreenPicture& picture = text.picture;
    std::unique_ptr<NDefaultFont>& font = text.font;
};
} // namespace

TEST_F(PopupPictureTest, TheTextsPixelsLieInTheLineAboveTheBottomMargin)
{
    NEntity owner;
    NPopupComponent* const popup = owner.AddComponent<NPopupComponent>();
    popup->QueueMessage(NString("HHHH"));
    popup->Tick(2.5f);
    popup->Render();
    const std::vector<NColor8> pixels = picture.Draw();

    // Text scale 768 / 768 x 0.5; one line of the font's height at that scale.
    const float o = float(font->metrics.height) * 0.5f;
    const int top = int(float(Height) - 2.0f * o);
    const int bottom = int(float(Height) - o);
    const int left = int(o);
    int inside = 0;
    int outside = 0;
    int shadows = 0;
    for (int y = 0; y < Height; ++y)
    {
        for (int x = 0; x < Width; ++x)
        {
            const NColor8 c = picture.At(pixels, x, y);
            if (!Lit(c))
                continue;
            if (y >= top && y < bottom && x >= left)
                ++inside;
            else
                ++outside;
            if (x + 2 < Width && y + 2 < Height)
            {
                const NColor8 below = picture.At(pixels, x + 2, y + 2);
                shadows += below == NColor8(0, 0, 0, 255);
            }
        }
    }
    EXPECT_GT(inside, 8);
    EXPECT_EQ(outside, 0) << "rows " << top << " to " << bottom << ", from x = " << left;
    EXPECT_GT(shadows, 2);

    // Gone: nothing is drawn.
    popup->Tick(10.0f);
    popup->Render();
    const std::vector<NColor8> empty = picture.Draw();
    int lit = 0;
    for (const NColor8 c : empty)
        lit += Lit(c);
    EXPECT_EQ(lit, 0);
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes[0].Text;
}
