#pragma once
// Rooms drawn as text for the room compilation tests: a thumbnail sheet whose
// first nine tiles of row 0 carry the nine type colours, rooms filled from
// character grids, a reader of the demo campaigns, and the line merge as a
// direct transcription of its definition (restart from the first line after
// every join), the reference the game's merge must equal.

#include "content/NINIFile.h"
#include "game/GrisumGame.h"
#include "game/GrisumWorld.h"
#include "game/RoomLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace RoomFixtures
{
// Grid characters and the tile (column, 0) each stands for; the tile's
// thumbnail pixel gives the type of the same number.
constexpr const char* TypeChars = ".#^fr-gRB";

inline NColor8 TypeColour(int type)
{
    static const NColor8 colours[] = {
        {0, 0, 0, 255},     {120, 72, 40, 255}, {170, 0, 0, 255},   {85, 85, 255, 255}, {170, 85, 0, 255},
        {170, 170, 170, 255}, {85, 85, 85, 255}, {170, 0, 170, 255}, {0, 170, 170, 255},
    };
    return colours[type];
}

// A 32 x 32 thumbnail: tile (t, 0) has type t's colour, every other tile is
// black (empty).
inline void MakeThumbs(NImage& thumbs)
{
    thumbs.init(32, 32, 3, 0);
    for (int t = 0; t < 9; ++t)
        thumbs.setPixel(t, 0, TypeColour(t));
}

// Sets the room's cells from up to 24 rows of up to 40 characters of
// TypeChars; cells not given stay empty. Creates the room when missing.
inline GrisumRoom& DrawRoom(GrisumWorld& world, int roomX, int roomY, const std::vector<std::string>& rows)
{
    GrisumRoom& room = world.rooms[roomX][roomY];
    for (int x = 0; x < GrisumRoom::Width; ++x)
        for (int y = 0; y < GrisumRoom::Height; ++y)
            room.cells[x][y][0] = room.cells[x][y][1] = 0;
    for (size_t y = 0; y < rows.size() && y < size_t(GrisumRoom::Height); ++y)
    {
        for (size_t x = 0; x < rows[y].size() && x < size_t(GrisumRoom::Width); ++x)
        {
            const char* const found = std::strchr(TypeChars, rows[y][x]);
            EXPECT_TRUE(found != nullptr) << "grid character " << rows[y][x];
            room.cells[x][y][0] = found != nullptr ? int(found - TypeChars) : 0;
        }
    }
    return room;
}

// One cell of type `type` in an otherwise empty room.
inline void SetCell(GrisumWorld& world, int roomX, int roomY, int x, int y, int type)
{
    world.rooms[roomX][roomY].cells[x][y][0] = type;
    world.rooms[roomX][roomY].cells[x][y][1] = 0;
}

// The merge as it is defined: over and over, the first line (in list
// order) that has a partner (the first line in list order that starts where
// it ends, with the same signs of direction and the same type) takes the
// partner's end and the partner goes; then the search starts again from the
// first line, until a whole pass finds nothing.
inline void ReferenceMergeLines(GrisumLineList& lines)
{
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    bool joined = true;
    while (joined)
    {
        joined = false;
        for (uint32_t i = 0; i < lines.count && !joined; ++i)
        {
            for (uint32_t j = 0; j < lines.count; ++j)
            {
                const GrisumLineDef& a = lines[i];
                const GrisumLineDef& b = lines[j];
                if (b.x0 == a.x1 && b.y0 == a.y1 && sign(b.x1 - b.x0) == sign(a.x1 - a.x0) &&
                    sign(b.y1 - b.y0) == sign(a.y1 - a.y0) && b.type == a.type)
                {
                    lines[i].x1 = b.x1;
                    lines[i].y1 = b.y1;
                    lines.erase(j, 1);
                    joined = true;
                    break;
                }
            }
        }
    }
}

inline std::vector<GrisumLineDef> ToVector(const GrisumLineList& lines)
{
    return std::vector<GrisumLineDef>(lines.begin(), lines.end());
}

// The room's lines as compilation builds them, before and after joining.
inline std::vector<GrisumLineDef> RoomLinesOf(const GrisumWorld& world, int roomX, int roomY, bool merged)
{
    GrisumRoomCells cells;
    cells.Read(world, roomX, roomY);
    GrisumLineList lines;
    BuildRoomLines(cells, lines);
    if (merged)
        MergeRoomLines(lines);
    return ToVector(lines);
}

// Reads a campaign file and its content file as the campaign flow does:
// the three XML files into the game, then the map.
inline void OpenCampaign(GrisumGame& game, const char* campaign, int* startX = nullptr, int* startY = nullptr)
{
    const auto entry = [](const NINIFile& file, const char* key) {
        NString value;
        EXPECT_TRUE(file.GetEntry(gNullStr, NHashedString(key), value)) << key;
        return std::string(value.c_str());
    };
    NINIFile gam;
    ASSERT_TRUE(gam.LoadINIFile(campaign, false, false, false)) << campaign;
    NINIFile content;
    ASSERT_TRUE(content.LoadINIFile(entry(gam, "Content").c_str(), false, false, false));
    ASSERT_TRUE(game.tilesetsXML.LoadXMLFile(entry(content, "Tilesets").c_str(), false));
    ASSERT_TRUE(game.entitiesXML.LoadXMLFile(entry(content, "Entities").c_str(), false));
    ASSERT_TRUE(game.roomsXML.LoadXMLFile(entry(gam, "Rooms").c_str(), false));
    game.world.OpenMapFile(entry(gam, "Map").c_str());
    if (startX != nullptr)
        *startX = std::stoi(entry(gam, "StartX"));
    if (startY != nullptr)
        *startY = std::stoi(entry(gam, "StartY"));
}

// Every room of the world, in ascending x, then y.
inline std::vector<std::pair<int, int>> AllRooms(GrisumWorld& world)
{
    std::vector<std::pair<int, int>> out;
    for (NUtilMapIter<NUtilMap<GrisumRoom, int>, int> column(world.rooms); column.onEntry(); column.next())
        for (NUtilMapIter<GrisumRoom, int> room(column.current->value); room.onEntry(); room.next())
            out.emplace_back(column.current->key, room.current->key);
    return out;
}
} // namespace RoomFixtures

inline void PrintTo(const GrisumLineDef& line, std::ostream* out)
{
    *out << "(" << line.x0 << ", " << line.y0 << ") -> (" << line.x1 << ", " << line.y1 << ") type "
         << int(line.type);
}
