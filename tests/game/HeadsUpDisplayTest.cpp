// The text line under the room in the running game: the titles by room,
// difficulty, letters and sigil rank, the completion figure, the lives text
// of the nine-lives difficulty with its outline and its four seconds, the
// glyphs where the frame shows them, and steady frames that make nothing.
// With GRISUM_TEST_PICTURES set to a folder, the frame read back is saved
// there.

#include "game/GameHarness.h"

#include "app/NSubroutineMgr.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "core/NFileIO.h"
#include "game/GameFont.h"
#include "game/Player.h"

#include "support/AllocationCounter.h"
#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Fixture shared by every test here: each gets its own user folder, whose DataHome is handed to
// RunGame so the game reads and writes its user data there.
class HeadsUpDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp keeps the test body from running; the folder check comes after it,
        // so a folder that could not be made fails the test instead of letting the game start
        // without a data home.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display (the test command starts a virtual one)";
        ASSERT_TRUE(user.IsValid());
    }

    TempUserFolder user{"grisum-hud"};
};

// The demo campaign started in Normal and its intro over.
void StartDemo(GameHarness& harness)
{
    // Whatever is open must close first, or the campaign would start underneath it.
    ASSERT_TRUE(harness.CloseEverything());
    GrisumGame& game = harness.Game();
    NUtilVector<NString> found;
    // The demo campaign is looked up through the content sources; the first match is used, and the
    // assertion fails when no source holds demo.gam.
    NStreamMgr::GetInstance()->ListFiles(found, "demo.gam", false);
    ASSERT_GT(found.count, 0u);
    game.campaignPath = found[0];
    // A new run rather than a continued one, with LessHard cleared so the run begins outside that
    // mode; the cases below set their own modes afterwards.
    game.continueCampaign = false;
    game.lessHardMode = false;
    game.OnSelectedDifficulty(false);
    // Finishing every subroutine ends the intro at once; the two steps that follow let the game
    // run normal frames before any test changes its state.
    NSubroutineMgr::GetInstance()->FinishAllSubroutines();
    harness.Step(2);
}

// The strings the game font queued in this frame with their place and
// colour: "text@x,y" and " black" for a black one.
std::vector<std::string> Queued(const GameFont& font)
{
    std::vector<std::string> out;
    for (const NFont::QueuedString& queued : font.GetQueue())
    {
        // Built from the pointer and the length, so only the queued characters are taken; the
        // place is cut to whole pixels, so x 8.0 reads "8".
        std::string line = std::string(queued.text, size_t(queued.length)) + "@" + std::to_string(int(queued.x)) +
                           "," + std::to_string(int(queued.y));
        // Only the top colour is checked; a string queued with r, g and b all zero is marked
        // black, which is how the outline passes of the lives text are told apart from the white
        // one.
        if (queued.topColour.r == 0 && queued.topColour.g == 0 && queued.topColour.b == 0)
            line += " black";
        out.push_back(line);
    }
    return out;
}
} // namespace

TEST_F(HeadsUpDisplayTest, TheTitlesAndTheCompletionFollowTheRoomAndTheRun)
{
    struct Case
    {
        const char* what;
        int fromX, fromY; // the room shown first
        int x, y;         // then the room shown
        bool hard, lessHard;
        // Copied into the player's teleportLetters; "A B " is expected to show as "- A B -", and
        // an empty string as "- -".
        const char* letters;
        // Compared with the rank of the sigil room (2, 2): rank 1 gives its sigil title, while
        // ranks 0 and 2 give its own title.
        int sigilRank;
        const char* roomTitle; // "sigil" for the room's sigil title
        const char* topTitle;
    };
    // (0, 0) "Start" under "Grisum Demo"; (0, 1) "Letter Hall"; (3, 0) the
    // secret cat level; (1, 1) untitled with the letters as its title;
    // (1, 2) untitled; (2, 2) a sigil room of rank 1.
    const Case cases[] = {
        {"a titled room", 0, 1, 0, 0, false, false, "", 0, "Start", "Grisum Demo"},
        {"the cat level in Normal", 0, 0, 3, 0, false, false, "", 0, "Secret Cat Level", ""},
        {"the cat level in Hard", 0, 0, 3, 0, true, false, "", 0, "YOLNT", ""},
        {"the cat level in LessHard", 0, 0, 3, 0, false, true, "", 0, "The Internet", ""},
        {"Hard wins over LessHard", 0, 0, 3, 0, true, true, "", 0, "YOLNT", ""},
        {"letters as the title", 0, 0, 1, 1, false, false, "A B ", 0, "- A B -", ""},
        {"no letters yet", 0, 0, 1, 1, false, false, "", 0, "- -", ""},
        {"an untitled room keeps the last titles", 0, 0, 1, 2, false, false, "", 0, "Start", "Grisum Demo"},
        {"the sigil title at the room's rank", 0, 0, 2, 2, false, false, "", 1, "sigil", ""},
        {"the room's own title below it", 0, 0, 2, 2, false, false, "", 0, "room", ""},
        {"a rank above the room's", 0, 0, 2, 2, false, false, "", 2, "room", ""},
    };
    // The lambda runs inside the game, and its report lines come back in the returned lines;
    // "started" and "status" are read from them too, though the lambda never pushes either itself.
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [&cases](GameHarness& harness, std::vector<std::string>& report) {
            StartDemo(harness);
            GrisumGame& game = harness.Game();
            Player& player = *game.player;
            // Both titles of the sigil room are reported so the expectations can compare against
            // the content's own text instead of spelling it out here.
            const GrisumRoom& sigilRoom = *game.world.FindRoom(2, 2);
            report.push_back(std::string("sigil title=") + sigilRoom.sigiltitle.c_str());
            report.push_back(std::string("sigil room title=") + sigilRoom.title.c_str());
            for (const Case& c : cases)
            {
                // Every setting is made before the two steps. The "from" room is shown for one
                // frame first, so each case is a change of room; for example, going from (0, 0) to
                // the untitled (1, 2) must keep "Start" and "Grisum Demo".
                game.hardMode = c.hard;
                game.lessHardMode = c.lessHard;
                player.teleportLetters = c.letters;
                player.sigilRank = c.sigilRank;
                game.world.curRoomX = c.fromX;
                game.world.curRoomY = c.fromY;
                harness.Step(1);
                game.world.curRoomX = c.x;
                game.world.curRoomY = c.y;
                harness.Step(1);
                // Reported as "room title|top title", for example "Start|Grisum Demo".
                report.push_back(std::string(c.what) + "=" + game.hud.RoomTitle().c_str() + "|" +
                                 game.hud.TopTitle().c_str());
                // The same texts again, in a frame of their own, make nothing.
                game.gameFont->Tick_CommitUpdate(0.0f, TickGroup_Engine);
                // The counter is read inside its own scope, so only allocations made by DrawHUD
                // are counted; the expected count for redrawing unchanged texts is 0.
                uint64_t made = 0;
                {
                    // Read before the report's own strings are built.
                    const AllocationCounter counter;
                    game.DrawHUD();
                    made = counter.Count();
                }
                report.push_back(std::string(c.what) + " made=" + std::to_string(made));
            }

            // A title longer than any line: held whole, drawn cut to the frame.
            const std::string longTitle(600, 'W');
            // Written into the loaded room (0, 0); the step that follows shows that room again
            // with the new title.
            game.world.FindRoom(0, 0)->title = longTitle.c_str();
            game.world.curRoomX = 0;
            game.world.curRoomY = 0;
            harness.Step(1);
            // The title is held at its full 600 characters, even though the frame fits only 40 of
            // them.
            report.push_back("long held=" + std::to_string(game.hud.RoomTitle().GetLength()));
            for (const std::string& queued : Queued(*game.gameFont))
            {
                // Only the title's queued string starts with 'W'; keeping the two characters
                // before '@' gives "WW@0,192" without repeating the long text.
                if (queued[0] == 'W')
                    report.push_back("long drawn=" + queued.substr(queued.find('@') - 2));
            }
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    const std::string sigilTitle = Reported(lines, "sigil title");
    const std::string sigilRoomTitle = Reported(lines, "sigil room title");
    ASSERT_FALSE(sigilTitle.empty());
    ASSERT_NE(sigilTitle, sigilRoomTitle);
    for (const Case& c : cases)
    {
        // "sigil" and "room" stand for the titles reported from inside the game; any other value
        // is expected exactly as written.
        const std::string expected = std::string(c.roomTitle) == "sigil"  ? sigilTitle
                                     : std::string(c.roomTitle) == "room" ? sigilRoomTitle
                                                                           : c.roomTitle;
        EXPECT_EQ(Reported(lines, c.what), expected + "|" + c.topTitle) << c.what;
        // A case that allocated while redrawing unchanged texts fails here, by name.
        EXPECT_EQ(Reported(lines, std::string(c.what) + " made"), "0") << c.what;
    }
    EXPECT_EQ(Reported(lines, "long held"), "600");
    // Centred on x 144, the title starts 2256 pixels left of the frame: the
    // first glyph drawn is the one at x 0, and 40 fill the frame.
    EXPECT_EQ(Reported(lines, "long drawn"), "WW@0,192");
    // A status other than 0 means the game process crashed or the leak check failed.
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

TEST_F(HeadsUpDisplayTest, CompletionCountsTreasureTwiceAndAnEmptyWorldIsComplete)
{
    struct Case
    {
        // The visited and collected counts fill the player's lists; rooms and treasures overwrite
        // the world's totals.
        int rooms, treasures, visited, collected;
        const char* text;
    };
    // Completion is (visited + 2 x collected) / (rooms + 2 x treasures), cut to a whole percent
    // and shown with at least two digits: 10 rooms, 5 treasures, 3 visited, 2 collected gives 7 /
    // 20 = "35%"; 1 of 3 rooms gives "33%"; a world with no rooms and no treasure shows "100%",
    // even when counts are present.
    const Case cases[] = {
        {10, 5, 3, 2, "35%"}, {10, 5, 10, 5, "100%"}, {10, 5, 0, 0, "00%"},
        {3, 0, 1, 0, "33%"},  {0, 0, 0, 0, "100%"},  {0, 0, 2, 1, "100%"},
    };
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [&cases](GameHarness& harness, std::vector<std::string>& report) {
            StartDemo(harness);
            GrisumGame& game = harness.Game();
            Player& player = *game.player;
            for (const Case& c : cases)
            {
                game.world.roomCount = c.rooms;
                game.world.treasureCount = c.treasures;
                // Both lists are emptied first so that no case inherits the previous case's
                // entries.
                player.visitedRooms.clear();
                player.treasureIds.clear();
                for (int i = 0; i < c.visited; ++i)
                    player.visitedRooms.push(POINT{i, 100});
                for (int i = 0; i < c.collected; ++i)
                    player.treasureIds.push(i);
                harness.Step(1);
                std::string drawn;
                // The last queued string that contains '%' is taken to be the completion text.
                for (const std::string& queued : Queued(*game.gameFont))
                {
                    if (queued.find('%') != std::string::npos)
                        drawn = queued;
                }
                report.push_back(std::to_string(c.rooms) + " " + std::to_string(c.treasures) + " " +
                                 std::to_string(c.visited) + " " + std::to_string(c.collected) + "=" + drawn);
            }
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    for (const Case& c : cases)
    {
        const std::string key = std::to_string(c.rooms) + " " + std::to_string(c.treasures) + " " +
                                std::to_string(c.visited) + " " + std::to_string(c.collected);
        // Right-aligned on the frame's last column, in the bottom row.
        const std::string x = std::to_string(320 - 8 * int(std::string(c.text).size()));
        EXPECT_EQ(Reported(lines, key), std::string(c.text) + "@" + x + ",192") << key;
    }
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

TEST_F(HeadsUpDisplayTest, TheTitleRowOfTheFrameHoldsTheGlyphsWhereTheyBelong)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            StartDemo(harness);
            GrisumGame& game = harness.Game();
            // "Start" in the start room; a known completion at the right.
            game.world.roomCount = 10;
            game.world.treasureCount = 5;
            game.player->visitedRooms.clear();
            game.player->treasureIds.clear();
            game.player->visitedRooms.push(POINT{0, 0});
            harness.Step(1);
            // The step queues the HUD; DrawFrame renders it so the target can be read back.
            harness.DrawFrame();
            report.push_back(std::string("title=") + game.hud.RoomTitle().c_str());
            report.push_back(std::string("completion=") + game.hud.Completion().c_str());
            int width = 0, height = 0;
            std::vector<NColor8> pixels;
            // Pixels come back row by row, width x height, from the target named "Clean Frame".
            ASSERT_TRUE(harness.ReadTarget("Clean Frame", width, height, pixels));
            report.push_back("size=" + std::to_string(width) + "x" + std::to_string(height));
            // The columns with any lit pixel in the bottom eight rows.
            std::string ink;
            for (int x = 0; x < width; ++x)
            {
                bool lit = false;
                // The bottom text row covers y 192 to 199; a column counts as lit when any channel
                // of any of these pixels is above 128.
                for (int y = 192; y < 200 && y < height; ++y)
                {
                    const NColor8& p = pixels[size_t(y) * size_t(width) + size_t(x)];
                    lit = lit || p.r > 128 || p.g > 128 || p.b > 128;
                }
                ink += lit ? '#' : '.';
            }
            report.push_back("ink=" + ink);
            // Saved only when the picture folder is set; otherwise nothing is written.
            SavePictureWhenAsked(pixels, width, height, "hud_clean_frame");
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    ASSERT_EQ(Reported(lines, "title"), "Start");
    ASSERT_EQ(Reported(lines, "completion"), "05%");
    ASSERT_EQ(Reported(lines, "size"), "320x200");
    const std::string ink = Reported(lines, "ink");
    ASSERT_EQ(ink.size(), 320u);
    // "Start" takes the cells from 144 - 4 x 5 = 124 to 164, "05%" the last
    // three cells from 296; nothing is lit anywhere else in the row.
    const size_t titleStart = 124, titleEnd = 164, completionStart = 296;
    // The first lit column matching the first one found from 124 on means no column before 124 is
    // lit; the next check puts that column inside the first glyph cell.
    EXPECT_EQ(ink.find('#'), ink.find('#', titleStart)) << ink;
    EXPECT_LT(ink.find('#'), titleStart + 8) << ink;
    // Likewise, no column from 164 up to 295 is lit, so nothing lies between the title and the
    // completion text.
    EXPECT_EQ(ink.find('#', titleEnd), ink.find('#', completionStart)) << ink;
    EXPECT_LT(ink.find('#', completionStart), completionStart + 8) << ink;
    // Each of the five 8-pixel cells of "Start" must hold some ink.
    for (size_t cell = titleStart; cell < titleEnd; cell += 8)
        EXPECT_NE(ink.substr(cell, 8).find('#'), std::string::npos) << "no glyph in the cell at " << cell;
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

TEST_F(HeadsUpDisplayTest, TheLivesTextIsOutlinedForFourSecondsInLessHardOnly)
{
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            StartDemo(harness);
            GrisumGame& game = harness.Game();
            // Picks out the queued strings that contain "left", which only the lives text is
            // expected to contain.
            const auto lives = [&game]() {
                std::vector<std::string> out;
                for (const std::string& queued : Queued(*game.gameFont))
                {
                    if (queued.find("left") != std::string::npos)
                        out.push_back(queued);
                }
                return out;
            };
            // 0 and 1 are included so that both the singular and the plural wording are checked; 9
            // is the last value and is the one whose drawing is reported.
            for (int count : {1, 0, 2, 5, 9})
            {
                game.lessHardMode = true;
                // The timer is reset to 4 s on each pass, so every count is shown again for a full
                // four seconds.
                game.livesShown = count;
                game.livesTextTimer = 4.0f;
                harness.Step(1);
                report.push_back("count " + std::to_string(count) + "=" + game.hud.Lives().c_str());
            }
            std::string drawn;
            for (const std::string& line : lives())
                drawn += line + ";";
            report.push_back("drawn=" + drawn);
            {
                // The timer is put back after the extra draw, so the frame count below measures
                // the showing as it was before this check.
                const float timer = game.livesTextTimer;
                game.gameFont->Tick_CommitUpdate(0.0f, TickGroup_Engine);
                uint64_t made = 0;
                {
                    const AllocationCounter counter;
                    game.DrawHUD();
                    made = counter.Count();
                }
                report.push_back("made while shown=" + std::to_string(made));
                game.livesTextTimer = timer;
            }
            // The last showing lasts 4 s, in frames of 1/60 s; its first
            // frame was the one above.
            int frames = 1;
            // The count stops when no lives text is queued, or at 600 frames, so a text that never
            // ends cannot hold the loop; four seconds at 60 frames a second is 240, and 239 to 241
            // is accepted.
            for (harness.Step(1); !lives().empty() && frames < 600; harness.Step(1))
                ++frames;
            report.push_back("frames shown=" + std::to_string(frames));
            // In Normal, setting the timer must still draw no lives text.
            game.lessHardMode = false;
            game.livesTextTimer = 4.0f;
            harness.Step(1);
            report.push_back("normal=" + std::to_string(lives().size()));
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "count 1"), "1 life left");
    EXPECT_EQ(Reported(lines, "count 0"), "0 lives left");
    EXPECT_EQ(Reported(lines, "count 2"), "2 lives left");
    EXPECT_EQ(Reported(lines, "count 5"), "5 lives left");
    EXPECT_EQ(Reported(lines, "count 9"), "9 lives left");
    // Black at the eight neighbours of (8, 8), then white there.
    EXPECT_EQ(Reported(lines, "drawn"),
              "9 lives left@7,7 black;9 lives left@7,8 black;9 lives left@7,9 black;9 lives left@8,7 black;"
              "9 lives left@8,9 black;9 lives left@9,7 black;9 lives left@9,8 black;9 lives left@9,9 black;"
              "9 lives left@8,8;");
    EXPECT_EQ(Reported(lines, "made while shown"), "0");
    const int frames = std::stoi(Reported(lines, "frames shown"));
    EXPECT_GE(frames, 239);
    EXPECT_LE(frames, 241);
    EXPECT_EQ(Reported(lines, "normal"), "0");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}

TEST_F(HeadsUpDisplayTest, TranslatedLivesTextsWithOtherConversionsPrintAsTheyStand)
{
    // A translation whose texts ask for a string, and for two numbers.
    const std::string folder = user.DataHome() + "Grisum Team/Grisum/Localization/xx/";
    std::filesystem::create_directories(folder);
    // Both lives texts hold conversions that are not a single leading %d.
    std::ofstream(folder + "GrisumGame.txt") << "[YOLNT]\r\nLivesRemSing = %s left %n\r\n"
                                                "LivesRemPlur = %d of %d lives, %s\r\n";
    const std::vector<std::string> lines =
        RunGame(user.DataHome(), HarnessOptions(), [](GameHarness& harness, std::vector<std::string>& report) {
            StartDemo(harness);
            GrisumGame& game = harness.Game();
            // SelectLanguage must accept "xx" from the user folder, or the counts below would fall
            // back to the default texts.
            report.push_back(std::string("language=") +
                             (NLocMgr::GetInstance()->SelectLanguage("xx", false) ? "yes" : "no"));
            for (int count : {1, 3})
            {
                game.lessHardMode = true;
                game.livesShown = count;
                game.livesTextTimer = 4.0f;
                harness.Step(1);
                report.push_back("count " + std::to_string(count) + "=" + game.hud.Lives().c_str());
            }
        });
    EXPECT_EQ(Reported(lines, "started"), "yes");
    EXPECT_EQ(Reported(lines, "language"), "yes");
    // The singular text is shown exactly as written. In the plural, the count fills only the first
    // %d, and the second %d and the %s stay as they are.
    EXPECT_EQ(Reported(lines, "count 1"), "%s left %n");
    EXPECT_EQ(Reported(lines, "count 3"), "3 of %d lives, %s");
    EXPECT_EQ(Reported(lines, "status"), "0") << "a crash or a leak";
}
