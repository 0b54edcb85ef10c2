#include "game/GrisumWorld.h"

#include "core/NCore.h"
#include "game/GrisumGame.h"
#include "game/Player.h"
#include "game/RoomLines.h"

int GrisumWorld::GetCellType(int roomX, int roomY, int cellX, int cellY) const
{
    const GrisumGame* const game = dynamic_cast<const GrisumGame*>(NCore::Instance);
    const Player* const player = game != nullptr ? game->player : nullptr;
    // Past the range of room coordinates lies no room: its cells read as a
    // missing room's do.
    const GrisumTile tile = WrapCoords(roomX, roomY, cellX, cellY) ? GetTileAt(roomX, roomY, cellX, cellY) : GrisumTile();
    return GetTileType(tile, player != nullptr && player->redOn, player != nullptr && player->blueOn);
}

int GrisumWorld::GetTileType(const GrisumTile& tile, bool redOn, bool blueOn) const
{
    // Cells are stored as bytes while the sheet holds 32 x 32 tiles: a tile
    // past it is treated as a wall rather than read from beyond the picture.
    if (tile.x < 0 || tile.x >= SheetTiles || tile.y < 0 || tile.y >= SheetTiles)
        return GrisumTile_Solid;
    return GrisumTileTypeOf(GetThumbColorForTile(tile), redOn, blueOn);
}
