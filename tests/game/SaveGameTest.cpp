// The run's statistics and the save file: what each clear resets, the bytes a
// save writes (read back by an independent decoder), saves of every version
// written by a script, hostile and cut files, the Hard difficulty, the save
// icon, a save that fails part-way (told once in the log and on the console),
// refused saves kept beside it, none replacing another, saves the run never
// offered (put there after the title looked) kept as their copy before the
// run's save replaces them, what Continue loads of what it finds when it is
// pressed, and saves that can neither be used nor kept, which the run does
// not replace until the player fixes the cause.

#include "MovingEntityScene.h"
#include "RoomFixtures.h"

#include "app/NConsoleOutput.h"
#include "collision/NPhysicsComponent.h"
#include "core/NAtomicFile.h"
#include "core/NLogger.h"
#include "core/NUserFile.h"
#include "core/NTimer.h"
#include "core/NUnmadeFolders.h"
#include "game/Effect.h"
#include "game/GrisumTitleScreenMenu.h"
#include "game/SaveRecord.h"

#include "support/ChildProcess.h"
#include "support/FakeClock.h"
#include "support/FixtureScript.h"
#include "support/RecordingConsoleLines.h"
#include "support/StallGuard.h"
#include "support/UnreadableFile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <sys/stat.h>

namespace
{
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void PutI32(std::string& bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(uint32_t(value) >> (8 * i));
}

// The title's saves (make_title_saves.py) refused for each of the title's
// reasons and for a damage, with what the lines say of each.
struct TitleRefusal
{
    const char* save;
    const char* why;
};
const TitleRefusal kTitleRefusals[] = {
    {"room_off_map", "its checkpoint room (7, 7) is not on the campaign's map"},
    {"unlisted_campaign", "is not among the campaigns offered"},
    {"empty_path", "it names no campaign"},
    {"treasure_huge", "the treasure count is negative or beyond the end"},
    {"unknown_version", "unknown version 5"},
};

class SaveGameTest : public RoomSceneTest
{
protected:
    void SetUp() override
    {
        RoomSceneTest::SetUp();
        NString path;
        ASSERT_TRUE(SaveRecord::Path(path));
        savePath = path.c_str();
        folder = savePath.substr(0, savePath.rfind('/') + 1);
        // A run of the demo campaign, continued from the title that showed it.
        game.world.campaignFile = DemoCampaign().c_str();
        game.campaignPath = game.world.campaignFile;
    }
    void TearDown() override
    {
        NAtomicFile::FailWritesAfterBytes = -1;
        RoomSceneTest::TearDown();
    }

    // A run far from cleared: every statistic set, its checkpoint in a room
    // of the demo campaign's map.
    void Played()
    {
        Player& p = ThePlayer();
        p.playTime = 99.25f;
        p.deaths = 4;
        p.checkpointRoom[0] = 3;
        p.checkpointRoom[1] = -4;
        p.checkpointPos[0] = 12.5f;
        p.checkpointPos[1] = 140.0f;
        p.checkpointPos[2] = -1.0f;
        p.blueOn = true;
        p.redOn = true;
        p.hasDoubleJump = true;
        p.hasWallJump = true;
        p.losses = 8;
        p.wins = 9;
        p.wordRank = 10;
        p.symbolRank = 11;
        p.sigilRank = 12;
        p.treasureIds.clear();
        p.treasureIds.push(31);
        p.treasureIds.push(7);
        p.visitedRooms.clear();
        p.visitedRooms.push(POINT{1, 2});
        p.visitedRooms.push(POINT{-3, 4});
        p.visitedRooms.push(POINT{0, 0});
        p.physics->maxJumps = 2;
        p.physics->wallJumpEnabled = true;
    }

    // The player as a cleared run leaves it (checkpoint and letters aside).
    void ExpectCleared()
    {
        const Player& p = ThePlayer();
        EXPECT_EQ(p.deaths, 0);
        EXPECT_FALSE(p.blueOn || p.redOn || p.hasDoubleJump || p.hasWallJump);
        EXPECT_EQ(p.playTime, 0.0f);
        EXPECT_EQ(p.losses, 0);
        EXPECT_EQ(p.wins, 0);
        EXPECT_EQ(p.wordRank + p.symbolRank + p.sigilRank, 0);
        EXPECT_EQ(p.treasureIds.count, 0u);
        EXPECT_EQ(p.visitedRooms.count, 0u);
        EXPECT_EQ(p.physics->maxJumps, 1);
        EXPECT_FALSE(p.physics->wallJumpEnabled);
        EXPECT_EQ(game.livesShown, 9);
        EXPECT_EQ(game.livesTextTimer, 4.0f);
    }

    // Whether the title offers Continue for the save there; its look sets or
    // lifts the save's hold as a run's first look does.
    static bool TitleOffersContinue()
    {
        SYSTEMTIME time;
        NString campaign;
        float playTime = 0.0f;
        bool nineLives = false;
        return GrisumTitleScreenMenu::GetSaveGameInfo(time, campaign, playTime, nineLives);
    }

    // The respawn point the room compiler gives room (0, 0) when its one
    // marker, of that type, is at cell (x, y). The room's cells and the
    // thumbnails that type them are the marker's alone afterwards.
    std::array<float, 3> MarkerRespawnPoint(int x, int y, int type)
    {
        RoomFixtures::MakeThumbs(game.world.thumbs);
        RoomFixtures::DrawRoom(game.world, 0, 0, {});
        RoomFixtures::SetCell(game.world, 0, 0, x, y, type);
        game.world.curRoomX = 0;
        game.world.curRoomY = 0;
        game.CompileRoom();
        return {game.respawnPoint[0], game.respawnPoint[1], game.respawnPoint[2]};
    }

    // The save holds bytes, and every name a copy of it could be kept under
    // holds another refused save; the title looked first at no save, so that
    // nothing is held from a case before.
    void PutWithEveryCopyNameTaken(const std::string& bytes) const
    {
        std::filesystem::remove_all(savePath);
        EXPECT_FALSE(TitleOffersContinue());
        WriteBytes(savePath, bytes);
        TakeEveryCopyName();
    }

    // A run played on from a title that refused bytes while every copy name
    // was taken, with the save icon shown.
    void PlayFromATitleThatHeld(const std::string& bytes)
    {
        PutWithEveryCopyNameTaken(bytes);
        EXPECT_FALSE(TitleOffersContinue());
        game.ClearDynamicEntities(false);
        game.ShowSaveIcon = true;
        Played();
    }

    // Every name a copy of the refused save could be kept under holds another
    // refused save.
    void TakeEveryCopyName() const
    {
        for (int number = 1; number <= NUserFile::MaxRefusedCopies; ++number)
            WriteBytes(NUserFile::RefusedCopyPath(savePath.c_str(), number).c_str(), "another refused save");
    }

    // The saves of every version, of "Campaigns/Demo.xml" or of the campaign
    // given.
    std::string Fixtures(const std::string& campaign = std::string())
    {
        const std::string out = user.Path("fixtures");
        std::vector<std::string> arguments;
        if (!campaign.empty())
            arguments.push_back(campaign);
        EXPECT_TRUE(RunFixtureScript("make_save_fixtures.py", out, arguments));
        return out + "/";
    }

    // The demo campaign as the content sources list it.
    static std::string DemoCampaign() { return std::string(GRISUM_CONTENT_DIR) + "/demo.gam"; }

    // The title's saves of the demo campaign (or of the campaign given), by
    // name.
    std::string TitleSaves(const std::string& campaign = DemoCampaign())
    {
        const std::string out = user.Path("title-saves");
        EXPECT_TRUE(RunFixtureScript("make_title_saves.py", out, {campaign}));
        return out + "/";
    }

    std::string savePath;
    std::string folder;
};
} // namespace

TEST_F(SaveGameTest, ClearingForANewLostOrWonGameResetsItsOwnFields)
{
    Played();
    ThePlayer().teleportLetters = "K L ";
    game.livesShown = 2;
    game.livesTextTimer = 0.0f;
    ThePlayer().ClearStatsForNewGame();
    ExpectCleared();
    EXPECT_EQ(ThePlayer().checkpointRoom[0], 3) << "the checkpoint stays";
    EXPECT_EQ(ThePlayer().checkpointPos[1], 140.0f);
    EXPECT_STREQ(ThePlayer().teleportLetters.c_str(), "K L ") << "the letters stay";

    Played();
    ThePlayer().ClearStatsForLostGame();
    const Player& p = ThePlayer();
    EXPECT_FALSE(p.blueOn || p.redOn || p.hasDoubleJump || p.hasWallJump);
    EXPECT_EQ(p.sigilRank, 0);
    EXPECT_EQ(p.losses, 9);
    EXPECT_EQ(p.wins, 9);
    EXPECT_EQ(p.deaths, 4);
    EXPECT_EQ(p.wordRank, 10);
    EXPECT_EQ(p.treasureIds.count, 2u);
    EXPECT_EQ(p.physics->maxJumps, 1);
    EXPECT_FALSE(p.physics->wallJumpEnabled);

    Played();
    ThePlayer().ClearStatsForWonGame();
    EXPECT_EQ(p.sigilRank, 0);
    EXPECT_EQ(p.wins, 10);
    EXPECT_EQ(p.losses, 8);
    EXPECT_TRUE(p.hasDoubleJump && p.hasWallJump && p.blueOn);
    EXPECT_EQ(p.physics->maxJumps, 2);
}

TEST_F(SaveGameTest, ASaveOfOneRoomAndNoTreasureIsNinetyThreeBytesAndThePathAndItsFieldsDecodeIndependently)
{
    BoxRoom();
    game.world.campaignFile = "Campaigns/Demo.xml";
    Played();
    ThePlayer().treasureIds.clear();
    ThePlayer().visitedRooms.clear();
    ThePlayer().visitedRooms.push(POINT{-7, 65536});
    game.lessHardMode = true;
    ThePlayer().SaveGame();

    const std::string bytes = ReadBytes(savePath);
    const size_t n = std::strlen("Campaigns/Demo.xml") + 1;
    EXPECT_EQ(bytes.size(), 93 + n);

    ASSERT_TRUE(RunFixtureScript("decode_save.py", folder));
    std::ifstream decoded(folder + "Autosave.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(decoded, line);)
        if (line.rfind("time ", 0) != 0)
            lines.push_back(line);
    const std::vector<std::string> expected = {
        "version 4",
        "campaign Campaigns/Demo.xml",
        "playTime 99.25",
        "deaths 4",
        "checkpointRoom 3 -4",
        "checkpointPos 12.5 140.0 -1.0",
        "flags 1 1 1 1",
        "losses 8",
        "wins 9",
        "ranks 10 11 12",
        "lessHard 1",
        "treasure 0",
        "rooms 1 -7 65536",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(SaveGameTest, TheLastDayOfTheYearIsStoredWithMonthElevenFromTheGameClock)
{
    const char* const previous = std::getenv("TZ");
    const std::string kept = previous != nullptr ? previous : "";
    setenv("TZ", "UTC", 1);
    tzset();
    FakeClock clock;
    clock.SetWallClock(1767225599); // Wednesday 31 December 2025, 23:59:59 UTC
    gTimer->SetClock(&clock);
    ThePlayer().SaveGame();
    gTimer->SetClock(nullptr);
    gTimer->init();
    if (previous != nullptr)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    ASSERT_TRUE(RunFixtureScript("decode_save.py", folder));
    std::ifstream decoded(folder + "Autosave.txt");
    std::string line;
    std::getline(decoded, line);
    std::getline(decoded, line);
    EXPECT_EQ(line, "time 2025 11 3 31 23 59 59 0");
}

TEST_F(SaveGameTest, ASavedRunLoadsBackWithTheAbilitiesApplied)
{
    Played();
    game.lessHardMode = true;
    ThePlayer().SaveGame();

    ThePlayer().ClearStatsForNewGame();
    game.lessHardMode = false;
    game.hardMode = true;
    ThePlayer().LoadGame();

    const Player& p = ThePlayer();
    EXPECT_FALSE(game.hardMode);
    EXPECT_TRUE(game.lessHardMode);
    EXPECT_EQ(p.playTime, 99.25f);
    EXPECT_EQ(p.deaths, 4);
    EXPECT_EQ(p.checkpointRoom[0], 3);
    EXPECT_EQ(p.checkpointRoom[1], -4);
    EXPECT_EQ(p.checkpointPos[0], 12.5f);
    EXPECT_EQ(p.checkpointPos[1], 140.0f);
    EXPECT_EQ(p.checkpointPos[2], -1.0f);
    EXPECT_TRUE(p.blueOn && p.redOn && p.hasDoubleJump && p.hasWallJump);
    EXPECT_EQ(p.losses, 8);
    EXPECT_EQ(p.wins, 9);
    EXPECT_EQ(p.wordRank, 10);
    EXPECT_EQ(p.symbolRank, 11);
    EXPECT_EQ(p.sigilRank, 12);
    ASSERT_EQ(p.treasureIds.count, 2u);
    EXPECT_EQ(p.treasureIds[0], 31);
    EXPECT_EQ(p.treasureIds[1], 7);
    ASSERT_EQ(p.visitedRooms.count, 3u);
    EXPECT_EQ(p.visitedRooms[1].x, -3);
    EXPECT_EQ(p.visitedRooms[1].y, 4);
    EXPECT_EQ(p.physics->maxJumps, 2);
    EXPECT_TRUE(p.physics->wallJumpEnabled);
    EXPECT_EQ(game.livesShown, 5);
    EXPECT_EQ(game.livesTextTimer, 4.0f);
}

TEST_F(SaveGameTest, FilesOfEveryVersionLoadWhatTheyHoldAndLeaveTheRest)
{
    const std::string fixtures = Fixtures(DemoCampaign());
    struct Case
    {
        int version;
        int wordRank, symbolRank, sigilRank;
        bool lessHard;
    };
    // Before each load: ranks 70, 71, 72 and LessHard off.
    const Case cases[] = {
        {1, 70, 71, 72, false},
        {2, 70, 71, 72, true},
        {3, 4, 5, 72, true},
        {4, 4, 5, 6, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        std::filesystem::copy_file(fixtures + "v" + std::to_string(c.version) + ".gsg", savePath,
                                   std::filesystem::copy_options::overwrite_existing);
        // Continue loads the save the title offered.
        EXPECT_TRUE(TitleOffersContinue());
        Player& p = ThePlayer();
        p.ClearStatsForNewGame();
        p.wordRank = 70;
        p.symbolRank = 71;
        p.sigilRank = 72;
        game.lessHardMode = false;
        p.LoadGame();
        EXPECT_EQ(p.wordRank, c.wordRank);
        EXPECT_EQ(p.symbolRank, c.symbolRank);
        EXPECT_EQ(p.sigilRank, c.sigilRank);
        EXPECT_EQ(game.lessHardMode, c.lessHard);
        // The fields every version has.
        EXPECT_EQ(p.playTime, 1234.5f);
        EXPECT_EQ(p.deaths, 7);
        EXPECT_EQ(game.livesShown, 2);
        EXPECT_EQ(p.checkpointRoom[0], 3);
        EXPECT_EQ(p.checkpointRoom[1], -4);
        EXPECT_EQ(p.checkpointPos[0], 40.5f);
        EXPECT_EQ(p.checkpointPos[1], 88.0f);
        EXPECT_TRUE(p.blueOn);
        EXPECT_FALSE(p.redOn);
        EXPECT_TRUE(p.hasDoubleJump && p.hasWallJump);
        EXPECT_EQ(p.losses, 2);
        EXPECT_EQ(p.wins, 3);
        ASSERT_EQ(p.treasureIds.count, 3u);
        EXPECT_EQ(p.treasureIds[2], 12);
        ASSERT_EQ(p.visitedRooms.count, 2u);
        EXPECT_EQ(p.visitedRooms[1].x, -1);
        EXPECT_EQ(p.visitedRooms[1].y, 2);
    }
}

TEST_F(SaveGameTest, HostileCountsAndCutFilesLeaveAClearedRun)
{
    const std::string good = ReadBytes(Fixtures() + "v4.gsg");
    ASSERT_FALSE(good.empty());
    // Offsets of the three counts in the version-4 fixture.
    const size_t pathLength = 20;
    const size_t n = 19;
    const size_t treasureCount = 24 + n + 4 + 4 + 8 + 12 + 4 + 8 + 12 + 1;
    const size_t roomCount = treasureCount + 4 + 3 * 4;
    ASSERT_EQ(roomCount + 4 + 2 * 8, good.size());

    std::vector<std::pair<std::string, std::string>> hostile;
    for (const size_t at : {pathLength, treasureCount, roomCount})
    {
        for (const int32_t count : {-1, INT32_MIN, INT32_MAX, 0x10000000, int32_t(good.size())})
        {
            std::string bytes = good;
            PutI32(bytes, at, count);
            hostile.emplace_back("count " + std::to_string(count) + " at " + std::to_string(at), bytes);
        }
    }
    for (size_t cut = 0; cut < good.size(); ++cut)
        hostile.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
    {
        std::string bytes = good;
        bytes[24 + n - 1] = 'x';
        hostile.emplace_back("a campaign path without its NUL", bytes);
    }
    for (const int32_t version : {0, -4, 5})
    {
        std::string bytes = good;
        PutI32(bytes, 0, version);
        hostile.emplace_back("version " + std::to_string(version), bytes);
    }

    for (const auto& [name, bytes] : hostile)
    {
        SCOPED_TRACE(name);
        WriteBytes(savePath, bytes);
        std::filesystem::remove(savePath + ".refused");
        Played();
        game.lessHardMode = false;
        testing::internal::CaptureStderr();
        ThePlayer().LoadGame();
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
        ExpectCleared();
        EXPECT_FALSE(game.lessHardMode);
        EXPECT_EQ(ReadBytes(savePath), bytes) << "a load never changes the file";
        ASSERT_TRUE(std::filesystem::exists(savePath + ".refused"));
        EXPECT_EQ(ReadBytes(savePath + ".refused"), bytes) << "the refused save is kept beside it";
    }
}

TEST_F(SaveGameTest, TheFirstSaveOverARefusedSaveKeepsItBesideAndToldOnce)
{
    const std::string good = ReadBytes(Fixtures() + "v4.gsg");
    ASSERT_FALSE(good.empty());
    const size_t n = 19;
    const size_t playTime = 24 + n;
    const size_t treasureCount = playTime + 4 + 4 + 8 + 12 + 4 + 8 + 12 + 1;
    std::string fromANewerGame = good;
    PutI32(fromANewerGame, 0, CURRENT_SAVE_FILE_VERSION + 1);
    std::string listsDamaged = good;
    PutI32(listsDamaged, treasureCount, 1 << 30);
    for (const std::string& refused : {fromANewerGame, listsDamaged, good.substr(0, 90)})
    {
        SCOPED_TRACE(refused.size());
        struct Recorder : NConsoleOutputSink
        {
            void Line(const char* line) override { lines.emplace_back(line); }
            std::vector<std::string> lines;
        } console;
        NConsoleOutputSink* const previous = NConsoleOutput::SetSink(&console);
        WriteBytes(savePath, refused);
        std::filesystem::remove(savePath + ".refused");
        Played();
        testing::internal::CaptureStderr();
        ThePlayer().SaveGame();
        ThePlayer().deaths = 6;
        ThePlayer().SaveGame();
        const std::string said = testing::internal::GetCapturedStderr();
        NConsoleOutput::SetSink(previous);

        EXPECT_EQ(ReadBytes(savePath + ".refused"), refused) << "the player's run outlives the new one's saves";
        ThePlayer().ClearStatsForNewGame();
        ThePlayer().LoadGame();
        EXPECT_EQ(ThePlayer().deaths, 6) << "the new run saves as usual";
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_EQ(said, console.lines[0] + "\n");
        EXPECT_NE(said.find(savePath + ".refused"), std::string::npos) << said;
    }
}

TEST_F(SaveGameTest, ARefusedSaveThatCannotBeKeptIsNeverSavedOver)
{
    std::string future = ReadBytes(Fixtures() + "v4.gsg");
    PutI32(future, 0, CURRENT_SAVE_FILE_VERSION + 1);
    WriteBytes(savePath, future);
    // Folders under every name a copy could take: no copy can be written.
    for (int number = 1; number <= NUserFile::MaxRefusedCopies; ++number)
        std::filesystem::create_directory(NUserFile::RefusedCopyPath(savePath.c_str(), number).c_str());
    game.ShowSaveIcon = true;
    Played();
    RecordingConsoleLines console;
    testing::internal::CaptureStderr();
    // A checkpoint touched again and again tries to save each time.
    for (int touch = 0; touch < 6; ++touch)
        ThePlayer().SaveGame();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadBytes(savePath), future);
    EXPECT_EQ(CountDynamic<Effect>(), 0) << "nothing was saved";
    // Once what became of the file, once that the run is not saved.
    ASSERT_EQ(console.lines.size(), 2u) << said;
    EXPECT_EQ(said, console.lines[0] + "\n" + console.lines[1] + "\n");
    EXPECT_NE(console.lines[0].find("no copy of it could be kept"), std::string::npos) << said;
    // A later save goes ahead once a copy name is free: no line says the run
    // never saves.
    const std::string lasts = "nothing is saved over it while no copy of it can be kept.";
    for (const std::string& line : console.lines)
    {
        ASSERT_GE(line.size(), lasts.size()) << line;
        EXPECT_EQ(line.substr(line.size() - lasts.size()), lasts) << line;
    }
    EXPECT_EQ(console.lines[1].find("The game was not saved: the saved game \"" + savePath + "\" is refused"), 0u)
        << said;
    EXPECT_EQ(said.find("replaces it"), std::string::npos) << said;
}

// The title refuses a save, for any of its reasons, while every name a copy
// of it could take is taken: the new run's checkpoints never replace it, and
// the player is told once that the run is not saved, naming the file and why.
TEST_F(SaveGameTest, ATitleRefusedSaveThatNoCopyCanBeKeptOfOutlivesTheRun)
{
    const std::string saves = user.Path("title-saves");
    ASSERT_TRUE(RunFixtureScript("make_title_saves.py", saves, {std::string(GRISUM_CONTENT_DIR) + "/demo.gam"}));
    const std::string allTaken = "\"" + savePath + ".refused\" to \"" + savePath + ".refused.20\" are all taken";
    for (const TitleRefusal& c : kTitleRefusals)
    {
        SCOPED_TRACE(c.save);
        const std::string before = ReadBytes(saves + "/" + c.save + ".gsg");
        ASSERT_FALSE(before.empty());
        RecordingConsoleLines console;
        testing::internal::CaptureStderr();
        PlayFromATitleThatHeld(before);
        for (int touch = 0; touch < 6; ++touch)
            ThePlayer().SaveGame();
        // Back at the title after the run: nothing new to say.
        EXPECT_FALSE(TitleOffersContinue());
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(ReadBytes(savePath), before) << "the refused save outlives the run";
        EXPECT_EQ(ReadBytes(savePath + ".refused"), "another refused save");
        EXPECT_EQ(CountDynamic<Effect>(), 0) << "no save icon";
        ASSERT_EQ(console.lines.size(), 2u) << said;
        EXPECT_EQ(said, console.lines[0] + "\n" + console.lines[1] + "\n");
        const std::string& title = console.lines[0];
        const std::string& checkpoint = console.lines[1];
        for (const std::string& part : {"\"" + savePath + "\"", std::string(c.why), allTaken,
                                        std::string("there is no game to continue")})
            EXPECT_NE(title.find(part), std::string::npos) << part << " in " << title;
        EXPECT_EQ(checkpoint.find("The game was not saved: the saved game \"" + savePath + "\""), 0u) << checkpoint;
        for (const std::string& part :
             {std::string(c.why), allTaken,
              std::string("; it is left as it is, and nothing is saved over it while no copy of it can be kept.")})
            EXPECT_NE(checkpoint.find(part), std::string::npos) << part << " in " << checkpoint;
        EXPECT_EQ(said.find("replaces it"), std::string::npos) << said;
    }
}

// A save that is there but that the player cannot read (run as a user without
// the permission, or with a folder in its place) is never replaced: the
// title's line names it and reaches the console, and the run's first save
// says once that the run is not saved.
TEST_F(SaveGameTest, ASaveThatCannotBeReadIsNeverReplacedAndEveryLineNamesIt)
{
    const struct
    {
        const UnreadableShape& shape;
        const char* why;
    } cases[] = {
        {kUnreadableShapes[0], "cannot be read (Permission denied)"},
        {kUnreadableShapes[1], "cannot be read (a folder is in its place)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shape.name);
        std::filesystem::remove_all(savePath);
        ASSERT_TRUE(PlaceUnreadable(savePath, c.shape, "an earlier run"));
        int status = -1;
        const std::vector<std::string> lines = InUnprivilegedChild(
            user.Root(),
            [&](std::vector<std::string>& report) {
                RecordingConsoleLines console;
                testing::internal::CaptureStderr();
                const bool offered = TitleOffersContinue();
                report.push_back(std::string("continue=") + (offered ? "yes" : "no"));
                game.ShowSaveIcon = true;
                Played();
                for (int touch = 0; touch < 3; ++touch)
                    ThePlayer().SaveGame();
                report.push_back("said=" + OnOneLine(testing::internal::GetCapturedStderr()));
                report.push_back("icons=" + std::to_string(CountDynamic<Effect>()));
                for (const std::string& line : console.lines)
                    report.push_back("line=" + line);
            },
            status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(Reported(lines, "unprivileged"), "yes");
        EXPECT_EQ(Reported(lines, "continue"), "no");
        EXPECT_EQ(Reported(lines, "icons"), "0");
        EXPECT_EQ(ChangesSincePlaced(savePath, c.shape, "an earlier run"), "");
        const std::vector<std::string> console = AllReported(lines, "line");
        ASSERT_EQ(console.size(), 2u) << Reported(lines, "said");
        EXPECT_EQ(Reported(lines, "said"), console[0] + "\\n" + console[1] + "\\n");
        const std::string named = "the saved game \"" + savePath + "\" " + c.why;
        EXPECT_EQ(console[0], "The saved game \"" + savePath + "\" " + c.why +
                                  ": there is no game to continue; it is left as it is, and nothing is saved over "
                                  "it while it cannot be read.");
        EXPECT_EQ(console[1], "The game was not saved: " + named +
                                  "; it is left as it is, and nothing is saved over it while it cannot be read.");
    }
}

TEST_F(SaveGameTest, ASaveFileThatCannotBeReadLeavesAClearedRunAndStaysAsItWas)
{
    // A folder in the file's place: there, but nothing can be read from it.
    const UnreadableShape& folderShape = kUnreadableShapes[1];
    ASSERT_TRUE(folderShape.folder);
    ASSERT_TRUE(PlaceUnreadable(savePath, folderShape, "saved"));
    Played();
    ThePlayer().LoadGame();
    ExpectCleared();
    EXPECT_EQ(ChangesSincePlaced(savePath, folderShape, "saved"), "");
}

// A pipe in the file's place would make an open for reading wait for a
// writer: loading refuses it at once, as any save that cannot be read.
TEST_F(SaveGameTest, APipeInTheSaveFilesPlaceLeavesAClearedRunWithoutWaitingForIt)
{
    ASSERT_EQ(mkfifo(savePath.c_str(), 0600), 0);
    Played();
    {
        StallGuard guard(std::chrono::seconds(10));
        ThePlayer().LoadGame();
        EXPECT_FALSE(guard.Fired()) << "loading waited for a writer";
    }
    ExpectCleared();
    struct stat info = {};
    EXPECT_TRUE(lstat(savePath.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
}

TEST_F(SaveGameTest, WithoutASaveFileLoadingOnlyLeavesHard)
{
    ASSERT_FALSE(std::filesystem::exists(savePath));
    Played();
    game.hardMode = true;
    ThePlayer().LoadGame();
    EXPECT_FALSE(game.hardMode);
    EXPECT_EQ(ThePlayer().deaths, 4);
    EXPECT_EQ(ThePlayer().treasureIds.count, 2u);
    EXPECT_EQ(ThePlayer().physics->maxJumps, 2);
}

TEST_F(SaveGameTest, HardNeverWritesNorShowsTheIcon)
{
    WriteBytes(savePath, "an earlier run");
    game.hardMode = true;
    Played();
    ThePlayer().SaveGame();
    EXPECT_EQ(ReadBytes(savePath), "an earlier run");
    EXPECT_EQ(CountDynamic<Effect>(), 0);
}

TEST_F(SaveGameTest, TheSaveIconShowsInTheTopRightCornerWhenThePreferenceAsks)
{
    for (const bool shown : {true, false})
    {
        SCOPED_TRACE(shown);
        game.ClearDynamicEntities(false);
        game.ShowSaveIcon = shown;
        ThePlayer().SaveGame();
        ASSERT_EQ(CountDynamic<Effect>(), shown ? 1 : 0);
        if (!shown)
            continue;
        Effect* icon = nullptr;
        for (NEntity* entity : game.dynamicEntities)
            icon = entity != nullptr && Cast<Effect>(entity) != nullptr ? Cast<Effect>(entity) : icon;
        EXPECT_EQ(icon->spatial->current.position, NVec3(304.0f, 16.0f, 0.0f));
        EXPECT_EQ(icon->spatial->current.scale, NVec3(16.0f, 16.0f, 1.0f));
    }
}

TEST_F(SaveGameTest, ASaveCutShortByAFullDiskKeepsTheLastSaveAndShowsNoIcon)
{
    Played();
    ThePlayer().SaveGame();
    const std::string saved = ReadBytes(savePath);
    game.ClearDynamicEntities(false);
    ThePlayer().deaths = 30;
    for (const int64_t allowed : {int64_t(0), int64_t(1), int64_t(40), int64_t(saved.size() - 1)})
    {
        SCOPED_TRACE(allowed);
        NAtomicFile::FailWritesAfterBytes = allowed;
        ThePlayer().SaveGame();
        EXPECT_EQ(ReadBytes(savePath), saved);
        EXPECT_EQ(CountDynamic<Effect>(), 0);
    }
    NAtomicFile::FailWritesAfterBytes = -1;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Autosave.gsg"}) << "no temporary file is left";
}

TEST_F(SaveGameTest, AFailedSaveIsToldOnceInTheLogAndOnTheConsoleAndTheLastSaveStays)
{
    RecordingConsoleLines console;
    // A log of this case's own.
    NLogger::DestroyInstance();
    NLogger* const log = NLogger::GetInstance();
    const std::string logPath = std::string(log->GetLogsFolder().c_str()) + NLogger::FastLogName;
    const std::string savesFolder = folder.substr(0, folder.size() - 1);
    enum class Obstacle
    {
        FullDisk,
        FolderInPlace,      // the rename over it fails
        FolderUnderAFile,   // the save is a link into a "folder" that is a plain file
        SavesFolderIsAFile, // the folder of saves cannot be made
    };
    const struct
    {
        const char* what;
        Obstacle obstacle;
        std::vector<std::string> parts; // in the line
    } cases[] = {
        {"a full disk", Obstacle::FullDisk,
         {"cannot save \"" + savePath + "\": no space left on the device", "the last save is kept as it was"}},
        {"a folder in the save's place", Obstacle::FolderInPlace,
         {"the saved game \"" + savePath + "\" cannot be read (a folder is in its place)",
          "nothing is saved over it while it cannot be read"}},
        {"a folder under a plain file", Obstacle::FolderUnderAFile,
         {"the saved game \"" + savePath + "\" cannot be read (Not a directory)",
          "nothing is saved over it while it cannot be read"}},
        // The folder's own line is the one line: no second one for the save.
        {"the folder of saves is a plain file", Obstacle::SavesFolderIsAFile,
         {"The folder \"" + folder + "\" cannot be made (a file is in its place): the run is not saved."}},
    };
    // As the game's console does once it is open.
    const NUnmadeFolders::Teller teller = NUnmadeFolders::SetTeller(&NConsoleOutput::Report);
    std::vector<std::string> told;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(savePath);
        std::filesystem::remove_all(savesFolder);
        std::filesystem::create_directories(savesFolder);
        Played();
        ThePlayer().SaveGame();
        const std::string saved = ReadBytes(savePath);
        ASSERT_FALSE(saved.empty());
        switch (c.obstacle)
        {
        case Obstacle::FullDisk:
            NAtomicFile::FailWritesAfterBytes = 0;
            break;
        case Obstacle::FolderInPlace:
            std::filesystem::remove(savePath);
            std::filesystem::create_directory(savePath);
            break;
        case Obstacle::FolderUnderAFile:
            WriteBytes(user.Path("plain"), "a file, not a folder");
            std::filesystem::remove(savePath);
            std::filesystem::create_symlink(user.Path("plain/Autosave.gsg"), savePath);
            break;
        case Obstacle::SavesFolderIsAFile:
            std::filesystem::remove_all(savesFolder);
            WriteBytes(savesFolder, "a file, not a folder");
            break;
        }
        game.ClearDynamicEntities(false);
        game.ShowSaveIcon = true;
        ThePlayer().deaths = 30;
        console.lines.clear();
        testing::internal::CaptureStderr();
        // A checkpoint touched again and again saves each time.
        for (int attempt = 0; attempt < 3; ++attempt)
            ThePlayer().SaveGame();
        const std::string said = testing::internal::GetCapturedStderr();
        NAtomicFile::FailWritesAfterBytes = -1;
        EXPECT_EQ(CountDynamic<Effect>(), 0) << "no icon";
        ASSERT_EQ(console.lines.size(), 1u) << "told once";
        const std::string line = console.lines[0];
        EXPECT_NE(said.find(line + "\n"), std::string::npos) << said;
        for (const std::string& part : c.parts)
            EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
        told.push_back(line);
        if (c.obstacle == Obstacle::FullDisk)
        {
            EXPECT_EQ(ReadBytes(savePath), saved);
            // A save that succeeds ends the failure: the next one is told again.
            ThePlayer().SaveGame();
            NAtomicFile::FailWritesAfterBytes = 0;
            ThePlayer().SaveGame();
            NAtomicFile::FailWritesAfterBytes = -1;
            EXPECT_EQ(console.lines.size(), 2u);
            told.push_back(line);
        }
    }
    NUnmadeFolders::SetTeller(teller);
    std::filesystem::remove_all(savesFolder);
    std::filesystem::create_directories(savesFolder);
    log->ShutDown();
    const std::string logged = ReadBytes(logPath);
    NLogger::DestroyInstance();
    for (const std::string& line : told)
    {
        SCOPED_TRACE(line);
        size_t count = 0;
        for (size_t at = logged.find(line); at != std::string::npos; at = logged.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, size_t(std::count(told.begin(), told.end(), line))) << logged;
    }
}

TEST_F(SaveGameTest, RefusedSavesInARowAreAllKeptBesideIt)
{
    const std::string good = ReadBytes(Fixtures() + "v4.gsg");
    ASSERT_FALSE(good.empty());
    std::string fromANewerGame = good;
    PutI32(fromANewerGame, 0, CURRENT_SAVE_FILE_VERSION + 1);
    const std::vector<std::string> refused = {fromANewerGame, good.substr(0, 90), good.substr(0, 40)};
    for (const std::string& bytes : refused)
    {
        // Each time the run saves over a save the game cannot read.
        WriteBytes(savePath, bytes);
        Played();
        testing::internal::CaptureStderr();
        ThePlayer().SaveGame();
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(ReadBytes(savePath + ".refused"), refused[0]);
    EXPECT_EQ(ReadBytes(savePath + ".refused.2"), refused[1]);
    EXPECT_EQ(ReadBytes(savePath + ".refused.3"), refused[2]);
    EXPECT_FALSE(std::filesystem::exists(savePath + ".refused.4"));
}

TEST_F(SaveGameTest, ALeftoverTemporaryFileNeverReplacesAGoodSave)
{
    Played();
    ThePlayer().SaveGame();
    const std::string saved = ReadBytes(savePath);
    // What a crash in the middle of a save leaves beside the file.
    WriteBytes(savePath + ".tmp", saved.substr(0, 30));
    WriteBytes(folder + "Autosave.gsg.XXXXXX", std::string(8, '\xff'));
    WriteBytes(folder + "Autosave.gsg.unfinished-save~Ab12Cd", saved.substr(0, 30));
    ThePlayer().ClearStatsForNewGame();
    ThePlayer().LoadGame();
    EXPECT_EQ(ThePlayer().deaths, 4);
    EXPECT_EQ(ThePlayer().visitedRooms.count, 3u);
    ThePlayer().deaths = 5;
    ThePlayer().SaveGame();
    ThePlayer().ClearStatsForNewGame();
    ThePlayer().LoadGame();
    EXPECT_EQ(ThePlayer().deaths, 5);
}

// A save that fails says what became of the save before it: kept as it
// was, or that there was none.
TEST_F(SaveGameTest, AFailedSaveSaysWhatBecameOfTheSaveBeforeIt)
{
    const struct
    {
        bool earlier;
        const char* said;
        const char* notSaid;
    } cases[] = {
        {true, "; the last save is kept as it was.", "no earlier save"},
        {false, "; there was no earlier save to keep.", "the last save"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.earlier);
        std::filesystem::remove_all(savePath);
        Played();
        if (c.earlier)
            ThePlayer().SaveGame();
        RecordingConsoleLines console;
        testing::internal::CaptureStderr();
        NAtomicFile::FailWritesAfterBytes = 0;
        ThePlayer().SaveGame();
        NAtomicFile::FailWritesAfterBytes = -1;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::filesystem::exists(savePath), c.earlier);
        ASSERT_EQ(console.lines.size(), 1u);
        const std::string& line = console.lines[0];
        EXPECT_EQ(line.find("The game was not saved: "), 0u) << line;
        EXPECT_EQ(line.size() - line.rfind(c.said), std::strlen(c.said)) << line;
        EXPECT_EQ(line.find(c.notSaid), std::string::npos) << line;
    }
}

// A save the title refused, for any of its reasons, while every copy name was
// taken holds the run's saves only while that lasts: once the player frees a
// name, the next save goes ahead (the refused save first kept under the name
// set free), and no line repeats a cause that is gone.
TEST_F(SaveGameTest, ATitleHoldOnARefusedSaveLiftsOnceItsCauseIsFixedBetweenTwoSaves)
{
    const std::string saves = TitleSaves();
    const std::string seventh = NUserFile::RefusedCopyPath(savePath.c_str(), 7).c_str();
    for (const TitleRefusal& refusal : kTitleRefusals)
    {
        SCOPED_TRACE(refusal.save);
        const std::string before = ReadBytes(saves + refusal.save + ".gsg");
        ASSERT_FALSE(before.empty());
        RecordingConsoleLines console;
        testing::internal::CaptureStderr();
        PlayFromATitleThatHeld(before);
        ThePlayer().SaveGame();
        EXPECT_EQ(CountDynamic<Effect>(), 0) << "held";
        EXPECT_FALSE(TitleOffersContinue());
        EXPECT_EQ(console.lines.size(), 2u) << "the title's line and the checkpoint's";
        std::filesystem::remove(seventh);
        ThePlayer().deaths = 6;
        ThePlayer().SaveGame();
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(CountDynamic<Effect>(), 1) << "saved";
        ThePlayer().ClearStatsForNewGame();
        ThePlayer().LoadGame();
        EXPECT_EQ(ThePlayer().deaths, 6) << "the run's save replaced the file";
        EXPECT_EQ(ReadBytes(seventh), before);
        std::string joined;
        for (const std::string& line : console.lines)
            joined += line + "\n";
        EXPECT_EQ(said, joined);
        ASSERT_EQ(console.lines.size(), 3u) << said;
        const std::string& kept = console.lines[2];
        const std::string tail = "; it is kept as \"" + seventh + "\".";
        EXPECT_EQ(kept.find("The saved game \"" + savePath + "\" is refused ("), 0u) << kept;
        EXPECT_NE(kept.find(refusal.why), std::string::npos) << kept;
        EXPECT_EQ(kept.size() - kept.rfind(tail), tail.size()) << kept;
    }
}

// While every copy name is taken, no save the player puts in the place of the
// save the title refused is replaced: another save refused for a title's
// reason, or a whole save, was never offered either. Each stays as the player
// put it; once a name is free, the last is kept under it and the run saves.
TEST_F(SaveGameTest, WithEveryCopyNameTakenNoSaveSwappedInForAHeldOneIsReplaced)
{
    const std::string saves = TitleSaves();
    const std::string whole = ReadBytes(Fixtures(DemoCampaign()) + "v4.gsg");
    ASSERT_FALSE(whole.empty());
    const std::string seventh = NUserFile::RefusedCopyPath(savePath.c_str(), 7).c_str();
    const struct
    {
        const char* what;
        std::string bytes;
        const char* cause; // in the line saying the game was not saved
    } swaps[] = {
        {"the save the title refused", ReadBytes(saves + "room_off_map.gsg"), "its checkpoint room (7, 7)"},
        {"another save whose room is off the map", ReadBytes(saves + "room_highest.gsg"),
         "its checkpoint room (2147483647, 2147483647)"},
        {"a whole save", whole, "is not the one this run offered or last saved"},
    };
    RecordingConsoleLines console;
    testing::internal::CaptureStderr();
    PlayFromATitleThatHeld(swaps[0].bytes);
    for (const auto& put : swaps)
    {
        SCOPED_TRACE(put.what);
        ASSERT_FALSE(put.bytes.empty());
        // The player moves what is there aside and puts another save in its place.
        std::filesystem::rename(savePath, user.Path("moved aside by the player before " + std::string(put.what)));
        WriteBytes(savePath, put.bytes);
        game.ClearDynamicEntities(false);
        const size_t earlier = console.lines.size();
        for (int touch = 0; touch < 3; ++touch)
            ThePlayer().SaveGame();
        EXPECT_EQ(CountDynamic<Effect>(), 0) << "not saved";
        EXPECT_EQ(ReadBytes(savePath), put.bytes) << "the save the player put there stays";
        std::vector<std::string> notSaved;
        for (size_t i = earlier; i < console.lines.size(); ++i)
            if (console.lines[i].rfind("The game was not saved: ", 0) == 0)
                notSaved.push_back(console.lines[i]);
        ASSERT_EQ(notSaved.size(), 1u) << "told once, as things stand then";
        EXPECT_NE(notSaved[0].find(put.cause), std::string::npos) << notSaved[0];
        const std::string tail = "; it is left as it is, and nothing is saved over it while no copy of it can be kept.";
        EXPECT_EQ(notSaved[0].size() - notSaved[0].rfind(tail), tail.size()) << notSaved[0];
    }
    std::filesystem::remove(seventh);
    game.ClearDynamicEntities(false);
    ThePlayer().deaths = 6;
    ThePlayer().SaveGame();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountDynamic<Effect>(), 1) << "saved once a copy name was free";
    EXPECT_EQ(ReadBytes(seventh), whole);
    ThePlayer().ClearStatsForNewGame();
    ThePlayer().LoadGame();
    EXPECT_EQ(ThePlayer().deaths, 6);
}

// A save there but unreadable at the title (no read permission, a folder in
// its place) holds the run's saves only while it cannot be read. What is
// there once it can be (the save itself with its permission given back, or a
// save put in the folder's place, whole or refused for a title's reason) was
// never offered to the player: the next save keeps it as its copy first, then
// is made. No line promises more than holds as things stand.
TEST_F(SaveGameTest, AnUnreadableSaveHoldsTheRunOnlyUntilItCanBeReadAndIsThenKeptAsItsCopy)
{
    // The run judges the save it finds against the demo campaign and draws
    // the save icon: the child that runs it has its own copy of that content.
    const std::vector<std::string> content = {"demo.gam", "demo_content.ini", "demo.map", "savedisk.bmp",
                                              "ega_savedisk.bmp"};
    const std::string campaign = ReachableContentFolder(user.Root()) + "demo.gam";
    const std::string whole = ReadBytes(Fixtures(campaign) + "v4.gsg");
    ASSERT_FALSE(whole.empty());
    const std::string offMap = ReadBytes(TitleSaves(campaign) + "room_off_map.gsg");
    ASSERT_FALSE(offMap.empty());
    const std::function<void(const std::string&)> putInTheFoldersPlace = [&](const std::string& bytes) {
        std::filesystem::remove_all(savePath);
        WriteBytes(savePath, bytes);
    };
    const struct
    {
        const char* what;
        const UnreadableShape& shape;
        const char* why;
        std::function<void()> fix;
        const std::string& there; // once the save can be read
        const char* kept;         // what the copy's line says of it
    } cases[] = {
        {"a whole save given its permission back", kUnreadableShapes[0], "Permission denied",
         [&] { chmod(savePath.c_str(), 0600); }, whole, "is not the one this run offered or last saved"},
        {"a whole save put in the folder's place", kUnreadableShapes[1], "a folder is in its place",
         [&] { putInTheFoldersPlace(whole); }, whole, "is not the one this run offered or last saved"},
        {"a save off the map put in the folder's place", kUnreadableShapes[1], "a folder is in its place",
         [&] { putInTheFoldersPlace(offMap); }, offMap,
         "is refused (its checkpoint room (7, 7) is not on the campaign's map \"demo.map\")"},
    };
    const std::string copy = savePath + ".refused";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(savePath);
        std::filesystem::remove(copy);
        ASSERT_TRUE(PlaceUnreadable(savePath, c.shape, c.shape.folder ? "an earlier run" : c.there));
        int status = -1;
        const std::vector<std::string> lines = InUnprivilegedChild(
            user.Root(),
            [&](std::vector<std::string>& report) {
                // The run plays the child's own copy of the campaign: the
                // one its content lists, as the title would have chosen it.
                game.world.campaignFile = campaign.c_str();
                game.campaignPath = game.world.campaignFile;
                RecordingConsoleLines console;
                testing::internal::CaptureStderr();
                TitleOffersContinue();
                game.ShowSaveIcon = true;
                Played();
                ThePlayer().SaveGame();
                report.push_back("held=" + std::to_string(CountDynamic<Effect>() == 0));
                c.fix();
                ThePlayer().deaths = 6;
                ThePlayer().SaveGame();
                report.push_back("said=" + OnOneLine(testing::internal::GetCapturedStderr()));
                report.push_back("icons=" + std::to_string(CountDynamic<Effect>()));
                ThePlayer().ClearStatsForNewGame();
                ThePlayer().LoadGame();
                report.push_back("deaths=" + std::to_string(ThePlayer().deaths));
                report.push_back("copy=" + OnOneLine(ReadBytes(copy)));
                for (const std::string& line : console.lines)
                    report.push_back("line=" + line);
            },
            status, content);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(Reported(lines, "unprivileged"), "yes");
        EXPECT_EQ(Reported(lines, "held"), "1");
        EXPECT_EQ(Reported(lines, "icons"), "1") << "the save after the fix is made";
        EXPECT_EQ(Reported(lines, "deaths"), "6");
        EXPECT_EQ(Reported(lines, "copy"), OnOneLine(c.there)) << "what the player put there is kept";
        const std::vector<std::string> console = AllReported(lines, "line");
        std::string joined;
        for (const std::string& line : console)
            joined += line + "\\n";
        EXPECT_EQ(Reported(lines, "said"), joined);
        const std::string named = "the saved game \"" + savePath + "\" cannot be read (" + c.why + ")";
        const std::vector<std::string> expected = {
            "The saved game \"" + savePath + "\" cannot be read (" + c.why +
                "): there is no game to continue; it is left as it is, and nothing is saved over it while it "
                "cannot be read.",
            "The game was not saved: " + named +
                "; it is left as it is, and nothing is saved over it while it cannot be read.",
            "The saved game \"" + savePath + "\" " + c.kept + "; it is kept as \"" + copy + "\".",
        };
        EXPECT_EQ(console, expected);
    }
}

// Continue's load looks at the save again too: once the cause of a title's
// hold is gone, Continue judges what is there then. A whole save of the
// campaign put in a folder's place is the player's latest run: it is loaded,
// and the run's next save replaces it without a copy. A refused save is kept
// as its copy under the name set free, nothing is loaded, and the run's next
// save is made.
TEST_F(SaveGameTest, ContinuesLoadAfterTheCauseIsFixedLiftsTheHold)
{
    const std::string saves = TitleSaves();
    const std::string whole = ReadBytes(Fixtures(DemoCampaign()) + "v4.gsg");
    ASSERT_FALSE(whole.empty());
    const std::string first = NUserFile::RefusedCopyPath(savePath.c_str(), 1).c_str();
    const std::string seventh = NUserFile::RefusedCopyPath(savePath.c_str(), 7).c_str();
    const struct
    {
        const char* what;
        const char* save;    // refused with every copy name taken; null: a folder in its place
        bool loaded;         // the save's 7 deaths
        const char* copy;    // where what Continue found is kept; null: nowhere
    } cases[] = {
        {"a folder replaced by a whole save", nullptr, true, nullptr},
        {"a refused save, a copy name set free", "unknown_version", false, seventh.c_str()},
        {"a save on no room of the map, a copy name set free", "room_off_map", false, seventh.c_str()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(savePath);
        for (int number = 1; number <= NUserFile::MaxRefusedCopies; ++number)
            std::filesystem::remove(NUserFile::RefusedCopyPath(savePath.c_str(), number).c_str());
        std::string before;
        if (c.save == nullptr)
        {
            ASSERT_TRUE(PlaceUnreadable(savePath, kUnreadableShapes[1], "an earlier run"));
            before = whole;
        }
        else
        {
            before = ReadBytes(saves + c.save + ".gsg");
            ASSERT_FALSE(before.empty());
            WriteBytes(savePath, before);
            TakeEveryCopyName();
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(TitleOffersContinue());
        if (c.save == nullptr)
        {
            std::filesystem::remove_all(savePath);
            WriteBytes(savePath, whole);
        }
        else
        {
            std::filesystem::remove(seventh);
        }
        Played();
        EXPECT_EQ(ThePlayer().LoadGame(), c.loaded);
        const int loaded = ThePlayer().deaths;
        game.ClearDynamicEntities(false);
        game.ShowSaveIcon = true;
        ThePlayer().deaths = 6;
        ThePlayer().SaveGame();
        testing::internal::GetCapturedStderr();

        EXPECT_EQ(loaded, c.loaded ? 7 : 0);
        if (c.copy != nullptr)
            EXPECT_EQ(ReadBytes(c.copy), before);
        else
            EXPECT_FALSE(std::filesystem::exists(first)) << "the loaded save is replaced without a copy";
        EXPECT_EQ(CountDynamic<Effect>(), 1) << "saved";
        ThePlayer().ClearStatsForNewGame();
        ThePlayer().LoadGame();
        EXPECT_EQ(ThePlayer().deaths, 6);
    }
}

namespace
{
using Position = std::array<float, 3>;

// Folder lines reach the console while it lives, as they do once the game's
// console is open.
struct TellerOnConsole
{
    TellerOnConsole() : previous(NUnmadeFolders::SetTeller(&NConsoleOutput::Report)) {}
    ~TellerOnConsole() { NUnmadeFolders::SetTeller(previous); }
    const NUnmadeFolders::Teller previous;
};

// The folder replaced by a link to target; an empty target makes it a
// folder again.
void ReplaceWithLink(const std::string& folder, const std::string& target)
{
    std::filesystem::remove_all(folder);
    if (target.empty())
        std::filesystem::create_directories(folder);
    else
        std::filesystem::create_symlink(target, folder);
}

// A whole save of the campaign at that path, its checkpoint in room (x, y)
// at the position.
std::string SaveOf(const std::string& campaign, int32_t x, int32_t y, int32_t deaths,
                   const Position& at = {56.0f, 136.0f, 0.0f})
{
    SaveRecord record;
    record.campaignPath = campaign.c_str();
    record.checkpointRoom[0] = x;
    record.checkpointRoom[1] = y;
    for (size_t i = 0; i < at.size(); ++i)
        record.checkpointPos[i] = at[i];
    record.deaths = deaths;
    record.playTime = 30.0f;
    return record.Encode();
}
} // namespace

// The title offered a save of the demo campaign; before Continue is pressed,
// another game on the same per-user folder saves over it. Continue judges
// what is there then: a save that passes the title's rule and names the
// campaign the title showed is the player's latest run, loaded, and the next
// checkpoint replaces it without a copy. Anything else is not loaded: kept as
// its copy (left as it is while it cannot be read) and told once with the way
// back to the title, whose look again has nothing more to say.
TEST_F(SaveGameTest, ContinueLoadsWhatIsThereWhenItPassesAndNamesTheCampaignTheTitleShowed)
{
    // The respawn points room compilation gives a marker in each corner cell:
    // those in the top row lie half a cell above the room.
    const int right = GrisumRoomCells::Width - 1;
    const int bottom = GrisumRoomCells::Height - 1;
    const Position topLeft = MarkerRespawnPoint(0, 0, GrisumTile_Respawn);
    const Position topRight = MarkerRespawnPoint(right, 0, GrisumTile_FallbackRespawn);
    const Position bottomLeft = MarkerRespawnPoint(0, bottom, GrisumTile_Respawn);
    const Position bottomRight = MarkerRespawnPoint(right, bottom, GrisumTile_Respawn);
    ASSERT_LT(topLeft[1], 0.0f) << "a marker in the top row respawns above the room";
    const float inf = std::numeric_limits<float>::infinity();
    const float most = std::numeric_limits<float>::max();
    const std::string demo = DemoCampaign();
    const std::string mini = std::string(GRISUM_CONTENT_DIR) + "/mini.gam";
    const std::string offered = SaveOf(demo, 1, 0, 2);
    const std::string copy = savePath + ".refused";
    const std::string named = "The saved game \"" + savePath + "\" ";
    const std::string back = ": Continue goes back to the title";
    const std::string offMap = "is refused (its checkpoint room (7, 7) is not on the campaign's map \"demo.map\")";
    const std::string savesFolder = folder.substr(0, folder.size() - 1);
    const std::string missing = user.Path("missing");
    const std::string unmade = "The folder \"" + folder + "\" cannot be made (its link leads to \"" + missing +
                               "\": No such file or directory): the run is not saved; Continue goes back to the "
                               "title.";
    enum Put
    {
        Bytes,
        BytesKeptBefore, // their copy already beside the save
        Folder,
        Nothing,
        UnmadeFolder, // the folder of saves a link into a missing folder
    };
    const struct
    {
        const char* what;
        Put put;
        std::string bytes;
        const char* said; // what the line says of it; null: loaded, no line
        bool kept;        // a copy of it is kept
        bool offeredNext; // the title's look again offers it
    } cases[] = {
        {"a whole save of the campaign", Bytes, SaveOf(demo, 2, 2, 5), nullptr, false, true},
        {"a whole save of another campaign", Bytes, SaveOf(mini, 0, 0, 5), nullptr, true, true},
        {"a save off the campaign's map", Bytes, SaveOf(demo, 7, 7, 5), offMap.c_str(), true, false},
        {"a save off the map kept before", BytesKeptBefore, SaveOf(demo, 7, 7, 5), offMap.c_str(), true, false},
        {"a respawn marker in the top left cell", Bytes, SaveOf(demo, 2, 2, 5, topLeft), nullptr, false, true},
        {"a fallback marker in the top right cell", Bytes, SaveOf(demo, 2, 2, 5, topRight), nullptr, false, true},
        {"a respawn marker in the bottom left cell", Bytes, SaveOf(demo, 2, 2, 5, bottomLeft), nullptr, false, true},
        {"a respawn marker in the bottom right cell", Bytes, SaveOf(demo, 2, 2, 5, bottomRight), nullptr, false,
         true},
        {"the room's top left corner, at minus zero", Bytes, SaveOf(demo, 2, 2, 5, {-0.0f, -0.0f, -0.0f}), nullptr,
         false, true},
        {"the room's bottom right corner", Bytes, SaveOf(demo, 2, 2, 5, {320.0f, 192.0f, 0.0f}), nullptr, false,
         true},
        {"just beyond the room's right edge", Bytes, SaveOf(demo, 2, 2, 5, {320.0001f, 136.0f, 0.0f}), nullptr, false,
         true},
        {"a checkpoint a map places far beyond the room", Bytes, SaveOf(demo, 2, 2, 5, {-most, most, most}),
         nullptr, false, true},
        {"a save whose checkpoint is at no number", Bytes, SaveOf(demo, 2, 2, 5, {std::nanf(""), 136.0f, 0.0f}),
         "is refused (its checkpoint position (nan, 136, 0) has a coordinate that is not a finite number)", true,
         false},
        {"a save whose checkpoint is infinitely far down", Bytes, SaveOf(demo, 2, 2, 5, {320.0001f, inf, 0.0f}),
         "is refused (its checkpoint position (320.000092, inf, 0) has a coordinate that is not a finite number)",
         true, false},
        {"a save whose checkpoint is infinitely far in front", Bytes, SaveOf(demo, 2, 2, 5, {4.0f, -4.0f, -inf}),
         "is refused (its checkpoint position (4, -4, -inf) has a coordinate that is not a finite number)", true,
         false},
        {"a folder in its place", Folder, "", "cannot be read (a folder is in its place)", false, false},
        {"nothing there", Nothing, "", "is gone", false, false},
        {"a folder of saves that cannot be made", UnmadeFolder, "", unmade.c_str(), false, false},
    };
    // As the game's console does once it is open: the folder's line reaches it.
    const TellerOnConsole onConsole;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (std::filesystem::is_symlink(savesFolder))
            ReplaceWithLink(savesFolder, "");
        std::filesystem::remove_all(savePath);
        std::filesystem::remove(copy);
        WriteBytes(savePath, offered);
        ASSERT_TRUE(TitleOffersContinue());
        std::filesystem::remove(savePath);
        const bool folder = c.put == Folder;
        if (folder)
            ASSERT_TRUE(PlaceUnreadable(savePath, kUnreadableShapes[1], "another game"));
        else if (c.put == UnmadeFolder)
            ReplaceWithLink(savesFolder, missing);
        else if (c.put != Nothing)
            WriteBytes(savePath, c.bytes);
        if (c.put == BytesKeptBefore)
            WriteBytes(copy, c.bytes);
        RecordingConsoleLines console;
        testing::internal::CaptureStderr();
        Played();
        const bool loaded = ThePlayer().LoadGame();
        const int deaths = ThePlayer().deaths;
        const int room = ThePlayer().checkpointRoom[0];
        const bool offeredNext = TitleOffersContinue();
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(loaded, c.said == nullptr && !c.kept);
        EXPECT_EQ(offeredNext, c.offeredNext) << "the title looks again";
        EXPECT_EQ(std::filesystem::exists(copy), c.kept);
        if (c.kept)
            EXPECT_EQ(ReadBytes(copy), c.bytes);
        if (folder)
            EXPECT_EQ(ChangesSincePlaced(savePath, kUnreadableShapes[1], "another game"), "");
        else if (c.put != Nothing && c.put != UnmadeFolder)
            EXPECT_EQ(ReadBytes(savePath), c.bytes) << "Continue changes nothing there";
        std::string joined;
        for (const std::string& line : console.lines)
            joined += line + "\n";
        EXPECT_EQ(said, joined);
        if (loaded)
        {
            EXPECT_TRUE(console.lines.empty()) << said;
            EXPECT_EQ(deaths, 5);
            EXPECT_EQ(room, 2);
            // Carried on: the next checkpoint replaces it, without a copy.
            ThePlayer().deaths = 6;
            ThePlayer().SaveGame();
            ThePlayer().ClearStatsForNewGame();
            EXPECT_TRUE(ThePlayer().LoadGame());
            EXPECT_EQ(ThePlayer().deaths, 6);
            EXPECT_FALSE(std::filesystem::exists(copy));
            EXPECT_TRUE(console.lines.empty());
            continue;
        }
        const bool none = c.put == Nothing || c.put == UnmadeFolder;
        EXPECT_EQ(deaths, none ? 4 : 0) << "a refused save leaves a cleared run, none the run as it was";
        ASSERT_EQ(console.lines.size(), 1u) << "told once: " << said;
        if (c.put == UnmadeFolder)
        {
            EXPECT_EQ(console.lines[0], c.said);
            continue;
        }
        const std::string what =
            c.said != nullptr ? c.said
                              : "is of the campaign \"" + mini + "\", not of \"" + demo + "\", which the title showed";
        const std::string tail = c.kept   ? "; it is kept as \"" + copy + "\"."
                                 : folder ? "; it is left as it is, and nothing is saved over it while it cannot be "
                                            "read."
                                          : ".";
        EXPECT_EQ(console.lines[0], named + what + back + tail);
    }
    ReplaceWithLink(savesFolder, "");
}

// What a checkpoint replaces: the save the title offered (a New Game over it)
// and the run's own last save go without a copy; a save put there after the
// title looked, whole or refused for a title's reason, was never offered and
// is kept as its copy first.
TEST_F(SaveGameTest, ACheckpointReplacesWithoutACopyOnlyTheOfferedSaveAndTheRunsOwn)
{
    const std::string saves = TitleSaves();
    const std::string offered = ReadBytes(saves + "room_on_map.gsg");
    const std::string whole = ReadBytes(Fixtures(DemoCampaign()) + "v4.gsg");
    const std::string offMap = ReadBytes(saves + "room_off_map.gsg");
    ASSERT_FALSE(offered.empty() || whole.empty() || offMap.empty());
    const std::string copy = savePath + ".refused";
    const struct
    {
        const char* what;
        const std::string* atTheTitle; // null: none
        const std::string* putSince;   // null: none
        const char* kept;              // what the copy's line says of it
    } cases[] = {
        {"a New Game over the offered save", &offered, nullptr, nullptr},
        {"a whole save put there after the title offered another", &offered, &whole,
         "is not the one this run offered or last saved"},
        {"a save off the map put there after the title offered another", &offered, &offMap,
         "is refused (its checkpoint room (7, 7) is not on the campaign's map \"demo.map\")"},
        {"a whole save put there after the title found none", nullptr, &whole,
         "is not the one this run offered or last saved"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(savePath);
        std::filesystem::remove(copy);
        std::filesystem::remove(savePath + ".refused.2");
        if (c.atTheTitle != nullptr)
            WriteBytes(savePath, *c.atTheTitle);
        EXPECT_EQ(TitleOffersContinue(), c.atTheTitle != nullptr);
        if (c.putSince != nullptr)
            WriteBytes(savePath, *c.putSince);
        RecordingConsoleLines console;
        testing::internal::CaptureStderr();
        Played();
        ThePlayer().SaveGame();
        // Again over the run's own save.
        ThePlayer().deaths = 6;
        ThePlayer().SaveGame();
        testing::internal::GetCapturedStderr();

        ThePlayer().ClearStatsForNewGame();
        ThePlayer().LoadGame();
        EXPECT_EQ(ThePlayer().deaths, 6) << "both checkpoints saved";
        EXPECT_FALSE(std::filesystem::exists(savePath + ".refused.2"));
        if (c.putSince == nullptr)
        {
            EXPECT_FALSE(std::filesystem::exists(copy));
            EXPECT_TRUE(console.lines.empty());
            continue;
        }
        EXPECT_EQ(ReadBytes(copy), *c.putSince);
        ASSERT_EQ(console.lines.size(), 1u);
        EXPECT_EQ(console.lines[0], "The saved game \"" + savePath + "\" " + c.kept + "; it is kept as \"" + copy + "\".");
    }
}

// What each save says follows the cause as it is then, each cause told once:
// every copy name taken; a name set free on a full disk (the line holds the
// writer's reason); then room on the disk: the copy is kept, the run saved.
TEST_F(SaveGameTest, EachSaveTellsTheHoldsCauseAsItIsThenOnceAndSavesWhenItIsGone)
{
    std::string future = ReadBytes(Fixtures() + "v4.gsg");
    ASSERT_FALSE(future.empty());
    PutI32(future, 0, CURRENT_SAVE_FILE_VERSION + 1);
    WriteBytes(savePath, future);
    TakeEveryCopyName();
    const std::string seventh = NUserFile::RefusedCopyPath(savePath.c_str(), 7).c_str();
    const std::string allTaken = "(\"" + savePath + ".refused\" to \"" + savePath + ".refused.20\" are all taken)";
    const std::string diskFull =
        "(a copy could not be written: cannot save \"" + seventh + "\": no space left on the device)";
    const struct
    {
        const char* step;
        bool freeSeventh;
        bool diskFull;
        std::vector<std::string> told; // a part of each new line, in order
        bool saved;
    } steps[] = {
        {"every name taken", false, false, {"no copy of it could be kept " + allTaken, allTaken}, false},
        {"every name still taken", false, false, {}, false},
        {"a name set free on a full disk", true, true, {"no copy of it could be kept " + diskFull, diskFull}, false},
        {"the disk still full", false, true, {}, false},
        {"room on the disk", false, false, {"; it is kept as \"" + seventh + "\"."}, true},
    };
    game.ShowSaveIcon = true;
    Played();
    RecordingConsoleLines console;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.step);
        if (step.freeSeventh)
            std::filesystem::remove(seventh);
        const size_t earlier = console.lines.size();
        game.ClearDynamicEntities(false);
        NAtomicFile::FailWritesAfterBytes = step.diskFull ? 0 : -1;
        testing::internal::CaptureStderr();
        ThePlayer().SaveGame();
        const std::string said = testing::internal::GetCapturedStderr();
        NAtomicFile::FailWritesAfterBytes = -1;

        const std::vector<std::string> told(console.lines.begin() + std::ptrdiff_t(earlier), console.lines.end());
        std::string joined;
        for (const std::string& line : told)
            joined += line + "\n";
        EXPECT_EQ(said, joined);
        ASSERT_EQ(told.size(), step.told.size()) << said;
        for (size_t i = 0; i < told.size(); ++i)
            EXPECT_NE(told[i].find(step.told[i]), std::string::npos) << step.told[i] << " in " << told[i];
        if (!step.told.empty() && !step.saved)
            EXPECT_EQ(told[1].find("The game was not saved: the saved game \"" + savePath + "\" is refused"), 0u)
                << told[1];
        EXPECT_EQ(CountDynamic<Effect>(), step.saved ? 1 : 0);
        EXPECT_EQ(ReadBytes(savePath) == future, !step.saved);
    }
    EXPECT_EQ(ReadBytes(seventh), future);
}
