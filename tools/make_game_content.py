"""Writes the game's content into a folder: python3 make_game_content.py OUTPUT_FOLDER

The game's three fonts (glyph tables and atlases drawn from the team's
bitmap design in data/game/fonts), its menu sound and key clicks
(synthesised here), the start-up pictures, the sprite sheets with their
EGA twins (data/game/sprites), the painted sigil and carousel textures
(data/game/pictures) and the effects, with the string tables of
data/game/strings copied beside them. The tile sheets come from the world
generator (make_world.py). With --outputs it only
prints the names of the files it writes, one a line, for the build to
declare. The output is byte-identical from run to run.
"""
import configparser
import math
import os
import shutil
import sys

sys.dont_write_bytecode = True  # keep the source tree clean of caches

from bmpwriter import write_bmp
from ddswriter import write_dds, write_lossless_dxt5
from uvwriter import write_uv
from wavwriter import write_wav

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "game")
FONT_DESIGN = os.path.join(DATA, "fonts", "PC_Senior.txt")
STRINGS = os.path.join(DATA, "strings")
EFFECT_LIST = os.path.join(DATA, "effects", "Effects.ini")
SHADERS = os.path.join(DATA, "shaders")

CLEAR_WHITE = (255, 255, 255, 0)
WHITE = (255, 255, 255, 255)

# The key clicks the typed texts play: name and number of variants.
CLICKS = [("key", 46), ("shift_hold", 6), ("shift_release", 6), ("tab", 6), ("double_tap", 6), ("period", 6),
          ("space", 6)]
SOUND_RATE = 22050

# The 16 EGA colours, in palette order.
EGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
       (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85), (255, 85, 255),
       (255, 255, 85), (255, 255, 255)]


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


# ---- Fonts ------------------------------------------------------------------------

def read_font_design(path):
    """{code: [8 rows of 8 '#'/'.' cells]} from the design file."""
    glyphs, code, rows = {}, None, []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith(";"):
                continue
            if line.startswith("glyph "):
                code, rows = int(line.split()[1]), []
                glyphs[code] = rows
            elif code is None or len(line) != 8 or set(line) - set("#.") or len(rows) == 8:
                raise SystemExit("%s:%d: a glyph row is eight '#' or '.' cells under a 'glyph N' line" % (path, number))
            else:
                rows.append(line)
    for code, rows in glyphs.items():
        if len(rows) != 8:
            raise SystemExit("%s: glyph %d has %d rows, not 8" % (path, code, len(rows)))
    return glyphs


def font_codes(design):
    missing = [c for c in range(32, 127) if c not in design]
    if missing:
        raise SystemExit("the font design lacks the characters %s" % missing)
    return sorted(design)


# Clear texels around every glyph cell of a font atlas. A glyph drawn smaller
# or between pixels is filtered from the texels next to its rectangle; cells
# that touched lent it their neighbour's edge row, so that a space or the
# foot of a digit showed a stray underscore.
GLYPH_GUTTER = 2


def cell_origin(name, index, cell, atlas_width, atlas_height):
    """The top-left texel of the index-th cell, the cells a gutter apart and
    a gutter from the atlas's edges (which the sampler may wrap across)."""
    pitch = cell + GLYPH_GUTTER
    columns = (atlas_width - GLYPH_GUTTER) // pitch
    x0 = GLYPH_GUTTER + (index % columns) * pitch
    y0 = GLYPH_GUTTER + (index // columns) * pitch
    if y0 + cell + GLYPH_GUTTER > atlas_height:
        raise SystemExit("font %s does not fit its atlas" % name)
    return x0, y0


def draw_fixed_font(name, design, scale, atlas_width, atlas_height):
    """A fixed-pitch font: every glyph is the 8 x 8 design times scale, with
    an advance of exactly its cell's width."""
    cell = 8 * scale
    atlas = canvas(atlas_width, atlas_height, CLEAR_WHITE)
    glyphs = []
    for index, code in enumerate(font_codes(design)):
        x0, y0 = cell_origin(name, index, cell, atlas_width, atlas_height)
        for j, row in enumerate(design[code]):
            for i, bit in enumerate(row):
                if bit == "#":
                    for y in range(y0 + j * scale, y0 + (j + 1) * scale):
                        for x in range(x0 + i * scale, x0 + (i + 1) * scale):
                            atlas[y][x] = WHITE
        coords = (x0 / atlas_width, y0 / atlas_height, (x0 + cell) / atlas_width, (y0 + cell) / atlas_height)
        glyphs.append((code, cell, coords, 0, 0))
    return atlas, cell, glyphs


def draw_menu_font(name, design):
    """The menu font: the same design drawn three times taller and twice
    wider (a condensed face, so that a menu line of scale 1 holds about 36
    characters across the 1024 units of a menu) with rounded inner corners,
    proportional (each glyph as wide as its ink plus one column either
    side), in cells 32 high. The design sits 4 pixels below the cell's top
    and leaves 4 free below it, so rows placed one line apart keep a gap
    between their letters. Only the pixels of a stroke at least two rows
    tall are rounded: a dot or bar one row tall stays a whole 2 x 3 block
    for each of its pixels. The menus draw small text (a description) at
    under half a screen pixel per texel, point sampled, and a rounded dot,
    a column two texels wide at full height, can fall between the pixels
    sampled."""
    sx, sy, top, cell, atlas_width, atlas_height = 2, 3, 4, 32, 1024, 256
    atlas = canvas(atlas_width, atlas_height, CLEAR_WHITE)
    glyphs = []
    for index, code in enumerate(font_codes(design)):
        rows = design[code]
        ink = [i for i in range(8) if any(r[i] == "#" for r in rows)]
        first, last = (min(ink), max(ink)) if ink else (1, 4)
        x0, y0 = cell_origin(name, index, cell, atlas_width, atlas_height)
        for j, row in enumerate(rows):
            for i, bit in enumerate(row):
                if bit != "#":
                    continue
                tall = any(0 <= n < 8 and rows[n][i] == "#" for n in (j - 1, j + 1))
                for dy in range(sy):
                    for dx in range(sx):
                        # Soften the outer corner of a pixel whose two
                        # neighbours on that corner are empty.
                        ny = j - 1 if dy == 0 else (j + 1 if dy == sy - 1 else j)
                        nx = i - 1 if dx == 0 else (i + 1 if dx == sx - 1 else i)
                        if ny != j and nx != i and tall:
                            up = 0 <= ny < 8 and rows[ny][i] == "#"
                            side = 0 <= nx < 8 and rows[j][nx] == "#"
                            if not up and not side:
                                continue
                        atlas[y0 + top + j * sy + dy][x0 + i * sx + dx] = WHITE
        left = x0 + (first - 1) * sx if first > 0 else x0
        right = x0 + (last + 2) * sx
        width = right - left
        coords = (left / atlas_width, y0 / atlas_height, right / atlas_width, (y0 + cell) / atlas_height)
        glyphs.append((code, width, coords, 0, 0))
    return atlas, cell, glyphs


FONTS = ["PC_Senior_6", "PC_Senior_24", "Futura_32_1024"]


def draw_fonts():
    """{name: (atlas, cell height, glyphs)} of the game's three fonts."""
    design = read_font_design(FONT_DESIGN)
    return {
        "PC_Senior_6": draw_fixed_font("PC_Senior_6", design, 1, 128, 128),
        "PC_Senior_24": draw_fixed_font("PC_Senior_24", design, 3, 512, 256),
        "Futura_32_1024": draw_menu_font("Futura_32_1024", design),
    }


def make_fonts(out):
    # The atlases hold only clear and opaque white, which DXT5 keeps texel
    # for texel in a quarter of the bytes: less to read, upload and keep as
    # the game starts.
    for name, (atlas, cell, glyphs) in draw_fonts().items():
        write_lossless_dxt5(os.path.join(out, name + ".dds"), atlas)
        write_uv(os.path.join(out, name + ".uv"), cell, glyphs)


# ---- Sounds -----------------------------------------------------------------------

class Noise:
    """A small linear congruential source, so every run draws the same noise."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 24) * 2.0 - 1.0


# The peak of every generated sound. The game plays its tunes as a square wave
# of +-8191 in the music group (volume 0.3 by default) and these sounds in the
# effects group (0.7): a click or the menu beep peaking here stays below a
# tune's level (8191 x 0.3 / 0.7, about 3510), and a burst of clicks typed in
# one long frame still sums far from the 16-bit limit.
SOUND_PEAK = 3000


def levelled(values):
    """16-bit samples of the waveform scaled so that its largest magnitude is SOUND_PEAK."""
    top = max((abs(v) for v in values), default=0.0)
    scale = SOUND_PEAK / top if top > 0 else 0.0
    return [int(round(v * scale)) for v in values]


# Per click kind: length in seconds, body tone in Hz, noise share, decay rate.
CLICK_VOICES = {
    "key": (0.045, 1900.0, 0.65, 140.0),
    "shift_hold": (0.060, 900.0, 0.55, 90.0),
    "shift_release": (0.040, 1300.0, 0.60, 150.0),
    "tab": (0.055, 1100.0, 0.55, 110.0),
    "double_tap": (0.090, 1600.0, 0.60, 120.0),
    "period": (0.035, 2400.0, 0.70, 170.0),
    "space": (0.075, 700.0, 0.50, 80.0),
}


def click_samples(name, variant):
    length, tone, noise_share, decay = CLICK_VOICES[name]
    seed = sum(ord(c) * 131 ** i for i, c in enumerate(name)) + variant * 7919
    noise = Noise(seed)
    tone *= 1.0 + 0.04 * (variant - 3)
    frames = int(length * SOUND_RATE)
    samples, low = [], 0.0
    for n in range(frames):
        t = n / SOUND_RATE
        strike = math.exp(-decay * t)
        # A second strike half way for the double tap.
        if name == "double_tap" and t >= length / 2:
            strike += math.exp(-decay * (t - length / 2))
        low += 0.35 * (noise.next() - low)
        samples.append(strike * (noise_share * low + (1.0 - noise_share) * math.sin(2 * math.pi * tone * t)))
    return levelled(samples)


def menu_samples():
    """A short soft square-ish beep that falls a fifth."""
    frames = int(0.12 * SOUND_RATE)
    samples = []
    for n in range(frames):
        t = n / SOUND_RATE
        freq = 880.0 if t < 0.05 else 587.33
        envelope = min(1.0, t / 0.003) * math.exp(-18.0 * t)
        wave = math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(6 * math.pi * freq * t)
        samples.append(envelope * wave)
    return levelled(samples)


def sound_names():
    names = ["menu.wav"]
    for name, variants in CLICKS:
        names += ["%s_%d.wav" % (name, k) for k in range(1, variants + 1)]
    return names


def make_sounds(out):
    write_wav(os.path.join(out, "menu.wav"), menu_samples(), SOUND_RATE)
    for name, variants in CLICKS:
        for k in range(1, variants + 1):
            write_wav(os.path.join(out, "%s_%d.wav" % (name, k)), click_samples(name, k), SOUND_RATE)


# ---- Pictures ---------------------------------------------------------------------

def nearest_ega(colour):
    return min(EGA, key=lambda e: sum((a - b) ** 2 for a, b in zip(e, colour[:3])))


def ega_twin(picture):
    return [[nearest_ega(p) for p in row] for row in picture]


def make_splash(out, design):
    """The game's splash picture: its name in the bitmap font on a dark blue
    field, with a thin frame."""
    width, height = 320, 200
    pic = canvas(width, height, (0, 0, 40))
    for x in range(4, width - 4):
        pic[4][x] = pic[height - 5][x] = (85, 85, 255)
    for y in range(4, height - 4):
        pic[y][4] = pic[y][width - 5] = (85, 85, 255)
    text, scale = "GRISUM", 5
    x0 = (width - len(text) * 8 * scale) // 2
    y0 = (height - 8 * scale) // 2
    for n, ch in enumerate(text):
        for j, row in enumerate(design[ord(ch)]):
            for i, bit in enumerate(row):
                if bit == "#":
                    for y in range(y0 + j * scale, y0 + (j + 1) * scale):
                        for x in range(x0 + (n * 8 + i) * scale, x0 + (n * 8 + i + 1) * scale):
                            pic[y][x] = (255, 255, 85)
    write_bmp(os.path.join(out, "splash.bmp"), pic)
    write_bmp(os.path.join(out, "ega_splash.bmp"), ega_twin(pic))


def make_calibration(out):
    """Brightness calibration: the sixteen EGA colours in a 4 x 4 block over
    sixteen grey steps, uncompressed RGBA."""
    size = 256
    pic = canvas(size, size, (0, 0, 0, 255))
    for index, colour in enumerate(EGA):
        x0, y0 = (index % 4) * 64, (index // 4) * 48
        for y in range(y0, y0 + 48):
            for x in range(x0, x0 + 64):
                pic[y][x] = colour + (255,)
    for step in range(16):
        grey = step * 17
        for y in range(192, 256):
            for x in range(step * 16, step * 16 + 16):
                pic[y][x] = (grey, grey, grey, 255)
    write_dds(os.path.join(out, "calibration.dds"), pic, "RGBA")


def make_scanlines(out):
    """One scanline period every four texel rows: two bright rows, a dim one
    either side of them, and the darkest between lines."""
    rows = [150, 255, 255, 150, 60, 30, 30, 60]
    pic = [[(v, v, v, 255)] * 8 for v in rows]
    write_dds(os.path.join(out, "scanlines.dds"), pic, "RGBA")


def make_menu_quad(out):
    """A button's background: a white panel with rounded corners whose
    alpha falls off towards its edges. The quad spans the text grown by a
    quarter on every side; the glow fades out sideways over that margin but
    upwards and downwards already inside the text's own rows (a sixth of
    the quad from its top and bottom edges), so the glows of rows placed
    one line apart stay apart."""
    size = 64
    pic = canvas(size, size, CLEAR_WHITE)
    for y in range(size):
        for x in range(size):
            dx = max(0.0, abs(x + 0.5 - size / 2) - (size / 2 - 16)) / 16.0
            dy = max(0.0, abs(y + 0.5 - size / 2) - 8) / (size / 3 - 8)
            edge = 1.0 - min(1.0, math.hypot(dx, dy))
            pic[y][x] = (255, 255, 255, int(round(255 * edge * 0.85)))
    write_dds(os.path.join(out, "menu_quad.dds"), pic, "RGBA")


# ---- Sprite sheets ----------------------------------------------------------------
#
# Sprites draw with pure black as their transparent mask colour, so nothing
# visible on a sheet is ever (0, 0, 0). Every sheet is written with its
# "ega_" twin in the sixteen EGA colours; a dark colour whose nearest EGA
# colour is black is kept off the mask in the twin too.

FIGURES = os.path.join(DATA, "sprites", "Figures.txt")
MASK = (0, 0, 0)
CELL = 16
PART_ROWS = {"head": 6, "torso": 5, "legs": 5}


def sprite_ega_twin(picture):
    """The EGA twin of a sprite sheet: the mask stays black, any other
    colour that would fall to black becomes dark grey so it stays visible."""
    def convert(p):
        if p[:3] == MASK:
            return MASK
        e = nearest_ega(p)
        return EGA[8] if e == MASK else e
    return [[convert(p) for p in row] for row in picture]


def write_sheet(out, name, picture):
    for row in picture:
        for p in row:
            if p[:3] != MASK and max(p[:3]) == 0:
                raise SystemExit("%s: a visible pixel is the mask colour" % name)
    write_bmp(os.path.join(out, name), picture)
    write_bmp(os.path.join(out, "ega_" + name), sprite_ega_twin(picture))


def read_figures(path):
    """([(sheet, head, {letter: colour})], {part: rows}, [(row, column, torso, legs, options)])"""
    figures, parts, cells, current = [], {}, [], None
    with open(path) as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith(";"):
                continue
            words = line.split()
            where = "%s:%d" % (path, number)
            if words[0] == "figure" and len(words) == 3:
                figures.append((words[1], words[2], {}))
                current = None
            elif words[0] == "colour" and len(words) == 5 and figures:
                colour = tuple(int(v) for v in words[2:])
                if colour == MASK or any(not 0 <= v <= 255 for v in colour):
                    raise SystemExit("%s: a figure colour is 0-255 and never the mask black" % where)
                figures[-1][2][words[1]] = colour
            elif words[0] == "part" and len(words) == 2:
                current = parts.setdefault(words[1], [])
            elif words[0] == "cell" and len(words) >= 5:
                cells.append((int(words[1]), int(words[2]), words[3], words[4], set(words[5:])))
                current = None
            elif current is not None and len(line) == CELL:
                current.append(line)
            else:
                raise SystemExit("%s: not a figure, colour, part, cell or 16-cell row" % where)
    for name, rows in parts.items():
        kind = name.split("_")[0]
        if kind not in PART_ROWS or len(rows) != PART_ROWS[kind]:
            raise SystemExit("%s: part %s has %d rows" % (path, name, len(rows)))
    return figures, parts, cells


def draw_pose(palette, head, torso, legs, options):
    """A pose's 16 x 16 colours: the head on rows 0-5 (1-6 when ducking,
    where its filled cells cover the torso's first row), torso and legs on
    rows 6-15."""
    grid = [list("." * CELL) for _ in range(6)] + [list(row) for row in torso + legs]
    shift = 1 if "duck" in options else 0
    for y, row in enumerate(head):
        for x, c in enumerate(row):
            if c != "." or y + shift < 6:
                grid[y + shift][x] = c
    pose = []
    for row in grid:
        line = []
        for c in row:
            if c == ".":
                line.append(MASK)
            elif c not in palette:
                raise SystemExit("%s: no colour for %r" % (FIGURES, c))
            elif "flash" in options and c != "K":
                line.append(palette["F"])
            else:
                line.append(palette[c])
        pose.append(line)
    return pose


def figure_sheets():
    return [sheet + ".bmp" for sheet, _, _ in read_figures(FIGURES)[0]]


def make_figures(out):
    """The three player sheets: 8 x 8 cells of 16 x 16, the right-facing
    poses on rows 0-3 and the same mirrored on rows 4-7."""
    figures, parts, cells = read_figures(FIGURES)
    for sheet, head, palette in figures:
        picture = canvas(128, 128, MASK)
        for row, column, torso, legs, options in cells:
            for name in (head, torso, legs):
                if name not in parts:
                    raise SystemExit("%s: no part %s" % (FIGURES, name))
            pose = draw_pose(palette, parts[head], parts[torso], parts[legs], options)
            for y in range(CELL):
                for x in range(CELL):
                    picture[row * CELL + y][column * CELL + x] = pose[y][x]
                    picture[(row + 4) * CELL + y][column * CELL + CELL - 1 - x] = pose[y][x]
        write_sheet(out, sheet + ".bmp", picture)


SHEETS = os.path.join(DATA, "sprites", "Sheets.txt")


def read_sheets(path):
    """[(file, frame width, frame height, frames, layout, drawing, colours)]"""
    sheets = []
    with open(path) as f:
        for number, raw in enumerate(f, 1):
            line = raw.split(";")[0].strip()
            if not line:
                continue
            words = line.split()
            try:
                width, height, frames = int(words[1]), int(words[2]), int(words[3])
                colours = [tuple(int(v) for v in w.split(",")) for w in words[6:]]
            except (IndexError, ValueError):
                raise SystemExit("%s:%d: FILE WIDTH HEIGHT FRAMES LAYOUT DRAWING R,G,B..." % (path, number))
            if words[4] not in ("row", "mirrored", "stacked") or words[5] not in DRAWINGS or \
                    any(len(c) != 3 or c == MASK for c in colours) or frames < 1:
                raise SystemExit("%s:%d: unknown layout or drawing, or a bad colour" % (path, number))
            sheets.append((words[0], width, height, frames, words[4], words[5], colours))
    return sheets


def plot(pic, x, y, colour):
    if 0 <= y < len(pic) and 0 <= x < len(pic[0]):
        pic[int(y)][int(x)] = colour


def disc(pic, cx, cy, r, colour):
    for y in range(len(pic)):
        for x in range(len(pic[0])):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                pic[y][x] = colour


def ring(pic, cx, cy, r, width, colour):
    for y in range(len(pic)):
        for x in range(len(pic[0])):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if r - width <= d <= r:
                pic[y][x] = colour


def box(pic, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(pic), y1)):
        for x in range(max(0, x0), min(len(pic[0]), x1)):
            pic[y][x] = colour


def shade(colour, factor):
    """A colour scaled by factor, never falling to the mask black."""
    return tuple(max(8, min(255, int(round(v * factor)))) for v in colour)


def draw_platform(pic, k, n, c):
    w, h = len(pic[0]), len(pic)
    box(pic, 0, 0, w, h, c[0])
    box(pic, 0, 0, w, 2, c[1])
    box(pic, 0, h - 1, w, h, c[2])
    # Cracks grow with the frame; the last frame is in pieces.
    for crack in range(k * 2):
        x = (7 + crack * 11) % (w - 2) + 1
        for y in range(2, h - 1):
            plot(pic, x + (y % 2 if crack % 2 else 0), y, c[2])
    if k == n - 1 and n > 1:
        for x in range(3, w, 8):
            box(pic, x, 0, x + 2, h, MASK)


def draw_fireball(pic, k, n, c):
    disc(pic, 10, 8, 5, c[1])
    disc(pic, 10.5, 7.5, 3, c[0])
    for i in range(6):
        y = 8 + ((i + k) % 3) - 1
        plot(pic, 4 - i // 2, y, c[2])
        plot(pic, 5 - i // 2, 8 + ((i + k + 1) % 3) - 1, c[1])


def draw_bat(pic, k, n, c):
    disc(pic, 8, 8, 3, c[0])
    lift = [-3, -1, 2, -1][k % 4]
    for i in range(1, 6):
        y = 8 + lift * i // 5
        plot(pic, 8 - 2 - i, y, c[1])
        plot(pic, 8 + 1 + i, y, c[1])
        plot(pic, 8 - 2 - i, y + 1, c[0])
        plot(pic, 8 + 1 + i, y + 1, c[0])
    plot(pic, 9, 7, c[2])


def draw_rock(pic, k, n, c):
    disc(pic, 8, 8, 5, c[0])
    angle = 2 * math.pi * k / n
    disc(pic, 8 + 2.5 * math.cos(angle), 8 + 2.5 * math.sin(angle), 1.5, c[1])
    disc(pic, 8 - 2.5 * math.cos(angle), 8 - 2.5 * math.sin(angle), 1.2, c[2])


def draw_treasure(pic, k, n, c):
    blue, red, gold = c
    if k in (0, 1):
        colour = blue if k == 0 else red
        for y in range(6, 18):
            half = (y - 6) if y < 10 else (17 - y) * 4 // 7
            box(pic, 8 - half, y, 8 + half, y + 1, colour)
        plot(pic, 6, 9, shade(colour, 1.8))
        plot(pic, 7, 8, shade(colour, 1.8))
    elif k == 2:
        for layer in range(3):
            box(pic, 3, 17 - layer * 3, 13, 19 - layer * 3, shade(gold, 1.0 - 0.15 * (layer % 2)))
        disc(pic, 8, 7, 4, gold)
        ring(pic, 8, 7, 4, 1, shade(gold, 0.7))
    else:
        disc(pic, 5.5, 10, 3, red)
        disc(pic, 10.5, 10, 3, red)
        for y in range(11, 18):
            half = 18 - y
            box(pic, 8 - half, y, 8 + half, y + 1, red)
        plot(pic, 5, 9, shade(red, 1.6))


def draw_teleport(pic, k, n, c):
    box(pic, 2, 4, 14, 24, c[2])
    disc(pic, 8, 6, 6, c[2])
    for y in range(len(pic)):
        for x in range(len(pic[0])):
            if pic[y][x] == c[2] and 3 <= x <= 12 and y >= 4:
                band = (y + k * 3 // 2 + (x // 4)) % 4
                if band == 0:
                    pic[y][x] = c[1]
                elif band == 1:
                    pic[y][x] = c[0]


def draw_checkpoint(pic, k, n, c):
    box(pic, 3, 2, 5, 23, c[0])
    box(pic, 1, 22, 8, 24, c[2])
    top = 16 - k * 13 // (n - 1) if n > 1 else 3
    for y in range(5):
        box(pic, 5, top + y, 5 + 9 - abs(2 - y) * 2, top + y + 1, c[1])


def bob(k):
    return [0, 1, 2, 1][k % 4]


def draw_boots(pic, k, n, c):
    d = bob(k)
    box(pic, 5, 3 + d, 10, 10 + d, c[0])
    box(pic, 5, 10 + d, 14, 13 + d, c[0])
    box(pic, 3, 4 + d, 5, 8 + d, c[1])
    box(pic, 2, 6 + d, 4, 7 + d, c[1])
    box(pic, 5, 13 + d, 14, 14 + d, c[2])


def draw_gloves(pic, k, n, c):
    d = bob(k)
    box(pic, 4, 6 + d, 12, 13 + d, c[0])
    for finger in range(4):
        box(pic, 4 + finger * 2, 3 + d + (finger % 2), 5 + finger * 2, 6 + d, c[0])
    box(pic, 12, 7 + d, 14, 10 + d, c[0])
    box(pic, 4, 12 + d, 12, 14 + d, c[1])
    plot(pic, 13, 3 + d, c[2] if k % 2 else c[1])


def draw_switch(pic, k, n, c, crossed=False):
    box(pic, 2, 11, 14, 15, shade(c[2], 1.3))
    box(pic, 4, 6 + bob(k) // 2, 12, 11, c[0])
    box(pic, 5, 7 + bob(k) // 2, 7, 8 + bob(k) // 2, c[1])
    if crossed:
        for i in range(10):
            plot(pic, 3 + i, 3 + i, (250, 250, 250))
            plot(pic, 12 - i, 3 + i, (250, 250, 250))


def draw_orb(pic, k, n, c):
    d = bob(k)
    disc(pic, 8, 7 + d, 5, c[0])
    ring(pic, 8, 7 + d, 5, 1, c[2])
    disc(pic, 6.5, 5.5 + d, 1.5, c[1])


def draw_dust(pic, k, n, c):
    spread = 2 + k * 2
    colour = shade(c[0], 1.0 - 0.2 * k)
    for side in (-1, 1):
        x = 8 + side * spread
        box(pic, x - 1, len(pic) - 2 - (k % 2), x + 1, len(pic), colour)
        plot(pic, 8 + side * (spread - 2), len(pic) - 1, c[1])


def draw_burst(pic, k, n, c):
    r = 1.5 + k * 6.0 / n
    ring(pic, 8, 8, r, 1.5, c[0] if k % 2 == 0 else c[1])
    if k < n // 2:
        disc(pic, 8, 8, 2 - k * 0.5, c[0])


def draw_sparkle(pic, k, n, c):
    r = 1 + k * 6 / n
    for i in range(4):
        angle = math.pi / 4 + i * math.pi / 2 + k * 0.2
        x, y = 8 + r * math.cos(angle), 8 + r * math.sin(angle)
        plot(pic, x, y, c[0])
        plot(pic, x - 1, y, c[1])
        plot(pic, x + 1, y, c[1])
        plot(pic, x, y - 1, c[1])
        plot(pic, x, y + 1, c[1])


def draw_coin(pic, k, n, c):
    y = 12 - k * 10 // n
    half = [3, 2, 1, 2][k % 4]
    box(pic, 4 - half, y, 4 + half, y + 4, c[0])
    plot(pic, 4, y + 1, c[1])


def draw_disk(pic, k, n, c):
    if k % 4 == 3:
        return
    box(pic, 2, 2, 14, 14, c[0])
    box(pic, 4, 2, 11, 6, c[1])
    box(pic, 9, 3, 10, 5, c[0])
    box(pic, 4, 9, 12, 14, c[1])
    plot(pic, 12, 3, c[2] if k % 2 else c[0])


def draw_shards(pic, k, n, c):
    r = 1 + k * 1.2
    for i in range(4):
        angle = i * math.pi / 2 + math.pi / 4
        plot(pic, 4 + r * math.cos(angle), 4 + r * math.sin(angle), c[i % 2])


def draw_logo(pic, k, n, c):
    """A gold ring around a blue disc with the studio's initial in white."""
    size = len(pic)
    disc(pic, size / 2, size / 2, size / 2 - 1, c[0])
    disc(pic, size / 2, size / 2, size / 2 - 6, c[1])
    design = read_font_design(FONT_DESIGN)
    scale = size // 16
    x0 = y0 = size // 2 - 4 * scale
    for j, row in enumerate(design[ord("G")]):
        for i, bit in enumerate(row):
            if bit == "#":
                box(pic, x0 + i * scale, y0 + j * scale, x0 + (i + 1) * scale, y0 + (j + 1) * scale, c[2])


DRAWINGS = {
    "platform": draw_platform, "fireball": draw_fireball, "bat": draw_bat, "rock": draw_rock,
    "treasure": draw_treasure, "teleport": draw_teleport, "checkpoint": draw_checkpoint, "boots": draw_boots,
    "gloves": draw_gloves, "switch": draw_switch,
    "antiswitch": lambda pic, k, n, c: draw_switch(pic, k, n, c, True),
    "orb": draw_orb, "dust": draw_dust, "burst": draw_burst, "sparkle": draw_sparkle, "coin": draw_coin,
    "disk": draw_disk, "shards": draw_shards, "logo": draw_logo,
}


def make_sheets(out):
    for name, width, height, frames, layout, drawing, colours in read_sheets(SHEETS):
        if layout == "stacked":
            picture = canvas(width, height * frames, MASK)
        else:
            picture = canvas(width * frames, height * (2 if layout == "mirrored" else 1), MASK)
        for k in range(frames):
            frame = canvas(width, height, MASK)
            DRAWINGS[drawing](frame, k, frames, colours)
            x0, y0 = (0, k * height) if layout == "stacked" else (k * width, 0)
            for y in range(height):
                for x in range(width):
                    picture[y0 + y][x0 + x] = frame[y][x]
                    if layout == "mirrored":
                        picture[height + y][x0 + width - 1 - x] = frame[y][x]
        write_sheet(out, name, picture)


def sheet_names():
    return [entry[0] for entry in read_sheets(SHEETS)]


def picture_outputs():
    names = []
    for name in figure_sheets() + sheet_names():
        names += [name, "ega_" + name]
    return names


# ---- Painted pictures -------------------------------------------------------------

PICTURES = os.path.join(DATA, "pictures", "Pictures.txt")
# Layer kind -> the number of values after it.
LAYERS = {"sky": 2, "disc": 4, "ring": 5, "star": 5, "hills": 5, "stars": 3, "towers": 4, "band": 3}


def read_pictures(path):
    """[(file, width, height, [(layer, [values])])]; colours become tuples."""
    pictures = []
    with open(path) as f:
        for number, raw in enumerate(f, 1):
            words = raw.split(";")[0].split()
            if not words:
                continue
            try:
                if words[0] == "picture" and len(words) == 4:
                    pictures.append((words[1], int(words[2]), int(words[3]), []))
                    continue
                if words[0] not in LAYERS or len(words) != LAYERS[words[0]] + 1 or not pictures:
                    raise ValueError
                values = [tuple(int(v) for v in w.split(",")) if "," in w else float(w) for w in words[1:]]
            except ValueError:
                raise SystemExit("%s:%d: not a picture or a known layer with its values" % (path, number))
            pictures[-1][3].append((words[0], values))
    return pictures


def paint(width, height, layers):
    pic = canvas(width, height, (0, 0, 0))
    for kind, v in layers:
        if kind == "sky":
            for y in range(height):
                f = y / max(1, height - 1)
                colour = tuple(int(round(a + (b - a) * f)) for a, b in zip(v[0], v[1]))
                pic[y] = [colour] * width
        elif kind == "band":
            box(pic, 0, int(v[0] * height), width, int(v[1] * height), v[2])
        elif kind == "disc":
            disc(pic, v[0] * width, v[1] * height, v[2] * height, v[3])
        elif kind == "ring":
            ring(pic, v[0] * width, v[1] * height, v[2] * height, v[3] * height, v[4])
        elif kind == "star":
            cx, cy, r, points = v[0] * width, v[1] * height, v[2] * height, int(v[3])
            step = 2 if points % 2 else 1  # odd: a star drawn in one line, even: a polygon
            tips = [(cx + r * math.sin(2 * math.pi * i / points), cy - r * math.cos(2 * math.pi * i / points))
                    for i in range(points)]
            for i in range(points):
                (x0, y0), (x1, y1) = tips[i], tips[(i + step) % points]
                steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
                for n in range(steps + 1):
                    x, y = x0 + (x1 - x0) * n / steps, y0 + (y1 - y0) * n / steps
                    box(pic, int(x) - 1, int(y) - 1, int(x) + 2, int(y) + 2, v[4])
        elif kind == "hills":
            base, amplitude, waves, phase = v[0] * height, v[1] * height, v[2], v[3]
            for x in range(width):
                top = base - amplitude * math.sin(2 * math.pi * waves * x / width + phase)
                for y in range(max(0, int(top)), height):
                    pic[y][x] = v[4]
        elif kind == "stars":
            noise = Noise(int(v[1]))
            for _ in range(int(v[0])):
                x = int((noise.next() + 1) / 2 * width) % width
                y = int((noise.next() + 1) / 4 * height) % height
                pic[y][x] = v[2]
        elif kind == "towers":
            noise = Noise(int(v[1]))
            count = int(v[0])
            for i in range(count):
                x0 = int(i * width / count)
                top = int((v[2] + 0.15 * noise.next()) * height)
                box(pic, x0, top, x0 + int(width / count) - 1, height, v[3])
                for wy in range(top + 4, height - 8, 8):
                    if noise.next() > 0.2:
                        box(pic, x0 + 3, wy, x0 + 5, wy + 3, (250, 220, 120))
    return [[p + (255,) for p in row] for row in pic]


def make_pictures(out):
    for name, width, height, layers in read_pictures(PICTURES):
        write_dds(os.path.join(out, name), paint(width, height, layers), "RGBA")


def make_carousel_mask(out):
    """The carousel's mask, read by its shader: red is the picture's frame
    (opaque inside a rounded rectangle, fading over its last few texels),
    green the light wedge (a cone widening from the left edge's middle to
    the whole right edge, brightest along its axis)."""
    width, height, corner, fade = 256, 192, 16.0, 4.0
    pic = canvas(width, height, (0, 0, 0, 255))
    for y in range(height):
        for x in range(width):
            dx = max(0.0, abs(x + 0.5 - width / 2) - (width / 2 - corner))
            dy = max(0.0, abs(y + 0.5 - height / 2) - (height / 2 - corner))
            inside = corner - math.hypot(dx, dy)
            red = int(round(255 * max(0.0, min(1.0, inside / fade))))
            u = (x + 0.5) / width
            spread = abs(y + 0.5 - height / 2) / (height / 2)
            green = int(round(255 * max(0.0, 1.0 - spread / max(u, 1e-6)) * min(1.0, u * 4)))
            pic[y][x] = (red, green, 0, 255)
    write_dds(os.path.join(out, "car_mask.dds"), pic, "RGBA")


def make_carousel_grain(out):
    """Film grain: grey noise around the middle grey the shader subtracts."""
    size = 128
    noise = Noise(0x9A1)
    pic = []
    for _ in range(size):
        row = []
        for _ in range(size):
            grey = int(round(128 + 96 * noise.next() * abs(noise.next())))
            row.append((grey, grey, grey, 255))
        pic.append(row)
    write_dds(os.path.join(out, "car_grain.dds"), pic, "RGBA")


def painted_outputs():
    return [entry[0] for entry in read_pictures(PICTURES)] + ["car_mask.dds", "car_grain.dds"]


# ---- Effects ----------------------------------------------------------------------

BLENDS = {
    "none": "AlphaBlendEnable = False\n",
    "alpha": "AlphaBlendEnable = True\nSrcBlend = SrcAlpha\nDestBlend = InvSrcAlpha\n",
    "add": "AlphaBlendEnable = True\nSrcBlend = One\nDestBlend = One\n",
}
DEPTHS = {"on": "ZEnable = True\nZWriteEnable = True\n", "off": "ZEnable = False\nZWriteEnable = False\n"}


def read_effect_list():
    """[(effect, technique, entry)] in file order."""
    effects = configparser.ConfigParser(interpolation=None)
    effects.optionxform = str
    effects.read(EFFECT_LIST)
    listed = []
    for section in effects.sections():
        effect, _, technique = section.partition("/")
        if not effect or not technique:
            raise SystemExit("%s: section %s is not effect/technique" % (EFFECT_LIST, section))
        listed.append((effect, technique, effects[section]))
    return listed


def effect_names():
    names = []
    for effect, _, _ in read_effect_list():
        if effect not in names:
            names.append(effect)
    return names


def pairs(text):
    """The items of a comma list, each split at its blanks."""
    return [item.split() for item in text.replace("\n", " ").split(",") if item.strip()]


def shader_text(source, defines):
    """A source with the technique's defines after its version line."""
    with open(os.path.join(SHADERS, source)) as f:
        text = f.read()
    lines = ["#define %s" % d.strip() for d in defines.split(",") if d.strip()]
    version, rest = text.split("\n", 1)
    if not version.startswith("#version"):
        raise SystemExit(source + " does not start with its version line")
    return version + "\n" + "".join(line + "\n" for line in lines) + rest


def state_text(entry):
    text = "[RenderStates]\n" + BLENDS[entry["blend"]] + DEPTHS[entry["depth"]] + "CullMode = None\n\n[Attributes]\n"
    text += "".join("%s = %s\n" % (name, semantic) for name, semantic in pairs(entry["attributes"]))
    text += "\n[Uniforms]\n"
    textures = []
    for item in pairs(entry["uniforms"]):
        name, kind = item[0], item[1]
        scope = item[2] if len(item) > 2 else "material"
        text += "%s = %s,1,%s\n" % (name, kind, scope)
        if kind == "texture":
            textures.append(name)
    wrapped = entry.get("wrap", "").split()
    smoothed = entry.get("linear", "").split()
    for name in textures:
        address = "Wrap" if name in wrapped else "Clamp"
        filtering = "Linear" if name in smoothed else entry["filter"]
        text += "\n[%s]\nAddressU = %s\nAddressV = %s\n" % (name, address, address)
        # A texel-exact picture is read at its first level alone, so that a
        # drawn target it reads never has its levels rebuilt for it.
        levels = "None" if filtering == "Point" else "Point"
        text += "MagFilter = %s\nMinFilter = %s\nMipFilter = %s\n" % (filtering, filtering, levels)
    return text


def effect_outputs():
    names = []
    for effect, technique, _ in read_effect_list():
        if effect + "_GLSL.xml" not in names:
            names.append(effect + "_GLSL.xml")
        names += ["%s_%s_P0%s" % (effect, technique, s) for s in ("_VS.glsl", "_PS.glsl", "_State.ini")]
    return names


def write_effects(out):
    """Every effect: its description and, per technique, the pass's two
    programs and its state file."""
    listed = read_effect_list()
    for effect in effect_names():
        with open(os.path.join(out, effect + "_GLSL.xml"), "w") as f:
            for name, technique, _ in listed:
                if name == effect:
                    f.write('<technique name="%s">\n    <pass name="P0"/>\n</technique>\n' % technique)
    for effect, technique, entry in listed:
        stem = os.path.join(out, "%s_%s_P0" % (effect, technique))
        for stage, suffix in (("vertex", "_VS.glsl"), ("fragment", "_PS.glsl")):
            with open(stem + suffix, "w") as f:
                f.write(shader_text(entry[stage], entry.get("defines", "")))
        with open(stem + "_State.ini", "w") as f:
            f.write(state_text(entry))


# ---- Strings ----------------------------------------------------------------------

def string_files():
    return sorted(n for n in os.listdir(STRINGS) if n.endswith(".txt"))


def copy_strings(out):
    for name in string_files():
        shutil.copyfile(os.path.join(STRINGS, name), os.path.join(out, name))


def outputs():
    names = []
    for font in FONTS:
        names += [font + ".uv", font + ".dds"]
    names += sound_names()
    names += ["splash.bmp", "ega_splash.bmp", "calibration.dds"]
    names += ["scanlines.dds", "menu_quad.dds"]
    names += picture_outputs()
    names += painted_outputs()
    names += effect_outputs()
    names += string_files()
    return names


def main(argv):
    if len(argv) == 2 and argv[1] == "--outputs":
        sys.stdout.write("".join(n + "\n" for n in outputs()))
        return 0
    if len(argv) != 2:
        sys.stderr.write("usage: make_game_content.py OUTPUT_FOLDER | --outputs\n")
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    make_fonts(out)
    make_sounds(out)
    make_splash(out, read_font_design(FONT_DESIGN))
    make_calibration(out)
    make_scanlines(out)
    make_menu_quad(out)
    make_figures(out)
    make_sheets(out)
    make_pictures(out)
    make_carousel_mask(out)
    make_carousel_grain(out)
    write_effects(out)
    copy_strings(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
