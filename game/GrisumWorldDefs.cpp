// The world's definitions: the elements of the tileset, entity and room XML
// files, the replace rules placed into rooms, the dump of room titles, and
// the factory that turns an entity definition into a game entity.

#include "game/GrisumWorld.h"

#include "app/NConsoleOutput.h"
#include "collision/NCollisionBox.h"
#include "components/NAnimComponent.h"
#include "content/NXMLTools.h"
#include "core/NAtomicFile.h"
#include "core/NCore.h"
#include "core/NText.h"
#include "game/Checkpoint.h"
#include "game/GrisumGame.h"
#include "game/AdjustableSprite.h"
#include "game/Hazard.h"
#include "game/HazardSpawner.h"
#include "game/Platform.h"
#include "game/Player.h"
#include "game/Powerup.h"
#include "game/Teleport.h"
#include "game/Treasure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The running core as the game, or null when the core is of another class; every caller here
// checks for null before use.
GrisumGame* TheGame() { return dynamic_cast<GrisumGame*>(NCore::Instance); }

// Maps a type word to its place in the list plus one, so "platform" gives 1 and "teleport" 4. The
// match is exact and case-sensitive. An unknown word returns current, which keeps the type from
// the template or the default.
int TypeFromText(const NString& text, int current)
{
    static const char* const names[] = {"platform", "hazard", "spawner", "teleport", "powerup", "checkpoint", "treasure"};
    // The bound of 7 must stay equal to the number of names in the array above.
    for (int i = 0; i < 7; ++i)
    {
        if (strcmp(text.c_str(), names[i]) == 0)
            return i + 1;
    }
    return current;
}

// What every drawn room entity takes from its definition: the position (and,
// for those that move, the velocity) into the spatial component, the
// sprite's two looks, its size as the spatial scale and the box's
// half-extents; then the spatial state starts there.
void HandOverSprite(GameEntity& entity, const XMLDef_Entity& def, bool moving)
{
    entity.spatial->current.position = NVec3(def.x, def.y, def.z);
    if (moving)
        entity.spatial->current.velocity = NVec3(def.dx * def.speed, def.dy * def.speed, def.dz * def.speed);
    entity.GetAdjustableSprite()->LoadTex(def.texfile, def.texname);
    entity.spatial->current.scale = NVec3(def.width, def.height, def.depth);
    entity.box->SetHalfExtents(NVec3(def.boxHalfWidth, def.boxHalfHeight, def.boxHalfDepth));
    entity.spatial->Init();
}

// Whether a power-up of that kind is offered in the player's current state.
bool PowerupWanted(int kind, const Player* player)
{
    // With no player, every kind is offered. Otherwise a switch is offered only when it would
    // change its colour, e.g. AntiRedSwitch only while red is on. A jump is offered only while the
    // player lacks it.
    if (!player)
        return true;
    switch (kind)
    {
    case Powerup::DoubleJump: return !player->hasDoubleJump;
    case Powerup::WallJump: return !player->hasWallJump;
    case Powerup::RedSwitch: return !player->redOn;
    case Powerup::BlueSwitch: return !player->blueOn;
    case Powerup::AntiRedSwitch: return player->redOn;
    case Powerup::AntiBlueSwitch: return player->blueOn;
    default: return true;
    }
}

// A room title as an attribute value the XML reader takes back: the reader
// decodes nothing, so a double quote (which, beside an apostrophe, no
// quoting can hold) becomes an apostrophe.
NString AttributeSafe(const NString& text)
{
    return text.Replace(NString("\""), NString("'"));
}

void AddAttribute(NXMLTree& tree, const char* name, const NString& value)
{
    NXMLAttribute* const attribute = new NXMLAttribute();
    attribute->Name = name;
    attribute->Value = value;
    tree.Attributes.push(attribute);
}
} // namespace

// Linear search in the order the templates were collated, so with duplicate names the first one
// wins. def is left untouched when nothing matches.
bool GrisumWorld::GetEntityTemplate(const NString& templateName, XMLDef_Entity& def) const
{
    for (const XMLDef_Entity& candidate : entityTemplates)
    {
        if (candidate.name == templateName)
        {
            def = candidate;
            return true;
        }
    }
    return false;
}

// Builds the definition from the named template if it exists, else from defaults. Each attribute
// present on the node then overrides one field. The direction is normalised and the box sizes are
// halved. spare and treasureNumber are never read from the node.
void GrisumWorld::ParseEntityNode(const NXMLTree& tree, XMLDef_Entity& def) const
{
    // When no template is named or found, start keeps the default-constructed values and the node
    // alone fills it.
    XMLDef_Entity start;
    NString templateName;
    if (tree.GetAttribute("template", templateName) && !templateName.IsEmpty() &&
        GetEntityTemplate(templateName, start))
    {
        // The letter and the run-time destination belong to one teleport only.
        start.dynchar = NString();
        start.dyndest = false;
        // These two come from the template when there is one; otherwise they keep the values the
        // caller's def already held. Either way they are saved below and restored after def =
        // start.
        def.spare = start.spare;
        def.treasureNumber = start.treasureNumber;
    }
    // The template stores half-extents but the node gives full sizes, so the halves are doubled
    // here and halved again at the end. A template half-width of 4 thus stays 4 when the node has
    // no boxwidth, and boxwidth="10" gives 5.
    float boxWidth = start.boxHalfWidth * 2.0f;
    float boxHeight = start.boxHalfHeight * 2.0f;

    tree.GetAttribute("name", start.name);
    tree.GetAttribute("x", start.x);
    tree.GetAttribute("y", start.y);
    tree.GetAttribute("z", start.z);
    tree.GetAttribute("dx", start.dx);
    tree.GetAttribute("dy", start.dy);
    tree.GetAttribute("speed", start.speed);
    tree.GetAttribute("rate", start.rate);
    tree.GetAttribute("grav", start.grav);
    tree.GetAttribute("texfile", start.texfile);
    NString texnameText;
    // The name is hashed only when the attribute is present; otherwise the template's hashed name
    // is kept.
    if (tree.GetAttribute("texname", texnameText))
        start.texname = NHashedString(texnameText.c_str());
    tree.GetAttribute("width", start.width);
    tree.GetAttribute("height", start.height);
    tree.GetAttribute("boxwidth", boxWidth);
    tree.GetAttribute("boxheight", boxHeight);
    int animframes = start.animframes;
    if (tree.GetAttribute("animframes", animframes))
    {
        // The count sizes the sprite's frame list: one the sheet cannot show
        // is refused and the template's count kept; a count below 2 shows
        // the sprite as one frame.
        if (animframes >= 0 && animframes <= NAnimComponent::MaxFrames)
        {
            start.animframes = animframes;
        }
        else
        {
            // The file name is included only while CollateXMLFile is running, because
            // collatingFile is empty at any other time.
            const NString entity =
                collatingFile.IsEmpty()
                    ? NString(Text("Entity \"%s\"", start.name.c_str()))
                    : NString(Text("\"%s\": entity \"%s\"", collatingFile.c_str(), start.name.c_str()));
            const NString used = start.animframes > 1
                                     ? NString(Text("the template's %d frames are used", start.animframes))
                                     : NString("its sprite is drawn as one frame");
            NConsoleOutput::Report(Text("%s: animframes=\"%d\" is outside 0 to %d; %s.", entity.c_str(), animframes,
                                        NAnimComponent::MaxFrames, used.c_str()));
        }
    }
    tree.GetAttribute("animtime", start.animtime);
    tree.GetAttribute("lifetime", start.lifetime);
    tree.GetAttribute("bounces", start.bounces);
    NString typeText;
    if (tree.GetAttribute("type", typeText))
        start.type = TypeFromText(typeText, start.type);
    tree.GetAttribute("subtype", start.subtype);
    tree.GetAttribute("destwx", start.destwx);
    tree.GetAttribute("destwy", start.destwy);
    tree.GetAttribute("destrx", start.destrx);
    tree.GetAttribute("destry", start.destry);
    tree.GetAttribute("mirrored", start.mirrored);
    tree.GetAttribute("stagger", start.stagger);
    tree.GetAttribute("crumbles", start.crumbles);
    tree.GetAttribute("dynchar", start.dynchar);
    tree.GetAttribute("dyndest", start.dyndest);

    // Read before def is overwritten, so the values chosen above survive the copy.
    const int spare = def.spare;
    const int treasureNumber = def.treasureNumber;
    def = start;
    // Only the direction is kept; speed scales it later when the velocity is made. For example,
    // dx=3, dy=4 gives (0.6, 0.8), and with speed 10 the velocity is (6, 8). dz is never read from
    // the node and comes from the template or default.
    const float length = std::sqrt(def.dx * def.dx + def.dy * def.dy + def.dz * def.dz);
    if (length > 0.0f)
    {
        def.dx /= length;
        def.dy /= length;
        def.dz /= length;
    }
    else
    {
        // A zero length, or a NaN one (which fails the > test), leaves no direction rather than
        // dividing by it.
        def.dx = def.dy = def.dz = 0.0f;
    }
    // Depth and box depth are always 1, whatever the template held.
    def.depth = 1.0f;
    def.boxHalfDepth = 1.0f;
    def.boxHalfWidth = boxWidth * 0.5f;
    def.boxHalfHeight = boxHeight * 0.5f;
    def.spare = spare;
    def.treasureNumber = treasureNumber;
}

// Adds the node's entity children to the room at its x, y. A node missing either coordinate, or
// naming a room that does not exist, is dropped whole. Entities are appended; CollateAllXMLData
// empties the lists before the files are read.
void GrisumWorld::ParseRoomNode(const NXMLTree& tree)
{
    static const NString entityName("entity");
    int x = 0, y = 0;
    if (!tree.GetAttribute("x", x) || !tree.GetAttribute("y", y))
        return;
    GrisumRoom* const room = FindRoom(x, y);
    if (!room)
        return;
    for (const NXMLTree* child : tree.Children)
    {
        if (child->Name != entityName)
            continue;
        XMLDef_Entity def;
        ParseEntityNode(*child, def);
        room->entities.push(def);
    }
    bool listening = false;
    NString word;
    tree.GetAttribute("listening", listening);
    tree.GetAttribute("word", word);
    // The listening fields are written only when both listening and a non-empty word are given.
    // Otherwise earlier values are left as they were, and listening is never turned back off here.
    if (listening && !word.IsEmpty())
    {
        room->listening = true;
        room->word = word;
        tree.GetAttribute("url", room->url);
        tree.GetAttribute("puzzle", room->puzzle);
        tree.GetAttribute("tx", room->tx);
        tree.GetAttribute("ty", room->ty);
    }
    bool dyntitle = false;
    if (tree.GetAttribute("dyntitle", dyntitle) && dyntitle)
        room->dyntitle = true;
    // Unlike listening and dyntitle, which a node can only turn on, these fields are reset first.
    // A room node without them therefore ends with 0, false or empty.
    room->wordrank = 0;
    room->symbolrank = 0;
    room->sigilrank = 0;
    tree.GetAttribute("wordrank", room->wordrank);
    tree.GetAttribute("symbolrank", room->symbolrank);
    tree.GetAttribute("sigilrank", room->sigilrank);
    room->dynhints = false;
    tree.GetAttribute("dynhints", room->dynhints);
    room->secret = false;
    tree.GetAttribute("secret", room->secret);
    room->onpause = NString();
    tree.GetAttribute("onpause", room->onpause);
}

// Entity positions in a rule are offsets within a cell; PropReplEntitiesToRooms moves them to each
// matching cell. newx, newy and cond are only stored here.
void GrisumWorld::ParseReplaceNode(const NXMLTree& tree, XMLDef_Replace& def) const
{
    static const NString entityName("entity");
    tree.GetAttribute("x", def.x);
    tree.GetAttribute("y", def.y);
    tree.GetAttribute("newx", def.newx);
    tree.GetAttribute("newy", def.newy);
    tree.GetAttribute("cond", def.cond);
    for (const NXMLTree* child : tree.Children)
    {
        if (child->Name != entityName)
            continue;
        XMLDef_Entity entity;
        ParseEntityNode(*child, entity);
        def.entities.push(entity);
    }
}

void GrisumWorld::ParseSelectNode(const NXMLTree& tree, XMLDef_Select& def)
{
    tree.GetAttribute("x", def.x);
    tree.GetAttribute("y", def.y);
    tree.GetAttribute("run", def.run);
}

// Accepts the marker only when it and every frame lie on the sheet. With a 32-tile sheet, x=28
// with frames=3 reaches column 31 and is kept, while frames=4 reaches 32 and is rejected. frames=0
// is checked as 1.
bool GrisumWorld::ParseAnimNode(const NXMLTree& tree, XMLDef_Anim& def)
{
    tree.GetAttribute("x", def.x);
    tree.GetAttribute("y", def.y);
    tree.GetAttribute("frames", def.frames);
    tree.GetAttribute("time", def.time);
    tree.GetAttribute("phase", def.phase);
    // The frames are the tiles right of the marker; a cycle of no frames
    // still shows the first. Summed in 64 bits: the values are the file's.
    const int64_t lastColumn = int64_t(def.x) + std::max<int64_t>(def.frames, 1);
    if (def.x >= 0 && lastColumn < SheetTiles && def.y >= 0 && def.y < SheetTiles)
        return true;
    NConsoleOutput::Report(Text("Tile animation x=\"%d\" y=\"%d\" frames=\"%d\" reaches outside the %d x %d tile "
                                "sheet; it is ignored.",
                                def.x, def.y, def.frames, SheetTiles, SheetTiles));
    return false;
}

// Dispatches on the element name; any other name is ignored without a report. A top-level entity
// becomes a template. A template is found only once it has been collated, so a node naming a
// template that comes later in the files starts from defaults.
void GrisumWorld::ParseUnknownNode(const NXMLTree& tree)
{
    const char* const element = tree.Name.c_str();
    if (strcmp(element, "entity") == 0)
    {
        XMLDef_Entity def;
        ParseEntityNode(tree, def);
        entityTemplates.push(def);
    }
    else if (strcmp(element, "select") == 0)
    {
        XMLDef_Select def;
        ParseSelectNode(tree, def);
        selects.push(def);
    }
    else if (strcmp(element, "anim") == 0)
    {
        XMLDef_Anim def;
        if (ParseAnimNode(tree, def))
            anims.push(def);
    }
    else if (strcmp(element, "replace") == 0)
    {
        XMLDef_Replace def;
        ParseReplaceNode(tree, def);
        replaces.push(def);
    }
    else if (strcmp(element, "room") == 0)
    {
        ParseRoomNode(tree);
    }
}

// collatingFile is set only for the duration of the parse, so reports name the right file and
// later reports name none.
void GrisumWorld::CollateXMLFile(const NXMLFile& file)
{
    collatingFile = file.GetPath();
    for (const NXMLTree* tree : file.Trees)
        ParseUnknownNode(*tree);
    collatingFile = NString();
}

// All definition lists are rebuilt from scratch on each call. Entity files come first so their
// templates exist before the tileset and room nodes that refer to them.
void GrisumWorld::CollateAllXMLData()
{
    entityTemplates.clear();
    selects.clear();
    anims.clear();
    replaces.clear();
    // The rooms' entities come from these files and from the replace rules
    // placed after them: both are made afresh, never added to what is there.
    for (NUtilMapIter<NUtilMap<GrisumRoom, int>, int> column(rooms); column.onEntry(); column.next())
    {
        for (NUtilMapIter<GrisumRoom, int> room(column.current->value); room.onEntry(); room.next())
            room.current->value.entities.clear();
    }
    // Without a game nothing is read, and the lists and room entities stay empty.
    if (GrisumGame* const game = TheGame())
    {
        CollateXMLFile(game->entitiesXML);
        CollateXMLFile(game->tilesetsXML);
        CollateXMLFile(game->roomsXML);
    }
}

// For every cell of every room, each replace rule whose tile matches the cell's tile adds a copy
// of its entities. Cells are 8 pixels apart, so an entity at x=4 in a rule lands at x=28 in cell
// 3. Entities are appended, so running this twice without collating again places each one twice.
void GrisumWorld::PropReplEntitiesToRooms()
{
    for (NUtilMapIter<NUtilMap<GrisumRoom, int>, int> column(rooms); column.onEntry(); column.next())
    {
        for (NUtilMapIter<GrisumRoom, int> room(column.current->value); room.onEntry(); room.next())
        {
            GrisumRoom& target = room.current->value;
            for (int cx = 0; cx < GrisumRoom::Width; ++cx)
            {
                for (int cy = 0; cy < GrisumRoom::Height; ++cy)
                {
                    // The outer map key is used as the room's x and the inner key as its y,
                    // matching the x and y attributes written by DumpRoomNames.
                    const GrisumTile tile = GetTileAt(column.current->key, room.current->key, cx, cy);
                    for (const XMLDef_Replace& rule : replaces)
                    {
                        if (rule.x != tile.x || rule.y != tile.y)
                            continue;
                        for (const XMLDef_Entity& entity : rule.entities)
                        {
                            XMLDef_Entity placed = entity;
                            placed.x += 8.0f * float(cx);
                            placed.y += 8.0f * float(cy);
                            target.entities.push(placed);
                        }
                    }
                }
            }
        }
    }
}

// Writes one room element per room with x, y and title. toptitle and sigiltitle are written only
// when non-empty. Returns false and logs the path when the file cannot be opened, written or
// committed.
bool GrisumWorld::DumpRoomNames(const char* path) const
{
    NXMLFile document;
    for (NUtilMapConstIter<NUtilMap<GrisumRoom, int>, int> column(rooms); column.onEntry(); column.next())
    {
        for (NUtilMapConstIter<GrisumRoom, int> room(column.current->value); room.onEntry(); room.next())
        {
            const GrisumRoom& source = room.current->value;
            NXMLTree* const tree = new NXMLTree();
            tree->Name = "room";
            AddAttribute(*tree, "x", NString(Text("%d", column.current->key)));
            AddAttribute(*tree, "y", NString(Text("%d", room.current->key)));
            AddAttribute(*tree, "title", AttributeSafe(source.title));
            if (!source.toptitle.IsEmpty())
                AddAttribute(*tree, "toptitle", AttributeSafe(source.toptitle));
            if (!source.sigiltitle.IsEmpty())
                AddAttribute(*tree, "sigiltitle", AttributeSafe(source.sigiltitle));
            document.Trees.push(tree);
        }
    }
    NAtomicFile file(path);
    // A file that fails to open leaves written false at both steps. CommitOrReport is handed
    // whether the trees were written.
    bool written = file.IsOpen() && NXMLFile::WriteTreesToFile(document.Trees, file.Stream(), 0);
    written = file.IsOpen() && file.CommitOrReport(written);
    if (!written)
        NConsoleOutput::Log(Text("Could not write the room names to \"%s\".", path));
    return written;
}

// Null when no template has that name.
NEntity* GrisumWorld::GetEntity(const NString& templateName) const
{
    XMLDef_Entity def;
    return GetEntityTemplate(templateName, def) ? GetEntity(def) : nullptr;
}

// Makes a new entity of the definition's type. It returns null for an unknown type, for a power-up
// the player does not need, and for a checkpoint in hard mode.
NEntity* GrisumWorld::GetEntity(const XMLDef_Entity& def) const
{
    const GrisumGame* const game = TheGame();
    switch (def.type)
    {
    case XMLDef_Entity::TypePlatform:
    {
        Platform* const platform = new Platform();
        HandOverSprite(*platform, def, true);
        platform->crumbles = def.crumbles;
        // For a platform, the animation frame count and time serve as the crumble's frames and
        // time.
        platform->crumbleFrames = def.animframes;
        platform->crumbleTime = def.animtime;
        return platform;
    }
    case XMLDef_Entity::TypeHazard:
    {
        Hazard* const hazard = new Hazard();
        HandOverSprite(*hazard, def, true);
        // Only hazards pass the definition's mirrored flag here; checkpoints alone pass true as
        // the last argument.
        hazard->anim->HACK_GrisumFixup(def.animframes, def.animtime, def.mirrored, false);
        return hazard;
    }
    case XMLDef_Entity::TypeSpawner:
    {
        HazardSpawner* const spawner = new HazardSpawner();
        // The spawner is placed and moved without a sprite of its own. The texture, size,
        // animation, lifetime and bounces are stored in its fields instead.
        spawner->spatial->current.position = NVec3(def.x, def.y, def.z);
        spawner->launchVelocity = NVec3(def.dx * def.speed, def.dy * def.speed, def.dz * def.speed);
        spawner->gravity = def.grav;
        spawner->rate = def.rate;
        // stagger 0 starts the timer at the full rate and stagger 1 at zero; for example, rate 2
        // with stagger 0.25 gives 1.5.
        spawner->spawnTimer = (1.0f - def.stagger) * def.rate;
        spawner->spatial->Init();
        spawner->texFile = def.texfile;
        spawner->texName = def.texname;
        spawner->spriteWidth = def.width;
        spawner->spriteHeight = def.height;
        spawner->animFrames = def.animframes;
        spawner->animTime = def.animtime;
        spawner->lifetime = def.lifetime;
        spawner->bounces = def.bounces;
        return spawner;
    }
    case XMLDef_Entity::TypeTeleport:
    {
        Teleport* const teleport = new Teleport();
        HandOverSprite(*teleport, def, true);
        teleport->anim->HACK_GrisumFixup(def.animframes, def.animtime, false, false);
        teleport->destRoom[0] = def.destwx;
        teleport->destRoom[1] = def.destwy;
        teleport->destPos[0] = def.destrx;
        teleport->destPos[1] = def.destry;
        // The third destination component is the definition's spare number, which only a template
        // can supply.
        teleport->destPos[2] = float(def.spare);
        teleport->dynChar = def.dynchar;
        teleport->dynDest = def.dyndest;
        return teleport;
    }
    case XMLDef_Entity::TypePowerup:
    {
        const int kind = Powerup::KindFromSubtype(def.subtype);
        // The check is made when the entity is created, against the player's state at that moment.
        if (!PowerupWanted(kind, game ? game->player : nullptr))
            return nullptr;
        Powerup* const powerup = new Powerup();
        HandOverSprite(*powerup, def, true);
        powerup->anim->HACK_GrisumFixup(def.animframes, def.animtime, false, false);
        powerup->kind = kind;
        return powerup;
    }
    case XMLDef_Entity::TypeCheckpoint:
    {
        if (game && game->hardMode)
            return nullptr;
        Checkpoint* const checkpoint = new Checkpoint();
        // Checkpoints and treasures take no velocity from the definition.
        HandOverSprite(*checkpoint, def, false);
        checkpoint->anim->HACK_GrisumFixup(def.animframes, def.animtime, false, true);
        return checkpoint;
    }
    case XMLDef_Entity::TypeTreasure:
    {
        Treasure* const treasure = new Treasure();
        HandOverSprite(*treasure, def, false);
        treasure->kind = Treasure::KindFromSubtype(def.subtype);
        return treasure;
    }
    default:
        return nullptr;
    }
}
