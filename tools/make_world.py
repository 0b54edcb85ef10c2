"""Writes the demo campaigns into a folder: python3 make_world.py OUTPUT_FOLDER

From the text of data/world: the tile sheet "tiles.bmp", its EGA twin and the
one-pixel-per-tile thumbnail sheet whose colours give the cell types (from
tiles.txt), the tilesets file with the animated tiles, selections and replace
rules (also from tiles.txt), the maps "demo.map" and "mini.map" and their
rooms files (from the 40 x 24 room grids and legend.txt), and the campaign,
content and entity files copied as they stand. With --outputs it only prints
the names of the files it writes, one a line, for the build to declare. The
output is byte-identical from run to run.

The map is written by this script's own writer, version 1.1: a 22-byte
header (major, minor, current room, second room pair, room count) and per
room its x and y and the 40 x 24 cells, column by column, as two bytes each.
"""
import os
import shlex
import shutil
import struct
import sys

sys.dont_write_bytecode = True  # keep the source tree clean of caches

from bmpwriter import write_bmp

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "world")

WIDTH, HEIGHT = 40, 24
SHEET_TILES = 32
TILE = 8

# Thumbnail colours of the cell types the room compiler reads; "solid" tiles
# name their own colour, which must be none of these.
TYPE_COLOURS = {
    "empty": (0, 0, 0),
    "hazard": (170, 0, 0),
    "fallback": (85, 85, 255),
    "respawn": (170, 85, 0),
    "oneway": (170, 170, 170),
    "grate": (85, 85, 85),
    "red": (170, 0, 170),
    "blue": (0, 170, 170),
}

# The 16 EGA colours, in palette order.
EGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
       (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85), (255, 85, 255),
       (255, 255, 85), (255, 255, 255)]

# Files copied from data/world as they stand.
COPIED = ["Entities.xml", "demo.gam", "mini.gam", "demo_content.ini"]
# Campaigns: map file, rooms file, folder of room grids, current room.
CAMPAIGNS = [("demo.map", "demo_rooms.xml", "rooms"), ("mini.map", "mini_rooms.xml", "mini")]


class ContentError(Exception):
    pass


def colour(text):
    parts = [int(p) for p in text.split(",")]
    if len(parts) != 3 or not all(0 <= p <= 255 for p in parts):
        raise ContentError("bad colour " + text)
    return tuple(parts)


def data_lines(path, comment="#"):
    with open(path, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if line.strip() and not line.lstrip().startswith(comment):
                yield number, line


# ---- Tile description ---------------------------------------------------------------

class Tiles:
    def __init__(self):
        self.tiles = {}      # (column, row) -> (celltype, pattern, colour, frame, thumb)
        self.anims = []      # (column, row, frames, time, phase) as written
        self.selects = []    # (column, row, run)
        self.replaces = []   # (column, row, newcolumn, newrow, cond, [attribute pairs])


def thumb_for(celltype, rest, where):
    if celltype == "solid":
        if not rest:
            raise ContentError("%s: a solid tile names its thumbnail colour" % where)
        thumb = colour(rest[0])
        if thumb in TYPE_COLOURS.values():
            raise ContentError("%s: solid thumbnail %s is a type colour" % (where, rest[0]))
        return thumb
    if celltype not in TYPE_COLOURS:
        raise ContentError("%s: unknown cell type %s" % (where, celltype))
    return TYPE_COLOURS[celltype]


def read_tiles(path):
    tiles = Tiles()

    def place(column, row, entry, where):
        if not (0 <= column < SHEET_TILES and 0 <= row < SHEET_TILES) or (column, row) == (0, 0):
            raise ContentError("%s: tile (%d, %d) is outside the sheet or the empty tile" % (where, column, row))
        if (column, row) in tiles.tiles:
            raise ContentError("%s: tile (%d, %d) is described twice" % (where, column, row))
        tiles.tiles[(column, row)] = entry

    for number, line in data_lines(path):
        where = "%s:%d" % (os.path.basename(path), number)
        words = line.split()
        kind = words[0]
        if kind == "tile":
            column, row = int(words[1]), int(words[2])
            place(column, row, (words[3], words[4], colour(words[5]), 0, thumb_for(words[3], words[6:], where)), where)
        elif kind == "anim":
            column, row, frames = int(words[1]), int(words[2]), int(words[3])
            thumb = thumb_for(words[6], words[9:], where)
            place(column, row, (words[6], words[7], colour(words[8]), 0, thumb), where)
            for k in range(frames):
                place(column + 1 + k, row, ("frame", words[7], colour(words[8]), k, (0, 0, 0)), where)
            tiles.anims.append((column, row, frames, words[4], words[5]))
        elif kind == "strip":
            column, row, count = int(words[1]), int(words[2]), int(words[3])
            for k in range(count):
                place(column + k, row, ("empty", words[4], colour(words[5]), k + row * 8, (0, 0, 0)), where)
        elif kind == "select":
            tiles.selects.append(tuple(int(w) for w in words[1:4]))
        elif kind == "replace":
            cond = "" if words[5] == "-" else words[5]
            tiles.replaces.append((int(words[1]), int(words[2]), int(words[3]), int(words[4]), cond, []))
        elif kind == "entity":
            if not tiles.replaces:
                raise ContentError("%s: an entity outside a replace rule" % where)
            tiles.replaces[-1][5].append(attribute_pairs(line.split(None, 1)[1], where))
        else:
            raise ContentError("%s: unknown line %s" % (where, kind))
    return tiles


# Drawings of 8 x 8 tiles: each returns rows of (r, g, b), black background.

def shade(c, factor):
    return tuple(min(255, int(v * factor)) for v in c)


def draw(pattern, c, frame):
    t = [[(0, 0, 0)] * TILE for _ in range(TILE)]
    dark, light = shade(c, 0.55), shade(c, 1.3)
    for y in range(TILE):
        for x in range(TILE):
            p = None
            if pattern == "brick":
                mortar = y % 4 == 3 or (x + (4 if (y // 4) % 2 else 0)) % 8 == 0
                p = dark if mortar else c
            elif pattern == "stone":
                p = light if x == 0 or y == 0 else dark if x == 7 or y == 7 else c
            elif pattern == "spikes_up":
                p = c if abs((x % 4) - 1.5) * 2 <= y - 1 else None
            elif pattern == "spikes_down":
                p = c if abs((x % 4) - 1.5) * 2 <= 6 - y else None
            elif pattern == "marker":
                p = c if 2 <= x <= 5 and 2 <= y <= 5 and (x + y) % 2 == 0 else None
            elif pattern == "ledge":
                p = light if y == 0 else dark if y == 1 else None
            elif pattern == "grate":
                p = c if x % 3 == 0 or y % 3 == 0 else None
            elif pattern == "ghost":
                p = c if (x in (0, 7) or y in (0, 7)) and (x + y) % 2 == 0 else None
            elif pattern == "block":
                p = light if x in (0, 7) or y in (0, 7) else c if (x + y) % 3 else dark
            elif pattern in ("seal", "seal_open"):
                ring = 2.5 <= abs(x - 3.5) + abs(y - 3.5) <= 4
                p = c if ring or (pattern == "seal_open" and abs(x - 3.5) + abs(y - 3.5) < 1.5) else None
            elif pattern in ("pedestal", "pedestal_lit"):
                p = light if y == 0 else c if 1 <= x <= 6 else dark
            elif pattern == "dots":
                p = c if (x, y) in ((1, 2), (5, 6)) else None
            elif pattern == "window":
                p = c if x in (1, 6) or y in (1, 6) or x == 3 or y == 3 else None
            elif pattern == "cat":
                ears = y == 1 and x in (1, 2, 5, 6)
                head = 2 <= y <= 6 and 1 <= x <= 6
                eyes = y == 3 and x in (2, 5)
                p = None if eyes else c if ears or head else None
            elif pattern == "plinth":
                p = c if y >= 5 and 1 <= x <= 6 else dark if y == 4 and 2 <= x <= 5 else None
            elif pattern == "lava":
                wave = (x + 2 * frame) % 8
                p = light if y == (1 if wave < 4 else 2) else c if y > (1 if wave < 4 else 2) else None
            elif pattern == "torch":
                flame = y <= 3 - (frame + x) % 2 and 2 <= x <= 5
                p = c if flame and y >= 1 else dark if 4 <= y <= 7 and 3 <= x <= 4 else None
            elif pattern == "crystal":
                p = light if (x + y + 2 * frame) % 8 == 0 else c if abs(x - 3.5) + abs(y - 3.5) <= 4 else dark
            elif pattern in ("glyph", "rune"):
                bits = (frame * 37 + 11) % 251
                on = (bits >> ((x // 2 + 3 * (y // 2)) % 8)) & 1
                p = c if on and 1 <= x <= 6 and 1 <= y <= 6 else None
            else:
                raise ContentError("unknown pattern " + pattern)
            if p is not None:
                t[y][x] = p
    return t


def nearest_ega(c):
    return min(EGA, key=lambda e: sum((a - b) ** 2 for a, b in zip(e, c)))


def tile_pictures(tiles):
    sheet = [[(0, 0, 0)] * (SHEET_TILES * TILE) for _ in range(SHEET_TILES * TILE)]
    thumbs = [[(0, 0, 0)] * SHEET_TILES for _ in range(SHEET_TILES)]
    for (column, row), (_, pattern, c, frame, thumb) in sorted(tiles.tiles.items()):
        picture = draw(pattern, c, frame)
        for y in range(TILE):
            sheet[row * TILE + y][column * TILE:column * TILE + TILE] = picture[y]
        thumbs[row][column] = thumb
    ega = [[nearest_ega(p) for p in line] for line in sheet]
    return sheet, ega, thumbs


# ---- XML ------------------------------------------------------------------------------

def attribute_pairs(text, where):
    pairs = []
    for word in shlex.split(text):
        if "=" not in word:
            raise ContentError("%s: %r is not NAME=VALUE" % (where, word))
        pairs.append(tuple(word.split("=", 1)))
    return pairs


def xml_value(value):
    # The engine's reader takes attribute text as it stands: no character
    # references, so the characters that would need one are refused.
    if any(ch in value for ch in '<>&"') or not value.isprintable():
        raise ContentError("attribute text %r cannot be stored" % value)
    return value


def element(name, pairs, children=(), indent=""):
    head = indent + "<" + name + "".join(' %s="%s"' % (k, xml_value(v)) for k, v in pairs)
    if not children:
        return head + " />\n"
    return head + ">\n" + "".join(children) + indent + "</" + name + ">\n"


def tilesets_xml(tiles):
    out = ["<!-- Animated tiles, tile selections and replace rules of the demo tile sheet. -->\n"]
    for column, row, frames, time, phase in tiles.anims:
        out.append(element("anim", [("x", str(column)), ("y", str(row)), ("frames", str(frames)), ("time", time),
                                    ("phase", phase)]))
    for column, row, run in tiles.selects:
        out.append(element("select", [("x", str(column)), ("y", str(row)), ("run", str(run))]))
    for column, row, newcolumn, newrow, cond, entities in tiles.replaces:
        children = [element("entity", pairs, indent="\t") for pairs in entities]
        out.append(element("replace", [("x", str(column)), ("y", str(row)), ("newx", str(newcolumn)),
                                       ("newy", str(newrow)), ("cond", cond)], children))
    return "".join(out)


# ---- Rooms ----------------------------------------------------------------------------

def read_legend(path):
    legend = {}
    for number, line in data_lines(path, comment=";"):
        ch, column, row = line.split()
        if len(ch) != 1 or ch in legend:
            raise ContentError("legend.txt:%d: bad or repeated character %r" % (number, ch))
        legend[ch] = (int(column), int(row))
    return legend


class Room:
    def __init__(self):
        self.x = self.y = None
        self.titles = []     # (attribute, text)
        self.settings = []   # (attribute, value)
        self.remaps = []     # (dx, dy, x, y)
        self.entities = []   # attribute pairs
        self.cells = None    # [x][y] -> (column, row)


def read_room(path, legend, tiles):
    room, grid = Room(), None
    name = os.path.basename(path)
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        where = "%s:%d" % (name, number)
        if grid is not None:
            if line:  # the grid's lines are taken whole; "#" is brick there
                grid.append(line)
            continue
        if not line.strip() or line.startswith("#"):
            continue
        word, _, rest = line.partition(" ")
        if word == "room":
            room.x, room.y = (int(v) for v in rest.split())
        elif word in ("title", "toptitle", "sigiltitle"):
            room.titles.append((word, rest))
        elif word == "set":
            room.settings += attribute_pairs(rest, where)
        elif word == "remap":
            room.remaps.append(tuple(int(v) for v in rest.split()))
        elif word == "entity":
            pairs = []
            for key, value in attribute_pairs(rest, where):
                if key == "at":
                    # A cell: the entity is centred on it.
                    cx, cy = (int(v) for v in value.split(","))
                    pairs += [("x", str(8 * cx + 4)), ("y", str(8 * cy + 4))]
                else:
                    pairs.append((key, value))
            room.entities.append(pairs)
        elif word == "grid":
            grid = []
        else:
            raise ContentError("%s: unknown line %s" % (where, word))
    if room.x is None or grid is None:
        raise ContentError("%s: no room line or no grid" % name)
    if len(grid) != HEIGHT or any(len(line) != WIDTH for line in grid):
        raise ContentError("%s: the grid is not %d x %d" % (name, WIDTH, HEIGHT))
    room.cells = [[None] * HEIGHT for _ in range(WIDTH)]
    for y, line in enumerate(grid):
        for x, ch in enumerate(line):
            if ch not in legend:
                raise ContentError("%s: %r at (%d, %d) is not in the legend" % (name, ch, x, y))
            tile = legend[ch]
            if tile != (0, 0) and (tile not in tiles.tiles or tiles.tiles[tile][0] == "frame"):
                raise ContentError("%s: %r draws tile %s, which is no placeable tile" % (name, ch, tile))
            room.cells[x][y] = tile
    return room


def read_rooms(folder, legend, tiles):
    rooms = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".txt"):
            room = read_room(os.path.join(folder, name), legend, tiles)
            if (room.x, room.y) in rooms:
                raise ContentError("%s: room (%d, %d) is drawn twice" % (name, room.x, room.y))
            rooms[(room.x, room.y)] = room
    return [rooms[key] for key in sorted(rooms)]


def map_bytes(rooms, current=(0, 0)):
    out = bytearray(struct.pack("<BBiiiii", 1, 1, current[0], current[1], -2, -2, len(rooms)))
    for room in rooms:  # already in ascending x, then y
        out += struct.pack("<ii", room.x, room.y)
        for x in range(WIDTH):
            for y in range(HEIGHT):
                column, row = room.cells[x][y]
                out += bytes((column & 0xFF, row & 0xFF))
    return bytes(out)


def rooms_xml(rooms, title):
    out = ["<!-- Rooms of %s: titles, flags, edge remaps and the entities placed in each. -->\n" % title]
    for room in rooms:
        pairs = [("x", str(room.x)), ("y", str(room.y))]
        titles = dict(room.titles)
        pairs.append(("title", titles.get("title", "")))
        pairs += [(k, titles[k]) for k in ("toptitle", "sigiltitle") if k in titles]
        pairs += room.settings
        children = [element("remap", [("dx", str(dx)), ("dy", str(dy)), ("x", str(x)), ("y", str(y))], indent="\t")
                    for dx, dy, x, y in room.remaps]
        children += [element("entity", e, indent="\t") for e in room.entities]
        out.append(element("room", pairs, children))
    return "".join(out)


# ---- Driver -------------------------------------------------------------------------

def outputs():
    names = ["tiles.bmp", "ega_tiles.bmp", "tiles_thumbs.bmp", "Tilesets.xml"]
    for map_name, rooms_name, _ in CAMPAIGNS:
        names += [map_name, rooms_name]
    return names + COPIED


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) == 2 and argv[1] == "--outputs":
        sys.stdout.write("".join(n + "\n" for n in outputs()))
        return 0
    if len(argv) != 2:
        sys.stderr.write("usage: make_world.py OUTPUT_FOLDER | --outputs\n")
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    try:
        tiles = read_tiles(os.path.join(DATA, "tiles.txt"))
        legend = read_legend(os.path.join(DATA, "legend.txt"))
        campaigns = [(m, r, read_rooms(os.path.join(DATA, folder), legend, tiles)) for m, r, folder in CAMPAIGNS]
    except (ContentError, ValueError, IndexError, OSError) as error:
        sys.stderr.write("make_world.py: %s\n" % error)
        return 1
    sheet, ega, thumbs = tile_pictures(tiles)
    write_bmp(os.path.join(out, "tiles.bmp"), sheet)
    write_bmp(os.path.join(out, "ega_tiles.bmp"), ega)
    write_bmp(os.path.join(out, "tiles_thumbs.bmp"), thumbs)
    write(os.path.join(out, "Tilesets.xml"), tilesets_xml(tiles).encode("ascii"))
    for map_name, rooms_name, rooms in campaigns:
        write(os.path.join(out, map_name), map_bytes(rooms))
        write(os.path.join(out, rooms_name), rooms_xml(rooms, map_name).encode("ascii"))
    for name in COPIED:
        shutil.copyfile(os.path.join(DATA, name), os.path.join(out, name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
