/*
 * Loads, saves and queries the world's rooms, which are held in a two-level map keyed by x and
 * then by y. OpenMap resets the world and reads the map bytes from disk or from the content
 * sources through ReadMapBytes, reporting each error and note as a line. It then applies the rooms
 * XML's titles and remaps, collates the definitions, hands the replace rules' entities to the
 * rooms, and finally counts treasure and rooms over what those passes left. WriteMapBytes writes
 * the rooms back as version 1.1, and autosaves are numbered files found by probing the disk. Tile
 * and neighbour queries all go through FindRoom, adding the dynamic hints and the edge remaps.
 */
#include "game/GrisumWorld.h"

#include "app/NConsoleOutput.h"
#include "content/NLocMgr.h"
#include "content/NStreamMgr.h"
#include "content/NXMLTools.h"
#include "core/NAtomicFile.h"
#include "core/NByteReader.h"
#include "core/NByteWriter.h"
#include "core/NCore.h"
#include "core/NFileIO.h"
#include "core/NText.h"
#include "game/Checkpoint.h"
#include "game/GrisumGame.h"
#include "game/Hazard.h"
#include "game/Platform.h"
#include "game/Player.h"
#include "game/Powerup.h"
#include "game/Teleport.h"
#include "game/Treasure.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
using RoomColumn = NUtilMap<GrisumRoom, int>;

// The game object when there is one; never makes one.
GrisumGame* TheGame() { return dynamic_cast<GrisumGame*>(NCore::Instance); }

// Calls visit(x, y, room) for every room in ascending x, then y.
template <class Map, class Visit>
void ForEachRoom(Map& rooms, Visit visit)
{
    // The iterator takes a non-const map, so the map that the const methods pass in is cast.
    for (NUtilMapIter<RoomColumn, int> column(const_cast<NUtilMap<RoomColumn, int>&>(rooms)); column.onEntry();
         column.next())
    {
        for (NUtilMapIter<GrisumRoom, int> room(column.current->value); room.onEntry(); room.next())
            visit(column.current->key, room.current->key, room.current->value);
    }
}
} // namespace

GrisumWorld::GrisumWorld() = default;

// ---- Rooms and the map file -----------------------------------------------------

void GrisumWorld::Reset()
{
    rooms.clear();
    curRoomX = 0;
    curRoomY = 0;
    auxRoomX = -2;
    auxRoomY = -2;
    // Without a localisation manager the name keeps whatever value it had before.
    if (NLocMgr* const loc = NLocMgr::GetInstance())
        name = loc->GetString(NHashedString("Editor"), NHashedString("Dialogs"), NHashedString("Untitled"));
}

GrisumRoom* GrisumWorld::FindRoom(int x, int y)
{
    // A missing column means there is no room at any y for that x.
    RoomColumn* const column = rooms(x);
    return column ? (*column)(y) : nullptr;
}

const GrisumRoom* GrisumWorld::FindRoom(int x, int y) const
{
    const auto* const column = rooms.find(x);
    if (!column)
        return nullptr;
    const auto* const room = column->value.find(y);
    return room ? &room->value : nullptr;
}

namespace
{
// What a map holds that the game does not use as written, gathered while the
// records are read and told once per kind with the first case.
struct MapOddities
{
    int repeatedRooms = 0;
    int firstRepeatedRecord = 0, repeatedX = 0, repeatedY = 0;
    int cellsOffSheet = 0;
    int offRoomX = 0, offRoomY = 0, offCellX = 0, offCellY = 0, offColumn = 0, offRow = 0;

    // Cells whose tile lies inside the SheetTiles x SheetTiles sheet are ignored; every other cell
    // is counted.
    void Cell(int roomX, int roomY, int cellX, int cellY, int column, int row)
    {
        if (column >= 0 && column < GrisumWorld::SheetTiles && row >= 0 && row < GrisumWorld::SheetTiles)
            return;
        // The post-increment tests the count from before this cell, so only the first off-sheet
        // cell's room, cell and tile are kept for the note.
        if (cellsOffSheet++ > 0)
            return;
        offRoomX = roomX;
        offRoomY = roomY;
        offCellX = cellX;
        offCellY = cellY;
        offColumn = column;
        offRow = row;
    }
};
} // namespace

bool GrisumWorld::ReadMapBytes(const uint8_t* data, size_t size, NString& error, std::vector<NString>* notes)
{
    const auto note = [notes](const char* line) {
        if (notes != nullptr)
            notes->emplace_back(line);
    };
    // The header is two version bytes and five 32-bit integers (current room, second room, room
    // count), 2 + 20 = 22 bytes.
    NByteReader reader(data, size);
    uint8_t major = 0, minor = 0;
    int32_t header[5] = {};
    if (!reader.U8(major) || !reader.U8(minor) || !reader.I32(header[0]) || !reader.I32(header[1]) ||
        !reader.I32(header[2]) || !reader.I32(header[3]) || !reader.I32(header[4]))
    {
        error = "the file ends inside its header";
        return false;
    }
    // The room pairs are set before the version is checked, so a file of an unread version still
    // moves the current and second room.
    curRoomX = header[0];
    curRoomY = header[1];
    auxRoomX = header[2];
    auxRoomY = header[3];
    const bool version11 = major == 1 && minor == 1;
    const bool version10 = major == 1 && minor == 0;
    // Another version's records have a size this game does not know: they
    // name no rooms it could make, so none are read.
    if (!version11 && !version10)
    {
        note(Text("its version is %u.%u, which this game does not read (1.0 and 1.1 only); no rooms were read.",
                  unsigned(major), unsigned(minor)));
        return true;
    }
    const int32_t roomTotal = header[4];
    if (roomTotal < 0)
    {
        error = Text("the room count %d is negative", roomTotal);
        return false;
    }
    MapOddities odd;
    // Each record is an 8-byte position followed by the cells. Version 1.1 uses two bytes per
    // cell, 40 x 24 x 2 = 1920 bytes. Version 1.0 uses two 32-bit integers per cell, which takes
    // the first 40 x 24 x 8 = 7680 bytes of its body.
    const size_t body = version11 ? RecordSize11 - 8 : RoomRecordSize10;
    // Rooms are made one by one from records that are wholly present, so a
    // count the file does not back allocates nothing.
    for (int32_t index = 0; index < roomTotal; ++index)
    {
        int32_t x = 0, y = 0;
        // The whole record is checked up front, so the unchecked I32 and Take calls below stay
        // inside the data.
        if (reader.Remaining() < 8 + body)
        {
            error = Text("the file ends inside room record %d of %d", index, roomTotal);
            return false;
        }
        reader.I32(x);
        reader.I32(y);
        const uint8_t* const cells = reader.Take(body);
        // The post-increment is zero only on the first repeat, so the note names that record while
        // the count still covers every repeat.
        if (FindRoom(x, y) != nullptr && odd.repeatedRooms++ == 0)
        {
            odd.firstRepeatedRecord = index;
            odd.repeatedX = x;
            odd.repeatedY = y;
        }
        // A repeated position returns the existing room. Only its cells are overwritten; its other
        // fields stay as they were.
        GrisumRoom& room = rooms[x][y];
        for (int cx = 0; cx < GrisumRoom::Width; ++cx)
        {
            for (int cy = 0; cy < GrisumRoom::Height; ++cy)
            {
                // Cells are stored column by column. Cell (1, 0) is index 24, at byte 48 of the
                // body in 1.1 and at byte 192 in 1.0.
                const size_t cell = size_t(cx) * GrisumRoom::Height + size_t(cy);
                if (version11)
                {
                    room.cells[cx][cy][0] = cells[cell * 2];
                    room.cells[cx][cy][1] = cells[cell * 2 + 1];
                }
                else
                {
                    NByteReader pair(cells + cell * 8, 8);
                    int32_t column = 0, row = 0;
                    pair.I32(column);
                    pair.I32(row);
                    // Version 1.0 values are full 32-bit integers and may be negative or larger
                    // than the sheet; odd.Cell notes them.
                    room.cells[cx][cy][0] = column;
                    room.cells[cx][cy][1] = row;
                }
                odd.Cell(x, y, cx, cy, room.cells[cx][cy][0], room.cells[cx][cy][1]);
            }
        }
    }
    // The format has no checksum: these are the damages a changed byte can
    // leave that still read as a map.
    if (reader.Remaining() > 0)
        note(Text("%zu bytes follow its %d counted room records; the count may be damaged, and only the counted "
                  "rooms are read.",
                  reader.Remaining(), roomTotal));
    if (odd.repeatedRooms > 0)
        note(Text("room record %d names room (%d, %d) again (%d record(s) repeat a room); the later record's cells "
                  "are used.",
                  odd.firstRepeatedRecord, odd.repeatedX, odd.repeatedY, odd.repeatedRooms));
    if (odd.cellsOffSheet > 0)
        note(Text("%d cell(s) name a tile outside the %d x %d tile sheet, the first tile (%d, %d) in cell (%d, %d) "
                  "of room (%d, %d); they are kept and read as walls.",
                  odd.cellsOffSheet, SheetTiles, SheetTiles, odd.offColumn, odd.offRow, odd.offCellX, odd.offCellY,
                  odd.offRoomX, odd.offRoomY));
    // A map that reads to its end succeeds even when notes were added.
    return true;
}

void GrisumWorld::OpenMapFile(const char* path) { OpenMap(path, false); }

namespace
{
// The whole file at a path on disk into a new array; false when it cannot
// be opened or read.
bool ReadDiskFile(const char* path, void*& data, int& size)
{
    FILE* const stream = OpenRegularFile(path);
    if (stream == nullptr)
        return false;
    char* bytes = nullptr;
    size = ReadFileToBuffer(stream, bytes);
    std::fclose(stream);
    data = bytes;
    return size >= 0;
}

// A map that could not be read whole, or not as written: on the console for
// whoever opened it there, and on standard error and in the log like every
// other refused file.
void ReportMapProblem(const char* text) { NConsoleOutput::Report(text); }
} // namespace

void GrisumWorld::OpenMap(const char* path, bool fromDisk)
{
    if (path != nullptr && path[0] != 0)
    {
        // The world is reset before the read, so a map that is not found leaves no rooms.
        Reset();
        void* data = nullptr;
        int size = -1;
        const bool read = fromDisk ? ReadDiskFile(path, data, size)
                                   : NStreamMgr::GetInstance()->ReadContentsAlloc(path, data, size);
        // data stays null when nothing was read; the delete[] below is then a no-op.
        if (read && data != nullptr && size >= 0)
        {
            NString error;
            std::vector<NString> notes;
            // A cut map still keeps every room whose record was whole and still reports its notes.
            if (!ReadMapBytes(static_cast<const uint8_t*>(data), size_t(size), error, &notes))
                ReportMapProblem(Text("Map \"%s\": %s; the rooms read whole are kept.", path, error.c_str()));
            for (const NString& note : notes)
                ReportMapProblem(Text("Map \"%s\": %s", path, note.c_str()));
        }
        else
        {
            ReportMapProblem(Text("Map \"%s\" was not found; the world has no rooms.", path));
        }
        delete[] static_cast<uint8_t*>(data);
    }
    else
    {
        // The rooms stay: what the passes below add to them is made afresh,
        // so a second pass does not add it twice.
        ForEachRoom(rooms, [](int, int, GrisumRoom& room) {
            room.remaps.clear();
            room.entities.clear();
        });
    }
    // Without a game object no titles or remaps are read, but the remaining passes still run.
    if (GrisumGame* const game = TheGame())
        ReadRoomTitlesAndRemaps(game->roomsXML);
    CollateAllXMLData();
    PropReplEntitiesToRooms();
    CalculateTreasure();
    CalculateRooms();
}

void GrisumWorld::ReadRoomTitlesAndRemaps(const NXMLFile& roomsXML)
{
    static const NString roomName("room");
    static const NString remapName("remap");
    for (const NXMLTree* tree : roomsXML.Trees)
    {
        int x = 0, y = 0;
        // Trees that are not "room" or lack x or y are skipped.
        if (tree->Name != roomName || !tree->GetAttribute("x", x) || !tree->GetAttribute("y", y))
            continue;
        GrisumRoom* const room = FindRoom(x, y);
        // The XML cannot create rooms: it can only describe rooms that the map holds.
        if (!room)
            continue;
        // The titles are cleared first, so an attribute left out of the XML gives an empty title
        // instead of the previous one.
        room->title = NString();
        room->toptitle = NString();
        room->sigiltitle = NString();
        tree->GetAttribute("title", room->title);
        tree->GetAttribute("toptitle", room->toptitle);
        tree->GetAttribute("sigiltitle", room->sigiltitle);
        for (const NXMLTree* child : tree->Children)
        {
            EdgeRemapping remap;
            // A remap needs all four attributes. Remaps are appended in XML order, and
            // GetNextRoomOver uses the first one that matches a direction.
            if (child->Name == remapName && child->GetAttribute("dx", remap.dx) && child->GetAttribute("dy", remap.dy) &&
                child->GetAttribute("x", remap.x) && child->GetAttribute("y", remap.y))
                room->remaps.push(remap);
        }
    }
}

std::vector<uint8_t> GrisumWorld::WriteMapBytes() const
{
    int32_t total = 0;
    // The rooms are counted first, because the header carries the count before the records.
    ForEachRoom(rooms, [&](int, int, const GrisumRoom&) { ++total; });
    NByteWriter writer;
    // For example, three rooms reserve 22 + 3 x 1928 = 5806 bytes.
    writer.Reserve(MapHeaderSize + size_t(total) * RecordSize11);
    writer.U8(CURRENT_GRISUM_MAP_VERSION_MAJOR).U8(CURRENT_GRISUM_MAP_VERSION_MINOR);
    // Negative coordinates are written as their two's-complement bits, which the reader's I32
    // turns back into the same values.
    writer.U32(uint32_t(curRoomX)).U32(uint32_t(curRoomY)).U32(uint32_t(auxRoomX)).U32(uint32_t(auxRoomY));
    writer.U32(uint32_t(total));
    ForEachRoom(rooms, [&](int x, int y, const GrisumRoom& room) {
        writer.U32(uint32_t(x)).U32(uint32_t(y));
        for (int cx = 0; cx < GrisumRoom::Width; ++cx)
        {
            for (int cy = 0; cy < GrisumRoom::Height; ++cy)
                writer.U8(uint8_t(room.cells[cx][cy][0])).U8(uint8_t(room.cells[cx][cy][1]));
        }
    });
    return writer.Data();
}

bool GrisumWorld::SaveMapFile(const char* path) const
{
    if (path == nullptr || path[0] == 0)
        return false;
    const std::vector<uint8_t> bytes = WriteMapBytes();
    // The bytes are built fully in memory before anything touches the file.
    return NAtomicFile::WriteWhole(path, bytes.data(), bytes.size());
}

NString GrisumWorld::AutosaveFilename(const char* folder, int number)
{
    char name[64];
    // Number 7 gives "Autosave0007.map". The folder is prefixed as it is, so it must end in a
    // separator, as "MapsAutosaves/" does.
    snprintf(name, sizeof name, "Autosave%04d.map", number);
    return NString(folder) + NString(name);
}

namespace
{
// Numbers beyond this are not looked for: the edit mode never comes near it.
constexpr int AutosaveLimit = 100000;

bool AutosaveFolder(NString& folder)
{
    return GetLocalAppDataPath(folder, NCore::GetInstance()->GetLocalAppDataPathName(), "MapsAutosaves/", true);
}
} // namespace

NString GrisumWorld::GetNextAutosaveFilename() const
{
    NString folder;
    if (!AutosaveFolder(folder))
        return NString();
    // This is a linear scan, so a deleted low number is reused before any higher one.
    for (int number = 0; number < AutosaveLimit; ++number)
    {
        NString name = AutosaveFilename(folder.c_str(), number);
        if (!FileExists(name.c_str()))
            return name;
    }
    return NString();
}

NString GrisumWorld::GetLastAutosaveFilename() const
{
    NString folder;
    if (!AutosaveFolder(folder))
        return NString();
    bool exists = FileExists(AutosaveFilename(folder.c_str(), 0).c_str());
    // This walks the run of files counted from 0 and returns the number whose successor is
    // missing. With files 0, 1 and 3 it returns 1. With files 1 and 2 it returns 2, since a single
    // missing 0 does not end the walk. Two missing numbers in a row give an empty result.
    for (int number = 0; number < AutosaveLimit; ++number)
    {
        const bool nextExists = FileExists(AutosaveFilename(folder.c_str(), number + 1).c_str());
        if (exists && !nextExists)
            return AutosaveFilename(folder.c_str(), number);
        if (!exists && !nextExists)
            return NString();
        exists = nextExists;
    }
    return NString();
}

bool GrisumWorld::Autosave()
{
    // When the folder is unavailable the path is empty, and SaveMapFile returns false.
    const NString path = GetNextAutosaveFilename();
    return SaveMapFile(path.c_str());
}

void GrisumWorld::Autoload()
{
    // The autosaves are the edit mode's own files in the per-user folder,
    // not content: they are read from there.
    const NString path = GetLastAutosaveFilename();
    // Without an autosave the world is left as it is.
    if (!path.IsEmpty())
        OpenMap(path.c_str(), true);
}

void GrisumWorld::CalculateRooms()
{
    totalRoomCount = 0;
    roomCount = 0;
    ForEachRoom(rooms, [&](int, int, const GrisumRoom& room) {
        ++totalRoomCount;
        // Only titled rooms that are not secret count toward the completion figure; totalRoomCount
        // counts every room.
        if (!room.title.IsEmpty() && !room.secret)
            ++roomCount;
    });
}

void GrisumWorld::CalculateTreasure()
{
    treasureCount = 0;
    ForEachRoom(rooms, [&](int, int, GrisumRoom& room) {
        for (XMLDef_Entity& def : room.entities)
        {
            // Treasures are numbered from 0 in room order (x, then y) and then in each room's
            // entity order, so the numbers stay the same as long as the rooms and entities keep
            // their order.
            if (def.type == XMLDef_Entity::TypeTreasure)
                def.treasureNumber = treasureCount++;
        }
    });
}

namespace
{
// The cell's tile in the room (none: tile (0, 0)) with the dynamic hints.
GrisumTile HintedTile(const GrisumRoom* room, int cellX, int cellY, const GrisumGame* game)
{
    // A missing room or a cell outside it gives tile (0, 0).
    if (!room || cellX < 0 || cellX >= GrisumRoom::Width || cellY < 0 || cellY >= GrisumRoom::Height)
        return GrisumTile();
    GrisumTile tile{room->cells[cellX][cellY][0], room->cells[cellX][cellY][1]};
    // The hints apply only in columns 2 to 5, in play mode, and with a player present.
    if (!room->dynhints || !game || game->editMode || !game->player || cellX < 2 || cellX > 5)
        return tile;
    const Player& player = *game->player;
    // Rows 2 and 3 stay blank until wordRank is nonzero.
    if ((cellY == 2 || cellY == 3) && player.wordRank == 0)
        return GrisumTile();
    if (cellY == 7 || cellY == 8)
    {
        // Rows 7 and 8 are blank at symbolRank 0. At rank 1 they move four columns left, so tile
        // (10, 5) draws (6, 5). At rank 2 they move two columns left, and at higher ranks they are
        // unchanged.
        if (player.symbolRank == 0)
            return GrisumTile();
        if (player.symbolRank == 1)
            tile.x -= 4;
        else if (player.symbolRank == 2)
            tile.x -= 2;
    }
    return tile;
}
} // namespace

GrisumTile GrisumWorld::GetTileAt(int roomX, int roomY, int cellX, int cellY) const
{
    // TheGame may be null; the tile is then given without hints.
    return HintedTile(FindRoom(roomX, roomY), cellX, cellY, TheGame());
}

void GrisumWorld::GetRoomTiles(int roomX, int roomY, GrisumTile (&tiles)[GrisumRoom::Width][GrisumRoom::Height]) const
{
    // The room and the game are looked up once for all 960 cells, rather than once per cell as
    // GetTileAt does.
    const GrisumRoom* const room = FindRoom(roomX, roomY);
    const GrisumGame* const game = TheGame();
    for (int x = 0; x < GrisumRoom::Width; ++x)
        for (int y = 0; y < GrisumRoom::Height; ++y)
            tiles[x][y] = HintedTile(room, x, y, game);
}

namespace
{
// start + step, false when the sum leaves the 32-bit range of room coordinates.
bool StepCoordinate(int start, int step, int& out)
{
    // The sum is widened to 64 bits, so INT32_MAX + 1 is caught rather than overflowing.
    const int64_t sum = int64_t(start) + int64_t(step);
    if (sum < INT32_MIN || sum > INT32_MAX)
        return false;
    out = int(sum);
    return true;
}
} // namespace

bool GrisumWorld::GetNextRoomOver(int x, int y, int dx, int dy, int& outX, int& outY) const
{
    if (const GrisumRoom* const room = FindRoom(x, y))
    {
        // The first matching remap wins. Its target is returned whether or not that room exists.
        for (const EdgeRemapping& remap : room->remaps)
        {
            if (remap.dx == dx && remap.dy == dy)
            {
                outX = remap.x;
                outY = remap.y;
                return true;
            }
        }
    }
    int nextX = 0;
    int nextY = 0;
    if (!StepCoordinate(x, dx, nextX) || !StepCoordinate(y, dy, nextY))
        return false;
    outX = nextX;
    outY = nextY;
    return true;
}

bool GrisumWorld::WrapCoords(int& roomX, int& roomY, int& cellX, int& cellY) const
{
    bool inRange = true;
    // Cell -1 moves one room left and becomes 39, and cell -41 moves two rooms and also ends at
    // 39. The x axis is done before y, so a diagonal takes the x remap and then the y remap of the
    // new room.
    while (cellX < 0)
    {
        // Once a step fails, the && skips every later GetNextRoomOver call: the room stays where
        // it failed while the cells are still brought into range.
        inRange = inRange && GetNextRoomOver(roomX, roomY, -1, 0, roomX, roomY);
        cellX += GrisumRoom::Width;
    }
    while (cellY < 0)
    {
        inRange = inRange && GetNextRoomOver(roomX, roomY, 0, -1, roomX, roomY);
        cellY += GrisumRoom::Height;
    }
    while (cellX > GrisumRoom::Width - 1)
    {
        inRange = inRange && GetNextRoomOver(roomX, roomY, 1, 0, roomX, roomY);
        cellX -= GrisumRoom::Width;
    }
    while (cellY > GrisumRoom::Height - 1)
    {
        inRange = inRange && GetNextRoomOver(roomX, roomY, 0, 1, roomX, roomY);
        cellY -= GrisumRoom::Height;
    }
    return inRange;
}

NColor8 GrisumWorld::GetThumbColorForTile(const GrisumTile& tile) const
{
    // The thumbnail sheet has one pixel per tile, so the tile's column and row are the pixel's
    // coordinates.
    return thumbs.getPixel(tile.x, tile.y);
}
