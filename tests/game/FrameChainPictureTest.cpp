// The frame chain's pictures at 1280 x 720 under the virtual display: a
// room of the demo campaign compiled as the game compiles it, with the
// player standing at its respawn point and a text line, drawn into the
// clean frame and through the plain path or the CRT chain to the window,
// compared with the tile and sprite sheets as an independent reader
// (tests/fixtures/dump_bmp.py) decodes them. With GRISUM_TEST_PICTURES set
// to a folder, the read-backs are also saved there as bitmaps.

#include "game/GameHarness.h"

#include "content/NConfigFile.h"
#include "collision/NSpatialComponent.h"
#include "game/GameFont.h"
#include "game/GrisumRenderNames.h"
#include "game/Player.h"
#include "game/PlayerSprite.h"
#include "render/NMesh.h"
#include "render/NRenderPass.h"
#include "render/NRenderer.h"

#include "support/ChildProcess.h"
#include "support/FixtureScript.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace Names = GrisumRenderNames;

constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 720;
// The player's sheet in the Normal difficulty without the EGA look.
const char* const PlayerSheet = PlayerSprite::Sheets[0].file;
constexpr const char* TextLine = "GRISUM 42";
constexpr float TextX = 8.0f;
constexpr float TextY = 192.0f;

// A picture, top row first.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<NColor8> pixels;

    NColor8 At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A sheet as dump_bmp.py wrote it.
bool ReadDump(const std::string& path, Picture& picture)
{
    std::ifstream in(path);
    if (!(in >> picture.width >> picture.height) || picture.width <= 0 || picture.height <= 0)
        return false;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (NColor8& pixel : picture.pixels)
    {
        int r = 0;
        int g = 0;
        int b = 0;
        if (!(in >> r >> g >> b))
            return false;
        pixel = NColor8(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255);
    }
    return true;
}

std::string Rgb(const NColor8& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

bool SameRgb(const NColor8& a, const NColor8& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

void SavePicture(const Picture& picture, const char* name)
{
    SavePictureWhenAsked(picture.pixels, picture.width, picture.height, name);
}

// The mean colour of the picture's rectangle [x0, x1) x [y0, y1) as "r g b".
std::string Mean(const Picture& picture, int x0, int y0, int x1, int y1)
{
    double sum[3] = {};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const NColor8 pixel = picture.At(x, y);
            sum[0] += pixel.r;
            sum[1] += pixel.g;
            sum[2] += pixel.b;
        }
    const double count = double(x1 - x0) * double(y1 - y0);
    char text[64];
    snprintf(text, sizeof text, "%.1f %.1f %.1f", sum[0] / count, sum[1] / count, sum[2] / count);
    return text;
}

class FrameChainPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
        const std::string folder = user.Path("sheets");
        const std::string content = GRISUM_CONTENT_DIR "/";
        ASSERT_TRUE(RunFixtureScript("dump_bmp.py", folder,
                                     {content + "tiles.bmp", content + "ega_tiles.bmp", content + PlayerSheet}));
        ASSERT_TRUE(ReadDump(folder + "/tiles.bmp.txt", tiles));
        ASSERT_TRUE(ReadDump(folder + "/ega_tiles.bmp.txt", egaTiles));
        ASSERT_TRUE(ReadDump(folder + "/" + PlayerSheet + ".txt", playerSheet));
    }

    using Body = std::function<void(GameHarness&, std::vector<std::string>&, const std::function<void()>&)>;

    // The game at 1280 x 720 with the video lines added, showing the demo
    // campaign's first room (as reshape leaves it) compiled as the game
    // compiles a room, the player standing at the room's respawn point and
    // the text line; body runs once all of it is in place, with a function
    // that runs and draws one frame.
    std::vector<std::string> Run(const std::string& video, const Body& body,
                                 const std::function<void(GrisumRoom&)>& reshape = nullptr)
    {
        HarnessOptions options;
        options.video = "WidthWindowed: 1280\r\nHeightWindowed: 720\r\n" + video;
        return RunGame(user.DataHome(), options, [&](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            report.push_back(std::string("menus=") + (harness.CloseEverything() ? "closed" : "open"));
            const bool shown = harness.ShowDemoRoom(reshape);
            report.push_back(std::string("room=") + (shown ? "found" : "missing"));
            if (!shown)
                return;
            const auto frame = [&harness, &game] {
                harness.Step(1);
                game.gameFont->DrawText(TextLine, static_cast<int>(strlen(TextLine)), TextX, TextY, 1.0f, 1.0f,
                                        NColor8(255, 255, 255, 255), NColor8(255, 255, 255, 255), false, 0.0f,
                                        0.0f);
                harness.DrawFrame();
            };
            body(harness, report, frame);
        });
    }

    // Where the player's sprite was drawn: the centre of its 16 x 16 quad.
    static NVec3 DrawnAt(const GrisumGame& game) { return game.player->spatial->render.position; }

    static Picture Window(GameHarness& harness)
    {
        Picture picture;
        harness.ReadWindow(picture.width, picture.height, picture.pixels);
        return picture;
    }

    static Picture Target(GameHarness& harness, const char* name)
    {
        Picture picture;
        harness.ReadTarget(name, picture.width, picture.height, picture.pixels);
        return picture;
    }

    // Every cell of the room whose centre in the window shows another colour
    // than the centre of the tile the world shows there in the sheet, as
    // report lines (the first few) and a count. The cells whose centres the
    // player's sprite covers are left out.
    static void CompareCells(const Picture& window, const Picture& sheet, const GrisumGame& game,
                             std::vector<std::string>& report, const std::string& key)
    {
        const NVec3 player = DrawnAt(game);
        int mismatches = 0;
        for (int x = 0; x < GrisumRoom::Width; ++x)
        {
            for (int y = 0; y < GrisumRoom::Height; ++y)
            {
                // The frame's pixel (8x + 4, 8y + 4), sampled at its centre.
                const bool underPlayer = std::abs(8.0f * x + 4.5f - player.x) < 8.0f &&
                                         std::abs(8.0f * y + 4.5f - player.y) < 8.0f;
                if (underPlayer)
                    continue;
                const int wx = static_cast<int>((8.0f * x + 4.5f) * window.width / 320.0f);
                const int wy = static_cast<int>((8.0f * y + 4.5f) * window.height / 200.0f);
                const GrisumTile tile = game.world.GetTileAt(0, 0, x, y);
                const NColor8 want = sheet.At(8 * tile.x + 4, 8 * tile.y + 4);
                const NColor8 got = window.At(wx, wy);
                if (SameRgb(got, want))
                    continue;
                if (++mismatches <= 5)
                    report.push_back(key + " cell=" + std::to_string(x) + "," + std::to_string(y) + " got " +
                                     Rgb(got) + " want " + Rgb(want));
            }
        }
        report.push_back(key + "=" + std::to_string(mismatches));
    }

    TempUserFolder user{"grisum-pictures"};
    Picture tiles;
    Picture egaTiles;
    Picture playerSheet;
};
} // namespace

TEST_F(FrameChainPictureTest, WithoutTheCRTTheWindowShowsTheRoomTileForTile)
{
    const std::vector<std::string> lines =
        Run("CRTSim: 0\r\nOverscanPercent: 1\r\n",
            [this](GameHarness& harness, std::vector<std::string>& report, const std::function<void()>& frame) {
                GrisumGame& game = harness.Game();
                frame();
                const Picture window = Window(harness);
                SavePicture(window, "nocrt_window");
                report.push_back("window=" + std::to_string(window.width) + "x" + std::to_string(window.height));
                CompareCells(window, tiles, game, report, "tiles");

                // The player's sprite where its position puts it: every
                // texel of its pose's frame but the black mask.
                const Picture clean = Target(harness, Names::CleanFrame);
                SavePicture(clean, "nocrt_clean");
                const NVec3 at = DrawnAt(game);
                const Player::Frame pose = game.player->PoseFrame();
                report.push_back("player at=" + std::to_string(at.x) + " " + std::to_string(at.y));
                // On whole pixels, so that each texel covers one pixel.
                report.push_back(std::string("player on pixels=") +
                                 (at.x == std::round(at.x) && at.y == std::round(at.y) ? "yes" : "no"));
                const int frameX = static_cast<int>(pose.u * float(playerSheet.width));
                const int frameY = static_cast<int>(pose.v * float(playerSheet.height));
                int spriteTexels = 0;
                int spriteMismatches = 0;
                for (int v = 0; v < 16; ++v)
                {
                    for (int u = 0; u < 16; ++u)
                    {
                        const NColor8 texel = playerSheet.At(frameX + u, frameY + v);
                        if (texel.r == 0 && texel.g == 0 && texel.b == 0)
                            continue;
                        ++spriteTexels;
                        const int x = static_cast<int>(std::lround(at.x)) - 8 + u;
                        const int y = static_cast<int>(std::lround(at.y)) - 8 + v;
                        const bool inside = x >= 0 && x < clean.width && y >= 0 && y < clean.height;
                        spriteMismatches += inside && SameRgb(clean.At(x, y), texel) ? 0 : 1;
                    }
                }
                report.push_back("sprite texels=" + std::to_string(spriteTexels));
                report.push_back("sprite mismatches=" + std::to_string(spriteMismatches));

                // The bottom 8 rows hold the text line and nothing else: the
                // test's text at the left, the game's completion figure at
                // the right (the room, read without its titles, has none).
                const float completionX = 320.0f - 8.0f * float(game.hud.Completion().GetLength());
                report.push_back(std::string("completion=") + game.hud.Completion().c_str());
                int lit = 0;
                int outside = 0;
                float textWidth = 0.0f;
                float textHeight = 0.0f;
                game.gameFont->MeasureText(TextLine, static_cast<int>(strlen(TextLine)), textWidth, textHeight, 1.0f,
                                           1.0f, 0.0f, 0.0f);
                for (int y = 192; y < 200; ++y)
                {
                    for (int x = 0; x < 320; ++x)
                    {
                        const NColor8 pixel = clean.At(x, y);
                        if ((pixel.r | pixel.g | pixel.b) == 0)
                            continue;
                        ++lit;
                        const bool inText = ((x >= TextX && x < TextX + textWidth) || x >= completionX) &&
                                            pixel.r == pixel.g && pixel.g == pixel.b;
                        outside += inText ? 0 : 1;
                    }
                }
                report.push_back("text lit=" + std::to_string(lit));
                report.push_back("text outside=" + std::to_string(outside));

                // The EGA sheet at once, without rebuilding anything.
                NBaseGame::PrefsFile.SetVariableValue(NHashedString("Video"), NHashedString("EGAMode"), "true");
                frame();
                const Picture ega = Window(harness);
                SavePicture(ega, "nocrt_ega_window");
                CompareCells(ega, egaTiles, game, report, "ega tiles");
            });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    ASSERT_EQ(Reported(lines, "room"), "found");
    EXPECT_EQ(Reported(lines, "menus"), "closed");
    EXPECT_EQ(Reported(lines, "window"), "1280x720");
    EXPECT_EQ(Reported(lines, "player on pixels"), "yes") << Reported(lines, "player at");
    EXPECT_EQ(Reported(lines, "tiles"), "0") << ::testing::PrintToString(AllReported(lines, "tiles cell"));
    EXPECT_EQ(Reported(lines, "ega tiles"), "0") << ::testing::PrintToString(AllReported(lines, "ega tiles cell"));
    EXPECT_GT(std::stoi(Reported(lines, "sprite texels")), 50);
    EXPECT_EQ(Reported(lines, "sprite mismatches"), "0");
    EXPECT_GT(std::stoi(Reported(lines, "text lit")), 20);
    EXPECT_EQ(Reported(lines, "text outside"), "0");
    EXPECT_FALSE(Reported(lines, "completion").empty());
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

TEST_F(FrameChainPictureTest, WithTheCRTTheCleanFrameIsTheSameAndTheMonitorFrameFollowsShowBorder)
{
    const std::vector<std::string> lines =
        Run("CRTSim: 1\r\n", [](GameHarness& harness, std::vector<std::string>& report, const std::function<void()>& frame) {
            // Persistence blends each frame into the one before: a still
            // picture settles after a few frames.
            for (int i = 0; i < 4; ++i)
                frame();
            const Picture clean = Target(harness, Names::CleanFrame);
            const Picture bordered = Window(harness);
            SavePicture(bordered, "crt_window");
            // The right way up on the screen: the room's brick floor at the
            // bottom of the picture, the empty space under its top wall above.
            report.push_back("floor=" + Mean(bordered, 320, 550, 850, 585));
            report.push_back("top=" + Mean(bordered, 320, 140, 600, 180));

            NBaseGame::PrefsFile.SetVariableValue(gNullStr, NHashedString("ShowBorder"), "false");
            frame();
            const Picture borderless = Window(harness);
            SavePicture(borderless, "crt_window_noborder");
            // The monitor's pixels: where the two pictures differ. Without
            // the border the dim sky box shows there instead.
            int monitor = 0;
            int stillBright = 0;
            int notBrighter = 0;
            for (size_t i = 0; i < bordered.pixels.size(); ++i)
            {
                const NColor8 on = bordered.pixels[i];
                const NColor8 off = borderless.pixels[i];
                if (SameRgb(on, off))
                    continue;
                ++monitor;
                stillBright += std::max({off.r, off.g, off.b}) > 40 ? 1 : 0;
                notBrighter += on.r + on.g + on.b <= off.r + off.g + off.b ? 1 : 0;
            }
            report.push_back("monitor share=" + std::to_string(monitor * 100 / int(bordered.pixels.size())));
            report.push_back("still bright=" + std::to_string(stillBright));
            report.push_back("not brighter=" + std::to_string(notBrighter));

            NBaseGame::PrefsFile.SetVariableValue(NHashedString("Video"), NHashedString("CRTSim"), "false");
            frame();
            const Picture plain = Target(harness, Names::CleanFrame);
            int differing = 0;
            for (size_t i = 0; i < clean.pixels.size() && i < plain.pixels.size(); ++i)
                differing += SameRgb(clean.pixels[i], plain.pixels[i]) ? 0 : 1;
            report.push_back("clean=" + std::to_string(clean.width) + "x" + std::to_string(clean.height) + ", " +
                             std::to_string(differing) + " differ");
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    ASSERT_EQ(Reported(lines, "room"), "found");
    EXPECT_EQ(Reported(lines, "clean"), "320x200, 0 differ") << "the CRT chain leaves the clean frame as it is";
    double floor[3] = {};
    double top[3] = {};
    ASSERT_EQ(sscanf(Reported(lines, "floor").c_str(), "%lf %lf %lf", &floor[0], &floor[1], &floor[2]), 3);
    ASSERT_EQ(sscanf(Reported(lines, "top").c_str(), "%lf %lf %lf", &top[0], &top[1], &top[2]), 3);
    EXPECT_GT(floor[0], 40.0) << "brick red at the bottom: " << Reported(lines, "floor");
    EXPECT_GT(floor[0], 1.5 * floor[2]) << Reported(lines, "floor");
    EXPECT_LT(top[0] + top[1] + top[2], 30.0) << "dark at the top: " << Reported(lines, "top");
    EXPECT_GE(std::stoi(Reported(lines, "monitor share")), 20) << "the monitor frame takes a good part of the window";
    EXPECT_EQ(Reported(lines, "still bright"), "0") << "no monitor pixel stays without the border";
    EXPECT_EQ(Reported(lines, "not brighter"), "0");
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

// The CRT chain switched off in play with the picture smaller than the
// window: the margin around the clean frame is black, never the last CRT
// picture (the monitor and the room around it) left in the colour buffer.
TEST_F(FrameChainPictureTest, SwitchedOffInPlayTheMarginAroundASmallerPictureIsBlack)
{
    const std::vector<std::string> lines = Run(
        "CRTSim: 1\r\nOverscanPercent: 0.8\r\n",
        [](GameHarness& harness, std::vector<std::string>& report, const std::function<void()>& frame) {
            for (int i = 0; i < 4; ++i)
                frame();
            NBaseGame::PrefsFile.SetVariableValue(NHashedString("Video"), NHashedString("CRTSim"), "false");
            for (int i = 0; i < 2; ++i)
                frame();
            const Picture window = Window(harness);
            SavePicture(window, "plain_after_crt_margin");
            // At 0.8 the frame spans [128, 1152) x [72, 648); a few pixels
            // are left to the edge's rounding.
            int litMargin = 0;
            int litInside = 0;
            for (int y = 0; y < window.height; ++y)
                for (int x = 0; x < window.width; ++x)
                {
                    const NColor8 p = window.At(x, y);
                    if (p.r + p.g + p.b == 0)
                        continue;
                    if (x < 124 || x >= 1156 || y < 68 || y >= 652)
                        ++litMargin;
                    else if (x >= 132 && x < 1148 && y >= 76 && y < 644)
                        ++litInside;
                }
            report.push_back("lit margin=" + std::to_string(litMargin));
            report.push_back(std::string("room shown=") + (litInside > 1000 ? "yes" : "no"));
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    ASSERT_EQ(Reported(lines, "room"), "found");
    EXPECT_EQ(Reported(lines, "lit margin"), "0");
    EXPECT_EQ(Reported(lines, "room shown"), "yes");
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

// The bloom reaches the window while its second pass is on: only brighter,
// and the window is the colour buffer as it stands once the pass is off.
// The demo room's colours stay under the bloom's threshold, so the room is
// laid over white: only a picture this bright blooms.
TEST_F(FrameChainPictureTest, WithTheCRTTheLaidBackBloomBrightensTheWindowAndNothingElse)
{
    const std::vector<std::string> lines =
        Run("CRTSim: 1\r\n", [](GameHarness& harness, std::vector<std::string>& report, const std::function<void()>& frame) {
            harness.Game().ToggleGameAssetVisibility(false);
            NRenderPass* const background = NRenderer::Instance->GetRenderPass(NHashedString(Names::WorldBackgroundPass));
            background->colour = NColor8(255, 255, 255, 255);
            NRenderPass* const layBack = NRenderer::Instance->GetRenderPass(NHashedString(Names::BloomPass2));
            for (int i = 0; i < 4; ++i)
                frame();
            const Picture bloomed = Window(harness);
            layBack->enabled = false;
            frame();
            const Picture plain = Window(harness);
            const Picture colour = Target(harness, Names::ColorBuffer);
            layBack->enabled = true;
            SavePicture(bloomed, "crt_bloomed");
            SavePicture(plain, "crt_without_bloom");
            int brighter = 0;
            int darker = 0;
            for (size_t i = 0; i < bloomed.pixels.size() && i < plain.pixels.size(); ++i)
            {
                const NColor8 on = bloomed.pixels[i];
                const NColor8 off = plain.pixels[i];
                brighter += on.r + on.g + on.b > off.r + off.g + off.b + 6 ? 1 : 0;
                darker += on.r < off.r || on.g < off.g || on.b < off.b ? 1 : 0;
            }
            int unlike = 0;
            for (size_t i = 0; i < colour.pixels.size() && i < plain.pixels.size(); ++i)
                unlike += SameRgb(colour.pixels[i], plain.pixels[i]) ? 0 : 1;
            report.push_back(std::string("sizes=") + (colour.pixels.size() == plain.pixels.size() ? "same" : "differ"));
            report.push_back(std::string("brighter=") + (brighter > 100 ? "many" : std::to_string(brighter)));
            report.push_back("darker=" + std::to_string(darker));
            report.push_back("unlike the colour buffer=" + std::to_string(unlike));
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    ASSERT_EQ(Reported(lines, "room"), "found");
    ASSERT_EQ(Reported(lines, "sizes"), "same");
    EXPECT_EQ(Reported(lines, "brighter"), "many") << "the white picture blooms";
    EXPECT_EQ(Reported(lines, "darker"), "0");
    EXPECT_EQ(Reported(lines, "unlike the colour buffer"), "0");
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

// The phosphor persistence keeps an afterglow that fades frame by frame into
// eight-bit composite frames. A picture lit once and then black must fade out
// completely: 0.55^11 x 255 is under half a level, so eleven black frames
// leave both composite frames exactly the black clean frame. The lit colour
// has a full, a low and a lowest channel: each level fades through its own
// steps, and the level of 1 is the one that rounds back to itself.
TEST_F(FrameChainPictureTest, WithTheCRTAnAfterglowFadesToNothing)
{
    constexpr int BlackFrames = 11;
    const std::vector<std::string> lines =
        Run("CRTSim: 1\r\n", [](GameHarness& harness, std::vector<std::string>& report, const std::function<void()>&) {
            GrisumGame& game = harness.Game();
            game.ToggleGameAssetVisibility(false);
            NRenderPass* const background = NRenderer::Instance->GetRenderPass(NHashedString(Names::WorldBackgroundPass));
            const auto frame = [&harness] {
                harness.Step(1);
                harness.DrawFrame();
            };
            // The composite frame this frame wrote: the exchange before it
            // inverted the parity that chose it.
            const auto written = [&game] { return game.compositeFlip ? Names::CompositeFrame1 : Names::CompositeFrame2; };
            const auto peak = [](const Picture& picture) {
                int level[3] = {};
                for (const NColor8& pixel : picture.pixels)
                {
                    level[0] = std::max(level[0], int(pixel.r));
                    level[1] = std::max(level[1], int(pixel.g));
                    level[2] = std::max(level[2], int(pixel.b));
                }
                return std::to_string(level[0]) + "," + std::to_string(level[1]) + "," + std::to_string(level[2]);
            };
            background->colour = NColor8(255, 3, 1, 255);
            frame();
            report.push_back("lit=" + peak(Target(harness, written())));
            background->colour = NColor8(0, 0, 0, 255);
            std::string levels;
            for (int i = 0; i < BlackFrames; ++i)
            {
                frame();
                levels += (levels.empty() ? "" : " ") + peak(Target(harness, written()));
            }
            report.push_back("levels=" + levels);
            const Picture clean = Target(harness, Names::CleanFrame);
            report.push_back("clean=" + peak(clean));
            for (const char* name : {Names::CompositeFrame1, Names::CompositeFrame2})
            {
                const Picture composite = Target(harness, name);
                int differing = composite.pixels.size() == clean.pixels.size() ? 0 : -1;
                for (size_t i = 0; differing >= 0 && i < clean.pixels.size(); ++i)
                    differing += SameRgb(composite.pixels[i], clean.pixels[i]) ? 0 : 1;
                report.push_back(std::string(name) + " glowing=" + std::to_string(differing));
            }
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    ASSERT_EQ(Reported(lines, "room"), "found");
    EXPECT_EQ(Reported(lines, "lit"), "255,3,1");
    EXPECT_EQ(Reported(lines, "clean"), "0,0,0");
    const std::string levels = Reported(lines, "levels");
    EXPECT_EQ(Reported(lines, std::string(Names::CompositeFrame1) + " glowing"), "0") << levels;
    EXPECT_EQ(Reported(lines, std::string(Names::CompositeFrame2) + " glowing"), "0") << levels;
    // The fade itself is untouched: the first black frame keeps 0.55 of the
    // full level.
    EXPECT_EQ(levels.substr(0, levels.find(',')), "140") << levels;
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

TEST_F(FrameChainPictureTest, WithTheCRTTheWindowsCentreShowsTheRoomsColour)
{
    // A room of the demo's wall tile alone: its colour is the room's.
    const std::vector<std::string> lines = Run(
        "CRTSim: 1\r\n",
        [](GameHarness& harness, std::vector<std::string>& report, const std::function<void()>& frame) {
            // The player stays out of the picture.
            harness.Game().player->SetSpriteVisible(false);
            for (int i = 0; i < 4; ++i)
                frame();
            const Picture window = Window(harness);
            SavePicture(window, "crt_wall_window");
            // A 160 x 120 region about the window's centre.
            report.push_back("centre=" + Mean(window, WindowWidth / 2 - 80, WindowHeight / 2 - 60,
                                              WindowWidth / 2 + 80, WindowHeight / 2 + 60));
            const GrisumRoom* const room = harness.Game().world.FindRoom(0, 0);
            report.push_back("wall=" + std::to_string(room->cells[0][0][0]) + " " + std::to_string(room->cells[0][0][1]));
        },
        [](GrisumRoom& room) {
            const int column = room.cells[0][0][0];
            const int row = room.cells[0][0][1];
            for (auto& cells : room.cells)
                for (auto& cell : cells)
                {
                    cell[0] = column;
                    cell[1] = row;
                }
        });
    ASSERT_EQ(Reported(lines, "started"), "yes");
    ASSERT_EQ(Reported(lines, "room"), "found");
    // The wall tile's dominant colour, as the independent reader sees it.
    GrisumTile wall;
    ASSERT_EQ(sscanf(Reported(lines, "wall").c_str(), "%d %d", &wall.x, &wall.y), 2);
    std::map<uint32_t, int> counts;
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u)
        {
            const NColor8 texel = tiles.At(8 * wall.x + u, 8 * wall.y + v);
            ++counts[uint32_t(texel.r) << 16 | uint32_t(texel.g) << 8 | texel.b];
        }
    uint32_t dominant = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
        {
            dominant = colour;
            most = count;
        }
    const double want[3] = {double(dominant >> 16), double((dominant >> 8) & 255), double(dominant & 255)};
    ASSERT_GT(std::max({want[0], want[1], want[2]}), 0.0) << "the wall tile is not black";
    double got[3] = {};
    ASSERT_EQ(sscanf(Reported(lines, "centre").c_str(), "%lf %lf %lf", &got[0], &got[1], &got[2]), 3);
    // Scanlines darken and bloom brightens the picture: its brightness may
    // differ, its hue may not.
    const double wantPeak = std::max({want[0], want[1], want[2]});
    const double gotPeak = std::max({got[0], got[1], got[2]});
    EXPECT_GT(gotPeak, 0.3 * wantPeak) << Reported(lines, "centre");
    EXPECT_LT(gotPeak, 1.3 * wantPeak + 10.0) << Reported(lines, "centre");
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c] / gotPeak, want[c] / wantPeak, 0.12) << "channel " << c << ": " << Reported(lines, "centre");
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
}

namespace
{
// A mark that lights one outermost row or column of the clean frame, drawn
// with the game font as the heads-up texts are: the underscore's ink is the
// bottom row of its cell, the bar's ink the middle two columns.
struct EdgeMark
{
    const char* name;
    const char* text;
    float x;
    float y;
    // The lit band of the clean frame the mark must light, and only it.
    int x0, y0, x1, y1;
    // Which half of the window its picture must fall in: -1 top or left,
    // +1 bottom or right, along y (vertical) or x.
    bool vertical;
    int side;
};

std::string Repeated(const char* piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

const std::string Underscores = Repeated("_", 40);
const std::string Bars = Repeated("|\n", 25);

const EdgeMark EdgeMarks[] = {
    {"top row", Underscores.c_str(), 0.0f, -7.0f, 0, 0, 320, 1, true, -1},
    {"bottom row", Underscores.c_str(), 0.0f, 192.0f, 0, 199, 320, 200, true, +1},
    {"left column", Bars.c_str(), -4.0f, 0.0f, 0, 0, 1, 200, false, -1},
    {"right column", Bars.c_str(), 316.0f, 0.0f, 319, 0, 320, 200, false, +1},
};
} // namespace

// At the default overscan the whole clean frame shows, with the CRT chain and
// without: each outermost row and column, lit alone, reaches the window on
// its own side, compared with the window of an empty clean frame.
TEST_F(FrameChainPictureTest, AtTheDefaultOverscanEveryEdgeOfTheCleanFrameReachesTheWindow)
{
    for (const char* crt : {"0", "1"})
    {
        SCOPED_TRACE(std::string("CRTSim ") + crt);
        HarnessOptions options;
        options.video = "WidthWindowed: 1280\r\nHeightWindowed: 720\r\nCRTSim: " + std::string(crt) + "\r\n";
        const std::vector<std::string> lines = RunGame(
            user.DataHome(), options, [crt](GameHarness& harness, std::vector<std::string>& report) {
                GrisumGame& game = harness.Game();
                report.push_back(std::string("menus=") + (harness.CloseEverything() ? "closed" : "open"));
                game.fadeOut = 1.0f;
                // The room and the player hidden, the game font shown: the
                // clean frame holds the marks alone.
                game.ToggleGameAssetVisibility(false);
                game.gameFont->visible = true;
                report.push_back("overscan=" + std::to_string(game.OverscanPercent));
                // Persistence blends each frame into the one before: a still
                // picture settles after a few frames.
                const auto settle = [&](const EdgeMark* mark) {
                    for (int i = 0; i < 4; ++i)
                    {
                        harness.Step(1);
                        if (mark != nullptr)
                            game.gameFont->DrawText(mark->text, static_cast<int>(strlen(mark->text)), mark->x,
                                                    mark->y, 1.0f, 1.0f, NColor8(255, 255, 255, 255),
                                                    NColor8(255, 255, 255, 255), false, 0.0f, 0.0f);
                        harness.DrawFrame();
                    }
                };
                // The frame without a mark: the heads-up line's completion
                // text stays in every frame.
                settle(nullptr);
                const Picture blank = Window(harness);
                const Picture blankClean = Target(harness, Names::CleanFrame);
                for (const EdgeMark& mark : EdgeMarks)
                {
                    settle(&mark);
                    const Picture clean = Target(harness, Names::CleanFrame);
                    const Picture window = Window(harness);
                    SavePicture(window, (std::string("edge_crt") + crt + "_" + mark.name).c_str());
                    SavePicture(clean, (std::string("edge_clean_crt") + crt + "_" + mark.name).c_str());
                    int inBand = 0;
                    int outsideBand = 0;
                    for (int y = 0; y < clean.height; ++y)
                        for (int x = 0; x < clean.width; ++x)
                        {
                            const NColor8 p = clean.At(x, y);
                            if (p.r + p.g + p.b < 96 || SameRgb(p, blankClean.At(x, y)))
                                continue;
                            const bool band = x >= mark.x0 && x < mark.x1 && y >= mark.y0 && y < mark.y1;
                            (band ? inBand : outsideBand) += 1;
                        }
                    // The window's pixels the mark brightened, and on which side.
                    int lit = 0;
                    int onItsSide = 0;
                    for (int y = 0; y < window.height; ++y)
                        for (int x = 0; x < window.width; ++x)
                        {
                            const NColor8 on = window.At(x, y);
                            const NColor8 off = blank.At(x, y);
                            if (on.r + on.g + on.b < off.r + off.g + off.b + 96)
                                continue;
                            ++lit;
                            const int along = mark.vertical ? 2 * y - window.height : 2 * x - window.width;
                            onItsSide += along * mark.side > 0 ? 1 : 0;
                        }
                    const std::string key = mark.name;
                    report.push_back(key + " clean=" + std::to_string(inBand) + "/" + std::to_string(outsideBand));
                    report.push_back(key + " window=" + std::to_string(lit) + "/" + std::to_string(onItsSide));
                }
            });
        ASSERT_EQ(Reported(lines, "started"), "yes");
        EXPECT_EQ(Reported(lines, "menus"), "closed");
        EXPECT_EQ(Reported(lines, "overscan"), std::to_string(0.92f)) << "the preferences' default";
        for (const EdgeMark& mark : EdgeMarks)
        {
            SCOPED_TRACE(mark.name);
            int inBand = 0, outsideBand = 0, lit = 0, onItsSide = 0;
            ASSERT_EQ(sscanf(Reported(lines, std::string(mark.name) + " clean").c_str(), "%d/%d", &inBand,
                             &outsideBand),
                      2);
            ASSERT_EQ(sscanf(Reported(lines, std::string(mark.name) + " window").c_str(), "%d/%d", &lit, &onItsSide),
                      2);
            // The mark lights its edge of the clean frame and changes nothing else.
            EXPECT_GT(inBand, 150);
            EXPECT_EQ(outsideBand, 0);
            // A line of the frame is some hundreds of window pixels long.
            EXPECT_GT(lit, 300) << "the edge is cut off";
            EXPECT_EQ(onItsSide, lit) << "the edge shows on its own side of the window";
        }
        EXPECT_EQ(Reported(lines, "shutdown"), "done");
    }
}
