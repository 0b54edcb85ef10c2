// The engine assets in a real run under a virtual display: the letterboxed
// final pass, text of the HUD group in the final target, the open console's
// band and text, and nothing left in the caches once the assets are gone.

#include "app/NBaseGame.h"

#include "content/NStreamMgr.h"
#include "render/NFont.h"
#include "render/NGLReadBack.h"
#include "render/NGlyphSetMgr.h"
#include "render/NImage.h"
#include "render/NRenderGroup.h"
#include "render/NRenderPass.h"
#include "render/NRenderer.h"
#include "render/NShaderMgr.h"
#include "render/NTexMgr.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
// This is the clear colour set for the world pass in render, so any game pixel left undrawn reads
// back as exactly this blue.
const NColor8 Blue(0, 0, 255, 255);

// This matches the BackgroundColor 1,0,1,1 that Run writes: red and blue channels at 255 and green
// at 0, with alpha ignored.
bool IsBackground(const NColor8& c) { return c.r == 255 && c.g == 0 && c.b == 255; }
bool IsBlue(const NColor8& c) { return c.r == 0 && c.g == 0 && c.b == 255; }
// Any channel at 200 or below rules a pixel out, so only near-white pixels count as text.
bool IsWhite(const NColor8& c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// This returns 0 once the renderer is gone, so the unload test can still call it after deinit.
size_t DrawnCount()
{
    size_t count = 0;
    if (NRenderer::Instance == nullptr)
        return count;
    for (const NRenderGroup* group : NRenderer::Instance->renderGroups)
        count += group->renderables.count;
    return count;
}

// Runs the stock frame for a few frames without the splash, the world a
// flat blue; what each frame shows is reported by the test's callback.
class AssetsGame : public NBaseGame
{
public:
    // With no splash, the first frames show the game itself.
    NSubroutine* GetSplashCinematic() override { return nullptr; }

    void render() override
    {
        NRenderer* const renderer = NRenderer::Instance;
        // The pass may not exist, so its clear colour is set only when it is found. It is set
        // again on every frame.
        if (NRenderPass* const world = renderer->GetRenderPass(GetDefaultPassName()))
        {
            world->clearColour = true;
            world->colour = Blue;
        }
        if (beforeFrame)
            beforeFrame(*this);
        NBaseGame::render();
        // "DelayPresentation" is on: the frame is still in the back buffer.
        if (afterFrame)
            afterFrame(*this);
        // frames rises after afterFrame runs. So a callback that sees frames == 1 is running
        // during the second frame drawn, and frames == 2 during the third. The third frame asks to
        // quit.
        if (++frames == 3)
            QuitGame();
    }

    void deinit() override
    {
        // afterUnload runs after the base deinit, so whatever it reads is what the engine left
        // after releasing its assets.
        NBaseGame::deinit();
        if (afterUnload)
            afterUnload(*this);
    }

    // One row of the back buffer, left to right; row 0 is the bottom.
    std::vector<NColor8> BackBufferRow(int row) const
    {
        NRenderer* const renderer = NRenderer::Instance;
        // This restores the back buffer as the read target before reading, so the row comes from
        // what the window shows.
        renderer->restoreBackBuffer();
        std::vector<NColor8> pixels(static_cast<size_t>(renderer->backBufferWidth));
        // A pack alignment of 1 writes the row's pixels with no padding between them into the
        // vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        NGLReadBack::ReadPixels(0, row, renderer->backBufferWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // These accessors expose protected engine members to the callbacks, which only hold an
    // AssetsGame reference.
    NFont* Font() { return GetDefaultFont(); }
    bool Capture(NImage& image) { return CaptureFrame(image); }
    int GameWidth() const { return gameWidth; }
    int GameHeight() const { return gameHeight; }
    size_t Sensitives() const { return resolutionSensitives.count; }

    // The render loop counts rendered frames here; see render for how the callbacks map to frames.
    int frames = 0;
    std::function<void(AssetsGame&)> beforeFrame;
    std::function<void(AssetsGame&)> afterFrame;
    std::function<void(AssetsGame&)> afterUnload;
    // Callbacks push "key=value" lines here, and the tests look them up by key with Reported in
    // the lines Run returns.
    std::vector<std::string> report;
};

class EngineAssetsRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The game needs a real window, so without DISPLAY the test is skipped rather than failed.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }

    // Starts the game with the preferences lines added to the [Video]
    // section, lets set up install its callbacks and reports what they wrote.
    std::vector<std::string> Run(const std::string& video, const std::string& general,
                                 const std::function<void(AssetsGame&)>& setUp)
    {
        // The preferences file must sit in the per-user folder under the temporary home, so the
        // child process reads it instead of any real user's settings.
        const std::filesystem::path config =
            std::filesystem::path(user.DataHome()) / "Grisum Team/DRUX Base Game/Config";
        // The config folder is created first, because writing the file would fail if the folder
        // were missing.
        std::filesystem::create_directories(config);
        // The general lines come before the [Video] heading, so they land in the unnamed section.
        // The test's video lines come last, so they add to or override the fixed [Video] options.
        std::ofstream(config / "Config.ini")
            << general << "[Video]\r\nFullscreen: 0\r\nVSync: 0\r\nDelayPresentation: 1\r\n"
            << "BackgroundColor: 1,0,1,1\r\n"
            << video;
        int status = -1;
        // The game runs in a child process. The factory adds the content folder, creates the game
        // and lets setUp install callbacks before the game starts.
        const std::vector<std::string> lines = RunGameInChild<AssetsGame>(
            [&] {
                NStreamMgr::GetInstance()->AddSourceFolder((std::string(GRISUM_CONTENT_DIR) + "/").c_str());
                AssetsGame* const game = new AssetsGame();
                setUp(*game);
                return game;
            },
            status);
        // Every run must end cleanly: exit status 0, a reported result of 0, and no "box" lines.
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Reported(lines, "result"), "0");
        EXPECT_EQ(AllReported(lines, "box"), std::vector<std::string>());
        return lines;
    }

    TempUserFolder user{"grisum-assets-run"};
};

// The lengths of the runs of background colour at both ends of the row and
// whether everything between them is the world's blue.
std::string Bars(const std::vector<NColor8>& row)
{
    size_t left = 0;
    // Count the background pixels at the left end of the row.
    while (left < row.size() && IsBackground(row[left]))
        ++left;
    size_t right = 0;
    // The right run only counts pixels not already in the left run, so an all-background row of
    // 640 gives "640 0" rather than counting each pixel twice.
    while (right < row.size() - left && IsBackground(row[row.size() - 1 - right]))
        ++right;
    // With no pixel between the two runs there is no world, so the row reports "other".
    bool world = left + right < row.size();
    for (size_t x = left; x < row.size() - right; ++x)
        world = world && IsBlue(row[x]);
    return std::to_string(left) + " " + std::to_string(right) + (world ? " world" : " other");
}
} // namespace

TEST_F(EngineAssetsRun, AFixedRatioGameInAWiderWindowShowsBackgroundBars)
{
    const struct
    {
        const char* video;
        const char* bars; // left, right, middle
        const char* game;
    } cases[] = {
        // (640 - 4/3 * 360) / 2 on each side.
        {"WidthWindowed: 640\r\nHeightWindowed: 360\r\nFixedAspectRatio: 1.3333333\r\n", "80 80 world", "480x360"},
        {"WidthWindowed: 640\r\nHeightWindowed: 360\r\nFixedAspectRatio: 0\r\n", "0 0 world", "640x360"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.video);
        const std::vector<std::string> lines = Run(row.video, "", [](AssetsGame& game) {
            game.afterFrame = [](AssetsGame& g) {
                if (g.frames != 1)
                    return;
                // Row 180 is the middle of the 360-high window, so it crosses the bars and the
                // game area.
                g.report.push_back("bars=" + Bars(g.BackBufferRow(180)));
                g.report.push_back("game=" + std::to_string(g.GameWidth()) + "x" + std::to_string(g.GameHeight()));
            };
        });
        EXPECT_EQ(Reported(lines, "bars"), row.bars);
        EXPECT_EQ(Reported(lines, "game"), row.game);
    }
}

TEST_F(EngineAssetsRun, TextOfTheHUDGroupLandsInTheFinalTarget)
{
    const std::vector<std::string> lines =
        Run("WidthWindowed: 640\r\nHeightWindowed: 360\r\nFixedAspectRatio: 1.3333333\r\n", "", [](AssetsGame& game) {
            game.beforeFrame = [](AssetsGame& g) {
                // The text is drawn before every frame at x 40, y 100 in white, so it is present
                // in the frame that afterFrame captures.
                g.Font()->DrawText("HHHH", 4, 40.0f, 100.0f, 1.0f, 1.0f, NColor8(255, 255, 255, 255),
                                   NColor8(255, 255, 255, 255), false, 0.0f, 0.0f);
            };
            game.afterFrame = [](AssetsGame& g) {
                if (g.frames != 1)
                    return;
                NImage image;
                if (!g.Capture(image))
                    return;
                float width = 0.0f;
                float height = 0.0f;
                // The measured width and height bound the area the text may cover; lit pixels
                // outside that box mean text was placed or scaled wrongly.
                g.Font()->MeasureText("HHHH", 100, width, height, 1.0f, 1.0f, 0.0f, 0.0f);
                // Where the white pixels are, as a box in the final target's
                // pixels (top row 0), and whether any other pixel is not blue.
                int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
                // strays counts pixels that are neither white nor blue outside the text's box.
                int strays = 0;
                for (int y = 0; y < image.getHeight(); ++y)
                {
                    for (int x = 0; x < image.getWidth(); ++x)
                    {
                        const NColor8 c = image.getPixel(x, y);
                        if (IsWhite(c))
                        {
                            left = std::min(left, x);
                            right = std::max(right, x);
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                        else if (!IsBlue(c) && (x < 40 || x > 40 + width || y < 100 || y > 100 + height))
                        {
                            ++strays;
                        }
                    }
                }
                g.report.push_back("size=" + std::to_string(image.getWidth()) + "x" + std::to_string(image.getHeight()));
                g.report.push_back(std::string("inside=") +
                                   (right >= 0 && left >= 40 && right <= 40 + width && top >= 100 &&
                                            bottom <= 100 + height
                                        ? "yes"
                                        : "no"));
                // lit is the area of the white pixels' bounding box, not a count of pixels; it is
                // 0 when no white pixel was found.
                g.report.push_back("lit=" + std::to_string(right >= 0 ? (right - left + 1) * (bottom - top + 1) : 0));
                g.report.push_back("strays=" + std::to_string(strays));
            };
        });
    // Capture gives 480x360, the game's size, not the 640x360 window, so the bars are not part of
    // the final target.
    EXPECT_EQ(Reported(lines, "size"), "480x360") << "the final target has the game's size";
    EXPECT_EQ(Reported(lines, "inside"), "yes");
    EXPECT_GT(std::stoi(Reported(lines, "lit")), 20);
    EXPECT_EQ(Reported(lines, "strays"), "0");
}

TEST_F(EngineAssetsRun, AnOpenConsoleShowsItsBandAndText)
{
    const std::vector<std::string> lines =
        Run("WidthWindowed: 640\r\nHeightWindowed: 360\r\n", "StartInConsole: true\r\n", [](AssetsGame& game) {
            game.afterFrame = [](AssetsGame& g) {
                // This runs during the third frame drawn, giving the console time to open first.
                if (g.frames != 2)
                    return;
                NImage image;
                if (!g.Capture(image))
                    return;
                // The band reaches from the top down to (3 + non-empty lines)
                // font heights (the banner's lines fit on one row each);
                // below it the world shows.
                int lines = 0;
                // Blank console lines do not count toward the band's height.
                for (const std::string& line : g.console.Output())
                    lines += line.empty() ? 0 : 1;
                const int fontHeight = g.Font()->metrics.height;
                const int band = fontHeight * (3 + lines);
                const auto darkened = [&](int y) {
                    int count = 0;
                    for (int x = 0; x < image.getWidth(); ++x)
                    {
                        const NColor8 c = image.getPixel(x, y);
                        // World pixels have a blue value of 255, so a blue value below 200 means
                        // the band darkened the pixel.
                        count += c.b < 200 ? 1 : 0;
                    }
                    return count;
                };
                const auto white = [&](int y0, int y1) {
                    int count = 0;
                    for (int y = y0; y < y1; ++y)
                        for (int x = 0; x < image.getWidth(); ++x)
                            count += IsWhite(image.getPixel(x, y)) ? 1 : 0;
                    return count;
                };
                g.report.push_back("top=" + std::to_string(darkened(0)));
                // The last row inside the band and the row just below it show where the band ends.
                // A full row count equals the image width, 640.
                g.report.push_back("band end=" + std::to_string(darkened(band - 1)));
                g.report.push_back("below=" + std::to_string(darkened(band + 1)));
                g.report.push_back("width=" + std::to_string(image.getWidth()));
                // Text is looked for below the first font row and inside the band; the threshold
                // of 50 white pixels needs more than a speck.
                g.report.push_back(std::string("text=") + (white(fontHeight, band) > 50 ? "yes" : "no"));
                g.report.push_back("text below=" + std::to_string(white(band + 1, image.getHeight())));
            };
        });
    const std::string width = Reported(lines, "width");
    EXPECT_EQ(width, "640");
    EXPECT_EQ(Reported(lines, "top"), width) << "the band covers the top row";
    EXPECT_EQ(Reported(lines, "band end"), width) << "down to the height the console asks for";
    EXPECT_EQ(Reported(lines, "below"), "0");
    EXPECT_EQ(Reported(lines, "text"), "yes");
    EXPECT_EQ(Reported(lines, "text below"), "0");
}

TEST_F(EngineAssetsRun, UnloadingTheAssetsEmptiesTheCaches)
{
    const std::vector<std::string> lines =
        Run("WidthWindowed: 640\r\nHeightWindowed: 360\r\n", "", [](AssetsGame& game) {
            // note records cache sizes, using 0 when a manager's instance is already gone, so the
            // same code works before and after unload.
            const auto note = [](AssetsGame& g, const std::string& when) {
                g.report.push_back(when + " textures=" +
                                   std::to_string(NTexMgr::Instance != nullptr ? NTexMgr::Instance->textures.count : 0));
                g.report.push_back(when + " effects=" + std::to_string(NShaderMgr::Instance != nullptr
                                                                           ? NShaderMgr::Instance->shaders.count
                                                                           : 0));
                g.report.push_back(when + " glyph sets=" +
                                   std::to_string(NGlyphSetMgr::Instance != nullptr
                                                      ? NGlyphSetMgr::Instance->GetSets().count
                                                      : 0));
                g.report.push_back(when + " drawn=" + std::to_string(DrawnCount()));
                g.report.push_back(when + " targets=" + std::to_string(NRenderer::Instance != nullptr ? NRenderer::Instance->renderTargets.count : 0));
                g.report.push_back(when + " sensitive=" + std::to_string(g.Sensitives()));
                g.report.push_back(when + " fonts=" + std::to_string(g.Font() != nullptr));
            };
            // note is a local of the set-up lambda, which has returned before any frame runs, so
            // each callback keeps its own copy.
            game.afterFrame = [note](AssetsGame& g) {
                if (g.frames == 1)
                    note(g, "loaded");
            };
            game.afterUnload = [note](AssetsGame& g) { note(g, "unloaded"); };
        });
    const struct
    {
        const char* what;
        // The texture and effect counts depend on the content, so only "not 0" is checked for
        // them.
        const char* loaded; // nullptr: some
    } rows[] = {
        {"textures", nullptr}, {"effects", nullptr}, {"glyph sets", "2"}, {"drawn", "12"},
        {"targets", "2"},      {"sensitive", "5"},   {"fonts", "1"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::string loaded = Reported(lines, std::string("loaded ") + row.what);
        if (row.loaded != nullptr)
            EXPECT_EQ(loaded, row.loaded);
        else
            EXPECT_NE(loaded, "0");
        // Every cache, however full it was, must be empty after unload.
        EXPECT_EQ(Reported(lines, std::string("unloaded ") + row.what), "0");
    }
}
