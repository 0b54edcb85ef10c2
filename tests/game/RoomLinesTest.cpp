// A room's collision outline: the cell type of a thumbnail colour and of a
// cell (across room edges, through remaps, with the player's switches), the
// lines between cells of different types and their joining into runs, which
// must give exactly what the defining restart-from-the-top loop gives.

#include "RoomFixtures.h"

#include "app/RegisteredGameTest.h"
#include "game/GrisumGame.h"
#include "game/Player.h"
#include "game/RoomLines.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace RoomFixtures;

namespace
{
GrisumLineDef Line(int x0, int y0, int x1, int y1, GrisumTileType type)
{
    GrisumLineDef line;
    line.x0 = x0;
    line.y0 = y0;
    line.x1 = x1;
    line.y1 = y1;
    line.type = type;
    return line;
}

// The lines of a room of the given cells (everything around it empty).
std::vector<GrisumLineDef> LinesOf(const GrisumRoomCells& cells, bool merged)
{
    GrisumLineList lines;
    BuildRoomLines(cells, lines);
    if (merged)
        MergeRoomLines(lines);
    return ToVector(lines);
}

class RoomCellsTest : public RegisteredGameTest<GrisumGame>
{
protected:
    void SetUp() override
    {
        RegisteredGameTest<GrisumGame>::SetUp();
        MakeThumbs(game.world.thumbs);
    }
    void TearDown() override
    {
        delete game.player;
        game.player = nullptr;
        RegisteredGameTest<GrisumGame>::TearDown();
    }
};
} // namespace

TEST(GrisumTileTypeTest, ThumbnailColoursGiveTheirTypesAndEverythingElseIsSolid)
{
    struct Case
    {
        NColor8 pixel;
        bool redOn, blueOn;
        GrisumTileType type;
    };
    const Case cases[] = {
        {{0, 0, 0, 255}, false, false, GrisumTile_Empty},
        {{170, 0, 0, 255}, false, false, GrisumTile_Hazard},
        {{85, 85, 255, 255}, false, false, GrisumTile_FallbackRespawn},
        {{170, 85, 0, 255}, false, false, GrisumTile_Respawn},
        {{170, 170, 170, 255}, false, false, GrisumTile_OneWay},
        {{85, 85, 85, 255}, false, false, GrisumTile_PlayerOnly},
        {{170, 0, 170, 255}, false, true, GrisumTile_Red},
        {{170, 0, 170, 255}, true, false, GrisumTile_Solid},
        {{0, 170, 170, 255}, true, false, GrisumTile_Blue},
        {{0, 170, 170, 255}, false, true, GrisumTile_Solid},
        // Near misses, other colours and any transparency are walls.
        {{171, 0, 0, 255}, false, false, GrisumTile_Solid},
        {{120, 72, 40, 255}, false, false, GrisumTile_Solid},
        {{0, 0, 0, 254}, false, false, GrisumTile_Solid},
        {{170, 0, 0, 0}, false, false, GrisumTile_Solid},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.pixel.r) << "," << int(c.pixel.g) << "," << int(c.pixel.b) << ","
                                        << int(c.pixel.a) << " red " << c.redOn << " blue " << c.blueOn);
        EXPECT_EQ(GrisumTileTypeOf(c.pixel, c.redOn, c.blueOn), c.type);
    }
}

TEST(RoomLinesTest, LineTablesOfSmallRooms)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::pair<int, int>, GrisumTileType>> cells;
        bool merged;
        std::vector<GrisumLineDef> lines;
    };
    const Case cases[] = {
        {"one solid cell: its top, bottom, left and right edges, each with the cell on its right",
         {{{10, 5}, GrisumTile_Solid}},
         false,
         {Line(80, 40, 88, 40, GrisumTile_Solid), Line(88, 48, 80, 48, GrisumTile_Solid),
          Line(80, 48, 80, 40, GrisumTile_Solid), Line(88, 40, 88, 48, GrisumTile_Solid)}},
        {"five in a row join into two long and two short lines",
         {{{10, 5}, GrisumTile_Solid},
          {{11, 5}, GrisumTile_Solid},
          {{12, 5}, GrisumTile_Solid},
          {{13, 5}, GrisumTile_Solid},
          {{14, 5}, GrisumTile_Solid}},
         true,
         {Line(80, 40, 120, 40, GrisumTile_Solid), Line(120, 48, 80, 48, GrisumTile_Solid),
          Line(80, 48, 80, 40, GrisumTile_Solid), Line(120, 40, 120, 48, GrisumTile_Solid)}},
        {"solid beside hazard: one line of each type on the shared edge, in opposite directions",
         {{{10, 5}, GrisumTile_Solid}, {{11, 5}, GrisumTile_Hazard}},
         true,
         {Line(80, 40, 88, 40, GrisumTile_Solid), Line(88, 48, 80, 48, GrisumTile_Solid),
          Line(88, 40, 96, 40, GrisumTile_Hazard), Line(96, 48, 88, 48, GrisumTile_Hazard),
          Line(80, 48, 80, 40, GrisumTile_Solid), Line(88, 48, 88, 40, GrisumTile_Hazard),
          Line(88, 40, 88, 48, GrisumTile_Solid), Line(96, 40, 96, 48, GrisumTile_Hazard)}},
        {"a one-way floor under an empty cell: its top edge only",
         {{{10, 5}, GrisumTile_OneWay}},
         true,
         {Line(80, 40, 88, 40, GrisumTile_OneWay)}},
        {"a one-way floor under a solid cell: the solid cell's bottom edge only",
         {{{10, 4}, GrisumTile_Solid}, {{10, 5}, GrisumTile_OneWay}},
         true,
         {Line(80, 32, 88, 32, GrisumTile_Solid), Line(88, 40, 80, 40, GrisumTile_Solid),
          Line(80, 40, 80, 32, GrisumTile_Solid), Line(88, 32, 88, 40, GrisumTile_Solid)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GrisumRoomCells cells;
        for (const auto& [at, type] : c.cells)
            cells.SetType(at.first, at.second, type);
        EXPECT_EQ(LinesOf(cells, c.merged), c.lines);
    }
}

TEST(RoomLinesTest, TheMergeEqualsTheDefiningLoopOnRandomRooms)
{
    // The defining loop is slow on crowded rooms: each room is random within
    // a patch of it (anywhere, the edges and the ring of the rooms around
    // included), from sparse to full and from two types to all of them.
    std::mt19937 random(7);
    int joins = 0;
    for (int room = 0; room < 300; ++room)
    {
        std::uniform_int_distribution<int> width(1, 16);
        std::uniform_int_distribution<int> height(1, 12);
        const int w = width(random);
        const int h = height(random);
        const int left = std::uniform_int_distribution<int>(-1, GrisumRoomCells::Width + 1 - w)(random);
        const int top = std::uniform_int_distribution<int>(-1, GrisumRoomCells::Height + 1 - h)(random);
        std::bernoulli_distribution filled(0.05 + 0.9 * (room % 10) / 9.0);
        std::uniform_int_distribution<int> type(1, room % 3 == 0 ? 2 : 8);
        GrisumRoomCells cells;
        for (int x = left; x < left + w; ++x)
            for (int y = top; y < top + h; ++y)
                if (filled(random))
                    cells.SetType(x, y, GrisumTileType(type(random)));
        GrisumLineList fast;
        BuildRoomLines(cells, fast);
        GrisumLineList reference = fast;
        const uint32_t built = fast.count;
        MergeRoomLines(fast);
        ReferenceMergeLines(reference);
        ASSERT_EQ(ToVector(fast), ToVector(reference)) << "room " << room;
        joins += int(built - fast.count);
    }
    EXPECT_GT(joins, 1000) << "the rooms exercise joining";
}

TEST(RoomLinesTest, TheWorstCasesMergeAsTheDefiningLoopDoes)
{
    // A checkerboard (most lines, no joins) and full stripes (most joins).
    for (const bool checkerboard : {true, false})
    {
        GrisumRoomCells cells;
        for (int x = 0; x < GrisumRoomCells::Width; ++x)
            for (int y = 0; y < GrisumRoomCells::Height; ++y)
                if (checkerboard ? (x + y) % 2 == 0 : y % 2 == 0)
                    cells.SetType(x, y, GrisumTile_Solid);
        GrisumLineList fast;
        BuildRoomLines(cells, fast);
        GrisumLineList reference = fast;
        MergeRoomLines(fast);
        ReferenceMergeLines(reference);
        EXPECT_EQ(ToVector(fast), ToVector(reference)) << (checkerboard ? "checkerboard" : "stripes");
        EXPECT_EQ(fast.count, checkerboard ? 40u * 24u * 2u : 12u * 2u + 12u * 2u) << "runs left";
    }
}

TEST(RoomLinesTest, LinesOutsideTheBuildersShapeJoinNothingAndAreKept)
{
    // A line of no length and two lines that share a start cannot be joined
    // the way the runs are; they stay as given, and the rest still joins.
    GrisumLineList lines;
    lines.push(Line(0, 0, 8, 0, GrisumTile_Solid));
    lines.push(Line(8, 0, 16, 0, GrisumTile_Solid));
    lines.push(Line(40, 40, 40, 40, GrisumTile_Solid));
    lines.push(Line(64, 0, 72, 0, GrisumTile_Hazard));
    lines.push(Line(64, 0, 80, 0, GrisumTile_Hazard));
    lines.push(Line(56, 0, 64, 0, GrisumTile_Hazard));
    MergeRoomLines(lines);
    EXPECT_EQ(ToVector(lines), (std::vector<GrisumLineDef>{
                                   Line(0, 0, 16, 0, GrisumTile_Solid), Line(40, 40, 40, 40, GrisumTile_Solid),
                                   Line(64, 0, 72, 0, GrisumTile_Hazard), Line(64, 0, 80, 0, GrisumTile_Hazard),
                                   Line(56, 0, 64, 0, GrisumTile_Hazard)}));
}

TEST_F(RoomCellsTest, CellTypesFollowTheSwitchesAndReadTheRoomOverAcrossEdges)
{
    GrisumWorld& world = game.world;
    DrawRoom(world, 0, 0, {"R", "B#"});
    SetCell(world, 1, 0, 0, 0, GrisumTile_Hazard);
    SetCell(world, 0, 1, 39, 0, GrisumTile_OneWay);
    // Leaving (0, 0) downward leads to (0, 1)'s neighbour to the left... a
    // remap sends it to (5, 5) instead.
    SetCell(world, 5, 5, 0, 0, GrisumTile_PlayerOnly);
    world.rooms[0][0].remaps.push(EdgeRemapping{0, 1, 5, 5});

    EXPECT_EQ(world.GetCellType(0, 0, 0, 0), GrisumTile_Red);
    EXPECT_EQ(world.GetCellType(0, 0, 0, 1), GrisumTile_Blue);
    EXPECT_EQ(world.GetCellType(0, 0, 1, 1), GrisumTile_Solid);
    EXPECT_EQ(world.GetCellType(0, 0, 2, 2), GrisumTile_Empty);
    EXPECT_EQ(world.GetCellType(0, 0, 40, 0), GrisumTile_Hazard) << "the room to the right";
    EXPECT_EQ(world.GetCellType(0, 0, 0, 24), GrisumTile_PlayerOnly) << "the room below, remapped";
    EXPECT_EQ(world.GetCellType(1, 1, -1, 0), GrisumTile_OneWay) << "the room to the left";
    EXPECT_EQ(world.GetCellType(0, 0, -1, 5), GrisumTile_Empty) << "no room there";

    game.player = new Player();
    game.player->redOn = true;
    EXPECT_EQ(world.GetCellType(0, 0, 0, 0), GrisumTile_Solid);
    EXPECT_EQ(world.GetCellType(0, 0, 0, 1), GrisumTile_Blue);
    game.player->redOn = false;
    game.player->blueOn = true;
    EXPECT_EQ(world.GetCellType(0, 0, 0, 0), GrisumTile_Red);
    EXPECT_EQ(world.GetCellType(0, 0, 0, 1), GrisumTile_Solid);
}

TEST_F(RoomCellsTest, ARoomEdgeLineReadsTheRemappedNeighbour)
{
    GrisumWorld& world = game.world;
    // A solid cell at the bottom of (0, 0); below it, through the remap, a
    // solid cell at the top of (5, 5): no line between them. The plain
    // neighbour (0, 1) is empty, which would have given the bottom edge.
    SetCell(world, 0, 0, 3, 23, GrisumTile_Solid);
    SetCell(world, 5, 5, 3, 0, GrisumTile_Solid);
    world.rooms[0][1];
    world.rooms[0][0].remaps.push(EdgeRemapping{0, 1, 5, 5});
    const std::vector<GrisumLineDef> lines = RoomLinesOf(world, 0, 0, false);
    EXPECT_EQ(lines, (std::vector<GrisumLineDef>{Line(24, 184, 32, 184, GrisumTile_Solid),
                                                 Line(24, 192, 24, 184, GrisumTile_Solid),
                                                 Line(32, 184, 32, 192, GrisumTile_Solid)}));
    world.rooms[0][0].remaps.count = 0;
    EXPECT_EQ(RoomLinesOf(world, 0, 0, false).size(), 4u) << "the bottom edge against the empty room below";
}

TEST_F(RoomCellsTest, TilesPastTheThumbnailSheetAreWallsAndNothingIsReadOutsideIt)
{
    GrisumWorld& world = game.world;
    GrisumRoom& room = world.rooms[0][0];
    // Cells are bytes in the map file (columns and rows up to 255), the
    // sheet has 32 x 32 tiles. A thumbnail picture larger than that holds
    // black (empty) pixels past the sheet, which must not be taken.
    world.thumbs.init(64, 64, 3, 0);
    world.thumbs.setPixel(5, 0, TypeColour(GrisumTile_Hazard));
    const std::pair<int, int> tiles[] = {{32, 0}, {0, 32}, {40, 40}, {255, 255}, {31, 31}, {5, 0}};
    const GrisumTileType types[] = {GrisumTile_Solid, GrisumTile_Solid, GrisumTile_Solid,
                                    GrisumTile_Solid, GrisumTile_Empty, GrisumTile_Hazard};
    for (int i = 0; i < 6; ++i)
    {
        room.cells[i][0][0] = tiles[i].first;
        room.cells[i][0][1] = tiles[i].second;
        EXPECT_EQ(world.GetCellType(0, 0, i, 0), types[i]) << tiles[i].first << "," << tiles[i].second;
    }

    // A thumbnail smaller than the sheet: its missing tiles are walls too.
    world.thumbs.init(4, 4, 3, 0);
    room.cells[0][0][0] = 3;
    room.cells[0][0][1] = 3;
    room.cells[1][0][0] = 4;
    room.cells[1][0][1] = 0;
    EXPECT_EQ(world.GetCellType(0, 0, 0, 0), GrisumTile_Empty);
    EXPECT_EQ(world.GetCellType(0, 0, 1, 0), GrisumTile_Solid);
}
