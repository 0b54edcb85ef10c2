// The game's console commands as typed at the console: names in any letter
// case, token counts (a mismatch goes on down the table and then to the
// engine's commands), base-10 numbers limited to their ranges, the
// abilities and switches, the counts, the current room's puzzle word, and
// texts from the string table printed as they stand.

#include "PlayerScene.h"

#include "content/NLocMgr.h"
#include "core/NFileIO.h"

#include <fstream>

namespace
{
class GameConsoleCommandsTest : public PlayerSceneTest
{
protected:
    void SetUp() override
    {
        PlayerSceneTest::SetUp();
        // Loads the string table that PuzzleSolvedText reads from, so the expected solved message
        // can be looked up the same way the game prints it.
        NLocMgr::GetInstance()->AddStringFile("GrisumGame.txt", false);
        // Every test starts in room (0, 0), which the listening test relies on being a room whose
        // word is not taken.
        Enter(0, 0);
    }

    // The lines the command printed, after the echo of the command itself.
    std::vector<std::string> Type(const char* line)
    {
        // Clearing first means only the lines of this one command are returned and checked.
        console.lines.clear();
        game.consoleCommand(line);
        // Every command line is echoed, so an empty record means even the echo was missing.
        EXPECT_FALSE(console.lines.empty());
        if (!console.lines.empty())
        {
            EXPECT_EQ(console.lines.front(), std::string("> ") + line);
        }
        // The offset keeps begin() + 1 from passing end() when nothing was printed; for "yolo 1"
        // the record is just {"> yolo 1"}, so the result is empty.
        return std::vector<std::string>(console.lines.begin() + (console.lines.empty() ? 0 : 1), console.lines.end());
    }
    static std::vector<std::string> Unrecognized(const char* word)
    {
        // Only the first token is named, so "yolo 1 2" reports "yolo".
        return {std::string("command \"") + word + "\" unrecognized"};
    }

    // Looked up at each call rather than once, so it follows whatever localized path is active, as
    // in the test that swaps in a translation.
    std::string PuzzleSolvedText()
    {
        return NLocMgr::GetInstance()
            ->GetString(NHashedString("GrisumGame"), NHashedString("ConsoleMessages"), NHashedString("Puzzle_Solved"))
            .c_str();
    }

    // Collects every line printed while the fixture runs; Type reads and clears it.
    RecordingConsoleLines console;
};
} // namespace

TEST_F(GameConsoleCommandsTest, DifficultyAndPictureFlagsTakeOneArgumentInAnyCase)
{
    // As the lines show, 1, yes and true switch a flag on, while off and 0 switch it off.
    EXPECT_TRUE(Type("YOLO 1").empty()) << "nothing printed";
    EXPECT_TRUE(game.hardMode);
    EXPECT_TRUE(Type("yolo off").empty());
    EXPECT_FALSE(game.hardMode);
    // A wrong token count is not taken by this command and ends unrecognized, and the flag keeps
    // its value.
    EXPECT_EQ(Type("yolo"), Unrecognized("yolo")) << "without its argument the line is not taken";
    EXPECT_EQ(Type("yolo 1 2"), Unrecognized("yolo"));
    EXPECT_FALSE(game.hardMode);

    EXPECT_TRUE(Type("YolNT yes").empty());
    EXPECT_TRUE(game.lessHardMode);
    EXPECT_TRUE(Type("ega true").empty());
    EXPECT_TRUE(game.EGAMode);
    EXPECT_TRUE(Type("EGA 0").empty());
    EXPECT_FALSE(game.EGAMode);
}

TEST_F(GameConsoleCommandsTest, RanksAreBaseTenNumbersLimitedToTheirRanges)
{
    struct Case
    {
        const char* line;
        int Player::* rank;
        int value;
    };
    // As the expected values show, sigilRank is held to 0..100, symbolRank to 0..3 and wordRank to
    // 0..1, and a word that is not a number gives 0.
    const Case cases[] = {
        {"sigilrank 250", &Player::sigilRank, 100},
        {"sigilrank 42", &Player::sigilRank, 42},
        {"sigilrank 010", &Player::sigilRank, 10},      // base 10, not octal
        {"sigilrank 99999999999", &Player::sigilRank, 100},
        {"sigilrank 4294967346", &Player::sigilRank, 100}, // 2^32 + 50: clamped, not cut to 50
        {"sigilrank -99999999999", &Player::sigilRank, 0},
        {"sigilrank none", &Player::sigilRank, 0},
        {"symbolrank -4", &Player::symbolRank, 0},
        {"symbolrank 2", &Player::symbolRank, 2},
        {"symbolrank 4294967298", &Player::symbolRank, 3}, // 2^32 + 2
        {"wordrank 7", &Player::wordRank, 1},
        {"wordrank 0", &Player::wordRank, 0},
        {"wordrank -3", &Player::wordRank, 0},
        {"WordRank 4294967296", &Player::wordRank, 1}, // 2^32 is above 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Each rank is reset to a value that differs from this case's expected result, so a
        // matching result shows the command wrote it; "sigilrank none" must turn 7 into 0.
        ThePlayer().sigilRank = 7;
        ThePlayer().symbolRank = 1;
        ThePlayer().wordRank = 1;
        // Every rank command, in range or not, must lead to Compiled() being true after this mark.
        MarkCompilation();
        EXPECT_TRUE(Type(c.line).empty());
        EXPECT_EQ(ThePlayer().*c.rank, c.value);
        EXPECT_TRUE(Compiled());
    }
    EXPECT_EQ(Type("sigilrank"), Unrecognized("sigilrank"));
}

TEST_F(GameConsoleCommandsTest, SwitchesChangeByColourAndTheRoomIsCompiledEitherWay)
{
    struct Case
    {
        const char* line;
        bool red, blue;
    };
    // The rows carry state forward, since each expected pair includes the earlier rows' changes,
    // so their order matters.
    const Case cases[] = {
        {"switch red 1", true, false},
        {"switch BLUE on", true, true},
        {"switch green 1", true, true}, // no switch, but compiled all the same
        {"Switch Red 0", false, true},
        {"switch blue false", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        MarkCompilation();
        EXPECT_TRUE(Type(c.line).empty());
        EXPECT_EQ(ThePlayer().redOn, c.red);
        EXPECT_EQ(ThePlayer().blueOn, c.blue);
        EXPECT_TRUE(Compiled());
    }
    // Two tokens instead of three, so the line is not taken.
    EXPECT_EQ(Type("switch red"), Unrecognized("switch"));
}

TEST_F(GameConsoleCommandsTest, AbilitiesSetUpTheJumpsAndGiveBackAJumpAtMostToTheNumberOfJumps)
{
    NPhysicsComponent& physics = *ThePlayer().physics;
    // Starting from zero jumps left shows how many jumps each command gives back.
    physics.jumpsLeft = 0;
    EXPECT_TRUE(Type("walljump 1").empty());
    EXPECT_TRUE(ThePlayer().hasWallJump);
    EXPECT_TRUE(physics.wallJumpEnabled);
    EXPECT_EQ(physics.jumpsLeft, 0) << "wall jumps give back no jump";

    // Enabling double jump raises maxJumps to 2 and gives back one jump per call: jumpsLeft goes 0
    // to 1, then 1 to 2, then stays at 2.
    EXPECT_TRUE(Type("doublejump 1").empty());
    EXPECT_TRUE(ThePlayer().hasDoubleJump);
    EXPECT_EQ(physics.maxJumps, 2);
    EXPECT_EQ(physics.jumpsLeft, 1);
    EXPECT_TRUE(Type("doublejump 1").empty());
    EXPECT_EQ(physics.jumpsLeft, 2);
    EXPECT_TRUE(Type("doublejump 1").empty());
    EXPECT_EQ(physics.jumpsLeft, 2) << "never more than the jumps there are";
    // Turning it off drops maxJumps to 1 and cuts jumpsLeft from 2 to 1, so jumpsLeft never
    // exceeds maxJumps.
    EXPECT_TRUE(Type("doublejump 0").empty());
    EXPECT_EQ(physics.maxJumps, 1);
    EXPECT_EQ(physics.jumpsLeft, 1);
    EXPECT_TRUE(Type("walljump no").empty());
    EXPECT_FALSE(physics.wallJumpEnabled);

    // gimme: everything, and the room rebuilt.
    physics.jumpsLeft = 0;
    MarkCompilation();
    // Grants both abilities and both switches at once and gives back one jump, 0 to 1, like
    // doublejump.
    EXPECT_TRUE(Type("GIMME").empty());
    EXPECT_TRUE(ThePlayer().hasDoubleJump && ThePlayer().hasWallJump && ThePlayer().redOn && ThePlayer().blueOn);
    EXPECT_EQ(physics.maxJumps, 2);
    EXPECT_TRUE(physics.wallJumpEnabled);
    EXPECT_EQ(physics.jumpsLeft, 1);
    EXPECT_TRUE(Compiled());
    // Extra words are accepted here; the repeats raise jumpsLeft from 1 to 2 and then hold it at
    // the cap.
    for (int again = 0; again < 3; ++again)
        Type("gimme any words");
    EXPECT_EQ(physics.jumpsLeft, 2);

    EXPECT_EQ(Type("walljump"), Unrecognized("walljump"));
    EXPECT_EQ(Type("doublejump 1 2"), Unrecognized("doublejump"));
}

TEST_F(GameConsoleCommandsTest, EveryNameOfTheDeathCommandKillsTheLivingPlayer)
{
    // "unstuck now" shows this command ignores extra tokens.
    for (const char* line : {"respawn", "DIE", "kill", "Stuck", "unstuck now"})
    {
        SCOPED_TRACE(line);
        // A zero timer marks the player as alive; each death name adds one death and sets the
        // timer to 0.6.
        ThePlayer().deathTimer = 0.0f;
        const int deaths = ThePlayer().deaths;
        EXPECT_TRUE(Type(line).empty());
        EXPECT_EQ(ThePlayer().deaths, deaths + 1);
        EXPECT_FLOAT_EQ(ThePlayer().deathTimer, 0.6f);
    }
}

TEST_F(GameConsoleCommandsTest, CountsAreTakenAgainBeforeTheyArePrinted)
{
    game.world.CalculateRooms();
    game.world.CalculateTreasure();
    const int total = game.world.totalRoomCount;
    const int named = game.world.roomCount;
    const int treasure = game.world.treasureCount;
    EXPECT_EQ(total, int(RoomFixtures::AllRooms(game.world).size()));
    const std::string roomsLine = "There are " + std::to_string(total) + " rooms in the current game world, of which " +
                                  std::to_string(named) + " are named and count towards game progress.";
    const std::string treasureLine = "There are " + std::to_string(treasure) + " treasures in the current game world.";
    const std::string roomLine = "The active room is located at ( 0, 0 ).";

    // The counts are spoiled to -1, so output that matches the lines built above proves they are
    // recalculated before printing.
    game.world.totalRoomCount = game.world.roomCount = game.world.treasureCount = -1;
    EXPECT_EQ(Type("info"), (std::vector<std::string>{roomsLine, treasureLine, roomLine}));
    game.world.totalRoomCount = game.world.roomCount = game.world.treasureCount = -1;
    for (const char* line : {"roomcount", "CountRooms extra"})
        EXPECT_EQ(Type(line), std::vector<std::string>{roomsLine});
    for (const char* line : {"treasurecount", "counttreasure", "counttreasures"})
        EXPECT_EQ(Type(line), std::vector<std::string>{treasureLine});
    Enter(2, 1);
    for (const char* line : {"currentroom", "ROOM", "which 1 2 3"})
        EXPECT_EQ(Type(line), std::vector<std::string>{"The active room is located at ( 2, 1 )."});
    // "foo" prints nothing yet is not reported unrecognized, whatever its token count.
    EXPECT_TRUE(Type("foo").empty());
    EXPECT_TRUE(Type("FOO bar baz").empty());
    EXPECT_EQ(Type("nosuchcommand"), Unrecognized("nosuchcommand"));
}

TEST_F(GameConsoleCommandsTest, TheListeningRoomsWordInAnyCaseSolvesItsPuzzle)
{
    // Room (2, 1) listens for "OPEN" and leads to (2, 2).
    const GrisumRoom& listening = *game.world.FindRoom(2, 1);
    ASSERT_TRUE(listening.listening);
    ASSERT_EQ(std::string(listening.word.c_str()), "OPEN");
    // In (0, 0) the word is not taken, so it ends unrecognized, the player stays put and no tune
    // plays.
    EXPECT_EQ(Type("open"), Unrecognized("open")) << "in a room that does not listen";
    EXPECT_TRUE(InRoom(0, 0));
    EXPECT_TRUE(TunesAt(10).empty());

    Enter(2, 1);
    MarkCompilation();
    audio.Tunes.clear();
    // Matching the word in any case prints the solved text, moves to (2, 2), rebuilds the room and
    // queues exactly one tune at 10 that does not loop.
    EXPECT_EQ(Type("oPeN"), std::vector<std::string>{PuzzleSolvedText()});
    EXPECT_TRUE(InRoom(2, 2));
    EXPECT_TRUE(Compiled());
    // "16A4 E D 8A3. D4 F 16E 8G 16E 4A."
    EXPECT_EQ(TunesAt(10), (std::vector<std::vector<int>>{{57, 52, 50, 45, 50, 53, 52, 55, 52, 57}}));
    ASSERT_EQ(audio.Tunes.size(), 1u);
    EXPECT_FALSE(audio.Tunes[0].loop);
}

TEST_F(GameConsoleCommandsTest, ACommandNameTakesTheLineBeforeARoomWordOfThatName)
{
    // The room's word now equals the room command's name; the command is taken first and the
    // player stays in (2, 1).
    game.world.rooms[2][1].word = NString("Room");
    Enter(2, 1);
    EXPECT_EQ(Type("room"), std::vector<std::string>{"The active room is located at ( 2, 1 )."});
    EXPECT_TRUE(InRoom(2, 1));
    game.world.rooms[2][1].word = NString("foo");
    // Unlike a command name, the room's word is checked before the otherwise taken "foo", so the
    // puzzle is solved.
    EXPECT_EQ(Type("FOO"), std::vector<std::string>{PuzzleSolvedText()}) << "the word comes before \"foo\"";
    EXPECT_TRUE(InRoom(2, 2));
}

TEST_F(GameConsoleCommandsTest, TheSolutionsTextIsPrintedAsItStandsNeverAsAFormat)
{
    // A translation whose text holds conversions.
    NString folder;
    // Writes a translation file into a Test subfolder of the local app data path, then points the
    // string table at it.
    const std::string subfolder = std::string(game.GetLocalizationFolderName()) + "Test/";
    ASSERT_TRUE(GetLocalAppDataPath(folder, game.GetLocalAppDataPathName(), subfolder.c_str(), true));
    {
        std::ofstream file(std::string(folder.c_str()) + "GrisumGame.txt", std::ios::binary);
        // Each % sequence here would read or, with %n, write arguments if the text were used as a
        // format.
        file << "[ConsoleMessages]\r\nPuzzle_Solved = %s%n%d 100% %x done\r\n";
    }
    ASSERT_TRUE(NLocMgr::GetInstance()->SetLocalizedPath("Test", false));
    ASSERT_EQ(PuzzleSolvedText(), "%s%n%d 100% %x done");
    Enter(2, 1);
    // The text comes out exactly as stored, with every % sequence left unexpanded.
    EXPECT_EQ(Type("open"), std::vector<std::string>{"%s%n%d 100% %x done"});
    EXPECT_TRUE(InRoom(2, 2));
}

TEST_F(GameConsoleCommandsTest, CommandsWithoutAPlayerChangeNoPlayerAndStillRebuildTheRoom)
{
    delete game.player;
    game.player = nullptr;
    // With no player, these commands print nothing and must not touch a player.
    for (const char* line : {"gimme", "doublejump 1", "walljump 1", "die", "switch red 1"})
        EXPECT_TRUE(Type(line).empty()) << line;
    MarkCompilation();
    // A rank command still rebuilds the room even though there is no player to change.
    EXPECT_TRUE(Type("sigilrank 5").empty());
    EXPECT_TRUE(Compiled());
}
