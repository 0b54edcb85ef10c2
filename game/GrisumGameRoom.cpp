// GrisumGame: the compilation of the current room.

#include "game/GrisumGame.h"

#include "app/NConsoleOutput.h"
#include "app/NSteamworks.h"
#include "collision/NBasingComponent.h"
#include "content/NLocMgr.h"
#include "entity/NEntityFactory.h"
#include "game/Player.h"
#include "game/RoomLines.h"
#include "game/Treasure.h"
#include "game/WorldEntity.h"

#include <algorithm>

namespace
{
bool HasVisited(const Player& player, int x, int y)
{
    for (const POINT& room : player.visitedRooms)
        if (room.x == x && room.y == y)
            return true;
    return false;
}

bool HasCollected(const Player& player, int id)
{
    for (const int collected : player.treasureIds)
        if (collected == id)
            return true;
    return false;
}

// The first respawn marker in column order, else the last fallback marker,
// else the middle of the room.
void FindRespawnPoint(const GrisumRoomCells& cells, float (&point)[3])
{
    point[0] = 160.0f;
    point[1] = 96.0f;
    point[2] = 0.0f;
    for (int x = 0; x < GrisumRoomCells::Width; ++x)
    {
        for (int y = 0; y < GrisumRoomCells::Height; ++y)
        {
            const GrisumTileType type = cells.Type(x, y);
            if (type != GrisumTile_Respawn && type != GrisumTile_FallbackRespawn)
                continue;
            point[0] = (float(x) + 0.5f) * 8.0f;
            point[1] = (float(y) - 0.5f) * 8.0f;
            point[2] = 0.0f;
            if (type == GrisumTile_Respawn)
                return;
        }
    }
}
} // namespace

void GrisumGame::CompileRoom()
{
    const int roomX = world.curRoomX;
    const int roomY = world.curRoomY;
    const GrisumRoom* const room = world.FindRoom(roomX, roomY);
    // Another room's tiles and entities: not the picture a menu may keep.
    NoteWorldPictureChange();

    // 1. Off any platform, and the visit.
    if (player != nullptr)
    {
        if (NBasingComponent* const basing = player->GetComponent<NBasingComponent>())
            basing->TryUnbase(false);
        if (room != nullptr && !room->title.IsEmpty() && !room->secret && !HasVisited(*player, roomX, roomY))
        {
            player->visitedRooms.push(POINT{roomX, roomY});
            NSteamworks* const achievements = NSteamworks::GetInstance();
            if (int(player->visitedRooms.count) >= world.roomCount)
                achievements->SetAchievement(NHashedString("ACH_ALL_ROOMS"));
            if (room->title == "Secret Cat Level")
                achievements->SetAchievement(NHashedString("ACH_CATS"));
        }
    }

    // 2. The last room's entities go.
    ClearDynamicEntities(false);

    // 3-4. The respawn point. The cells are read once for it and the lines.
    GrisumRoomCells cells;
    cells.Read(world, roomX, roomY);
    respawnPoint[0] = 160.0f;
    respawnPoint[1] = 96.0f;
    respawnPoint[2] = 0.0f;
    if (room != nullptr)
        FindRespawnPoint(cells, respawnPoint);

    // 5-6. The outline, joined into runs.
    GrisumLineList lines;
    BuildRoomLines(cells, lines);
    MergeRoomLines(lines);

    // 7. Collision lines and tiles.
    HAX_PropEditorLevelToGame(lines, world, roomX, roomY);

    // 8. The room's entities; the dynamic list owns them from here on.
    if (room != nullptr)
    {
        for (const XMLDef_Entity& def : room->entities)
        {
            NEntity* const entity = world.GetEntity(def);
            if (entity == nullptr)
                continue;
            if (Treasure* const treasure = Cast<Treasure>(entity))
            {
                treasure->id = def.treasureNumber;
                if (player != nullptr && HasCollected(*player, treasure->id))
                {
                    NEntityFactory::SaveEntity(treasure);
                    delete treasure;
                    continue;
                }
            }
            dynamicEntities.push(entity);
        }
    }

    // 9. A room that listens for a word says so.
    if (room != nullptr && room->listening)
    {
        if (NLocMgr* const strings = NLocMgr::GetInstance())
        {
            const NString prompt = strings->GetString(NHashedString("GrisumGame"), NHashedString("ConsoleMessages"),
                                                      NHashedString("Puzzle_Prompt"));
            NConsoleOutput::Log(prompt.c_str());
        }
    }

    // 10. The ranks the room grants.
    if (player != nullptr && room != nullptr)
    {
        player->wordRank = std::max(player->wordRank, room->wordrank) > 0 ? 1 : 0;
        player->symbolRank = std::clamp(std::max(player->symbolRank, room->symbolrank), 0, 3);
        if (room->sigilrank == player->sigilRank + 1)
            player->sigilRank = room->sigilrank;
    }
}

void GrisumGame::HAX_PropEditorLevelToGame(const GrisumLineList& lines, const GrisumWorld& fromWorld, int roomX,
                                           int roomY)
{
    if (worldEntity != nullptr)
        worldEntity->ConstructMeshFromLineDefs(lines, fromWorld, roomX, roomY);
    if (dynWorldEntity != nullptr)
        dynWorldEntity->ConstructMeshFromLineDefs(lines, fromWorld, roomX, roomY);
}

bool GrisumGame::NeedsLineDef(GrisumTileType a, GrisumTileType b)
{
    return a != b && a != GrisumTile_Empty;
}
