// The engine's two full-screen copies (the pre-HUD copy and the final copy)
// are skipped while they would copy their picture unchanged: the window must
// then show exactly what it shows with both copies drawn, screenshots must
// still see the whole frame, and a fade or a brightness must still apply.
// Faded out completely, the world under the pre-HUD copy is not drawn at
// all, and the picture must again be the one the whole path draws. Real
// runs under a virtual display.

#include "app/NBaseGame.h"
#include "content/NStreamMgr.h"
#include "render/NFinalPassMaterial.h"
#include "render/NFont.h"
#include "render/NGLObjectTexture.h"
#include "render/NGLReadBack.h"
#include "render/NImage.h"
#include "render/NPreHUDPassMaterial.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NResSensTarget.h"
#include "render/NRenderer.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Materials that draw exactly as the stock ones but are not the stock class,
// so that the engine draws their copies.
class DrawnPreHUDCopy : public NPreHUDPassMaterial
{
public:
    DrawnPreHUDCopy() : NPreHUDPassMaterial(0) {}
};

class DrawnFinalCopy : public NFinalPassMaterial
{
};

// A world of one colour with white text over it, for three frames; the
// second one is described by the report (the preferences hold
// "DelayPresentation", so the frame is still in the back buffer).
class CopyGame : public NBaseGame
{
public:
    NSubroutine* GetSplashCinematic() override { return nullptr; }
    NPreHUDPassMaterial* GetNewPreHUDPassMaterial() override
    {
        return drawCopies ? new DrawnPreHUDCopy() : NBaseGame::GetNewPreHUDPassMaterial();
    }
    NFinalPassMaterial* GetNewFinalPassMaterial() override
    {
        return drawCopies ? new DrawnFinalCopy() : NBaseGame::GetNewFinalPassMaterial();
    }
    void render() override
    {
        NRenderer* const renderer = NRenderer::Instance;
        if (NRenderPass* const world = renderer->GetRenderPass(GetDefaultPassName()))
        {
            world->clearColour = true;
            world->colour = NColor8(40, 120, 200, 255);
        }
        fadeOut = frames == 0 && firstFade >= 0.0f ? firstFade : fade;
        GetDefaultFont()->DrawText("HHHH", 4, 20.0f, 20.0f, 1.0f, 1.0f, NColor8(255, 255, 255, 255),
                                   NColor8(255, 255, 255, 255), false, 0.0f, 0.0f);
        NBaseGame::render();
        if (++frames == 2)
            Describe();
        if (frames == 3)
            QuitGame();
    }

    void Describe()
    {
        NRenderer* const renderer = NRenderer::Instance;
        const auto groupEnabled = [renderer](NHashedString name) {
            const NRenderGroup* const group = renderer->GetRenderGroup(name);
            return group != nullptr && group->enabled ? "drawn" : "skipped";
        };
        report.push_back(std::string("pre-HUD copy=") + groupEnabled(GetPreHUDGroupName()));
        report.push_back(std::string("final copy=") + groupEnabled(GetFinalGroupName()));
        // A target no frame has drawn into holds no colour storage yet.
        const auto storage = [](const NRenderTarget* target) {
            const auto* const texture =
                target != nullptr ? static_cast<const NGLObjectTexture*>(target->colourTexture) : nullptr;
            return texture != nullptr && texture->pendingLevels == 0 ? "made" : "none";
        };
        report.push_back(std::string("pre-HUD storage=") + storage(preHUDTarget));
        report.push_back(std::string("final storage=") + storage(finalTarget));

        const int width = renderer->backBufferWidth;
        const int height = renderer->backBufferHeight;
        std::vector<NColor8> window(static_cast<size_t>(width) * static_cast<size_t>(height));
        renderer->restoreBackBuffer();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        NGLReadBack::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
        report.push_back("window=" + Describe(window, width, height));

        NImage image;
        if (!CaptureFrame(image))
            return;
        // The captured image runs from the top row down; GL's from the bottom up.
        std::vector<NColor8> captured;
        for (int y = image.getHeight() - 1; y >= 0; --y)
            for (int x = 0; x < image.getWidth(); ++x)
                captured.push_back(image.getPixel(x, y));
        report.push_back("capture=" + Describe(captured, image.getWidth(), image.getHeight()));
    }

    // Size, the colour of the bottom-right pixel, the count of white pixels
    // and a hash of every pixel's colour.
    static std::string Describe(const std::vector<NColor8>& pixels, int width, int height)
    {
        uint64_t hash = 1469598103934665603ull;
        int white = 0;
        for (const NColor8& c : pixels)
        {
            for (const uint8_t channel : {c.r, c.g, c.b})
                hash = (hash ^ channel) * 1099511628211ull;
            white += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
        }
        const NColor8 corner = pixels.empty() ? NColor8(0, 0, 0, 0) : pixels[static_cast<size_t>(width) - 1];
        return std::to_string(width) + "x" + std::to_string(height) + " corner " + std::to_string(corner.r) + "," +
               std::to_string(corner.g) + "," + std::to_string(corner.b) + " white " + std::to_string(white) +
               " hash " + std::to_string(hash);
    }

    bool drawCopies = false;
    float fade = 1.0f;
    float firstFade = -1.0f; // the first frame's fade when not negative
    int frames = 0;
    std::vector<std::string> report;
};

struct GameRun
{
    bool drawCopies;
    float fade;
    const char* video; // more [Video] preferences
    float firstFade = -1.0f; // the first frame's fade when not negative
};

std::vector<std::string> RunGame(const TempUserFolder& user, const GameRun& run)
{
    const std::filesystem::path config = std::filesystem::path(user.DataHome()) / "Grisum Team/DRUX Base Game/Config";
    std::filesystem::create_directories(config);
    std::ofstream(config / "Config.ini") << "[Video]\r\nFullscreen: 0\r\nVSync: 0\r\nDelayPresentation: 1\r\n"
                                         << "WidthWindowed: 320\r\nHeightWindowed: 200\r\n"
                                         << run.video;
    int status = -1;
    std::vector<std::string> lines = RunGameInChild<CopyGame>(
        [&] {
            NStreamMgr::GetInstance()->AddSourceFolder((std::string(GRISUM_CONTENT_DIR) + "/").c_str());
            CopyGame* const game = new CopyGame();
            game->drawCopies = run.drawCopies;
            game->fade = run.fade;
            game->firstFade = run.firstFade;
            return game;
        },
        status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Reported(lines, "result"), "0");
    EXPECT_EQ(Reported(lines, "boxes"), "0");
    return lines;
}

class CopyPassesRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }

    TempUserFolder user{"grisum-copy-passes"};
};
} // namespace

TEST_F(CopyPassesRun, SkippedCopiesShowTheSamePictureAndScreenshot)
{
    const std::vector<std::string> drawn = RunGame(user, {true, 1.0f, ""});
    EXPECT_EQ(Reported(drawn, "pre-HUD copy"), "drawn");
    EXPECT_EQ(Reported(drawn, "final copy"), "drawn");
    const std::vector<std::string> skipped = RunGame(user, {false, 1.0f, ""});
    EXPECT_EQ(Reported(skipped, "pre-HUD copy"), "skipped");
    EXPECT_EQ(Reported(skipped, "final copy"), "skipped");
    EXPECT_EQ(Reported(drawn, "pre-HUD storage"), "made");
    EXPECT_EQ(Reported(drawn, "final storage"), "made");
    EXPECT_EQ(Reported(skipped, "pre-HUD storage"), "none") << "never drawn into while its copy is skipped";
    EXPECT_EQ(Reported(skipped, "final storage"), "none");

    const std::string picture = Reported(drawn, "window");
    EXPECT_NE(picture.find("320x200 corner 40,120,200"), std::string::npos) << picture;
    EXPECT_EQ(picture.find("white 0 "), std::string::npos) << "the text shows: " << picture;
    EXPECT_EQ(Reported(skipped, "window"), picture);
    EXPECT_EQ(Reported(drawn, "capture"), picture);
    EXPECT_EQ(Reported(skipped, "capture"), picture) << "a screenshot sees the window's picture";
}

TEST_F(CopyPassesRun, ACopyThatChangesThePictureIsDrawn)
{
    const struct
    {
        GameRun run;
        const char* preHUD;
        const char* final;
        const char* corner;
    } cases[] = {
        // The fade halves the world in the pre-HUD copy.
        {{false, 0.5f, ""}, "drawn", "skipped", "corner 20,60,100"},
        // A brightness of 1 halves the picture in the final copy.
        {{false, 1.0f, "Brightness: 1\r\n"}, "skipped", "drawn", "corner 20,60,100"},
        // A letterboxed picture is scaled into its bars by the final copy.
        {{false, 1.0f, "FixedAspectRatio: 1.3333333\r\nBackgroundColor: 1,0,1,1\r\n"}, "skipped", "drawn",
         "corner 255,0,255"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.run.video);
        const std::vector<std::string> lines = RunGame(user, row.run);
        EXPECT_EQ(Reported(lines, "pre-HUD copy"), row.preHUD);
        EXPECT_EQ(Reported(lines, "final copy"), row.final);
        EXPECT_EQ(Reported(lines, "final storage"), std::string(row.final) == "drawn" ? "made" : "none");
        EXPECT_NE(Reported(lines, "window").find(row.corner), std::string::npos) << Reported(lines, "window");
    }
}

TEST_F(CopyPassesRun, AWorldFadedOutIsNotDrawnAndShowsTheSamePicture)
{
    const struct
    {
        const char* video;
        const char* final;
        bool whiteText; // the brightness dims the text
    } paths[] = {
        {"", "skipped", true},
        // The final copy still scales the black picture and its text.
        {"Brightness: 1\r\n", "drawn", false},
        {"FixedAspectRatio: 1.3333333\r\nBackgroundColor: 1,0,1,1\r\n", "drawn", true},
    };
    for (const auto& path : paths)
    {
        SCOPED_TRACE(path.video);
        const std::vector<std::string> drawn = RunGame(user, {true, 0.0f, path.video});
        EXPECT_EQ(Reported(drawn, "pre-HUD copy"), "drawn");
        const std::vector<std::string> hidden = RunGame(user, {false, 0.0f, path.video});
        EXPECT_EQ(Reported(hidden, "pre-HUD copy"), "skipped");
        EXPECT_EQ(Reported(hidden, "final copy"), path.final);
        EXPECT_EQ(Reported(hidden, "pre-HUD storage"), "none") << "the world was drawn under a fade of zero";

        const std::string picture = Reported(drawn, "window");
        EXPECT_EQ(picture.find("white 0 ") == std::string::npos, path.whiteText) << picture;
        EXPECT_EQ(Reported(hidden, "window"), picture);
        EXPECT_EQ(Reported(hidden, "capture"), Reported(drawn, "capture"));
    }

    // The frame after a hidden one draws the world again, faded.
    const std::vector<std::string> drawn = RunGame(user, {true, 0.5f, "", 0.0f});
    const std::vector<std::string> shown = RunGame(user, {false, 0.5f, "", 0.0f});
    EXPECT_EQ(Reported(shown, "pre-HUD copy"), "drawn");
    EXPECT_NE(Reported(shown, "window").find("corner 20,60,100"), std::string::npos) << Reported(shown, "window");
    EXPECT_EQ(Reported(shown, "window"), Reported(drawn, "window"));
}
