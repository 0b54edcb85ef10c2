#pragma once
// GrisumWorld: the running campaign's world. A sparse grid of rooms of
// 40 x 24 cells read from the binary map file, with everything else about the
// rooms (titles, remaps, flags, entities) and the campaign's definitions
// (entity templates, tile selections, animated tiles, replace rules) read
// from its three XML files. It also keeps the edit mode's numbered autosaves,
// counts rooms and treasure for the completion figure, and turns entity
// definitions into game entities.

#include "core/NColor.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"
#include "render/NImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class NEntity;
class NXMLFile;
class NXMLTree;

// Leaving a room in direction (dx, dy) leads to room (x, y).
struct EdgeRemapping
{
    int dx = 0;
    int dy = 0;
    int x = 0;
    int y = 0;
};

// One entity definition of the entity and room files; see ParseEntityNode.
struct XMLDef_Entity
{
    enum Type
    {
        TypeNone = 0,
        TypePlatform = 1,
        TypeHazard = 2,
        TypeSpawner = 3,
        TypeTeleport = 4,
        TypePowerup = 5,
        TypeCheckpoint = 6,
        TypeTreasure = 7,
    };

    NString name;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float dx = 0.0f, dy = 0.0f, dz = 0.0f;
    float speed = 0.0f;
    float rate = 0.0f;
    float grav = 0.0f;
    NString texfile;
    NHashedString texname;
    float width = 0.0f, height = 0.0f, depth = 0.0f;
    float boxHalfWidth = 0.0f, boxHalfHeight = 0.0f, boxHalfDepth = 0.0f;
    int animframes = 0;
    float animtime = 0.0f;
    float lifetime = 0.0f;
    int bounces = 0;
    int type = TypeNone;
    NString subtype;
    int destwx = 0, destwy = 0;
    float destrx = 0.0f, destry = 0.0f;
    int spare = 0;
    int treasureNumber = 0;
    bool mirrored = false;
    float stagger = 0.0f;
    bool crumbles = false;
    NString dynchar;
    bool dyndest = false;
};

struct XMLDef_Select
{
    int x = 0, y = 0, run = 0;
};

struct XMLDef_Anim
{
    int x = 0, y = 0, frames = 0;
    float time = 0.0f, phase = 0.0f;
};

// Wherever tile (x, y) is drawn, the rule's entities are placed (offset by
// the cell) and, under cond, tile (newx, newy) is drawn instead.
struct XMLDef_Replace
{
    int x = 0, y = 0, newx = 0, newy = 0;
    NHashedString cond;
    NUtilVector<XMLDef_Entity> entities;
};

// One room; a value type, copied whole.
struct GrisumRoom
{
    static constexpr int Width = 40;
    static constexpr int Height = 24;

    // Per cell, the column and row of its tile in the tile sheet, [x][y].
    int cells[Width][Height][2] = {};
    NString title;
    NString toptitle;
    NString sigiltitle;
    bool secret = false;
    NString onpause;
    NUtilVector<EdgeRemapping> remaps;
    NUtilVector<XMLDef_Entity> entities;
    bool listening = false;
    NString word;
    NString url;
    NString puzzle;
    int tx = 0, ty = 0;
    bool dyntitle = false;
    int wordrank = 0, symbolrank = 0, sigilrank = 0;
    bool dynhints = false;
};

// A tile of the tile sheet by column and row.
struct GrisumTile
{
    int x = 0;
    int y = 0;
    bool operator==(const GrisumTile& other) const { return x == other.x && y == other.y; }
};

class GrisumWorld
{
public:
    static constexpr uint8_t CURRENT_GRISUM_MAP_VERSION_MAJOR = 1;
    static constexpr uint8_t CURRENT_GRISUM_MAP_VERSION_MINOR = 1;
    // Bytes of the header and of one record of each version.
    static constexpr size_t MapHeaderSize = 22;
    static constexpr size_t RecordSize11 = 8 + GrisumRoom::Width * GrisumRoom::Height * 2;
    static constexpr size_t RoomRecordSize10 = 7868;
    static constexpr size_t RecordSize10 = 8 + RoomRecordSize10;
    // Tiles per side of the tile and thumbnail sheets.
    static constexpr int SheetTiles = 32;

    GrisumWorld();

    // ---- Rooms and the map file ---------------------------------------------
    // Deletes every room, sets the current room to (0, 0), the second pair to
    // (-2, -2) and the name to the localised "Untitled".
    void Reset();
    // Reads the map at path through the content sources (an empty path keeps
    // the rooms), then the rooms pass over the game's rooms XML, the
    // definitions, the replace rules and the counts. A damaged map keeps the
    // rooms read whole before the damage; it and every note of ReadMapBytes
    // is one line on the console, standard error and the log.
    void OpenMapFile(const char* path);
    // Reads a map file's bytes into the rooms (they are not reset first);
    // false, with the reason in error, when the header or a record is cut or
    // the room count is negative. Rooms read whole stay either way. A map
    // that reads to its end but not as written gets one line per kind in
    // notes (the first case named): another version (no rooms are read),
    // bytes past the counted records (not read), a room that a later record
    // names again (the later one is used), cells naming tiles outside the
    // sheet (kept). The format has no checksum: other changed bytes read as
    // another map would.
    bool ReadMapBytes(const uint8_t* data, size_t size, NString& error, std::vector<NString>* notes = nullptr);
    // Writes version 1.1 through the atomic writer; false when it could not
    // be written (the old file is then untouched).
    bool SaveMapFile(const char* path) const;
    // The map file's bytes as SaveMapFile writes them.
    std::vector<uint8_t> WriteMapBytes() const;

    // Autosave names in the per-user "MapsAutosaves/" folder: the first free
    // number, and the newest of the run counted from 0 (empty when none).
    NString GetNextAutosaveFilename() const;
    NString GetLastAutosaveFilename() const;
    static NString AutosaveFilename(const char* folder, int number);
    bool Autosave();
    void Autoload();

    void CalculateRooms();
    void CalculateTreasure();

    GrisumRoom* FindRoom(int x, int y);
    const GrisumRoom* FindRoom(int x, int y) const;
    // The tile of a cell as the player sees it (dynamic hints applied);
    // (0, 0) for a room that does not exist.
    GrisumTile GetTileAt(int roomX, int roomY, int cellX, int cellY) const;
    // Every cell's tile as GetTileAt gives it, x outer, for one lookup of the room.
    void GetRoomTiles(int roomX, int roomY, GrisumTile (&tiles)[GrisumRoom::Width][GrisumRoom::Height]) const;
    // The room one step (dx, dy) from room (x, y): the room's remap for that
    // step, else the neighbour. False, out untouched, when the neighbour lies
    // beyond the 32-bit range of room coordinates: there is no room there.
    bool GetNextRoomOver(int x, int y, int dx, int dy, int& outX, int& outY) const;
    // Brings the cell into its room, stepping rooms through GetNextRoomOver;
    // false when a step left the range (the coordinates then name no room).
    bool WrapCoords(int& roomX, int& roomY, int& cellX, int& cellY) const;
    NColor8 GetThumbColorForTile(const GrisumTile& tile) const;
    // The GrisumTileType of a cell: coordinates outside the room are read
    // from the room over (remaps included), the tile as GetTileAt gives it,
    // its thumbnail pixel with the player's switches. A tile outside the
    // thumbnail sheet's 32 x 32 tiles reads as solid.
    int GetCellType(int roomX, int roomY, int cellX, int cellY) const;
    // The GrisumTileType of a tile with the given switches, as GetCellType
    // reads it.
    int GetTileType(const GrisumTile& tile, bool redOn, bool blueOn) const;

    // ---- Definitions --------------------------------------------------------------
    void ParseEntityNode(const NXMLTree& tree, XMLDef_Entity& def) const;
    void ParseRoomNode(const NXMLTree& tree);
    void ParseReplaceNode(const NXMLTree& tree, XMLDef_Replace& def) const;
    static void ParseSelectNode(const NXMLTree& tree, XMLDef_Select& def);
    // False, with one console line, for an entry whose marker or frames (the
    // tiles to the marker's right) lie outside the sheet.
    static bool ParseAnimNode(const NXMLTree& tree, XMLDef_Anim& def);
    void ParseUnknownNode(const NXMLTree& tree);
    void CollateXMLFile(const NXMLFile& file);
    void CollateAllXMLData();
    void PropReplEntitiesToRooms();
    // Writes "_Rooms.xml" in the working folder (or at path); false, with a
    // console line, when it cannot be written.
    bool DumpRoomNames(const char* path = "_Rooms.xml") const;
    bool GetEntityTemplate(const NString& name, XMLDef_Entity& def) const;
    // The entity of the definition (the caller owns it), or null.
    NEntity* GetEntity(const XMLDef_Entity& def) const;
    NEntity* GetEntity(const NString& templateName) const;

    // ---- Fields ----------------------------------------------------------------------
    NUtilMap<NUtilMap<GrisumRoom, int>, int> rooms;
    int curRoomX = 0, curRoomY = 0;
    int startRoomX = 0, startRoomY = 0;
    int auxRoomX = -2, auxRoomY = -2;
    NString name;
    // "tiles.bmp": the campaign's 8 x 8-pixel tiles.
    NImage tiles;
    // "tiles_thumbs.bmp": one pixel per tile, whose colour gives its type.
    NImage thumbs;
    NString campaignFile, fullTitle, subtitle, devTeam, devLogo;
    NUtilVector<XMLDef_Entity> entityTemplates;
    NUtilVector<XMLDef_Select> selects;
    NUtilVector<XMLDef_Anim> anims;
    NUtilVector<XMLDef_Replace> replaces;
    int treasureCount = 0;
    int roomCount = 0;
    int totalRoomCount = 0;

private:
    // OpenMapFile's work, with the map read from a path on disk or through
    // the content sources.
    void OpenMap(const char* path, bool fromDisk);
    // Step 2 of opening a map: titles and remaps from the rooms XML.
    void ReadRoomTitlesAndRemaps(const NXMLFile& roomsXML);

    // The file being collated, for the lines about its definitions to name.
    NString collatingFile;
};
