"""Checks the demo campaigns in a content folder: python3 check_world.py CONTENT_FOLDER

Reads what the build wrote with readers of its own, not the generator's:
the map files (header, record size and order, cells inside the sheet), the
thumbnail sheet (every pixel black, a cell-type colour or a solid the tile
description declares; tile (0, 0) black), the tile sheets (every animated
tile's frames drawn to the right of its marker, the EGA twin in EGA colours),
the campaign and content files (every key the game reads), and the XML files
(only the elements and attributes the world reads, every "type" one of the
seven names, every template named defined before use). Then the coverage
table of data/world: every rule points at cells of the right type or an
entity of the right kind; the hidden-room codes are spelt from the letters
the teleports offer; every room the demo promises exists with its flags;
every teleport's arrival point is open and clear of the destination room's
other teleports, so that a player's motion on arrival does not carry it on.
Finally the generator runs twice and must write the same bytes. Prints each
problem and exits 1 when there is any.
"""
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data", "world")
GENERATOR = os.path.join(HERE, "make_world.py")

TYPES = {(0, 0, 0): "empty", (170, 0, 0): "hazard", (85, 85, 255): "fallback", (170, 85, 0): "respawn",
         (170, 170, 170): "oneway", (85, 85, 85): "grate", (170, 0, 170): "red", (0, 170, 170): "blue"}
EGA = {(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
       (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85), (255, 85, 255),
       (255, 255, 85), (255, 255, 255)}
ENTITY_TYPES = {"platform", "hazard", "spawner", "teleport", "powerup", "checkpoint", "treasure"}
ENTITY_ATTRIBUTES = {"template", "name", "x", "y", "z", "dx", "dy", "speed", "rate", "grav", "texfile", "texname",
                     "width", "height", "boxwidth", "boxheight", "animframes", "animtime", "lifetime", "bounces",
                     "type", "subtype", "destwx", "destwy", "destrx", "destry", "mirrored", "stagger", "crumbles",
                     "dynchar", "dyndest"}
ROOM_ATTRIBUTES = {"x", "y", "title", "toptitle", "sigiltitle", "listening", "word", "url", "puzzle", "tx", "ty",
                   "dyntitle", "wordrank", "symbolrank", "sigilrank", "secret", "onpause", "dynhints"}
ELEMENTS = {
    "entity": (ENTITY_ATTRIBUTES, set()),
    "select": ({"x", "y", "run"}, set()),
    "anim": ({"x", "y", "frames", "time", "phase"}, set()),
    "replace": ({"x", "y", "newx", "newy", "cond"}, {"entity"}),
    "room": (ROOM_ATTRIBUTES, {"entity", "remap"}),
    "remap": ({"dx", "dy", "x", "y"}, set()),
}
CONDITIONS = {"", "magenta", "cyan", "sigil"}
GAM_KEYS = ["FullTitle", "Subtitle", "DevTeam", "DevLogo", "Title", "Author", "URL", "Description", "MajorVersion",
            "MinorVersion", "Map", "Content", "Rooms", "StartX", "StartY"]
CONTENT_KEYS = {"Tilesets": "Tilesets.xml", "Entities": "Entities.xml"}
FIRST_CODE = "K L O V A "
# Where the code teleport sends the player, by the game's rules: the first
# code's room, the second code's, and the room of a wrong code.
CODE_DESTINATIONS = [(-1, -2, 200, 104), (3, -4, 60, 88), (-1, -3, 200, 104)]
# The least distance from an arrival point to another teleport of its room:
# a player keeps its motion through a teleport, and a full run or jump on
# arrival must not reach the next one.
ARRIVAL_CLEARANCE = 64

# The rooms the demo promises, with the attributes each must carry.
ROOMS = {
    (0, 0): {"title": "Start"}, (1, 0): {}, (2, 0): {}, (0, 1): {},
    (1, 1): {"title": "", "dyntitle": "true"},
    (2, 1): {"listening": "true", "tx": "2", "ty": "2", "wordrank": "1", "symbolrank": "2"},
    (2, 2): {"sigilrank": "1", "onpause": "sigil_egg", "dynhints": "true"},
    (3, 2): {"onpause": "sigil_end"},
    (-1, -2): {"secret": "true"}, (-1, -3): {"secret": "true"}, (3, -4): {"secret": "true"},
    (-1, -4): {"secret": "true"},
    (3, 0): {"title": "Secret Cat Level"}, (4, 0): {},
}
# Entities each of those rooms must hold: (type, attributes).
ROOM_ENTITIES = {
    (0, 0): [("checkpoint", {}), ("treasure", {"subtype": "gold"}), ("platform", {})],
    (1, 0): [("hazard", {"mirrored": "true"}), ("spawner", {"rate": "2", "stagger": "0.25"}),
             ("platform", {"crumbles": "true"}), ("powerup", {"subtype": "doublejump"}),
             ("treasure", {"subtype": "red"})],
    (2, 0): [("powerup", {"subtype": s}) for s in ("redswitch", "blueswitch", "antiredswitch", "antiblueswitch",
                                                    "walljump")] + [("treasure", {"subtype": "blue"})],
    (0, 1): [("teleport", {"dynchar": c}) for c in "KLOVA "] + [("teleport", {"dyndest": "true"}),
                                                                ("treasure", {"subtype": "heart"})],
    (4, 0): [("powerup", {"subtype": "winorb"}), ("powerup", {"subtype": "loseorb"})],
}
# Cells each room must have, by type.
ROOM_CELLS = {(0, 0): ["respawn", "oneway"], (1, 0): ["hazard", "grate"], (2, 0): ["red", "blue", "fallback"],
              (1, 1): []}


# Texture names the game loads its own sheets under (effects, the save icon,
# the player), in lower case: the cache compares names without case.
GAME_TEXTURE_NAMES = {name.lower() for name in (
    "Texture_Land", "Texture_Teleport", "Texture_Grabbed", "Texture_CashGrab", "Texture_SaveDisk", "Texture_Hit",
    "Texture_PlayerSprite", "Texture_PlayerSprite_YOLO", "Texture_PlayerSprite_YOLNT")}
GAME_TEXTURE_NAMES |= {"ega_" + name for name in GAME_TEXTURE_NAMES}


def read_bmp(path):
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        raise ValueError("not a bitmap")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits != 24 or compression or height <= 0:
        raise ValueError("not an uncompressed bottom-up 24-bit bitmap")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * stride
        rows.append([(data[start + 3 * x + 2], data[start + 3 * x + 1], data[start + 3 * x]) for x in range(width)])
    return rows


def read_map(path):
    """{(x, y): cells[x][y] = (column, row)} in file order, or raises."""
    data = open(path, "rb").read()
    if len(data) < 22:
        raise ValueError("shorter than its header")
    major, minor, _, _, aux_x, aux_y, count = struct.unpack_from("<BBiiiii", data, 0)
    if (major, minor) != (1, 1):
        raise ValueError("version %d.%d, not 1.1" % (major, minor))
    if (aux_x, aux_y) != (-2, -2):
        raise ValueError("second room pair %d, %d" % (aux_x, aux_y))
    record = 8 + 40 * 24 * 2
    if count < 0 or len(data) != 22 + count * record:
        raise ValueError("%d bytes for %d records of %d" % (len(data), count, record))
    rooms, order = {}, []
    for i in range(count):
        base = 22 + i * record
        x, y = struct.unpack_from("<ii", data, base)
        cells = [[(data[base + 8 + 2 * (cx * 24 + cy)], data[base + 9 + 2 * (cx * 24 + cy)]) for cy in range(24)]
                 for cx in range(40)]
        rooms[(x, y)] = cells
        order.append((x, y))
    if order != sorted(set(order)):
        raise ValueError("records not in ascending x, then y, or repeated")
    return rooms


def read_ini(path):
    values = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                break
            if "=" in line and not line.startswith(";"):
                key, value = line.split("=", 1)
                values[key.strip()] = value.strip()
    return values


def read_xml(path):
    text = open(path, encoding="ascii").read()
    return list(ElementTree.fromstring("<file>" + text + "</file>"))


def read_tiles_solids():
    """The thumbnail colours tiles.txt declares for solid tiles."""
    solids = set()
    for line in open(os.path.join(DATA, "tiles.txt"), encoding="ascii"):
        words = line.split()
        if words and words[0] in ("tile", "anim") and "solid" in words:
            solids.add(tuple(int(v) for v in words[-1].split(",")))
    return solids


class Campaign:
    def __init__(self, folder, gam, problems):
        self.problems = problems
        self.name = gam
        keys = read_ini(os.path.join(folder, gam))
        for key in GAM_KEYS:
            if key not in keys:
                problems.append("%s: no %s" % (gam, key))
        content = read_ini(os.path.join(folder, keys.get("Content", "")))
        for key, name in CONTENT_KEYS.items():
            if content.get(key) != name:
                problems.append("%s: %s is %r, not %r" % (keys.get("Content"), key, content.get(key), name))
        self.start = (int(keys.get("StartX", "0")), int(keys.get("StartY", "0")))
        self.rooms = read_map(os.path.join(folder, keys["Map"]))
        self.files = [CONTENT_KEYS["Entities"], CONTENT_KEYS["Tilesets"], keys["Rooms"]]
        self.trees = {name: read_xml(os.path.join(folder, name)) for name in self.files}


def check_vocabulary(name, trees, templates, problems):
    """Elements and attributes of one XML file; templates collects the
    entity templates in reading order."""
    def entity(node):
        if node.get("type") is not None and node.get("type") not in ENTITY_TYPES:
            problems.append("%s: entity type %r is none of the seven" % (name, node.get("type")))
        if node.get("template") and node.get("template") not in templates:
            problems.append("%s: template %r is not defined before use" % (name, node.get("template")))

    for node in trees:
        if node.tag not in ELEMENTS:
            problems.append("%s: element <%s> is not read by the world" % (name, node.tag))
            continue
        allowed, children = ELEMENTS[node.tag]
        for attribute in node.attrib:
            if attribute not in allowed:
                problems.append("%s: <%s %s> is not read by the world" % (name, node.tag, attribute))
        if node.tag == "replace" and node.get("cond", "") not in CONDITIONS:
            problems.append("%s: replace condition %r never holds" % (name, node.get("cond")))
        for child in node:
            if child.tag not in children:
                problems.append("%s: <%s> inside <%s> is not read" % (name, child.tag, node.tag))
                continue
            for attribute in child.attrib:
                if attribute not in ELEMENTS[child.tag][0]:
                    problems.append("%s: <%s %s> is not read by the world" % (name, child.tag, attribute))
            if child.tag == "entity":
                entity(child)
        if node.tag == "entity":
            entity(node)
            if node.get("name"):
                templates[node.get("name")] = node


def resolved(node, templates):
    """An entity's attributes with its template's (dynchar and dyndest are
    never inherited)."""
    base = {}
    if node.get("template") in templates:
        base = dict(resolved(templates[node.get("template")], templates))
        base.pop("dynchar", None)
        base.pop("dyndest", None)
        base.pop("name", None)
    base.update({k: v for k, v in node.attrib.items() if k != "template"})
    return base


def same_value(a, b):
    if a == b:
        return True
    try:
        return float(a) == float(b)
    except (TypeError, ValueError):
        return False


def check_campaign(campaign, thumbs, anims_ok, problems):
    templates = {}
    for name in campaign.files:
        check_vocabulary(name, campaign.trees[name], templates, problems)
    for (x, y), cells in campaign.rooms.items():
        for column in cells:
            for tile in column:
                if tile[0] >= 32 or tile[1] >= 32:
                    problems.append("%s: room %d, %d draws tile %s outside the sheet" % (campaign.name, x, y, tile))
    if campaign.start not in campaign.rooms:
        problems.append("%s: the start room %s is not in the map" % (campaign.name, campaign.start))
    room_nodes = {}
    replaces = []
    for name in campaign.files:
        for node in campaign.trees[name]:
            if node.tag == "room":
                key = (int(node.get("x")), int(node.get("y")))
                if key not in campaign.rooms:
                    problems.append("%s: room %s is not in the map" % (name, key))
                room_nodes[key] = node
            elif node.tag == "replace":
                replaces.append(node)
    for key in campaign.rooms:
        if key not in room_nodes:
            problems.append("%s: room %s has no room element" % (campaign.name, key))
    return templates, room_nodes, replaces


class Demo:
    """What the checks of the demo ask about one room."""

    def __init__(self, campaign, thumbs, templates, room_nodes, replaces, anims):
        self.campaign, self.thumbs, self.templates = campaign, thumbs, templates
        self.room_nodes, self.replaces, self.anims = room_nodes, replaces, anims
        self.solids = read_tiles_solids()

    def cell_type(self, tile):
        colour = self.thumbs[tile[1]][tile[0]]
        return TYPES.get(colour, "solid")

    def tiles(self, room):
        return {tile for column in self.campaign.rooms[room] for tile in column}

    def entities(self, room):
        node = self.room_nodes.get(room)
        out = [resolved(e, self.templates) for e in node if e.tag == "entity"] if node is not None else []
        drawn = self.tiles(room) if room in self.campaign.rooms else set()
        for rule in self.replaces:
            if (int(rule.get("x")), int(rule.get("y"))) in drawn:
                out += [resolved(e, self.templates) for e in rule if e.tag == "entity"]
        return out

    def has_entity(self, room, kind, wanted):
        return any(e.get("type") == kind and all(same_value(e.get(k), v) for k, v in wanted.items())
                   for e in self.entities(room))

    def attributes(self, room):
        node = self.room_nodes.get(room)
        return dict(node.attrib) if node is not None else {}

    def check(self, room, what):
        """None when the room does what is asked, else the reason."""
        if room not in self.campaign.rooms:
            return "no such room"
        words = what.split()
        kind, args = words[0], [w.replace("+", " ") for w in words[1:]]
        pairs = dict(a.split("=", 1) for a in args if "=" in a)
        if kind == "cells":
            types = {self.cell_type(t) for t in self.tiles(room)}
            return None if args[0] in types else "no %s cells (has %s)" % (args[0], sorted(types))
        if kind == "cell":
            x, y = int(args[0]), int(args[1])
            got = self.cell_type(self.campaign.rooms[room][x][y])
            return None if got == args[2] else "cell %d, %d is %s" % (x, y, got)
        if kind == "edge":
            cells = self.campaign.rooms[room]
            line = {"left": [cells[0][y] for y in range(24)], "right": [cells[39][y] for y in range(24)],
                    "up": [cells[x][0] for x in range(40)], "down": [cells[x][23] for x in range(40)]}[args[0]]
            return None if any(self.cell_type(t) == "empty" for t in line) else "the edge is closed"
        if kind == "entity":
            return None if self.has_entity(room, args[0], pairs) else "no such entity"
        if kind == "room":
            got = self.attributes(room)
            wrong = [k for k, v in pairs.items() if got.get(k, "") != v]
            return None if not wrong else "room attributes %s differ" % wrong
        if kind == "remap":
            node = self.room_nodes.get(room)
            found = [tuple(int(r.get(k)) for k in ("dx", "dy", "x", "y")) for r in node if r.tag == "remap"]
            return None if tuple(int(a) for a in args) in found else "no such remap"
        if kind == "anim":
            return None if self.tiles(room) & set(self.anims) else "no animated tile"
        if kind == "replace":
            cond = "" if args[0] == "-" else args[0]
            rules = [(int(r.get("x")), int(r.get("y"))) for r in self.replaces if r.get("cond", "") == cond]
            return None if self.tiles(room) & set(rules) else "no tile of a %r rule" % cond
        return "unknown check " + kind


def check(folder, problems):
    thumbs = read_bmp(os.path.join(folder, "tiles_thumbs.bmp"))
    sheet = read_bmp(os.path.join(folder, "tiles.bmp"))
    ega = read_bmp(os.path.join(folder, "ega_tiles.bmp"))
    if len(thumbs) != 32 or len(thumbs[0]) != 32:
        problems.append("tiles_thumbs.bmp is not 32 x 32")
        return
    for name, picture in (("tiles.bmp", sheet), ("ega_tiles.bmp", ega)):
        if len(picture) != 256 or len(picture[0]) != 256:
            problems.append("%s is not 256 x 256" % name)
            return
    if any(p not in EGA for row in ega for p in row):
        problems.append("ega_tiles.bmp holds colours outside the EGA palette")
    solids = read_tiles_solids()
    if thumbs[0][0] != (0, 0, 0):
        problems.append("thumbnail of tile (0, 0) is not black")
    for row in range(32):
        for column in range(32):
            p = thumbs[row][column]
            if p not in TYPES and p not in solids:
                problems.append("thumbnail of tile (%d, %d) is %s: no type colour and no declared solid"
                                % (column, row, p))

    def drawn(column, row):
        return any(sheet[row * 8 + y][column * 8 + x] != (0, 0, 0) for y in range(8) for x in range(8))

    demo = Campaign(folder, "demo.gam", problems)
    mini = Campaign(folder, "mini.gam", problems)
    anims = []
    for node in demo.trees["Tilesets.xml"]:
        if node.tag == "anim":
            x, y, frames = int(node.get("x")), int(node.get("y")), int(node.get("frames"))
            anims.append((x, y))
            if frames < 1 or x + frames > 31:
                problems.append("anim at (%d, %d): %d frames do not fit the sheet" % (x, y, frames))
                continue
            for k in range(1, frames + 1):
                if not drawn(x + k, y):
                    problems.append("anim at (%d, %d): frame %d (tile %d) is not drawn" % (x, y, k - 1, x + k))
    for campaign in (demo, mini):
        templates, nodes, replaces = check_campaign(campaign, thumbs, anims, problems)
        # Every sheet a definition names is drawn, with its EGA twin.
        for name in sorted({node.get("texfile") for trees in campaign.trees.values() for tree in trees
                            for node in tree.iter() if node.get("texfile")}):
            for sheet_name in (name, "ega_" + name):
                if not os.path.isfile(os.path.join(folder, sheet_name)):
                    problems.append("%s: the sheet %s is not in the content folder" % (campaign.name, sheet_name))
        # The texture cache keeps the first file loaded under a name: a name
        # stays with one sheet and never takes one of the game's own.
        sheets_of = {}
        for trees in campaign.trees.values():
            for tree in trees:
                for node in tree.iter():
                    if node.get("texname") and node.get("texfile"):
                        sheets_of.setdefault(node.get("texname").lower(), set()).add(node.get("texfile"))
        for name, files in sorted(sheets_of.items()):
            if len(files) > 1:
                problems.append("%s: the texture name %s stands for several sheets: %s"
                                % (campaign.name, name, ", ".join(sorted(files))))
            if name in GAME_TEXTURE_NAMES:
                problems.append("%s: the texture name %s is one the game loads its own sheet under"
                                % (campaign.name, name))
        for (x, y), cells in campaign.rooms.items():
            for column in cells:
                for tile in column:
                    if tile != (0, 0) and not drawn(*tile):
                        problems.append("%s: room %d, %d draws the blank tile %s" % (campaign.name, x, y, tile))
        if campaign is demo:
            world = Demo(demo, thumbs, templates, nodes, replaces, anims)
    if len(mini.rooms) != 1:
        problems.append("mini.map holds %d rooms, not one" % len(mini.rooms))

    # The promised rooms and what they hold.
    untitled_plain = [r for r in demo.rooms
                      if world.attributes(r).get("title", "") == "" and world.attributes(r).get("dyntitle") != "true"]
    if not untitled_plain:
        problems.append("demo: no room with an empty title and no dyntitle")
    for room, attributes in ROOMS.items():
        if room not in demo.rooms:
            problems.append("demo: room %s is missing" % (room,))
            continue
        got = world.attributes(room)
        for key, value in attributes.items():
            if got.get(key, "") != value:
                problems.append("demo: room %s has %s=%r, not %r" % (room, key, got.get(key, ""), value))
        for kind, wanted in ROOM_ENTITIES.get(room, []):
            if not world.has_entity(room, kind, wanted):
                problems.append("demo: room %s has no %s %s" % (room, kind, wanted))
        for cell_type in ROOM_CELLS.get(room, []):
            if world.check(room, "cells " + cell_type):
                problems.append("demo: room %s has no %s cells" % (room, cell_type))
    if world.check((2, 0), "cells respawn") is None:
        problems.append("demo: room (2, 0) must have only a fallback marker")
    if world.check((1, 1), "anim"):
        problems.append("demo: room (1, 1) has no animated tiles")
    phased = {(int(a.get("x")), int(a.get("y"))) for a in demo.trees["Tilesets.xml"]
              if a.tag == "anim" and float(a.get("phase", "0")) != 0}
    if not world.tiles((1, 1)) & phased:
        problems.append("demo: room (1, 1) has no animated tile with a phase")

    # Coverage table.
    for number, line in enumerate(open(os.path.join(DATA, "coverage.txt"), encoding="ascii"), 1):
        if not line.strip() or line.startswith("#"):
            continue
        parts = [p.strip() for p in line.split("|")]
        if len(parts) != 3:
            problems.append("coverage.txt:%d: not RULE | ROOM | WHAT" % number)
            continue
        room = tuple(int(v) for v in parts[1].split())
        reason = world.check(room, parts[2])
        if reason:
            problems.append("coverage.txt:%d (%s): room %s: %s" % (number, parts[0], room, reason))

    # Hidden-room codes, spelt from the letters the teleports offer.
    offered = {e.get("dynchar") for r in demo.rooms for e in world.entities(r)
               if e.get("type") == "teleport" and e.get("dynchar")}
    codes = {}
    for line in open(os.path.join(DATA, "codes.txt"), encoding="ascii"):
        words = line.split(None, 1)
        if words and words[0] in ("first", "second"):
            codes[words[0]] = words[1].strip().replace(" ", "")
    for which in ("first", "second"):
        code = codes.get(which, "")
        if len(code) != 5 or any(ch not in offered for ch in code):
            problems.append("codes.txt: the %s code %r is not five offered letters (%s)"
                            % (which, code, "".join(sorted(offered))))
    if " ".join(codes.get("first", "")) + " " != FIRST_CODE:
        problems.append("codes.txt: the first code is not %r" % FIRST_CODE)
    if codes.get("first", "").upper() == codes.get("second", "").upper():
        problems.append("codes.txt: both codes are the same")

    check_arrivals(demo, world, problems)


def check_arrivals(demo, world, problems):
    teleports = {room: [e for e in world.entities(room) if e.get("type") == "teleport"] for room in demo.rooms}
    arrivals = set()
    for room, found in teleports.items():
        for e in found:
            if e.get("dyndest") == "true":
                arrivals.update(CODE_DESTINATIONS)
            else:
                arrivals.add(tuple(int(float(e.get(k, "0"))) for k in ("destwx", "destwy", "destrx", "destry")))
    for wx, wy, x, y in sorted(arrivals):
        where = "arrival (%d, %d) in room (%d, %d)" % (x, y, wx, wy)
        if (wx, wy) not in demo.rooms:
            problems.append("demo: %s: no such room" % where)
            continue
        if not (0 <= x < 320 and 0 <= y < 192):
            problems.append("demo: %s: outside the room" % where)
            continue
        if world.cell_type(demo.rooms[(wx, wy)][x // 8][y // 8]) == "solid":
            problems.append("demo: %s: inside a solid cell" % where)
        for e in teleports[(wx, wy)]:
            dx, dy = float(e.get("x", "0")) - x, float(e.get("y", "0")) - y
            if (dx * dx + dy * dy) ** 0.5 < ARRIVAL_CLEARANCE:
                problems.append("demo: %s: a teleport at (%s, %s) is nearer than %d pixels"
                                % (where, e.get("x"), e.get("y"), ARRIVAL_CLEARANCE))


def check_repeatable(folder, problems):
    names = subprocess.run([sys.executable, GENERATOR, "--outputs"], check=True, capture_output=True,
                           text=True).stdout.split()
    with tempfile.TemporaryDirectory() as scratch:
        runs = [os.path.join(scratch, "a"), os.path.join(scratch, "b")]
        for run in runs:
            subprocess.run([sys.executable, GENERATOR, run], check=True)
        for name in names:
            first, second = (open(os.path.join(r, name), "rb").read() for r in runs)
            if first != second:
                problems.append("%s differs between two runs" % name)
            if not os.path.isfile(os.path.join(folder, name)):
                problems.append("missing: " + name)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: check_world.py CONTENT_FOLDER\n")
        return 2
    problems = []
    try:
        check(argv[1], problems)
    except (OSError, ValueError, KeyError, ElementTree.ParseError) as error:
        problems.append("cannot read the demo: %s" % error)
    check_repeatable(argv[1], problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
