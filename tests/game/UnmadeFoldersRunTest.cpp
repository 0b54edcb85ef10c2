// A whole run with folders of the per-user folder that cannot be made: each
// cause is told in one line, however often the game reaches for the folder.

#include "game/GameHarness.h"

#include "DemoGameStart.h"

#include "app/NSubroutineMgr.h"
#include "game/Player.h"

#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

// "Saves" a link into a missing folder and "Screenshots" a link to a plain
// file; a new game saves at the start room's checkpoint four times, three
// screenshots are taken, then the saves' link is turned to the plain file
// and the checkpoint touched twice more.
TEST(UnmadeFoldersRunTest, EachCauseIsToldInOneLineOnTheConsoleAndInTheLog)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
    namespace fs = std::filesystem;
    TempUserFolder user("grisum-unmade");
    ASSERT_TRUE(user.IsValid());
    const std::string base = user.DataHome() + "Grisum Team/" + GrisumGame::ProductTitle + "/";
    const std::string plain = user.Path("notes.txt");
    const std::string missing = user.Path("missing/Saves");
    fs::create_directories(base);
    ASSERT_TRUE(WriteAll(plain, "the player's"));
    fs::create_symlink(missing, base + "Saves");
    fs::create_symlink(plain, base + "Screenshots");

    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [&](GameHarness& harness, std::vector<std::string>& report) {
            GrisumGame& game = harness.Game();
            StartNewGame(harness);
            NSubroutineMgr::GetInstance()->FinishAllSubroutines();
            harness.Step(30);
            report.push_back(std::string("player=") + (game.player != nullptr ? "yes" : "no"));
            if (game.player == nullptr)
                return;
            // As each touch of a ready checkpoint saves.
            for (int touch = 0; touch < 4; ++touch)
                game.player->SaveGame();
            for (int shot = 0; shot < 3; ++shot)
            {
                game.StageScreenshot();
                harness.Step(1);
                harness.DrawFrame();
            }
            fs::remove(base + "Saves");
            fs::create_symlink(plain, base + "Saves");
            for (int touch = 0; touch < 2; ++touch)
                game.player->SaveGame();
            std::string console;
            for (const std::string& line : game.console.Output())
                console += line + " | ";
            report.push_back("console=" + console);
        });
    ASSERT_EQ(Reported(lines, "player"), "yes");
    EXPECT_EQ(Reported(lines, "shutdown"), "done");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";

    const std::string console = Reported(lines, "console");
    const std::string log = ReadAll(base + "Logs/DebugLog_Fast.txt");
    const std::string told[] = {
        "The folder \"" + base + "Saves/\" cannot be made (its link leads to \"" + missing +
            "\": No such file or directory): the run is not saved.",
        "The folder \"" + base + "Screenshots/\" cannot be made (its link leads to \"" + plain +
            "\": a file, not a folder): no screenshot is saved.",
        "The folder \"" + base + "Saves/\" cannot be made (its link leads to \"" + plain +
            "\": a file, not a folder): the run is not saved.",
    };
    for (const std::string& line : told)
    {
        SCOPED_TRACE(line);
        EXPECT_EQ(Occurrences(console, line), 1u) << console;
        EXPECT_EQ(Occurrences(log, line), 1u) << OneLine(log);
    }
    // And nothing else of those folders: two causes of the saves' folder, one of the screenshots'.
    EXPECT_EQ(Occurrences(log, "Saves/\" cannot be made"), 2u) << OneLine(log);
    EXPECT_EQ(Occurrences(log, "Screenshots/\" cannot be made"), 1u) << OneLine(log);
    // The save and the screenshot say no more of the same causes.
    EXPECT_EQ(Occurrences(log + console, "The game was not saved"), 0u);
    EXPECT_EQ(Occurrences(log + console, "No screenshot file could be created"), 0u);
    EXPECT_EQ(ReadAll(plain), "the player's");
    EXPECT_FALSE(fs::exists(user.Path("missing")));
}
