// Menus drawn with the team's menu font into a 512 x 384 picture of the
// 1024 x 768 menu space (half a pixel per unit) under a virtual X display:
// button text in its state colour scaled by the menus' colour, the text
// fading with it. And the text field's shrink to the widest drawn width,
// measured with that font.

#include "MenuFixture.h"

#include "content/NStreamMgr.h"
#include "game/FuturaFont.h"
#include "game/FuturaFontMaterial.h"
#include "menus/NMenuButton.h"
#include "menus/NMenuTextEntry.h"
#include "render/NGlyphSetMgr.h"
#include "render/NHUDMaterialFactory.h"
#include "support/OffscreenPicture.h"
#include "support/RecordingMessageBoxSink.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int Width = 512;
constexpr int Height = 384;
constexpr float PixelsPerUnit = 0.5f;
const NColor8 Black(0, 0, 0, 255);

// A rectangle in pixels, right and bottom excluded.
struct PixelRect
{
    int left, top, right, bottom;
};

PixelRect InPixels(float left, float top, float width, float height)
{
    return {int(std::floor(left * PixelsPerUnit)), int(std::floor(top * PixelsPerUnit)),
            int(std::ceil((left + width) * PixelsPerUnit)), int(std::ceil((top + height) * PixelsPerUnit))};
}

class MenuPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NRenderer::ShutDown = false;
        NCore::Instance = game = new PauseCountingGame();
        game->gameWidth = game->backBufferWidth = Width;
        game->gameHeight = game->backBufferHeight = Height;
        game->gameAspect = float(Width) / float(Height);
        // The menu space fills the picture: its units to clip space.
        game->menuPixelWidth = 2.0f / 1024.0f;
        game->menuPixelHeight = 2.0f / 768.0f;
        NStreamMgr::GetInstance()->AddSourceFolder((std::string(GRISUM_CONTENT_DIR) + "/").c_str());
        std::string failure;
        if (!picture.Open(Width, Height, Black, failure))
        {
            if (failure == "no X display")
                GTEST_SKIP() << failure;
            FAIL() << failure;
        }
        // Quads first, the text over them.
        picture.AddGroup(game->GetDefaultTitleScreenGroupName());
        picture.renderer->CreateRenderGroup(game->GetMenuBackdropGroupName());
        picture.renderer->CreateRenderGroup(game->GetMenuUnderlayGroupName());
        const NHashedString textGroup("MenuPictureText");
        picture.AddGroup(textGroup);
        font = std::make_unique<FuturaFont>();
        font->LoadMapping(FuturaFont::GlyphTable);
        ASSERT_GT(font->metrics.height, 0) << "the menu font's glyph table was not found";
        material.reset(NHUDMaterialFactory::BuildHUDMaterial<FuturaFontMaterial>());
        font->material = material.get();
        picture.renderer->AddRenderableToRenderGroup(font.get(), textGroup);
        NMenuMgr::InstallHooks();
        mgr = NMenuMgr::GetInstance();
    }

    void TearDown() override
    {
        delete menu;
        NMenuMgr::DestroyInstance();
        NMenuService::Installed = nullptr;
        NShutdown::DestroyMenuMgr = nullptr;
        NDefaultSplashCinematic::OpenTitleMenu = nullptr;
        if (picture.renderer != nullptr && font)
            picture.renderer->RemoveRenderableFromAll(font.get());
        font.reset();
        material.reset();
        picture.Close();
        NGlyphSetMgr::DestroyInstance();
        NSubroutineMgr::DestroyInstance();
        NAudioMgr::DestroyInstance();
        NTickableManager::DestroyInstance();
        delete NCore::Instance;
        NStreamMgr::DestroyInstance();
    }

    NMenuButton* AddButton(const char* text, float x, float y)
    {
        NMenuButton* const button = new NMenuButton();
        button->SetText(text);
        button->SetLocation(Pin_Center, x, y);
        button->SetFont(font.get());
        button->SetScale(1.0f);
        menu->AddButton(button);
        return button;
    }

    // The menu as the manager shows it: opened (backgrounds on), then one
    // frame's drawing in the manager's colour.
    std::vector<NColor8> DrawAtAlpha(uint8_t alpha)
    {
        mgr->MenuColor = NColor8(255, 255, 255, alpha);
        menu->Handle(MenuMsg_Update, nullptr);
        return picture.Draw();
    }

    // The brightest channel value inside the rectangle.
    int Brightest(const std::vector<NColor8>& pixels, const PixelRect& r) const
    {
        int best = 0;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, Height); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, Width); ++x)
            {
                const NColor8 c = picture.At(pixels, x, y);
                best = std::max({best, int(c.r), int(c.g), int(c.b)});
            }
        return best;
    }

    RecordingMessageBoxSink boxes;
    PauseCountingGame* game = nullptr;
    NMenuMgr* mgr = nullptr;
    OffscreenPicture picture;
    std::unique_ptr<FuturaFont> font;
    std::unique_ptr<FuturaFontMaterial> material;
    RecordingMenu* menu = new RecordingMenu("Pictured", nullptr);
};

TEST_F(MenuPictureTest, TheSelectedButtonIsDrawnBrighterAndTheTextFadesWithTheMenus)
{
    NMenuButton* const top = AddButton("MENU", 512.0f, 200.0f);
    NMenuButton* const bottom = AddButton("MENU", 512.0f, 500.0f);
    menu->Handle(MenuMsg_Opened, nullptr);
    ASSERT_EQ(menu->Selection, 0);
    const PixelRect selected = InPixels(top->left, top->top, top->width, top->height);
    const PixelRect other = InPixels(bottom->left, bottom->top, bottom->width, bottom->height);

    // White times the state colour over 256: 255 gives 254, 128 gives 127
    // (the glyphs' own coverage may take one step off the brightest).
    const std::vector<NColor8> opaque = DrawAtAlpha(255);
    EXPECT_GE(Brightest(opaque, selected), 253);
    EXPECT_LE(Brightest(opaque, selected), 254);
    EXPECT_EQ(Brightest(opaque, other), 127);

    const std::vector<NColor8> half = DrawAtAlpha(128);
    const int halfBright = Brightest(half, selected);
    EXPECT_GT(halfBright, 100) << "still drawn half way through the fade";
    EXPECT_LT(halfBright, 254) << "and partly see-through";

    const std::vector<NColor8> gone = DrawAtAlpha(0);
    EXPECT_EQ(Brightest(gone, PixelRect{0, 0, Width, Height}), 0) << "nothing of the menu at the fade's end";
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes[0].Text;
}

TEST_F(MenuPictureTest, TheBackgroundQuadCoversTheTextRectangleGrownByAQuarterOnEverySide)
{
    NMenuButton* const button = AddButton("MENU", 512.0f, 384.0f);
    // Only the quads: the text would cover the middle of the picture.
    picture.renderer->RemoveRenderableFromAll(font.get());
    const std::vector<NColor8> hidden = picture.Draw();
    EXPECT_EQ(Brightest(hidden, PixelRect{0, 0, Width, Height}), 0) << "built hidden";

    menu->Handle(MenuMsg_Opened, nullptr);
    const std::vector<NColor8> shown = picture.Draw();
    const PixelRect grown = InPixels(button->left - button->width / 4.0f, button->top - button->height / 4.0f,
                                     1.5f * button->width, 1.5f * button->height);
    // The lit extent of the quad: everything lit lies in the grown rectangle;
    // sideways the glow reaches to within the picture's soft edge of its
    // sides, while upwards and downwards it fades out inside the text's own
    // rows (so that rows one line apart keep their glows apart), centred on
    // them.
    PixelRect lit{Width, Height, 0, 0};
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
        {
            const NColor8 c = picture.At(shown, x, y);
            if (c.r == 0 && c.g == 0 && c.b == 0)
                continue;
            lit = {std::min(lit.left, x), std::min(lit.top, y), std::max(lit.right, x + 1),
                   std::max(lit.bottom, y + 1)};
        }
    ASSERT_LT(lit.left, lit.right) << "no quad drawn";
    EXPECT_GE(lit.left, grown.left);
    EXPECT_GE(lit.top, grown.top);
    EXPECT_LE(lit.right, grown.right);
    EXPECT_LE(lit.bottom, grown.bottom);
    constexpr int SoftEdge = 3;
    EXPECT_LE(lit.left - grown.left, SoftEdge);
    EXPECT_LE(grown.right - lit.right, SoftEdge);
    const PixelRect text = InPixels(button->left, button->top, button->width, button->height);
    EXPECT_GE(lit.top, text.top);
    EXPECT_LE(lit.bottom, text.bottom);
    EXPECT_LE(std::abs((lit.top + lit.bottom) - (text.top + text.bottom)), 2) << "centred on the text's rows";
    EXPECT_GE(lit.bottom - lit.top, (text.bottom - text.top) / 2);
    // The text rectangle itself is well inside and lit in the selected
    // button's white.
    const int middleX = int((button->left + button->width / 2.0f) * PixelsPerUnit);
    const int middleY = int((button->top + button->height / 2.0f) * PixelsPerUnit);
    EXPECT_GT(picture.At(shown, middleX, middleY).r, 150);

    menu->Handle(MenuMsg_Covered, nullptr);
    EXPECT_EQ(Brightest(picture.Draw(), PixelRect{0, 0, Width, Height}), 0) << "hidden when covered";
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes[0].Text;
}

class MenuFontTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        NStreamMgr::GetInstance()->AddSourceFolder((std::string(GRISUM_CONTENT_DIR) + "/").c_str());
        font.LoadMapping(FuturaFont::GlyphTable);
        ASSERT_GT(font.metrics.height, 0) << "the menu font's glyph table was not found";
    }
    void TearDown() override
    {
        MenuTest::TearDown();
        NStreamMgr::DestroyInstance();
    }
    FuturaFont font;
};

TEST_F(MenuFontTest, AFieldWiderThanTheMenuShrinksOnceAndStaysShrunk)
{
    NMenuTextEntry field;
    field.SetFont(&font);
    field.SetScale(2.0f);
    const float lineScale = field.Scale;
    field.SetText("WWWWWWWWWWWWWWWWWWWWWWWW");
    ASSERT_LT(field.Scale, lineScale) << "24 wide letters at text 112 units tall are wider than the menu";
    EXPECT_LE(field.width, 1024.0f + 0.5f);
    EXPECT_GT(field.width, 1000.0f) << "shrunk to fit, not further";
    const float shrunk = field.Scale;
    field.SetText("W");
    EXPECT_EQ(field.Scale, shrunk) << "a shorter text does not grow it back";
    field.SetText("WWWWWWWWWWWWWWWWWWWWWWWW");
    EXPECT_EQ(field.Scale, shrunk) << "the same text again fits already";
}
} // namespace
