#include "game/RoomLines.h"

#include "game/GrisumWorld.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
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
        {0, 0, 0, GrisumTile_Empty},          {170, 0, 0, GrisumTile_Hazard},
        {85, 85, 255, GrisumTile_FallbackRespawn}, {170, 85, 0, GrisumTile_Respawn},
        {170, 170, 170, GrisumTile_OneWay},   {85, 85, 85, GrisumTile_PlayerOnly},
        {170, 0, 170, GrisumTile_Red},        {0, 170, 170, GrisumTile_Blue},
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
    for (int x = -1; x <= Width; ++x)
    {
        for (int y = -1; y <= Height; ++y)
        {
            const bool ringX = x < 0 || x == Width;
            const bool ringY = y < 0 || y == Height;
            // The ring's corners border no cell of the room.
            if (ringX && ringY)
                continue;
            SetType(x, y, static_cast<GrisumTileType>(world.GetCellType(roomX, roomY, x, y)));
        }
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
// What joins two lines: a point, the direction's signs and the type.
using JoinKey = std::tuple<int, int, int, int, int>;

JoinKey StartKey(const GrisumLineDef& l)
{
    return {l.x0, l.y0, Sign(l.x1 - l.x0), Sign(l.y1 - l.y0), int(l.type)};
}

JoinKey EndKey(const GrisumLineDef& l)
{
    return {l.x1, l.y1, Sign(l.x1 - l.x0), Sign(l.y1 - l.y0), int(l.type)};
}
} // namespace

void MergeRoomLines(GrisumLineList& lines)
{
    const uint32_t n = lines.count;
    if (n < 2)
        return;
    // Each line's successor is the line that starts where it ends, with its
    // direction and type; the lines sorted by start find it by bisection.
    // Runs cannot close into a loop: along a run one coordinate grows (or
    // shrinks) strictly.
    std::vector<std::pair<JoinKey, uint32_t>> byStart(n);
    for (uint32_t i = 0; i < n; ++i)
        byStart[i] = {StartKey(lines[i]), i};
    std::sort(byStart.begin(), byStart.end());

    // Lines outside the contract take part in no join.
    std::vector<char> loose(n, 0);
    for (uint32_t i = 0; i < n; ++i)
        loose[i] = lines[i].x0 == lines[i].x1 && lines[i].y0 == lines[i].y1;
    for (uint32_t s = 1; s < n; ++s)
    {
        if (byStart[s - 1].first == byStart[s].first)
            loose[byStart[s - 1].second] = loose[byStart[s].second] = 1;
    }

    constexpr uint32_t None = UINT32_MAX;
    std::vector<uint32_t> next(n, None);
    std::vector<uint32_t> previous(n, None);
    for (uint32_t i = 0; i < n; ++i)
    {
        if (loose[i])
            continue;
        const JoinKey wanted = EndKey(lines[i]);
        const auto found = std::lower_bound(
            byStart.begin(), byStart.end(), wanted,
            [](const std::pair<JoinKey, uint32_t>& candidate, const JoinKey& key) { return candidate.first < key; });
        if (found == byStart.end() || found->first != wanted || loose[found->second])
            continue;
        const uint32_t j = found->second;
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
