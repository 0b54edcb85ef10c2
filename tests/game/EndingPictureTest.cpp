// The ending's typed text in the clean frame under the virtual display: once
// its first characters are typed, glyph pixels show in the rows of the first
// line from (64, 56), and nothing of the text beyond the typed count. With
// GRISUM_TEST_PICTURES set to a folder, the read-back is saved there.

#include "game/GameHarness.h"

#include "app/NSubroutineMgr.h"
#include "game/EndingCinematic.h"
#include "game/GrisumWorld.h"
#include "game/Player.h"
#include "game/GrisumRenderNames.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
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
                    const bool typedPart = uy >= 56.0 && uy < 64.0 && ux >= 64.0 && ux < 64.0 + 8.0 * typed;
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
// A band of rows of the clean frame holding lit pixels, with the leftmost
// lit column in it.
struct TextBand
{
    int top = 0;
    int bottom = 0; // one past the last lit row
    int left = 0;
};

std::vector<TextBand> LitBands(const std::vector<NColor8>& pixels, int width, int height)
{
    std::vector<TextBand> bands;
    bool inBand = false;
    for (int y = 0; y < height; ++y)
    {
        int left = -1;
        for (int x = 0; x < width && left < 0; ++x)
            if (Lit(pixels[size_t(y) * size_t(width) + size_t(x)]))
                left = x;
        if (left < 0)
        {
            inBand = false;
            continue;
        }
        if (!inBand)
            bands.push_back(TextBand{y, y, left});
        inBand = true;
        bands.back().bottom = y + 1;
        bands.back().left = std::min(bands.back().left, left);
    }
    return bands;
}
} // namespace

// The whole ending typed out at its tallest: nine lives, a time taken of
// many hours that wraps and a hint that wraps. Every line, a wrapped one
// included, starts after the one blank each line of the text begins with,
// the lines stand apart by blank rows, so that under the CRT no line runs
// into the next, and the text ends above the floor of the room the ending
// is played in (its row 21, y 168).
TEST_F(EndingPictureTest, EveryLineAndItsWrappedRestStartAfterTheBlankWithBlankRowsBetweenLines)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            // Nine lives and a world with rooms and treasures still to find:
            // the longest first line and the hint of rooms never entered.
            EndingCinematic* const ending = StartEnding(harness, report, [](GrisumGame& game) {
                game.lessHardMode = true;
                game.world.roomCount = 5;
                game.world.treasureCount = 5;
                if (game.player != nullptr)
                    game.player->playTime = 123.0f * 3600.0f + 45.0f * 60.0f + 6.0f;
            });
            if (ending == nullptr)
                return;
            const std::string text = ending->GetText().c_str();
            report.push_back("text=" + text.substr(0, text.find('\n')) + "|" + text.substr(text.rfind('\n') + 1));
            for (int frame = 0; frame < 6000 && ending->GetTyped().GetTypedCount() < int(text.size()); ++frame)
                harness.Step(1);
            report.push_back(std::string("typed=") +
                             (ending->GetTyped().GetTypedCount() == int(text.size()) ? "all" : "part"));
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
            SavePictureWhenAsked(pixels, width, height, "ending_typed_out");
            int windowWidth = 0, windowHeight = 0;
            std::vector<NColor8> window;
            if (harness.ReadWindow(windowWidth, windowHeight, window))
                SavePictureWhenAsked(window, windowWidth, windowHeight, "ending_typed_out_window");
            for (const TextBand& band : LitBands(pixels, width, height))
                report.push_back("band=" + std::to_string(band.top) + " " + std::to_string(band.bottom) + " " +
                                 std::to_string(band.left));
        });
    EXPECT_EQ(Reported(lines, "status"), "0");
    EXPECT_EQ(Reported(lines, "menus"), "closed");
    EXPECT_EQ(Reported(lines, "text"), " Out with lives left.| Some rooms were never entered.");
    ASSERT_EQ(Reported(lines, "typed"), "all");
    ASSERT_EQ(Reported(lines, "size"), "320x200");
    const std::vector<std::string> bands = AllReported(lines, "band");
    // One line of the first, two of the time, one each of deaths and
    // completion, two of the hint.
    ASSERT_EQ(bands.size(), 7u) << ::testing::PrintToString(bands);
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
