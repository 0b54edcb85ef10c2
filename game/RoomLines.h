#pragma once
// The collision outline of a room, as plain functions of the room's cell
// types: what a thumbnail colour makes of a cell, the axis-aligned lines
// between cells of different types, and the joining of collinear runs.
//
// A line runs so that the cell of its type lies on its right-hand side (with
// y growing downward): top edges left to right, right edges top to bottom,
// bottom edges right to left, left edges bottom to top.

#include "core/NColor.h"
#include "core/NUtilVector.h"

#include <cstdint>

class GrisumWorld;

// The type of a room cell, read from its tile's thumbnail pixel.
enum GrisumTileType : int32_t
{
    GrisumTile_Empty = 0,
    // Any colour not listed below, or a pixel that is not fully opaque.
    GrisumTile_Solid = 1,
    GrisumTile_Hazard = 2,
    GrisumTile_FallbackRespawn = 3,
    GrisumTile_Respawn = 4,
    GrisumTile_OneWay = 5,
    // Blocks everything but the player.
    GrisumTile_PlayerOnly = 6,
    // Red and blue blocks: solid while their switch is on.
    GrisumTile_Red = 7,
    GrisumTile_Blue = 8,
};

// The cell type of a thumbnail pixel with the player's two switches.
GrisumTileType GrisumTileTypeOf(const NColor8& pixel, bool redOn, bool blueOn);

// One line of a room in room pixels, y downward.
struct GrisumLineDef
{
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GrisumTileType type = GrisumTile_Empty;

    bool operator==(const GrisumLineDef& other) const = default;
};

using GrisumLineList = NUtilVector<GrisumLineDef>;

// A room's cell types with a ring of one cell read from its neighbours:
// Type(x, y) for x -1 … 40 and y -1 … 24 (the ring's corners are unused).
class GrisumRoomCells
{
public:
    static constexpr int Width = 40;
    static constexpr int Height = 24;

    // Every cell empty.
    GrisumRoomCells();

    // The cells of room (roomX, roomY) as GrisumWorld::GetCellType reads them.
    void Read(const GrisumWorld& world, int roomX, int roomY);

    GrisumTileType Type(int x, int y) const { return types[x + 1][y + 1]; }
    void SetType(int x, int y, GrisumTileType type) { types[x + 1][y + 1] = type; }

private:
    GrisumTileType types[Width + 2][Height + 2];
};

// Appends the room's lines: first the horizontal ones, column by column
// (x 0 … 39) and, within a column, boundary by boundary from the top (k 0 …
// 24, between cells (x, k − 1) and (x, k)); then the vertical ones, row by
// row (y 0 … 23) and boundary by boundary from the left (k 0 … 40). On each
// boundary whose two types differ, the lower (or right) cell's edge comes
// first, then the upper (or left) cell's. A one-way floor gets its top edge
// only, and none where a solid cell lies on it.
void BuildRoomLines(const GrisumRoomCells& cells, GrisumLineList& lines);

// Joins collinear runs: wherever a line ends where another of the same type
// and direction starts, the first takes the second's end and the second
// goes. The result is the list that repeatedly joining the first line (in
// list order) that has such a partner with its first partner gives, in the
// same order, in time linear in the number of lines.
//
// Needs lines as BuildRoomLines makes them: none of zero length, and no two
// of one type and direction that share a start or an end. A line that breaks
// this is kept as it is and joins nothing.
void MergeRoomLines(GrisumLineList& lines);
