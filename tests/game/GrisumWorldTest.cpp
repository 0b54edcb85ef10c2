// The world: map files read and written, autosave names, room steps, tile
// hints, room counts, the definitions of the three XML files, the replace
// rules, the dump of room titles and the entity factory.

#include "game/GrisumWorld.h"

#include "RoomFixtures.h"

#include "app/NConsoleOutput.h"
#include "app/RegisteredGameTest.h"
#include "components/NAnimComponent.h"
#include "content/NStreamMgr.h"
#include "content/NXMLTools.h"
#include "core/NAtomicFile.h"
#include "core/NFileIO.h"
#include "game/Checkpoint.h"
#include "game/GrisumGame.h"
#include "collision/NCollisionBox.h"
#include "collision/NSpatialComponent.h"
#include "game/AdjustableSprite.h"
#include "game/Hazard.h"
#include "game/HazardSpawner.h"
#include "game/Platform.h"
#include "game/Player.h"
#include "game/Powerup.h"
#include "game/Teleport.h"
#include "game/Treasure.h"

#include "support/CutSaves.h"
#include "support/FixtureScript.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The cell pattern of the fixture writer.
int TileColumn(int roomX, int cx, int cy) { return ((3 * cx + cy + roomX) % 256 + 256) % 256; }
// TileColumn and TileRow give the values the fixture script writes into each cell, so every loaded
// cell can be checked. TileColumn adds 256 after the first modulo so a negative room x still lands
// in 0..255: roomX −300 with cell (0, 0) gives −300 % 256 = −44, then 212. TileRow for cell (39,
// 23) gives 85.
int TileRow(int cx, int cy) { return (cx + 2 * cy) % 256; }

using Rooms = std::vector<std::pair<int, int>>;

// Lists the rooms as (x, y) pairs in the order the nested maps iterate. The expected lists in the
// tests take this order as ascending x, then ascending y.
Rooms RoomList(GrisumWorld& world)
{
    Rooms out;
    for (NUtilMapIter<NUtilMap<GrisumRoom, int>, int> column(world.rooms); column.onEntry(); column.next())
        for (NUtilMapIter<GrisumRoom, int> room(column.current->value); room.onEntry(); room.next())
            out.emplace_back(column.current->key, room.current->key);
    return out;
}

// A console sink that keeps every line, so tests can count and search what the world reports.
class RecordingConsole : public NConsoleOutputSink
{
public:
    void Line(const char* line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

class GrisumWorldTest : public RegisteredGameTest<GrisumGame>
{
protected:
    // The recording sink is installed for each test, and the sink it replaces is kept for
    // TearDown.
    void SetUp() override
    {
        RegisteredGameTest<GrisumGame>::SetUp();
        previousSink = NConsoleOutput::SetSink(&console);
    }
    // TearDown restores the previous sink, deletes any player a test created and destroys the
    // stream manager, so neither content sources nor the player carry into the next test.
    void TearDown() override
    {
        NConsoleOutput::SetSink(previousSink);
        delete game.player;
        game.player = nullptr;
        NStreamMgr::DestroyInstance();
        RegisteredGameTest<GrisumGame>::TearDown();
    }

    // Writes the map fixtures into "maps/" and makes it a content source.
    void MakeMaps()
    {
        // The fixture script writes the map files into "maps", and that folder is then added as a
        // source, with a trailing slash.
        ASSERT_TRUE(RunFixtureScript("make_map_fixtures.py", user.Path("maps")));
        NStreamMgr::GetInstance()->AddSourceFolder((user.Path("maps") + "/").c_str());
    }

    // Parses text into the file's trees and prints the parser's error text if parsing fails.
    static void Parse(NXMLFile& file, const char* text)
    {
        ASSERT_TRUE(file.ParseTreesFromText(file.Trees, text, int(strlen(text)), nullptr)) << file.GetErrorText().c_str();
    }

    // Tests that need the game's player, edit mode or XML files use the fixture game's world; the
    // others build their own GrisumWorld.
    GrisumWorld& World() { return game.world; }

    RecordingConsole console;
    NConsoleOutputSink* previousSink = nullptr;
};

// ---- The map file ----------------------------------------------------------------

TEST_F(GrisumWorldTest, MapFixturesLoadWholeRoomsOrFailCleanly)
{
    // A map is a 22-byte header followed by room records of 1928 bytes each: x and y take 8 bytes,
    // and 40 × 24 cells take two bytes each. That makes a one-room map 1950 bytes.
    MakeMaps();
    // The expected result of the read, and the rooms left in the world afterwards, whether the
    // read succeeded or not.
    struct Case
    {
        const char* file;
        bool ok;
        Rooms rooms;
    };
    // Some failing reads still keep rooms: huge_count keeps (4, 4), and the cut_ cases from 1950
    // on keep (0, 0). A read that fails does not discard whole rooms it read earlier.
    const Case cases[] = {
        {"one_room.map", true, {{5, -6}}},
        {"two_rooms.map", true, {{0, 0}, {7, 1}}},
        {"version10.map", true, {{-1, 0}, {2, 3}}},
        {"unknown_version.map", true, {}},
        {"negative_count.map", false, {}},
        {"huge_count.map", false, {{4, 4}}},
        {"cut_0.map", false, {}},
        {"cut_1.map", false, {}},
        {"cut_10.map", false, {}},
        {"cut_21.map", false, {}},
        {"cut_22.map", false, {}},
        {"cut_26.map", false, {}},
        {"cut_30.map", false, {}},
        {"cut_1022.map", false, {}},
        {"cut_1949.map", false, {}},
        {"cut_1950.map", false, {{0, 0}}},
        {"cut_1954.map", false, {{0, 0}}},
        {"cut_3877.map", false, {{0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string bytes = ReadAll(user.Path(std::string("maps/") + c.file));
        GrisumWorld world;
        NString error;
        // ReadMapBytes fills the error text exactly when it returns false; the next check holds it
        // to that.
        EXPECT_EQ(world.ReadMapBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error), c.ok);
        EXPECT_EQ(error.IsEmpty(), c.ok);
        EXPECT_EQ(RoomList(world), c.rooms);
        // The header fields are checked only when the bytes cover the header. Every fixture writes
        // current room (1, 2) and aux room (3, 4).
        if (bytes.size() >= GrisumWorld::MapHeaderSize)
        {
            EXPECT_EQ(world.curRoomX, 1);
            EXPECT_EQ(world.curRoomY, 2);
            EXPECT_EQ(world.auxRoomX, 3);
            EXPECT_EQ(world.auxRoomY, 4);
        }
        // Every room kept is whole: all its cells hold the pattern.
        for (const auto& [x, y] : c.rooms)
        {
            const GrisumRoom* const room = world.FindRoom(x, y);
            ASSERT_NE(room, nullptr);
            int wrong = 0;
            // All 960 cells are counted, so a single bad cell shows up as a non-zero total.
            for (int cx = 0; cx < 40; ++cx)
                for (int cy = 0; cy < 24; ++cy)
                    wrong += room->cells[cx][cy][0] != TileColumn(x, cx, cy) || room->cells[cx][cy][1] != TileRow(cx, cy);
            EXPECT_EQ(wrong, 0) << x << "," << y;
        }
    }
    // The one-room fixture is exactly the header plus one record: 22 + 1928 = 1950 bytes.
    EXPECT_EQ(ReadAll(user.Path("maps/one_room.map")).size(), 1950u);
}

TEST_F(GrisumWorldTest, OpenMapFileReadsThroughTheSourcesAndReportsDamage)
{
    MakeMaps();
    GrisumWorld& world = World();
    // The fixtures' cells run through every byte value, most of them past
    // the tile sheet: that is said once for the whole map.
    testing::internal::CaptureStderr();
    // The off-sheet tiles in this map produce a single console line for the whole map, not one
    // line per cell.
    world.OpenMapFile("one_room.map");
    const std::string offSheet = testing::internal::GetCapturedStderr();
    EXPECT_EQ(RoomList(world), (Rooms{{5, -6}}));
    EXPECT_EQ(world.totalRoomCount, 1);
    // That line goes to the console and also to standard error, the latter with a newline added.
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find("outside the 32 x 32 tile sheet"), std::string::npos) << console.lines[0];
    EXPECT_EQ(offSheet, console.lines[0] + "\n");
    console.lines.clear();

    // A damaged map is told on the console and, like every refused file, on
    // standard error (and in the log).
    testing::internal::CaptureStderr();
    // The damaged map still loads room (0, 0), and the single line names the file.
    world.OpenMapFile("cut_1954.map");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(RoomList(world), (Rooms{{0, 0}}));
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find("cut_1954.map"), std::string::npos);
    EXPECT_EQ(said, console.lines[0] + "\n");

    // A map no source holds leaves the world reset.
    testing::internal::CaptureStderr();
    // When no source holds the map, the world is reset: there are no rooms, the current room x is
    // 0 and the aux room x is −2.
    world.OpenMapFile("absent.map");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"absent.map\" was not found"), std::string::npos);
    EXPECT_TRUE(RoomList(world).empty());
    EXPECT_EQ(world.curRoomX, 0);
    EXPECT_EQ(world.auxRoomX, -2);
}

TEST_F(GrisumWorldTest, AMapThatReadsButNotAsWrittenSaysSoInOneLineAndKeepsWhatItRead)
{
    // Three rooms whose tiles all lie on the sheet, as the writer lays them
    // out: the header, then (0, 0), (0, 1), (1, 0), each x, y and the cells.
    GrisumWorld clean;
    // The tile columns stay below 32 and the rows below 24, so every tile lies on the 32 × 32
    // sheet. WriteMapBytes orders the records (0, 0), (0, 1), (1, 0).
    for (const auto& [x, y] : Rooms{{0, 0}, {0, 1}, {1, 0}})
        for (int cx = 0; cx < 40; ++cx)
            for (int cy = 0; cy < 24; ++cy)
            {
                clean.rooms[x][y].cells[cx][cy][0] = (cx + cy + x) % 32;
                clean.rooms[x][y].cells[cx][cy][1] = cy;
            }
    const std::vector<uint8_t> written = clean.WriteMapBytes();
    // The room count is a 32-bit little-endian number at byte 18, so flipping bits in this byte
    // changes the count.
    const size_t count = 18;
    // The third record starts after the header and two records; its first byte is the low byte of
    // that room's x.
    const size_t thirdX = GrisumWorld::MapHeaderSize + 2 * GrisumWorld::RecordSize11;
    // The column of cell (5, 7) of room (0, 1): tile 12.
    const size_t column = GrisumWorld::MapHeaderSize + GrisumWorld::RecordSize11 + 8 + 2 * (5 * 24 + 7);
    struct Case
    {
        const char* what;
        // Each listed byte of a copy of the map is XORed with the given bits.
        std::vector<std::pair<size_t, uint8_t>> flips; // byte, bits flipped
        Rooms rooms;                                   // the rooms read
        int column;                                    // cell (5, 7) of room (0, 1), as read
        std::vector<const char*> said;                 // in the one line; none: no line
    };
    // Worked flips: bytes 0 and 1 go from 1, 1 to 0, 9, giving "0.9". The count 3 becomes 2 (1928
    // bytes left over) or 0 (3 × 1928 = 5784). Room x 1 becomes 0, a duplicate of (0, 0). The
    // column 12 becomes 140 (off the sheet) or 13.
    const Case cases[] = {
        {"as written", {}, {{0, 0}, {0, 1}, {1, 0}}, 12, {}},
        {"version 0.9", {{0, 0x01}, {1, 0x08}}, {}, -1, {"version is 0.9", "no rooms were read"}},
        {"room count one less", {{count, 0x01}}, {{0, 0}, {0, 1}}, 12,
         {"1928 bytes follow its 2 counted room records", "only the counted rooms are read"}},
        {"room count none", {{count, 0x03}}, {}, -1,
         {"5784 bytes follow its 0 counted room records", "only the counted rooms are read"}},
        {"a room moved onto another", {{thirdX, 0x01}}, {{0, 0}, {0, 1}}, 12,
         {"record 2 names room (0, 0) again", "later record's cells are used"}},
        {"a tile off the sheet", {{column, 0x80}}, {{0, 0}, {0, 1}, {1, 0}}, 140,
         {"1 cell(s) name a tile outside the 32 x 32 tile sheet", "(140, 7) in cell (5, 7) of room (0, 1)",
          "kept and read as walls"}},
        // Changes no reader can tell from a map made that way: another tile
        // of the sheet, another current room.
        {"another tile", {{column, 0x01}}, {{0, 0}, {0, 1}, {1, 0}}, 13, {}},
        {"another current room", {{2, 0x01}}, {{0, 0}, {0, 1}, {1, 0}}, 12, {}},
    };
    ASSERT_TRUE(std::filesystem::create_directories(user.Path("maps")));
    NStreamMgr::GetInstance()->AddSourceFolder((user.Path("maps") + "/").c_str());
    GrisumWorld& world = World();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts again from the clean bytes, so the flips never pile up across cases.
        std::vector<uint8_t> bytes = written;
        for (const auto& [at, bits] : c.flips)
            bytes[at] ^= bits;
        ASSERT_TRUE(WriteAll(user.Path("maps/damaged.map"), std::string(bytes.begin(), bytes.end())));
        console.lines.clear();
        testing::internal::CaptureStderr();
        world.OpenMapFile("damaged.map");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(RoomList(world), c.rooms);
        const GrisumRoom* const room = world.FindRoom(0, 1);
        // −1 stands for room (0, 1) being absent.
        EXPECT_EQ(room != nullptr ? room->cells[5][7][0] : -1, c.column);
        // Every complaint about one file must fit into at most one line.
        EXPECT_EQ(console.lines.size(), c.said.empty() ? 0u : 1u) << said;
        EXPECT_EQ(said, console.lines.empty() ? "" : console.lines[0] + "\n");
        if (!c.said.empty())
            EXPECT_EQ(said.rfind("Map \"damaged.map\": ", 0), 0u) << said;
        for (const char* part : c.said)
            EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
    }
}

TEST_F(GrisumWorldTest, SavingOrdersRoomsKeepsLowBitsAndRoundTrips)
{
    GrisumWorld world;
    // 300 does not fit the byte stored for a column, so only its low eight bits are written: 300 −
    // 256 = 44.
    world.rooms[3][-1].cells[0][0][0] = 300;
    world.rooms[0][2].cells[39][23][1] = 7;
    world.rooms[0][0].cells[1][0][0] = 9;
    world.curRoomX = -5;
    world.curRoomY = 6;
    world.auxRoomX = 70000;
    world.auxRoomY = -70000;
    const std::vector<uint8_t> bytes = world.WriteMapBytes();
    // Three rooms give 22 header bytes plus 3 records of 1928 bytes.
    ASSERT_EQ(bytes.size(), 22u + 3u * 1928u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 1);
    // Reads a little-endian 32-bit signed number from four bytes of the map.
    auto i32 = [&](size_t at) { return int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24); };
    EXPECT_EQ(i32(18), 3);
    // The records are written in ascending x, then ascending y, not in the order the rooms were
    // created.
    const std::pair<int, int> order[] = {{0, 0}, {0, 2}, {3, -1}};
    for (size_t r = 0; r < 3; ++r)
    {
        // Each record opens with its room's x, and its y follows 4 bytes later.
        EXPECT_EQ(i32(22 + r * 1928), order[r].first);
        EXPECT_EQ(i32(26 + r * 1928), order[r].second);
    }
    // Cell (0, 0) of room (3, -1): column 300 is written as 44.
    EXPECT_EQ(bytes[22 + 2 * 1928 + 8], 44);

    const std::string path = user.Path("round.map");
    ASSERT_TRUE(world.SaveMapFile(path.c_str()));
    const std::string saved = ReadAll(path);
    GrisumWorld back;
    NString error;
    ASSERT_TRUE(back.ReadMapBytes(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), error));
    EXPECT_EQ(RoomList(back), (Rooms{{0, 0}, {0, 2}, {3, -1}}));
    EXPECT_EQ(back.FindRoom(3, -1)->cells[0][0][0], 44);
    EXPECT_EQ(back.FindRoom(0, 2)->cells[39][23][1], 7);
    EXPECT_EQ(back.FindRoom(0, 0)->cells[1][0][0], 9);
    // The whole cell array of room (0, 0) must match, including the cells that were never set.
    EXPECT_EQ(memcmp(back.FindRoom(0, 0)->cells, world.FindRoom(0, 0)->cells, sizeof(GrisumRoom::cells)), 0);
    EXPECT_EQ(back.curRoomX, -5);
    EXPECT_EQ(back.curRoomY, 6);
    // The aux values ±70000 come back intact, so these header fields keep 32 bits.
    EXPECT_EQ(back.auxRoomX, 70000);
    EXPECT_EQ(back.auxRoomY, -70000);
}

TEST_F(GrisumWorldTest, AnInterruptedSaveLeavesTheOldMapWhole)
{
    GrisumWorld world;
    world.rooms[1][1].cells[2][3][0] = 5;
    const std::string path = user.Path("kept.map");
    ASSERT_TRUE(WriteAll(path, "old map bytes"));
    // The helper gets 1950, the size of the one-room map this save writes. After it finishes, the
    // file holds the full new map instead of the 13 old bytes.
    EXPECT_EQ(ExpectEveryCutSaveLeavesTheFile(path, [&] { return world.SaveMapFile(path.c_str()); }), 1950u);
    EXPECT_EQ(ReadAll(path).size(), 1950u);
}

TEST_F(GrisumWorldTest, AutosaveNamesFillTheFirstGapAndFindTheNewest)
{
    NString folder;
    ASSERT_TRUE(GetLocalAppDataPath(folder, game.GetLocalAppDataPathName(), "MapsAutosaves/", true));
    const std::string base = folder.c_str();
    auto name = [&](int n) { return std::string(GrisumWorld::AutosaveFilename(base.c_str(), n).c_str()); };
    // Autosave names are the folder, "Autosave", a number padded to four digits, and ".map".
    EXPECT_EQ(name(3), base + "Autosave0003.map");
    GrisumWorld& world = World();

    // With no autosaves yet, the next name is number 0 and the last name is empty.
    EXPECT_EQ(std::string(world.GetNextAutosaveFilename().c_str()), name(0));
    EXPECT_TRUE(world.GetLastAutosaveFilename().IsEmpty());

    ASSERT_TRUE(WriteAll(name(1), "x"));
    ASSERT_TRUE(WriteAll(name(2), "x"));
    // With 1 and 2 present, the next name fills the first gap at 0, while the newest is the
    // highest number, 2.
    EXPECT_EQ(std::string(world.GetNextAutosaveFilename().c_str()), name(0));
    EXPECT_EQ(std::string(world.GetLastAutosaveFilename().c_str()), name(2));

    for (int n = 0; n < 5; ++n)
        ASSERT_TRUE(WriteAll(name(n), "x"));
    // With 0 to 4 all present, the next free number is 5.
    EXPECT_EQ(std::string(world.GetNextAutosaveFilename().c_str()), name(5));
    EXPECT_EQ(std::string(world.GetLastAutosaveFilename().c_str()), name(4));

    // Autosave writes the next name; Autoload reads the newest back.
    world.rooms[2][2].cells[0][0][0] = 17;
    // The autosave goes to the next name, number 5, as a one-room map of 1950 bytes.
    ASSERT_TRUE(world.Autosave());
    EXPECT_EQ(ReadAll(name(5)).size(), 1950u);
    world.rooms[2][2].cells[0][0][0] = 3;
    // Autoload reads the newest autosave, number 5, straight from its folder, which restores the
    // value 17 overwritten just before.
    world.Autoload();
    ASSERT_NE(world.FindRoom(2, 2), nullptr) << "the autosave lies outside the content sources";
    EXPECT_EQ(world.FindRoom(2, 2)->cells[0][0][0], 17);
}

// ---- Rooms ------------------------------------------------------------------------------

TEST_F(GrisumWorldTest, WrapCoordsStepsRoomsThroughRemaps)
{
    struct Case
    {
        const char* what;
        // Remaps of room (0, 0), each given as a step (dx, dy) and the room (x, y) that step leads
        // to.
        std::vector<EdgeRemapping> remaps;  // of room (0, 0)
        int roomX, roomY, cellX, cellY;
    };
    // Cell (−1, 24) is past the left edge and the bottom edge. With no remap the room steps to
    // (−1, 1). A left remap to (5, 5) then steps down to (5, 6). Of two left remaps the first
    // wins, giving (8, 10). A remap for the right step is ignored.
    const Case cases[] = {
        {"no remaps", {}, -1, 1, 39, 0},
        {"left remapped", {{-1, 0, 5, 5}}, 5, 6, 39, 0},
        {"first of two remaps", {{-1, 0, 8, 9}, {-1, 0, 5, 5}}, 8, 10, 39, 0},
        {"other direction only", {{1, 0, 5, 5}}, -1, 1, 39, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GrisumWorld world;
        for (const EdgeRemapping& remap : c.remaps)
            world.rooms[0][0].remaps.push(remap);
        // The start cell is one column left of and one row below room (0, 0), whose cells run
        // 0..39 by 0..23.
        int roomX = 0, roomY = 0, cellX = -1, cellY = 24;
        world.WrapCoords(roomX, roomY, cellX, cellY);
        EXPECT_EQ(roomX, c.roomX);
        EXPECT_EQ(roomY, c.roomY);
        EXPECT_EQ(cellX, c.cellX);
        EXPECT_EQ(cellY, c.cellY);
    }
}

TEST_F(GrisumWorldTest, CellsPastTheRangeOfRoomCoordinatesReadAsAMissingRoom)
{
    // A room of walls at each end of the range: the cell over the edge that
    // leads out of the range belongs to no room.
    struct Case
    {
        const char* what;
        int roomX, roomY, cellX, cellY;
    };
    const Case cases[] = {
        {"right of the last column", INT_MAX, 0, GrisumRoom::Width, 3},
        {"left of the first column", INT_MIN, 0, -1, 3},
        {"below the last row", 0, INT_MAX, 3, GrisumRoom::Height},
        {"above the first row", 0, INT_MIN, 3, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GrisumWorld world;
        RoomFixtures::MakeThumbs(world.thumbs);
        // The tile type reported for a room that does not exist, used as the reference value
        // below.
        const int missing = world.GetTileType(GrisumTile(), false, false);
        GrisumRoom& room = world.rooms[c.roomX][c.roomY];
        for (int x = 0; x < GrisumRoom::Width; ++x)
            for (int y = 0; y < GrisumRoom::Height; ++y)
                room.cells[x][y][0] = 40; // past the sheet: a wall
        const int own = world.GetTileType(GrisumTile{40, 0}, false, false);
        ASSERT_NE(own, missing) << "the room's own tile must differ from a missing room's";
        // An interior cell has the room's own type, which shows the room at the edge of the range
        // really exists.
        EXPECT_EQ(world.GetCellType(c.roomX, c.roomY, 3, 3), own);
        // Reaching over the edge would need a room coordinate past the int range, so the cell
        // reads as a missing room instead of wrapping to the far end.
        EXPECT_EQ(world.GetCellType(c.roomX, c.roomY, c.cellX, c.cellY), missing);
    }
}

TEST_F(GrisumWorldTest, TheRoomOverIsMissingPastTheRangeAndARemapStillLeads)
{
    struct Case
    {
        const char* what;
        int x, y, dx, dy;
        bool found;
        int outX, outY;
    };
    // At either end of the range, stepping outward finds no room and leaves the outputs untouched
    // at 0. Steps that stay inside the range succeed.
    const Case cases[] = {
        {"last column, right", INT_MAX, 5, 1, 0, false, 0, 0},
        {"first column, left", INT_MIN, 5, -1, 0, false, 0, 0},
        {"last row, down", 5, INT_MAX, 0, 1, false, 0, 0},
        {"first row, up", 5, INT_MIN, 0, -1, false, 0, 0},
        {"next to the last column", INT_MAX - 1, 5, 1, 0, true, INT_MAX, 5},
        {"first column, right", INT_MIN, INT_MIN, 1, 0, true, INT_MIN + 1, INT_MIN},
        {"remapped out of the edge", 7, INT_MAX, 0, 1, true, 2, 2},
    };
    GrisumWorld world;
    // The remap from (7, INT_MAX) downward leads to (2, 2), where a plain step would leave the int
    // range.
    world.rooms[7][INT_MAX].remaps.push(EdgeRemapping{0, 1, 2, 2});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int outX = 0, outY = 0;
        ASSERT_EQ(world.GetNextRoomOver(c.x, c.y, c.dx, c.dy, outX, outY), c.found);
        EXPECT_EQ(outX, c.outX);
        EXPECT_EQ(outY, c.outY);
    }
    int roomX = INT_MAX, roomY = 0, cellX = GrisumRoom::Width, cellY = 0;
    // The step cannot be made, so the call returns false, yet the cell x 40 is still wrapped to 0.
    EXPECT_FALSE(world.WrapCoords(roomX, roomY, cellX, cellY));
    EXPECT_EQ(cellX, 0) << "the cell is still brought into a room's bounds";
}

TEST_F(GrisumWorldTest, ATitledSecretRoomCountsInTheTotalOnly)
{
    GrisumWorld world;
    world.rooms[0][0].title = "Hall";
    world.rooms[1][0].title = "Vault";
    world.rooms[1][0].secret = true;
    // Indexing the map creates an untitled room (2, 0).
    world.rooms[2][0];
    // The total counts every room: here 3, including the untitled room. The room count takes only
    // titled rooms that are not secret, leaving just Hall.
    world.CalculateRooms();
    EXPECT_EQ(world.totalRoomCount, 3);
    EXPECT_EQ(world.roomCount, 1);
}

TEST_F(GrisumWorldTest, HintRowsFollowTheWordAndSymbolRanks)
{
    GrisumWorld& world = World();
    GrisumRoom& room = world.rooms[0][0];
    room.dynhints = true;
    // The tile (10, 7) is placed in rows 1–3 and 7–8, in columns 1, 2, 5 and 6.
    for (int cy : {1, 2, 3, 7, 8})
        for (int cx : {1, 2, 5, 6})
        {
            room.cells[cx][cy][0] = 10;
            room.cells[cx][cy][1] = 7;
        }
    // The player is deleted in TearDown.
    game.player = new Player();
    struct Case
    {
        int wordRank, symbolRank, cellX, cellY;
        GrisumTile tile;
    };
    // With word rank 0, cells in columns 2 and 5 of rows 2–3 read (0, 0), while columns 1 and 6
    // and row 1 keep the stored tile. In rows 7–8, symbol rank 0 gives (0, 0), 1 gives column 6, 2
    // gives 8, and 3 or more gives the stored 10.
    const Case cases[] = {
        {0, 3, 2, 2, {0, 0}},  {0, 3, 5, 3, {0, 0}},  {1, 3, 2, 2, {10, 7}}, {0, 3, 1, 2, {10, 7}},
        {0, 3, 6, 3, {10, 7}}, {0, 3, 2, 1, {10, 7}}, {1, 0, 2, 7, {0, 0}},  {1, 1, 2, 8, {6, 7}},
        {1, 2, 5, 7, {8, 7}},  {1, 3, 5, 8, {10, 7}}, {1, 9, 2, 7, {10, 7}}, {1, 0, 6, 7, {10, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.wordRank << " " << c.symbolRank << " " << c.cellX << "," << c.cellY);
        game.player->wordRank = c.wordRank;
        game.player->symbolRank = c.symbolRank;
        EXPECT_EQ(world.GetTileAt(0, 0, c.cellX, c.cellY), c.tile);
    }
    // The edit mode, a room without hints and a missing room show the stored tile or (0, 0).
    game.player->wordRank = 0;
    // In edit mode the stored tile shows whatever the player's ranks are.
    game.editMode = true;
    EXPECT_EQ(world.GetTileAt(0, 0, 2, 2), (GrisumTile{10, 7}));
    game.editMode = false;
    room.dynhints = false;
    EXPECT_EQ(world.GetTileAt(0, 0, 2, 2), (GrisumTile{10, 7}));
    // A missing room reads as tile (0, 0).
    EXPECT_EQ(world.GetTileAt(4, 4, 2, 2), (GrisumTile{0, 0}));
}

// ---- Definitions ------------------------------------------------------------------------

TEST_F(GrisumWorldTest, EntityDefinitionsFollowTheirTemplatesAndAttributes)
{
    GrisumWorld& world = World();
    // spike is the base definition. own overrides only x. nobody names a template that does not
    // exist. far holds numbers past 32 bits.
    Parse(game.entitiesXML,
          "<entity name=\"spike\" type=\"hazard\" x=\"1\" y=\"2\" texfile=\"spike.dds\" texname=\"Tex\" width=\"8\""
          " height=\"6\" boxwidth=\"4\" boxheight=\"10\" dynchar=\"Q\" dyndest=\"true\" />"
          "<entity name=\"own\" template=\"spike\" x=\"40\" />"
          "<entity name=\"dir\" dx=\"3\" dy=\"4\" speed=\"2\" />"
          "<entity name=\"still\" speed=\"2\" />"
          "<entity name=\"capital\" type=\"Platform\" />"
          "<entity name=\"nobody\" template=\"missing\" y=\"5\" type=\"treasure\" />"
          "<entity name=\"far\" type=\"teleport\" destwx=\"4294967297\" destwy=\"-9999999999\" />");
    // Collation keeps all seven names, including the one whose template is missing.
    world.CollateAllXMLData();
    ASSERT_EQ(world.entityTemplates.count, 7u);

    XMLDef_Entity def;
    ASSERT_TRUE(world.GetEntityTemplate(NString("own"), def));
    // The override gives x = 40, while y = 2 comes from the template.
    EXPECT_EQ(def.x, 40.0f);
    EXPECT_EQ(def.y, 2.0f);
    EXPECT_EQ(def.type, XMLDef_Entity::TypeHazard);
    EXPECT_STREQ(def.texfile.c_str(), "spike.dds");
    EXPECT_EQ(def.texname, NHashedString("Tex"));
    EXPECT_EQ(def.width, 8.0f);
    // The box comes back at the template's size, not halved again.
    EXPECT_EQ(def.boxHalfWidth, 2.0f);
    EXPECT_EQ(def.boxHalfHeight, 5.0f);
    // With no depth attribute, the depth and the half box depth are 1.
    EXPECT_EQ(def.depth, 1.0f);
    EXPECT_EQ(def.boxHalfDepth, 1.0f);
    // dynchar and dyndest are not inherited from the template.
    EXPECT_TRUE(def.dynchar.IsEmpty());
    EXPECT_FALSE(def.dyndest);

    struct Direction
    {
        const char* name;
        float dx, dy, dz;
    };
    // The direction (3, 4) is normalised to (0.6, 0.8), whatever the speed. With no direction it
    // stays (0, 0, 0).
    for (const Direction& d : {Direction{"dir", 0.6f, 0.8f, 0.0f}, Direction{"still", 0.0f, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(world.GetEntityTemplate(NString(d.name), def));
        EXPECT_FLOAT_EQ(def.dx, d.dx);
        EXPECT_FLOAT_EQ(def.dy, d.dy);
        EXPECT_FLOAT_EQ(def.dz, d.dz);
    }

    // Type names are matched case-sensitively here: "Platform" gives type 0, and the factory
    // builds nothing for it.
    ASSERT_TRUE(world.GetEntityTemplate(NString("capital"), def));
    EXPECT_EQ(def.type, 0);
    EXPECT_EQ(world.GetEntity(def), nullptr);

    // The missing template is skipped, and the entity's own attributes stay: y is 5, the type is
    // treasure, and there is no texture.
    ASSERT_TRUE(world.GetEntityTemplate(NString("nobody"), def));
    EXPECT_EQ(def.y, 5.0f);
    EXPECT_EQ(def.type, XMLDef_Entity::TypeTreasure);
    EXPECT_TRUE(def.texfile.IsEmpty());

    // Numbers beyond 32 bits clamp rather than wrap.
    ASSERT_TRUE(world.GetEntityTemplate(NString("far"), def));
    EXPECT_EQ(def.destwx, INT_MAX);
    EXPECT_EQ(def.destwy, INT_MIN);
}

TEST_F(GrisumWorldTest, ReplaceRulesPlaceEntitiesWhereTheirTileIsDrawn)
{
    GrisumWorld& world = World();
    GrisumRoom& room = world.rooms[0][0];
    // Cells (1, 1) and (10, 3) hold tile (5, 2), whose replace rule carries an entity at offset
    // (4, 4).
    room.cells[1][1][0] = 5;
    room.cells[1][1][1] = 2;
    room.cells[10][3][0] = 5;
    room.cells[10][3][1] = 2;
    room.cells[4][4][0] = 6;
    room.cells[4][4][1] = 2;
    Parse(game.tilesetsXML,
          "<replace x=\"5\" y=\"2\" newx=\"1\" newy=\"1\" cond=\"red\"><entity type=\"hazard\" x=\"4\" y=\"4\" /></replace>"
          "<replace x=\"6\" y=\"2\" />"
          "<select x=\"1\" y=\"2\" run=\"3\" /><anim x=\"4\" y=\"5\" frames=\"6\" time=\"0.5\" phase=\"0.25\" />");
    world.CollateAllXMLData();
    world.PropReplEntitiesToRooms();
    // Each cell with the tile gets the rule's entity at cell × 8 plus the offset: (1, 1) gives
    // (12, 12) and (10, 3) gives (84, 28). The rule for tile (6, 2) carries no entity, so it adds
    // none.
    ASSERT_EQ(room.entities.count, 2u);
    EXPECT_EQ(room.entities[0].x, 12.0f);
    EXPECT_EQ(room.entities[0].y, 12.0f);
    EXPECT_EQ(room.entities[1].x, 84.0f);
    EXPECT_EQ(room.entities[1].y, 28.0f);
    ASSERT_EQ(world.replaces.count, 2u);
    EXPECT_EQ(world.replaces[0].cond, NHashedString("red"));
    EXPECT_EQ(world.replaces[0].newx, 1);
    ASSERT_EQ(world.selects.count, 1u);
    EXPECT_EQ(world.selects[0].run, 3);
    ASSERT_EQ(world.anims.count, 1u);
    EXPECT_EQ(world.anims[0].frames, 6);
    EXPECT_FLOAT_EQ(world.anims[0].phase, 0.25f);
}

TEST_F(GrisumWorldTest, ATileAnimationReachingOutsideTheSheetIsRefusedWithOneLine)
{
    GrisumWorld& world = World();
    struct Case
    {
        const char* x;
        const char* y;
        const char* frames;
        bool kept;
    };
    // Frames are the tiles right of the marker, up to column 31; a cycle of
    // no frames still shows the first.
    const Case cases[] = {
        {"0", "0", "4", true},
        {"27", "31", "4", true},
        {"28", "5", "4", false},
        {"30", "5", "0", true},
        {"3", "5", "-5", true},
        {"31", "5", "0", false},
        {"-1", "5", "2", false},
        {"4", "32", "2", false},
        {"4", "-1", "2", false},
        {"4", "-2147483648", "2", false},
        {"2147483647", "5", "1", false},
        {"2147483646", "5", "2147483647", false},
        {"0", "5", "2147483647", false},
        {"-2147483648", "5", "2147483647", false},
    };
    std::string xml;
    // All the rows go into one tileset file, so a refused entry must not stop the entries after
    // it.
    for (const Case& c : cases)
        xml += std::string("<anim x=\"") + c.x + "\" y=\"" + c.y + "\" frames=\"" + c.frames + "\" time=\"1\" />";
    Parse(game.tilesetsXML, xml.c_str());
    world.CollateAllXMLData();

    // The kept entries are listed in case order, because the world keeps its animations in file
    // order.
    std::vector<std::string> kept;
    for (const Case& c : cases)
    {
        if (c.kept)
            kept.push_back(std::string(c.x) + "," + c.y + "," + c.frames);
    }
    std::vector<std::string> read;
    for (const XMLDef_Anim& anim : world.anims)
        read.push_back(std::to_string(anim.x) + "," + std::to_string(anim.y) + "," + std::to_string(anim.frames));
    EXPECT_EQ(read, kept);
    // There is one console line for each refused entry: x must be 0 or more, y must be 0..31, and
    // x plus the frame count, treated as at least 1, must be 31 or less. So 27 + 4 is kept and 28
    // + 4 is refused; frame counts near INT_MAX are refused rather than overflowing.
    ASSERT_EQ(console.lines.size(), std::size(cases) - kept.size()) << "one line for each refused entry";
    size_t line = 0;
    for (const Case& c : cases)
    {
        if (c.kept)
            continue;
        SCOPED_TRACE(console.lines[line]);
        // The line repeats the x and y attributes exactly as they were written.
        EXPECT_NE(console.lines[line].find(std::string("x=\"") + c.x + "\" y=\"" + c.y + "\""), std::string::npos);
        ++line;
    }
}

TEST_F(GrisumWorldTest, TheFactoryBuildsByTypeDifficultyAndPlayerState)
{
    GrisumWorld& world = World();
    // The player already has the double jump and has red switched on, which decides which powerups
    // are built.
    game.player = new Player();
    game.player->hasDoubleJump = true;
    game.player->redOn = true;
    struct Case
    {
        const char* xml;
        bool hard;
        NHashedString made;  // gNullStr for none
    };
    // In hard mode no checkpoint is built, but treasure is. No double-jump powerup is built for a
    // player who has it. A switch is built only when it would change the state: with red on and
    // blue off, that means antiredswitch and blueswitch.
    const Case cases[] = {
        {"<entity type=\"platform\" />", false, Platform::StaticGetClassName()},
        {"<entity type=\"hazard\" />", false, Hazard::StaticGetClassName()},
        {"<entity type=\"spawner\" />", false, HazardSpawner::StaticGetClassName()},
        {"<entity type=\"teleport\" />", false, Teleport::StaticGetClassName()},
        {"<entity type=\"checkpoint\" />", false, Checkpoint::StaticGetClassName()},
        {"<entity type=\"checkpoint\" />", true, gNullStr},
        {"<entity type=\"treasure\" />", true, Treasure::StaticGetClassName()},
        {"<entity type=\"powerup\" subtype=\"doublejump\" />", false, gNullStr},
        {"<entity type=\"powerup\" subtype=\"walljump\" />", false, Powerup::StaticGetClassName()},
        {"<entity type=\"powerup\" subtype=\"redswitch\" />", false, gNullStr},
        {"<entity type=\"powerup\" subtype=\"antiredswitch\" />", false, Powerup::StaticGetClassName()},
        {"<entity type=\"powerup\" subtype=\"blueswitch\" />", false, Powerup::StaticGetClassName()},
        {"<entity type=\"powerup\" subtype=\"antiblueswitch\" />", false, gNullStr},
        {"<entity type=\"powerup\" subtype=\"winorb\" />", false, Powerup::StaticGetClassName()},
        {"<entity />", false, gNullStr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.xml << (c.hard ? " hard" : ""));
        NXMLFile file;
        Parse(file, c.xml);
        XMLDef_Entity def;
        world.ParseEntityNode(*file.Trees[0], def);
        game.hardMode = c.hard;
        std::unique_ptr<NEntity> made(world.GetEntity(def));
        // The class names are compared, with gNullStr where the factory built nothing.
        EXPECT_EQ(made ? made->GetClassName() : gNullStr, c.made);
    }
    game.hardMode = false;

    // The fields handed over.
    NXMLFile file;
    Parse(file, "<entity type=\"teleport\" x=\"16\" y=\"24\" dx=\"1\" speed=\"30\" destwx=\"2\" destwy=\"-3\" destrx=\"5\""
                " destry=\"6\" dynchar=\"K\" texfile=\"t.dds\" texname=\"Tele\" width=\"8\" height=\"9\" boxwidth=\"6\" />"
                "<entity type=\"spawner\" rate=\"2\" stagger=\"0.25\" dy=\"-1\" speed=\"10\" grav=\"3\" bounces=\"2\" />"
                "<entity type=\"treasure\" subtype=\"red\" /><entity type=\"treasure\" subtype=\"purple\" />"
                "<entity type=\"powerup\" subtype=\"loseorb\" />");
    XMLDef_Entity def;
    world.ParseEntityNode(*file.Trees[0], def);
    std::unique_ptr<NEntity> made(world.GetEntity(def));
    Teleport* const teleport = Cast<Teleport>(made.get());
    ASSERT_NE(teleport, nullptr);
    // The position is set in both the current and the previous state.
    EXPECT_EQ(teleport->spatial->current.position.x, 16.0f);
    EXPECT_EQ(teleport->spatial->previous.position.y, 24.0f);
    // The velocity is the normalised direction times the speed: 1 × 30 = 30.
    EXPECT_EQ(teleport->spatial->current.velocity.x, 30.0f);
    EXPECT_EQ(teleport->destRoom[1], -3);
    EXPECT_EQ(teleport->destPos[1], 6.0f);
    EXPECT_STREQ(teleport->dynChar.c_str(), "K");
    EXPECT_EQ(teleport->spatial->current.scale.y, 9.0f);
    EXPECT_EQ(teleport->spatial->render.scale.x, 8.0f);
    // A box width of 6 becomes a half extent of 3.
    EXPECT_EQ(teleport->box->GetHalfExtents().x, 3.0f);
    EXPECT_EQ(teleport->GetAdjustableSprite()->normalKey, NHashedString("Tele"));

    world.ParseEntityNode(*file.Trees[1], def);
    made.reset(world.GetEntity(def));
    HazardSpawner* const spawner = Cast<HazardSpawner>(made.get());
    ASSERT_NE(spawner, nullptr);
    // A rate of 2 with a stagger of 0.25 gives a starting timer of 1.5. The launch velocity is dy
    // × speed = −1 × 10.
    EXPECT_FLOAT_EQ(spawner->spawnTimer, 1.5f);
    EXPECT_FLOAT_EQ(spawner->gravity, 3.0f);
    EXPECT_FLOAT_EQ(spawner->launchVelocity.y, -10.0f);
    EXPECT_EQ(spawner->bounces, 2);

    // The subtype red gives Treasure::Red, the unknown subtype purple falls back to Gold, and
    // loseorb gives Powerup::LoseOrb.
    const std::pair<int, int> kinds[] = {{2, Treasure::Red}, {3, Treasure::Gold}, {4, Powerup::LoseOrb}};
    for (const auto& [index, kind] : kinds)
    {
        world.ParseEntityNode(*file.Trees[uint32_t(index)], def);
        made.reset(world.GetEntity(def));
        ASSERT_NE(made, nullptr);
        // Cast yields null for the other class, so each index is checked through the class it was
        // built as.
        if (Treasure* const treasure = Cast<Treasure>(made.get()))
            EXPECT_EQ(treasure->kind, kind);
        else
            EXPECT_EQ(Cast<Powerup>(made.get())->kind, kind);
    }
}

TEST_F(GrisumWorldTest, AnimatedEntitiesGetOneSequenceAcrossTheirSheet)
{
    GrisumWorld& world = World();
    NXMLFile file;
    Parse(file, "<entity type=\"hazard\" animframes=\"4\" animtime=\"0.5\" mirrored=\"1\" />"
                "<entity type=\"checkpoint\" animframes=\"3\" animtime=\"1\" /><entity type=\"treasure\" />");
    // (frames, duration, half height, loops) of each, or none for no animation.
    struct Expected
    {
        bool animated;
        uint32_t frames;
        float duration, height;
        bool loop;
    };
    // The hazard's animation loops and the checkpoint's does not. Treasure gets no animation
    // component at all.
    const Expected expected[] = {{true, 4, 0.5f, 0.5f, true}, {true, 3, 1.0f, 1.0f, false}, {false, 0, 0, 0, false}};
    ASSERT_EQ(file.Trees.count, 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        XMLDef_Entity def;
        world.ParseEntityNode(*file.Trees[i], def);
        const std::unique_ptr<NEntity> made(world.GetEntity(def));
        ASSERT_NE(made, nullptr);
        NAnimComponent* const anim = made->GetComponent<NAnimComponent>();
        ASSERT_EQ(anim != nullptr, expected[i].animated);
        if (anim == nullptr)
            continue;
        // The animation is kept as a single sequence under gNullStr.
        const AnimSequence* const sequence = anim->GetSequence(gNullStr);
        ASSERT_NE(sequence, nullptr);
        EXPECT_EQ(sequence->frames.count, expected[i].frames);
        EXPECT_FLOAT_EQ(sequence->duration, expected[i].duration);
        EXPECT_FLOAT_EQ(sequence->frames[0].H, expected[i].height);
        EXPECT_EQ(sequence->loop, expected[i].loop);
    }
}

TEST_F(GrisumWorldTest, AFrameCountTheSheetCannotShowIsRefusedWithOneLineAndTheTemplatesKept)
{
    GrisumWorld& world = World();
    const std::string most = std::to_string(NAnimComponent::MaxFrames);
    const std::string past = std::to_string(NAnimComponent::MaxFrames + 1);
    // Counts are checked at MaxFrames, one past it, INT_MAX through a template, negative values,
    // and a negative value over a one-frame template.
    Parse(game.entitiesXML, ("<entity name=\"flag\" type=\"checkpoint\" animframes=\"3\" animtime=\"1\" />"
                             "<entity name=\"widest\" type=\"checkpoint\" animframes=\"" + most + "\" />"
                             "<entity name=\"huge\" template=\"flag\" animframes=\"2147483647\" />"
                             "<entity name=\"past\" type=\"checkpoint\" animframes=\"" + past + "\" />"
                             "<entity name=\"below\" type=\"checkpoint\" animframes=\"-2\" />"
                             "<entity name=\"single\" type=\"checkpoint\" animframes=\"1\" />"
                             "<entity name=\"singleToo\" template=\"single\" animframes=\"-5\" />").c_str());
    world.CollateAllXMLData();
    struct Case
    {
        const char* name;
        int frames;       // the count the definition keeps
        const char* used; // what the line says is drawn instead; none: no line
    };
    // A refused count falls back to the template's count when there is one, and to 0 otherwise.
    // singleToo keeps its template's 1 frame, yet still gets a line saying it is drawn as one
    // frame.
    const Case cases[] = {{"flag", 3, nullptr},
                          {"widest", NAnimComponent::MaxFrames, nullptr},
                          {"huge", 3, "the template's 3 frames are used"},
                          {"past", 0, "drawn as one frame"},
                          {"below", 0, "drawn as one frame"},
                          {"single", 1, nullptr},
                          {"singleToo", 1, "drawn as one frame"}};
    EXPECT_EQ(console.lines.size(), 4u) << "one line for each refused count";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        XMLDef_Entity def;
        ASSERT_TRUE(world.GetEntityTemplate(NString(c.name), def));
        ASSERT_EQ(def.animframes, c.frames);
        const std::string quoted = std::string("\"") + c.name + "\"";
        // A definition's line is the one that quotes its name and mentions animframes.
        const auto line = std::find_if(console.lines.begin(), console.lines.end(), [&](const std::string& text) {
            return text.find(quoted) != std::string::npos && text.find("animframes") != std::string::npos;
        });
        ASSERT_EQ(line != console.lines.end(), c.used != nullptr);
        if (c.used != nullptr)
            EXPECT_NE(line->find(c.used), std::string::npos) << *line;
        // The game plays on: the checkpoint is built with the kept count.
        const std::unique_ptr<NEntity> made(world.GetEntity(def));
        ASSERT_NE(made, nullptr);
        const AnimSequence* const sequence = made->GetComponent<NAnimComponent>()->GetSequence(gNullStr);
        ASSERT_NE(sequence, nullptr);
        // A kept count below 1 still builds a sequence of one frame.
        EXPECT_EQ(sequence->frames.count, uint32_t(c.frames < 1 ? 1 : c.frames));
    }
}

// Rooms XML for the collation tests: titles, remaps, flags and entities.
const char* const RoomsXML =
    "<room x=\"0\" y=\"0\" title=\"Start\" listening=\"true\" word=\"open\" tx=\"3\" ty=\"4\" wordrank=\"2\" secret=\"1\">"
    "<remap dx=\"1\" dy=\"0\" x=\"9\" y=\"9\" /><remap dx=\"1\" dy=\"0\" x=\"8\" /><entity type=\"treasure\" />"
    "<entity type=\"treasure\" /></room>"
    "<room x=\"5\" y=\"5\" title=\"Nowhere\" /><room y=\"0\" title=\"Half\" />"
    "<room x=\"1\" y=\"0\" toptitle=\"Up\" onpause=\"sigil1\"><entity template=\"coin\" /></room>"
    "<entity name=\"coin\" type=\"treasure\" subtype=\"gold\" />";

// Rooms (0, 0) and (1, 0) are created before the rooms file is applied. A room element naming any
// other position, such as (5, 5), creates nothing.
TEST_F(GrisumWorldTest, RoomsTakeTheirAttributesFromTheRoomsFile)
{
    GrisumWorld& world = World();
    world.rooms[0][0];
    world.rooms[1][0];
    Parse(game.roomsXML, RoomsXML);
    // With an empty name, the rooms made above stay and the XML data is collated onto them.
    world.OpenMapFile("");
    const GrisumRoom& start = *world.FindRoom(0, 0);
    EXPECT_STREQ(start.title.c_str(), "Start");
    // Of two remaps for the same step, only the first is kept: x is 9.
    ASSERT_EQ(start.remaps.count, 1u);
    EXPECT_EQ(start.remaps[0].x, 9);
    EXPECT_TRUE(start.listening);
    EXPECT_STREQ(start.word.c_str(), "open");
    EXPECT_EQ(start.ty, 4);
    EXPECT_EQ(start.wordrank, 2);
    EXPECT_TRUE(start.secret);
    const GrisumRoom& next = *world.FindRoom(1, 0);
    EXPECT_TRUE(next.title.IsEmpty());
    EXPECT_STREQ(next.toptitle.c_str(), "Up");
    EXPECT_STREQ(next.onpause.c_str(), "sigil1");
    EXPECT_EQ(world.FindRoom(5, 5), nullptr);
    // Templates defined after the room that uses them are unknown to it.
    ASSERT_EQ(next.entities.count, 1u);
    EXPECT_EQ(next.entities[0].type, 0);
    // The two treasures in Start count. The coin in (1, 0) has type 0, so it is not counted.
    // Treasure numbers start from 0.
    EXPECT_EQ(world.treasureCount, 2);
    EXPECT_EQ(start.entities[1].treasureNumber, 1);
    EXPECT_EQ(world.totalRoomCount, 2);
    // Start is secret and (1, 0) has no title, so no room counts toward roomCount.
    EXPECT_EQ(world.roomCount, 0);
}

TEST_F(GrisumWorldTest, CollatingAndReopeningAgainChangeNoCounts)
{
    GrisumWorld& world = World();
    world.rooms[0][0].cells[3][3][0] = 5;
    world.rooms[1][0];
    Parse(game.roomsXML, RoomsXML);
    Parse(game.tilesetsXML, "<replace x=\"5\" y=\"0\"><entity type=\"hazard\" /></replace><select /><anim />");
    Parse(game.entitiesXML, "<entity name=\"coin\" type=\"treasure\" />");
    // Gathers the five world-wide counts, then the entity and remap counts of each room in
    // RoomList order.
    auto counts = [&] {
        std::vector<uint32_t> out = {world.entityTemplates.count, world.selects.count, world.anims.count,
                                     world.replaces.count, uint32_t(world.treasureCount)};
        for (const auto& [x, y] : RoomList(world))
        {
            out.push_back(world.FindRoom(x, y)->entities.count);
            out.push_back(world.FindRoom(x, y)->remaps.count);
        }
        return out;
    };
    world.OpenMapFile("");
    const std::vector<uint32_t> once = counts();
    // There are 2 templates, 1 select, 1 anim and 1 replace. Treasure is 3, because the entities
    // file defines coin before the rooms are read. Room (0, 0) has 3 entities (two treasures and
    // the hazard that replaces tile (5, 0) at cell (3, 3)) and 1 remap; room (1, 0) has 1 entity
    // and no remap.
    EXPECT_EQ(once, (std::vector<uint32_t>{2, 1, 1, 1, 3, 3, 1, 1, 0}));
    // Opening again, then collating, propagating and counting treasure once more, must not add
    // entities, remaps or definitions a second time.
    world.OpenMapFile("");
    EXPECT_EQ(counts(), once);
    world.CollateAllXMLData();
    world.PropReplEntitiesToRooms();
    world.CalculateTreasure();
    EXPECT_EQ(counts(), once);
}

TEST_F(GrisumWorldTest, DumpedRoomNamesReadBackWithQuotes)
{
    GrisumWorld world;
    world.rooms[0][0].title = "The \"Big\" Hall's end";
    world.rooms[0][0].sigiltitle = "say \"hi\"";
    world.rooms[-1][3].title = "Plain";
    world.rooms[-1][3].toptitle = "Top";
    const std::string path = user.Path("_Rooms.xml");
    // Rooms are written in ascending x, so (−1, 3) comes before (0, 0). Double quotes in titles
    // become single quotes, so the file parses back.
    ASSERT_TRUE(world.DumpRoomNames(path.c_str()));
    NXMLFile back;
    ASSERT_TRUE(back.LoadXMLFile(path.c_str(), true)) << back.GetErrorText().c_str();
    ASSERT_EQ(back.Trees.count, 2u);
    NString title, top, sigil;
    int x = 0;
    ASSERT_TRUE(back.Trees[0]->GetAttribute("x", x));
    EXPECT_EQ(x, -1);
    EXPECT_TRUE(back.Trees[0]->GetAttribute("toptitle", top));
    // An empty sigil title writes no attribute.
    EXPECT_FALSE(back.Trees[0]->GetAttribute("sigiltitle", sigil));
    ASSERT_TRUE(back.Trees[1]->GetAttribute("title", title));
    EXPECT_STREQ(title.c_str(), "The 'Big' Hall's end");
    ASSERT_TRUE(back.Trees[1]->GetAttribute("sigiltitle", sigil));
    EXPECT_STREQ(sigil.c_str(), "say 'hi'");
    EXPECT_TRUE(console.lines.empty());

    // A file that cannot be written is reported on the console.
    const std::string blocked = user.Path("missing-folder/_Rooms.xml");
    // The file cannot be written, so the call returns false and the console line names the path.
    EXPECT_FALSE(world.DumpRoomNames(blocked.c_str()));
    ASSERT_FALSE(console.lines.empty());
    EXPECT_NE(console.lines.back().find("missing-folder"), std::string::npos);
}
} // namespace
