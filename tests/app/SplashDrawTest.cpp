// The logo splashes drawn by the renderer under a virtual X display: the flat
// logo is black before its fade and shown after it, and every resource a
// splash made is gone when it ends.

#include "app/NBaseGame.h"
#include "app/NSubroutineMgr.h"
#include "app/NZRBIntroSplash.h"
#include "app/NZRBIntroSplashShiny.h"
#include "app/NZRBMaterial.h"

#include "audio/NAudioMgr.h"
#include "content/NStreamMgr.h"
#include "core/NColor.h"
#include "input/NControlConfig.h"
#include "render/NMesh.h"
#include "render/NRenderGroup.h"
#include "render/NRenderer.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"

#include "support/OffscreenPicture.h"
#include "support/RecordingMessageBoxSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Width and height of the offscreen picture in pixels; pixel (x, y) sits at index y * Side + x, so
// the centre (32, 32) is index 2080.
constexpr int Side = 64;

class DrawGame : public NBaseGame
{
public:
    void ToggleDynamicEntityVisibility(bool) override {}
};

class SplashDrawTest : public ::testing::Test
{
protected:
    // The game size and the back buffer are both set to 64 x 64 with aspect 1 before the renderer
    // opens, so the logo is laid out for the square picture that is read back.
    void SetUp() override
    {
        NCore::Instance = game = new DrawGame();
        game->gameWidth = game->backBufferWidth = Side;
        game->gameHeight = game->backBufferHeight = Side;
        game->gameAspect = 1.0f;
        // The trailing slash lets the folder join with the asset names the splashes load, such as
        // the logo texture and mesh.
        NStreamMgr::GetInstance()->AddSourceFolder((std::string(GRISUM_CONTENT_DIR) + "/").c_str());
        std::string failure;
        // On a machine without an X display the test is skipped instead of failed; any other
        // failure is reported together with the first recorded message box text, if there is one.
        if (!picture.Open(Side, Side, NColor8(0, 0, 0, 255), failure))
        {
            if (failure == "no X display")
                GTEST_SKIP() << failure;
            FAIL() << failure << (boxes.Boxes.empty() ? "" : boxes.Boxes[0].Text.c_str());
        }
        renderer = picture.renderer;
        titleGroup = game->GetDefaultTitleScreenGroupName();
        // Only the title group is drawn into the picture; the default group exists so splashes can
        // file renderables in it, but its contents are drawn only after a test adds it to the
        // picture, as the shiny test does.
        picture.AddGroup(titleGroup);
        renderer->CreateRenderGroup(game->GetDefaultGroupName());
    }

    void TearDown() override
    {
        // Running splashes are taken down first, while the renderer and the audio manager still
        // exist; sounds are unloaded before the audio manager goes.
        NSubroutineMgr::DestroyInstance();
        NControlConfig::DestroyInstance();
        if (NAudioMgr::Instance != nullptr)
            NAudioMgr::Instance->UnloadAllSounds();
        NAudioMgr::DestroyInstance();
        picture.Close();
        renderer = nullptr;
        delete NCore::Instance;
        // WantsToQuit is process-wide state, reset so that a quit in one test does not carry into
        // the next.
        NCore::WantsToQuit = false;
        NStreamMgr::DestroyInstance();
    }

    std::vector<NColor8> Draw() { return picture.Draw(); }

    // Returns the largest red, green or blue value over all pixels; 0 means the picture is
    // entirely black, and an empty picture also gives 0.
    static int Brightest(const std::vector<NColor8>& pixels)
    {
        int best = 0;
        for (const NColor8& p : pixels)
            best = std::max({best, int(p.r), int(p.g), int(p.b)});
        return best;
    }

    // True if either cache exists and holds any of the four names the splashes load under; a
    // manager that does not exist counts as holding nothing.
    static bool CachesHoldSplashNames()
    {
        const NShaderMgr* const shaders = NShaderMgr::Instance;
        const NTexMgr* const textures = NTexMgr::Instance;
        return (shaders != nullptr && (shaders->isLoaded(NHashedString("__Default_ZRB Shader")) ||
                                       shaders->isLoaded(NHashedString("__Default_ZRB_Mesh Shader")))) ||
               (textures != nullptr && (textures->isLoaded(NHashedString("__Default_ZRB Texture")) ||
                                        textures->isLoaded(NHashedString("__Default_ZRB_Mesh Texture"))));
    }

    RecordingMessageBoxSink boxes;
    DrawGame* game = nullptr;
    OffscreenPicture picture;
    NRenderer* renderer = nullptr;
    NHashedString titleGroup;
};

TEST_F(SplashDrawTest, TheFlatLogoIsBlackBeforeItsFadeAndShownAfterIt)
{
    NZRBIntroSplash* const splash = new NZRBIntroSplash();
    // The splash is made with new and never deleted by the test; it ends through the subroutine
    // manager, at the latest in TearDown.
    ASSERT_TRUE(NSubroutineMgr::GetInstance()->RunSubroutine(splash, NHashedString(), -1));
    ASSERT_NE(splash->logoQuad, nullptr);
    // The single renderable in the title group is the logo quad.
    EXPECT_EQ(renderer->GetRenderGroup(titleGroup)->renderables.count, 1u);
    auto* const material = static_cast<NZRBMaterial*>(splash->logoQuad->material);
    // TextureAspect is width over height, 256 / 128 = 2.
    EXPECT_FLOAT_EQ(material->TextureAspect(), 2.0f) << "zrb.dds is 256 x 128";

    // elapsed is set directly instead of running frames: the flat fade is 0 at 0.2 s and 1 at 1.2
    // s (see the fade table in SplashTest), so the first draw must be black.
    splash->elapsed = 0.2f;
    EXPECT_EQ(Brightest(Draw()), 0);
    splash->elapsed = 1.2f;
    const std::vector<NColor8> shown = Draw();
    const NColor8 centre = shown[size_t((Side / 2) * Side + Side / 2)];
    EXPECT_GT(centre.r, 200) << "the logo's core fills the centre";
    // 61.8 % of the height on a square screen shrunk to 0.75: the corners stay black.
    EXPECT_EQ(shown[0].r, 0);
    EXPECT_EQ(shown.back().r, 0);
    // gtest evaluates the streamed message only on failure, so Boxes[0] is read only when the list
    // is not empty.
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes[0].Text;
}

TEST_F(SplashDrawTest, OnAFiveByFourScreenTheLogoIsShrunkToFifteenSixteenths)
{
    // The rows the fully shown logo's rings reach, on screens 192 high.
    auto logoHeight = [&](int width) {
        // Each call closes the picture, reopens it at width x 192 and lays the game out for that
        // aspect, so 256 gives 4:3 and 240 gives 5:4 (1.25).
        picture.Close();
        game->gameWidth = game->backBufferWidth = width;
        game->gameHeight = game->backBufferHeight = 192;
        game->gameAspect = float(width) / 192.0f;
        std::string failure;
        if (!picture.Open(width, 192, NColor8(0, 0, 0, 255), failure))
        {
            // ADD_FAILURE is used instead of FAIL because FAIL returns from a void function and
            // this lambda returns int; the 0 it returns then makes both expectations fail.
            ADD_FAILURE() << failure;
            return 0;
        }
        renderer = picture.renderer;
        picture.AddGroup(titleGroup);
        NZRBIntroSplash* const splash = new NZRBIntroSplash();
        NSubroutineMgr::GetInstance()->RunSubroutine(splash, NHashedString(), -1);
        splash->elapsed = 1.2f;
        const std::vector<NColor8> pixels = Draw();
        // top stays -1 if no pixel has red above 100, and the lambda then returns 0; otherwise the
        // height is the inclusive span of rows, bottom - top + 1.
        int top = -1, bottom = -1;
        for (int y = 0; y < 192; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                if (picture.At(pixels, x, y).r > 100)
                {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            }
        }
        // Finishing the splash here empties the title group and the caches, so the next call
        // starts from nothing.
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        return top < 0 ? 0 : bottom - top + 1;
    };
    // For the 4:3 screen the expected ring height is 192 * 0.618 = 118.7 rows, times 116 / 128 =
    // 107.5 rows, within 3.
    const int fourByThree = logoHeight(256);
    const int fiveByFour = logoHeight(240);
    // 61.8 % of 192, of which the outer ring reaches 116 / 128.
    EXPECT_NEAR(fourByThree, 192 * 0.618 * 116 / 128, 3);
    // 240 / 192 = 1.25 against 4 / 3 gives 1.25 * 3 / 4 = 0.9375, the same shrink that LogoScale
    // applies below 4:3.
    EXPECT_NEAR(double(fiveByFour) / fourByThree, 0.9375, 0.02);
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes[0].Text;
}

TEST_F(SplashDrawTest, TheShinyLogosMeshIsDarkBeforeItsFadeAndFramedOnceTheCameraSettles)
{
    // The default group is added to the picture because the shiny splash files its mesh there.
    picture.AddGroup(game->GetDefaultGroupName());
    NZRBIntroSplashShiny* const splash = new NZRBIntroSplashShiny();
    ASSERT_TRUE(NSubroutineMgr::GetInstance()->RunSubroutine(splash, NHashedString(), -1));
    ASSERT_NE(splash->logoMesh, nullptr);
    ASSERT_NE(splash->logoMesh->vertexBuffer, nullptr) << "zrb.m3d was not loaded";
    ASSERT_NE(splash->logoMesh->indexBuffer, nullptr);
    // The mesh alone: the flat logo is out of the picture.
    renderer->RemoveRenderableFromAll(splash->logoQuad);

    // Only a channel above 8 counts as lit.
    auto notBlack = [](NColor8 p) { return p.r > 8 || p.g > 8 || p.b > 8; };
    // Before 0.2 s the mesh is dark. At 2 s the camera has settled in front
    // with its narrow lens: the emblem sits in the middle of the picture,
    // about two fifths of its height, fading out but still bright.
    splash->elapsed = 0.1f;
    // Update is called with zero time after elapsed is set, so the frame drawn next uses that
    // elapsed value and no later one.
    splash->Update(0.0f, 0.0f);
    EXPECT_EQ(Brightest(Draw()), 0);

    splash->elapsed = 2.0f;
    splash->Update(0.0f, 0.0f);
    const std::vector<NColor8> pixels = Draw();
    // The 12 x 12 block from (26, 26) to (37, 37) around the centre must be lit at every pixel.
    for (int y = Side / 2 - 6; y < Side / 2 + 6; ++y)
        for (int x = Side / 2 - 6; x < Side / 2 + 6; ++x)
            ASSERT_TRUE(notBlack(pixels[size_t(y * Side + x)])) << "at " << x << ", " << y;
    // Indices 0, 63, 4032 and 4095 are the four corners of the 64 x 64 picture.
    for (const int corner : {0, Side - 1, Side * (Side - 1), Side * Side - 1})
        EXPECT_FALSE(notBlack(pixels[size_t(corner)])) << "corner " << corner;
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes[0].Text;
}

TEST_F(SplashDrawTest, EverySplashResourceIsReleasedWhenItEnds)
{
    // Both kinds run one after the other in one test, so the shiny run also shows that nothing of
    // the flat one lingered.
    for (const bool shiny : {false, true})
    {
        SCOPED_TRACE(shiny ? "shiny" : "flat");
        NSubroutine* const splash =
            shiny ? static_cast<NSubroutine*>(new NZRBIntroSplashShiny()) : new NZRBIntroSplash();
        ASSERT_TRUE(NSubroutineMgr::GetInstance()->RunSubroutine(splash, NHashedString(), -1));
        // While a splash runs, its shader or texture is in the caches; the shiny one also holds
        // the stinger sound and has one renderable, its mesh, in the default group.
        EXPECT_TRUE(CachesHoldSplashNames());
        if (shiny)
        {
            EXPECT_NE(NAudioMgr::GetInstance()->GetSound(NHashedString("ZRB Stinger")), nullptr);
            EXPECT_EQ(renderer->GetRenderGroup(game->GetDefaultGroupName())->renderables.count, 1u);
        }
        // One frame is drawn before finishing, so resources that drawing touched must be released
        // as well.
        Draw();
        NSubroutineMgr::GetInstance()->FinishAllSubroutines();
        EXPECT_FALSE(CachesHoldSplashNames());
        EXPECT_EQ(renderer->GetRenderGroup(titleGroup)->renderables.count, 0u);
        EXPECT_EQ(renderer->GetRenderGroup(game->GetDefaultGroupName())->renderables.count, 0u);
        EXPECT_EQ(NAudioMgr::GetInstance()->GetSound(NHashedString("ZRB Stinger")), nullptr);
    }
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes[0].Text;
}
} // namespace
