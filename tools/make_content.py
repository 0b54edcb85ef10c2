"""Writes the engine's content folder: python3 make_content.py OUTPUT_FOLDER
Names every file it writes, one a line:  python3 make_content.py --list

Textures, the default font's glyph table and the splash stinger are drawn
here from the font rows of fontdesign.py and simple shapes; the hand-written
effects, string tables and version file of data/ are copied beside them. The
engine finds every file by its bare name, so the folder is flat. The output
is byte-identical from run to run. The build declares the listed names as
what this script makes, so it runs the script again when one is missing.
"""
import configparser
import functools
import math
import os
import shutil
import sys

sys.dont_write_bytecode = True  # keep the source tree clean of caches

import fontdesign
from ddswriter import write_dds
from uvwriter import write_uv
from wavwriter import write_wav

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)

# Default font layout: 16 cells per atlas row, each 8 wide and FONT_HEIGHT
# high; the glyph sits one pixel below the top of its cell.
FONT_HEIGHT = 11
FONT_CELL_WIDTH = 8
FONT_ATLAS = 128
FONT_COLUMNS = 16

# Controller glyph atlases: 4 x 8 square cells, rows 0-5 used.
GLYPH_CELL = 32
GLYPH_NAMES = [
    ["a", "b", "x", "y"],
    ["dp_up", "dp_down", "dp_left", "dp_right"],
    ["lsy+", "lsy-", "lsx-", "lsx+"],
    ["rsy+", "rsy-", "rsx-", "rsx+"],
    ["lsb", "rsb", "back", "start"],
    ["lb", "rb", "lt", "rt"],
]

STINGER_RATE = 44100
STINGER_FRAMES = 33075  # 0.75 s


def canvas(width, height, colour=CLEAR):
    return [[colour] * width for _ in range(height)]


def fill_rect(pic, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(pic), y1)):
        for x in range(max(0, x0), min(len(pic[0]), x1)):
            pic[y][x] = colour


def text_width(text, scale):
    widths = [len(fontdesign.glyph_rows(c)[0]) for c in text]
    return (sum(widths) + len(widths) - 1) * scale


def draw_text(pic, text, x, y, scale, colour):
    """Draws text with its top-left at (x, y), one pixel between letters."""
    for c in text:
        rows = fontdesign.glyph_rows(c)
        for j, row in enumerate(rows):
            for i, bit in enumerate(row):
                if bit == "#":
                    fill_rect(pic, x + i * scale, y + j * scale, x + (i + 1) * scale, y + (j + 1) * scale, colour)
        x += (len(rows[0]) + 1) * scale


def draw_text_centred(pic, text, cx, cy, scale, colour):
    draw_text(pic, text, cx - text_width(text, scale) // 2, cy - fontdesign.ROWS_ABOVE * scale // 2, scale, colour)


def fill_disc(pic, cx, cy, radius, colour):
    for y in range(len(pic)):
        for x in range(len(pic[0])):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                pic[y][x] = colour


def fill_arrow(pic, cx, cy, size, direction, colour):
    """A solid triangle pointing up, down, left or right, centred on (cx, cy)."""
    for j in range(size):
        half = j // 2
        for i in range(-half, half + 1):
            along, across = j - size // 2, i
            x, y = {"up": (cx + across, cy + along), "down": (cx + across, cy - along),
                    "left": (cx + along, cy + across), "right": (cx - along, cy + across)}[direction]
            if 0 <= y < len(pic) and 0 <= x < len(pic[0]):
                pic[y][x] = colour


# ---- The default font -----------------------------------------------------------

def font_cell(index):
    return (index % FONT_COLUMNS) * FONT_CELL_WIDTH, (index // FONT_COLUMNS) * FONT_HEIGHT


def font_atlas_and_glyphs():
    atlas = canvas(FONT_ATLAS, FONT_ATLAS)
    glyphs = []
    # Printable ASCII and the dialog option marker "\u00bb" (Latin-1 187).
    for index, code in enumerate(list(range(32, 127)) + [0xBB]):
        rows = fontdesign.glyph_rows(chr(code))
        width = len(rows[0])
        x0, y0 = font_cell(index)
        for j, row in enumerate(rows):
            for i, bit in enumerate(row):
                if bit == "#":
                    atlas[y0 + 1 + j][x0 + i] = WHITE
        # Everything not covered stays white at zero alpha, so filtering at a
        # glyph's edge never darkens it.
        coords = (x0 / FONT_ATLAS, y0 / FONT_ATLAS, (x0 + width) / FONT_ATLAS, (y0 + FONT_HEIGHT) / FONT_ATLAS)
        glyphs.append((code, width, coords, 0, 1))
    atlas = [[p if p[3] else (255, 255, 255, 0) for p in row] for row in atlas]
    return atlas, glyphs


def make_font_atlas(path):
    write_dds(path, font_atlas_and_glyphs()[0], "RGBA")


def make_font_table(path):
    write_uv(path, FONT_HEIGHT, font_atlas_and_glyphs()[1])


# ---- Controller glyph atlases -----------------------------------------------------

FACE_COLOURS = {"a": (60, 170, 70, 255), "b": (200, 50, 50, 255), "x": (50, 100, 210, 255), "y": (220, 190, 40, 255)}
LABELS = {"lsb": "LS", "rsb": "RS", "back": "BK", "start": "ST", "lb": "LB", "rb": "RB", "lt": "LT", "rt": "RT"}
ARROWS = {"+": {"y": "up", "x": "right"}, "-": {"y": "down", "x": "left"}}


def draw_glyph_symbol(pic, name, cx, cy, ink):
    if name in FACE_COLOURS:
        draw_text_centred(pic, name.upper(), cx, cy, 2, ink)
    elif name.startswith("dp_"):
        fill_rect(pic, cx - 3, cy - 10, cx + 3, cy + 10, ink)
        fill_rect(pic, cx - 10, cy - 3, cx + 10, cy + 3, ink)
        fill_arrow(pic, cx, cy, 9, name[3:], CLEAR)
    elif name[:2] in ("ls", "rs") and name[2] in "xy" and name[-1] in "+-":
        draw_text_centred(pic, name[0].upper(), cx, cy - 6, 1, ink)
        fill_arrow(pic, cx, cy + 6, 9, ARROWS[name[-1]][name[2]], ink)
    else:
        draw_text_centred(pic, LABELS[name], cx, cy, 1, ink)


def make_glyph_atlas(path, rounded):
    atlas = canvas(4 * GLYPH_CELL, 8 * GLYPH_CELL)
    for row, names in enumerate(GLYPH_NAMES):
        for column, name in enumerate(names):
            x0, y0 = column * GLYPH_CELL, row * GLYPH_CELL
            cell = canvas(GLYPH_CELL, GLYPH_CELL)
            c = GLYPH_CELL // 2
            if rounded:
                fill_disc(cell, c, c, c - 1, FACE_COLOURS.get(name, (70, 70, 78, 255)))
                ink = WHITE
            else:
                fill_rect(cell, 2, 2, GLYPH_CELL - 2, GLYPH_CELL - 2, (200, 200, 200, 255))
                fill_rect(cell, 4, 4, GLYPH_CELL - 4, GLYPH_CELL - 4, (235, 235, 235, 255))
                ink = (20, 20, 20, 255)
            draw_glyph_symbol(cell, name, c, c, ink)
            for j in range(GLYPH_CELL):
                atlas[y0 + j][x0:x0 + GLYPH_CELL] = cell[j]
    write_dds(path, atlas, "DXT5", 0)


# ---- Screen pictures -------------------------------------------------------------

def make_white(path):
    write_dds(path, canvas(4, 4, WHITE), "RGBA")


def make_menu_underlay(path):
    size = 256
    pic = canvas(size, size, (10, 14, 24, 200))
    for y in range(size):
        for x in range(size):
            edge = min(x, y, size - 1 - x, size - 1 - y)
            if edge < 3:
                pic[y][x] = (150, 170, 210, 255)
            elif edge < 12:
                pic[y][x] = (10, 14, 24, 200 - (12 - edge) * 6)
    write_dds(path, pic, "DXT5", 0)


def make_calibration(path):
    """Square picture: sixteen grey steps, a barely visible mark on black and
    a barely visible mark on white, for judging the brightness setting."""
    size = 256
    pic = canvas(size, size, (0, 0, 0, 255))
    for step in range(16):
        grey = step * 17
        fill_rect(pic, step * 16, 0, step * 16 + 16, 96, (grey, grey, grey, 255))
    fill_rect(pic, 0, 96, 128, 256, (0, 0, 0, 255))
    fill_rect(pic, 128, 96, 256, 256, (255, 255, 255, 255))
    draw_text_centred(pic, "OK", 64, 176, 6, (12, 12, 12, 255))
    draw_text_centred(pic, "OK", 192, 176, 6, (243, 243, 243, 255))
    write_dds(path, pic, "RGB")


def make_title(path):
    width, height = 512, 128
    pic = canvas(width, height)
    draw_text_centred(pic, "GRISUM", width // 2 + 4, height // 2 + 4, 12, (0, 0, 0, 160))
    draw_text_centred(pic, "GRISUM", width // 2, height // 2, 12, (240, 232, 200, 255))
    write_dds(path, pic, "DXT5", 0)


def make_emblem(path):
    """Engine emblem: three rings around a solid core."""
    width, height = 256, 128
    pic = canvas(width, height, (0, 0, 0, 255))
    cx, cy = width // 2, height // 2
    for y in range(height):
        for x in range(width):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d < 16 or 26 <= d < 32 or 42 <= d < 46 or 56 <= d < 58:
                pic[y][x] = (230, 230, 240, 255)
    write_dds(path, pic, "DXT1", 0)


def make_emblem_grid(path):
    """A grid for the emblem's solid form."""
    grid = canvas(64, 64, (24, 40, 72, 255))
    for i in range(64):
        for j in range(64):
            if i % 16 < 2 or j % 16 < 2:
                grid[j][i] = (120, 200, 255, 255)
    write_dds(path, grid, "DXT1", 0)


def make_stinger(path):
    """A short rising two-note chime with a quick attack and a long decay."""
    samples = []
    for n in range(STINGER_FRAMES):
        t = n / STINGER_RATE
        freq = 523.25 if t < 0.12 else 783.99
        envelope = min(1.0, t / 0.005) * math.exp(-4.0 * t)
        value = envelope * (0.7 * math.sin(2 * math.pi * freq * t) + 0.2 * math.sin(4 * math.pi * freq * t))
        samples.append(int(round(value * 20000)))
    write_wav(path, samples, STINGER_RATE)


DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
EFFECT_LIST = os.path.join(DATA, "effects", "Effects.ini")
SHADERS = os.path.join(DATA, "shaders")


def shader_text(source, defines):
    """A shared source with the effect's defines after its version line."""
    with open(os.path.join(SHADERS, source)) as f:
        text = f.read()
    lines = ["#define %s" % d.strip() for d in defines.split(",") if d.strip()]
    if not lines:
        return text
    version, rest = text.split("\n", 1)
    if not version.startswith("#version"):
        raise SystemExit(source + " does not start with its version line")
    return version + "\n" + "\n".join(lines) + "\n" + rest


def write_description(path, technique):
    with open(path, "w") as f:
        f.write('<technique name="%s">\n    <pass name="P0"/>\n</technique>\n' % technique)


def write_shader(path, source, defines):
    with open(path, "w") as f:
        f.write(shader_text(source, defines))


def effect_files():
    """Every effect of the list: its description and its pass's two shaders."""
    effects = configparser.ConfigParser(interpolation=None)
    effects.optionxform = str
    effects.read(EFFECT_LIST)
    files = []
    for base in effects.sections():
        entry = effects[base]
        technique = entry["technique"]
        stem = "%s_%s_P0" % (base, technique)
        if not os.path.exists(os.path.join(DATA, "effects", stem + "_State.ini")):
            raise SystemExit("no pass state file " + stem + "_State.ini")
        files.append((base + "_GLSL.xml", functools.partial(write_description, technique=technique)))
        for stage, suffix in (("vertex", "_VS.glsl"), ("fragment", "_PS.glsl")):
            files.append((stem + suffix, functools.partial(write_shader, source=entry[stage],
                                                           defines=entry.get("defines", ""))))
    return files


def data_files():
    """The hand-written files the engine reads as they are."""
    files = []
    for folder, pattern in (("effects", "_State.ini"), ("strings", ".txt"), (".", ".ini")):
        for name in sorted(os.listdir(os.path.join(DATA, folder))):
            if name.endswith(pattern) and name != "Effects.ini":
                files.append((name, functools.partial(shutil.copyfile, os.path.join(DATA, folder, name))))
    return files


def content_files():
    """Every file of the folder: its bare name and the function that writes it
    to a path."""
    files = [
        ("Font_Tahoma_8_256.dds", make_font_atlas),
        ("Font_Tahoma_8_256.uv", make_font_table),
        ("xbox_dxt5.dds", functools.partial(make_glyph_atlas, rounded=True)),
        ("gen_dxt5.dds", functools.partial(make_glyph_atlas, rounded=False)),
        ("mod_white.dds", make_white),
        ("menu_underlay.dds", make_menu_underlay),
        ("default_calibration.dds", make_calibration),
        ("default_title.dds", make_title),
        ("zrb.dds", make_emblem),
        ("zrb_grid.dds", make_emblem_grid),
        ("zrb.wav", make_stinger),
    ] + effect_files() + data_files()
    names = [name for name, _ in files]
    for name in names:
        if names.count(name) > 1:
            raise SystemExit("two content files are named " + name)
    return files


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_content.py OUTPUT_FOLDER | --list\n")
        return 2
    files = content_files()
    if argv[1] == "--list":
        sys.stdout.write("".join(name + "\n" for name, _ in files))
        return 0
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name, write in files:
        write(os.path.join(out, name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
