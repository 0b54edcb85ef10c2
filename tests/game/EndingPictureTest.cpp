// The ending's typed text in the clean frame under the virtual display: once
// its first characters are typed, glyph pixels show in the rows of the first
// line from the box's corner, and nothing of the text beyond the typed count;
// typed out, every row of its tallest forms stands in the box in every
// display mode. With GRISUM_TEST_PICTURES set to a folder, the read-backs are
// saved there.

#include "game/GameHarness.h"

#include "app/NSubroutineMgr.h"
#include "content/NLocMgr.h"
#include "game/EndingCinematic.h"
#include "game/GameFont.h"
#include "game/GrisumWorld.h"
#include "game/Player.h"
#include "game/GrisumRenderNames.h"
#include "render/NFontMapping.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
bool Lit(const NColor8& c) { return c.r > 64 || c.g > 64 || c.b > 64; }

class EndingPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }
    TempUserFolder user{"grisum-ending-picture"};
};

// The game with its menus closed and the room and the player hidden, as the
// title screen left them, so that the clean frame holds the text alone; then
// the ending, composed from the run as prepare leaves it and run as the
// player's rules run it. Null, and reported, when the manager refuses it.
EndingCinematic* StartEnding(GameHarness& harness, std::vector<std::string>& report,
                             const std::function<void(GrisumGame&)>& prepare = nullptr)
{
    GrisumGame& game = harness.Game();
    report.push_back(std::string("menus=") + (harness.CloseEverything() ? "closed" : "open"));
    game.fadeOut = 1.0f;
    game.ToggleGameAssetVisibility(false);
    if (prepare)
        prepare(game);
    EndingCinematic* const ending = new EndingCinematic();
    if (!NSubroutineMgr::GetInstance()->RunSubroutine(ending, NHashedString(EndingCinematic::Name), 0))
    {
        delete ending;
        report.push_back("run=refused");
        return nullptr;
    }
    return ending;
}

// The clean frame as the last drawn frame left it, its size reported as
// "size=", or "read=failed".
bool ReadCleanFrame(GameHarness& harness, std::vector<std::string>& report, int& width, int& height,
                    std::vector<NColor8>& pixels)
{
    if (!harness.ReadTarget(GrisumRenderNames::CleanFrame, width, height, pixels))
    {
        report.push_back("read=failed");
        return false;
    }
    report.push_back("size=" + std::to_string(width) + "x" + std::to_string(height));
    return true;
}
} // namespace

TEST_F(EndingPictureTest, TheFirstTypedCharactersShowInTheFirstLineAndNothingBeyond)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            EndingCinematic* const ending = StartEnding(harness, report);
            if (ending == nullptr)
                return;
            // Until a few characters of the first line are typed.
            const int lineLength = int(std::string(ending->GetText().c_str()).find('\n'));
            for (int frame = 0; frame < 600 && ending->GetTyped().GetTypedCount() < 4; ++frame)
                harness.Step(1);
            const int typed = ending->GetTyped().GetTypedCount();
            report.push_back("typed=" + std::to_string(typed));
            report.push_back(std::string("within=") + (typed >= 4 && typed < lineLength ? "yes" : "no"));
            harness.DrawFrame();
            int width = 0, height = 0;
            std::vector<NColor8> pixels;
            if (!ReadCleanFrame(harness, report, width, height, pixels))
                return;
            // The frame's 320 x 200 units over the target's pixels; the font's
            // characters are 8 units wide and its lines 8 high.
            const double sx = width / 320.0;
            const double sy = height / 200.0;
            int inLine = 0;
            int outside = 0;
            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    if (!Lit(pixels[size_t(y) * size_t(width) + size_t(x)]))
                        continue;
                    const double ux = x / sx;
                    const double uy = y / sy;
                    const bool typedPart = uy >= EndingCinematic::TextY && uy < EndingCinematic::TextY + 8.0 &&
                                           ux >= 64.0 && ux < 64.0 + 8.0 * typed;
                    (typedPart ? inLine : outside) += 1;
                }
            }
            report.push_back("inline=" + std::string(inLine > 0 ? "lit" : "dark"));
            report.push_back("outside=" + std::to_string(outside));
            SavePictureWhenAsked(pixels, width, height, "ending_clean");
        });
    EXPECT_EQ(Reported(lines, "status"), "0");
    EXPECT_EQ(Reported(lines, "menus"), "closed");
    EXPECT_EQ(Reported(lines, "within"), "yes") << Reported(lines, "typed");
    EXPECT_EQ(Reported(lines, "inline"), "lit");
    EXPECT_EQ(Reported(lines, "outside"), "0") << Reported(lines, "size");
}

namespace
{
// A band of lit pixels across a picture, with the first lit place across it:
// along rows (top to bottom, the leftmost lit column) or, for a picture
// turned a quarter, along columns.
struct TextBand
{
    int top = 0;
    int bottom = 0; // one past the last lit row
    int left = 0;
};

std::vector<TextBand> LitBands(const std::vector<NColor8>& pixels, int width, int height, bool alongColumns = false)
{
    const int lines = alongColumns ? width : height;
    const int across = alongColumns ? height : width;
    std::vector<TextBand> bands;
    bool inBand = false;
    for (int line = 0; line < lines; ++line)
    {
        int first = -1;
        for (int i = 0; i < across && first < 0; ++i)
        {
            const int x = alongColumns ? line : i;
            const int y = alongColumns ? i : line;
            if (Lit(pixels[size_t(y) * size_t(width) + size_t(x)]))
                first = i;
        }
        if (first < 0)
        {
            inBand = false;
            continue;
        }
        if (!inBand)
            bands.push_back(TextBand{line, line, first});
        inBand = true;
        bands.back().bottom = line + 1;
        bands.back().left = std::min(bands.back().left, first);
    }
    return bands;
}

// The rows a line of the text takes in the box as the font wraps it, after
// the one blank each line begins with.
int TextRows(GameFont& font, const NString& line)
{
    const NFontMapping* const blank = font.FindGlyph(' ');
    float width = 0.0f, height = 0.0f;
    font.MeasureText(line.c_str(), line.GetLength(), width, height, 1.0f, 1.0f,
                     EndingCinematic::TextWrap - (blank != nullptr ? blank->Advance() : 0.0f), 1000.0f,
                     line.GetLength());
    const float advance = float(font.metrics.height) * font.lineSpacing;
    return 1 + int(std::lround((height - float(font.metrics.height)) / advance));
}

// A display mode: the preferences' video lines, and whether the window shows
// the frame on the plain path (without the CRT), where the text's rows can be
// counted in the window's picture too, turned by the rotation.
struct DisplayMode
{
    const char* name;
    const char* video;
    bool plain;
    bool rotated;
};

const DisplayMode DisplayModes[] = {
    {"crt_800x600", "WidthWindowed: 800\r\nHeightWindowed: 600\r\n", false, false},
    {"crt_ega_640x480", "WidthWindowed: 640\r\nHeightWindowed: 480\r\nEGAMode: true\r\n", false, false},
    // The largest overscan the options offer, which cuts most off the frame.
    {"plain_640x480", "WidthWindowed: 640\r\nHeightWindowed: 480\r\nCRTSim: false\r\nOverscanPercent: 1.2\r\n", true,
     false},
    {"plain_rotated_800x600",
     "WidthWindowed: 800\r\nHeightWindowed: 600\r\nCRTSim: false\r\nOverscanPercent: 1.2\r\nTate: 1\r\n", true, true},
};

class EndingLayoutTest : public EndingPictureTest, public ::testing::WithParamInterface<DisplayMode>
{
};
} // namespace

// The whole ending typed out at its tallest after each hint the run can
// earn: nine lives, a time taken of the most hours that wraps, the most
// deaths and a hint of one or two rows, then what Enter does. Every row is
// drawn, the last line's included; every line, a wrapped one included,
// starts after the one blank each line of the text begins with; the lines
// stand apart by blank rows, so that under the CRT no line runs into the
// next; and the text ends above the floor of the room the ending is played
// in (its row 21, y 168). On the plain path the window shows every row too,
// under the largest overscan and turned with the screen.
TEST_P(EndingLayoutTest, EveryRowOfTheTallestEndingsStandsApartAboveTheFloor)
{
    const DisplayMode mode = GetParam();
    HarnessOptions options;
    options.video = mode.video;
    // The save icon the ending's save shows would stand beside the text.
    options.general = "ShowSaveIcon: false\r\n";
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), options, [mode](GameHarness& harness, std::vector<std::string>& report) {
            // The run's progress that earns each hint: rooms entered, rooms,
            // treasures taken, treasures, games lost. The sixth hint follows
            // no progress; its text is held to two rows by the content check.
            const struct
            {
                const char* hint;
                int visited, rooms, collected, treasures, losses;
            } runs[] = {
                {"Hint1", 3, 12, 1, 5, 0},  {"Hint2", 12, 12, 3, 5, 0}, {"Hint3", 10, 12, 5, 5, 0},
                {"Hint4", 11, 12, 4, 5, 0}, {"Hint5", 12, 12, 5, 5, 0},
            };
            for (const auto& run : runs)
            {
                EndingCinematic* const ending = StartEnding(harness, report, [&run](GrisumGame& game) {
                    game.lessHardMode = true;
                    game.world.roomCount = run.rooms;
                    game.world.treasureCount = run.treasures;
                    Player* const player = game.player;
                    if (player == nullptr)
                        return;
                    player->visitedRooms.clear();
                    for (int i = 0; i < run.visited; ++i)
                        player->visitedRooms.push(POINT{i, 100});
                    player->treasureIds.clear();
                    for (int i = 0; i < run.collected; ++i)
                        player->treasureIds.push(1000 + i);
                    player->losses = run.losses;
                    player->playTime = 3.0e9f;
                    player->deaths = 2147483647;
                });
                if (ending == nullptr)
                    return;
                const std::string name = run.hint;
                report.push_back("hint " + name + "=" +
                                 EndingCinematic::ChooseHint(EndingCinematic::CurrentProgress()));
                const std::string text = ending->GetText().c_str();
                for (int frame = 0; frame < 6000 && ending->GetTyped().GetTypedCount() < int(text.size()); ++frame)
                    harness.Step(1);
                report.push_back("typed " + name + "=" +
                                 (ending->GetTyped().GetTypedCount() == int(text.size()) ? "all" : "part"));
                const NString hint = NLocMgr::GetInstance()->GetString(
                    NHashedString("GrisumGame"), NHashedString("EndingCinematic"), NHashedString(run.hint));
                report.push_back("hint rows " + name + "=" + std::to_string(TextRows(*ending->GetFont(), hint)));
                // A few frames, so that the CRT's persistence settles in the window.
                for (int i = 0; i < 4; ++i)
                {
                    harness.Step(1);
                    harness.DrawFrame();
                }
                int width = 0, height = 0;
                std::vector<NColor8> pixels;
                if (!ReadCleanFrame(harness, report, width, height, pixels))
                    return;
                SavePictureWhenAsked(pixels, width, height, std::string(mode.name) + "_" + name);
                for (const TextBand& band : LitBands(pixels, width, height))
                    report.push_back("band " + name + "=" + std::to_string(band.top) + " " +
                                     std::to_string(band.bottom) + " " + std::to_string(band.left));
                int windowWidth = 0, windowHeight = 0;
                std::vector<NColor8> window;
                if (!harness.ReadWindow(windowWidth, windowHeight, window))
                    continue;
                SavePictureWhenAsked(window, windowWidth, windowHeight,
                                     std::string(mode.name) + "_" + name + "_window");
                if (mode.plain)
                    report.push_back("window rows " + name + "=" +
                                     std::to_string(LitBands(window, windowWidth, windowHeight, mode.rotated).size()));
            }
        });
    EXPECT_EQ(Reported(lines, "status"), "0");
    EXPECT_EQ(Reported(lines, "menus"), "closed");
    ASSERT_EQ(Reported(lines, "size"), "320x200");
    for (const char* hint : {"Hint1", "Hint2", "Hint3", "Hint4", "Hint5"})
    {
        SCOPED_TRACE(hint);
        const std::string name = hint;
        ASSERT_EQ(Reported(lines, "hint " + name), name);
        ASSERT_EQ(Reported(lines, "typed " + name), "all");
        const std::vector<std::string> bands = AllReported(lines, "band " + name);
        // One row of the first line, two of the time, one each of deaths and
        // completion, the hint's and one of the last line.
        ASSERT_EQ(std::to_string(int(bands.size()) - 6), Reported(lines, "hint rows " + name))
            << ::testing::PrintToString(bands);
        if (mode.plain)
            EXPECT_EQ(Reported(lines, "window rows " + name), std::to_string(bands.size()));
        int lastBottom = 0;
        ASSERT_EQ(sscanf(bands.back().c_str(), "%*d %d", &lastBottom), 1);
        EXPECT_LE(lastBottom, 168);
        int previousBottom = -1;
        for (const std::string& line : bands)
        {
            SCOPED_TRACE(line);
            int top = 0, bottom = 0, left = 0;
            ASSERT_EQ(sscanf(line.c_str(), "%d %d %d", &top, &bottom, &left), 3);
            // The text's box starts at x 64; the blank is one 8-unit character.
            EXPECT_GE(left, 72);
            EXPECT_LT(left, 80);
            if (previousBottom >= 0)
                EXPECT_GE(top - previousBottom, 3) << "blank rows between lines";
            previousBottom = bottom;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayModes, EndingLayoutTest, ::testing::ValuesIn(DisplayModes),
                         [](const ::testing::TestParamInfo<DisplayMode>& info) { return info.param.name; });
