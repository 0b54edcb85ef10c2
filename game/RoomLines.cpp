#include "game/RoomLines.h"

#include "core/NCore.h"
#include "game/GrisumGame.h"
#include "game/GrisumWorld.h"
#include "game/Player.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

GrisumTileType GrisumTileTypeOf(const NColor8& pixel, bool redOn, bool blueOn)
{
    if (pixel.a != 255)
        return GrisumTile_Solid;
    struct Entry
    {
        uint8_t r, g, b;
        GrisumTileType type;
    };
    static constexpr Entry table[] = {
        {0, 0, 0, GrisumTile_Empty},
        {170, 0, 0, GrisumTile_Hazard},
        {85, 85, 255, GrisumTile_FallbackRespawn},
        {170, 85, 0, GrisumTile_Respawn},
        {170, 170, 170, GrisumTile_OneWay},
        {85, 85, 85, GrisumTile_PlayerOnly},
        {170, 0, 170, GrisumTile_Red},
        {0, 170, 170, GrisumTile_Blue},
    };
    for (const Entry& entry : table)
    {
        if (pixel.r != entry.r || pixel.g != entry.g || pixel.b != entry.b)
            continue;
        if ((entry.type == GrisumTile_Red && redOn) || (entry.type == GrisumTile_Blue && blueOn))
            return GrisumTile_Solid;
        return entry.type;
    }
    return GrisumTile_Solid;
}

GrisumRoomCells::GrisumRoomCells()
{
    for (auto& column : types)
        for (GrisumTileType& type : column)
            type = GrisumTile_Empty;
}

void GrisumRoomCells::Read(const GrisumWorld& world, int roomX, int roomY)
{
    // The room itself in one pass; the ring cell by cell, through the
    // rooms over.
    GrisumTile tiles[Width][Height];
    world.GetRoomTiles(roomX, roomY, tiles);
    const GrisumGame* const game = dynamic_cast<const GrisumGame*>(NCore::Instance);
    const Player* const player = game != nullptr ? game->player : nullptr;
    const bool redOn = player != nullptr && player->redOn;
    const bool blueOn = player != nullptr && player->blueOn;
    for (int x = 0; x < Width; ++x)
        for (int y = 0; y < Height; ++y)
            SetType(x, y, static_cast<GrisumTileType>(world.GetTileType(tiles[x][y], redOn, blueOn)));
    for (int x = 0; x < Width; ++x)
    {
        SetType(x, -1, static_cast<GrisumTileType>(world.GetCellType(roomX, roomY, x, -1)));
        SetType(x, Height, static_cast<GrisumTileType>(world.GetCellType(roomX, roomY, x, Height)));
    }
    for (int y = 0; y < Height; ++y)
    {
        SetType(-1, y, static_cast<GrisumTileType>(world.GetCellType(roomX, roomY, -1, y)));
        SetType(Width, y, static_cast<GrisumTileType>(world.GetCellType(roomX, roomY, Width, y)));
    }
}

namespace
{
void Append(GrisumLineList& lines, int x0, int y0, int x1, int y1, GrisumTileType type)
{
    GrisumLineDef line;
    line.x0 = x0;
    line.y0 = y0;
    line.x1 = x1;
    line.y1 = y1;
    line.type = type;
    lines.push(line);
}

int Sign(int v) { return (v > 0) - (v < 0); }
} // namespace

void BuildRoomLines(const GrisumRoomCells& cells, GrisumLineList& lines)
{
    constexpr int W = GrisumRoomCells::Width;
    constexpr int H = GrisumRoomCells::Height;
    for (int x = 0; x < W; ++x)
    {
        for (int k = 0; k <= H; ++k)
        {
            const GrisumTileType above = cells.Type(x, k - 1);
            const GrisumTileType below = cells.Type(x, k);
            if (above == below)
                continue;
            // A one-way floor right under a wall has no top to stand on: the
            // wall's bottom edge is the boundary's only line.
            const bool coveredFloor = below == GrisumTile_OneWay && above == GrisumTile_Solid;
            if (below != GrisumTile_Empty && !coveredFloor)
                Append(lines, 8 * x, 8 * k, 8 * x + 8, 8 * k, below);
            if (above != GrisumTile_Empty && above != GrisumTile_OneWay)
                Append(lines, 8 * x + 8, 8 * k, 8 * x, 8 * k, above);
        }
    }
    for (int y = 0; y < H; ++y)
    {
        for (int k = 0; k <= W; ++k)
        {
            const GrisumTileType left = cells.Type(k - 1, y);
            const GrisumTileType right = cells.Type(k, y);
            if (left == right)
                continue;
            if (right != GrisumTile_Empty && right != GrisumTile_OneWay)
                Append(lines, 8 * k, 8 * y + 8, 8 * k, 8 * y, right);
            if (left != GrisumTile_Empty && left != GrisumTile_OneWay)
                Append(lines, 8 * k, 8 * y, 8 * k, 8 * y + 8, left);
        }
    }
}

namespace
{
// What joins two lines: a point, and the direction's signs with the type.
struct JoinKey
{
    uint64_t point = 0;
    uint64_t kind = 0;

    bool operator==(const JoinKey& o) const { return point == o.point && kind == o.kind; }
    bool operator!=(const JoinKey& o) const { return !(*this == o); }
};

JoinKey Key(int x, int y, const GrisumLineDef& l)
{
    JoinKey key;
    key.point = (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
    key.kind = (uint64_t(Sign(l.x1 - l.x0) + 1) << 40) | (uint64_t(Sign(l.y1 - l.y0) + 1) << 36) |
               uint64_t(uint32_t(l.type));
    return key;
}

JoinKey StartKey(const GrisumLineDef& l) { return Key(l.x0, l.y0, l); }
JoinKey EndKey(const GrisumLineDef& l) { return Key(l.x1, l.y1, l); }

// The lines by their start: open addressing over a power-of-two table at
// most half full, so that finding a line's successor takes constant time.
class StartTable
{
public:
    explicit StartTable(uint32_t lines)
    {
        uint32_t size = 16;
        while (size < 2ull * lines && size < (1u << 31))
            size *= 2;
        slots.assign(size, None);
        mask = size - 1;
    }

    // Files line i under its start; answers the line filed there before
    // under the same key, or None.
    uint32_t Add(const JoinKey& key, uint32_t i, const GrisumLineList& lines)
    {
        for (uint32_t s = Slot(key);; s = (s + 1) & mask)
        {
            if (slots[s] == None)
            {
                slots[s] = i;
                return None;
            }
            if (StartKey(lines[slots[s]]) == key)
                return slots[s];
        }
    }

    // The line filed under the key, or None.
    uint32_t Find(const JoinKey& key, const GrisumLineList& lines) const
    {
        for (uint32_t s = Slot(key);; s = (s + 1) & mask)
        {
            if (slots[s] == None || StartKey(lines[slots[s]]) == key)
                return slots[s];
        }
    }

    static constexpr uint32_t None = UINT32_MAX;

private:
    uint32_t Slot(const JoinKey& key) const
    {
        const uint64_t h = key.point * 0x9E3779B97F4A7C15ull ^ (key.kind + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        return uint32_t(h >> 32) & mask;
    }

    std::vector<uint32_t> slots;
    uint32_t mask = 0;
};
} // namespace

void MergeRoomLines(GrisumLineList& lines)
{
    const uint32_t n = lines.count;
    if (n < 2)
        return;
    // Each line's successor is the line that starts where it ends, with its
    // direction and type, found through a table of the lines by start. Runs
    // cannot close into a loop: along a run one coordinate grows (or
    // shrinks) strictly. Lines outside the contract take part in no join.
    std::vector<char> loose(n, 0);
    StartTable byStart(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        loose[i] = lines[i].x0 == lines[i].x1 && lines[i].y0 == lines[i].y1;
        const uint32_t same = byStart.Add(StartKey(lines[i]), i, lines);
        if (same != StartTable::None)
            loose[same] = loose[i] = 1;
    }

    constexpr uint32_t None = UINT32_MAX;
    std::vector<uint32_t> next(n, None);
    std::vector<uint32_t> previous(n, None);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (loose[i])
            continue;
        const uint32_t j = byStart.Find(EndKey(lines[i]), lines);
        if (j == StartTable::None || loose[j])
            continue;
        if (previous[j] != None)
        {
            // Two lines end where j starts: all three stay as they are.
            loose[i] = loose[j] = loose[previous[j]] = 1;
            continue;
        }
        previous[j] = i;
        next[i] = j;
    }

    // A run survives as its first line, in that line's place, reaching to
    // the end of its last. The ends are found before the list is compacted:
    // a run's later lines may stand before its first.
    const auto linked = [&](uint32_t other) { return other != None && !loose[other]; };
    std::vector<GrisumLineDef> kept;
    kept.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (!loose[i] && linked(previous[i]))
            continue;
        GrisumLineDef head = lines[i];
        if (!loose[i])
        {
            uint32_t last = i;
            while (linked(next[last]))
                last = next[last];
            head.x1 = lines[last].x1;
            head.y1 = lines[last].y1;
        }
        kept.push_back(head);
    }
    for (uint32_t i = 0; i < kept.size(); ++i)
        lines[i] = kept[i];
    lines.setSize(uint32_t(kept.size()));
}
