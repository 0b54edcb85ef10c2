"""Writes the game's content into a folder: python3 make_game_content.py OUTPUT_FOLDER

The game's three fonts (glyph tables and atlases drawn from the team's
bitmap design in data/game/fonts), its menu sound and key clicks
(synthesised here) and the start-up pictures, with the
string tables of data/game/strings copied beside them. With --outputs it only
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
from ddswriter import write_dds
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


def make_fixed_font(out, name, design, scale, atlas_width, atlas_height):
    """A fixed-pitch font: every glyph is the 8 x 8 design times scale, with
    an advance of exactly its cell's width."""
    cell = 8 * scale
    columns = atlas_width // cell
    atlas = canvas(atlas_width, atlas_height, CLEAR_WHITE)
    glyphs = []
    for index, code in enumerate(font_codes(design)):
        x0, y0 = (index % columns) * cell, (index // columns) * cell
        if y0 + cell > atlas_height:
            raise SystemExit("font %s does not fit its atlas" % name)
        for j, row in enumerate(design[code]):
            for i, bit in enumerate(row):
                if bit == "#":
                    for y in range(y0 + j * scale, y0 + (j + 1) * scale):
                        for x in range(x0 + i * scale, x0 + (i + 1) * scale):
                            atlas[y][x] = WHITE
        coords = (x0 / atlas_width, y0 / atlas_height, (x0 + cell) / atlas_width, (y0 + cell) / atlas_height)
        glyphs.append((code, cell, coords, 0, 0))
    write_dds(os.path.join(out, name + ".dds"), atlas, "RGBA")
    write_uv(os.path.join(out, name + ".uv"), cell, glyphs)


def make_menu_font(out, name, design):
    """The menu font: the same design drawn four times larger with rounded
    inner corners, proportional (each glyph as wide as its ink plus one
    column either side), 32 high."""
    scale, cell, atlas_width, atlas_height = 4, 32, 1024, 128
    columns = atlas_width // cell
    atlas = canvas(atlas_width, atlas_height, CLEAR_WHITE)
    glyphs = []
    for index, code in enumerate(font_codes(design)):
        rows = design[code]
        ink = [i for i in range(8) if any(r[i] == "#" for r in rows)]
        first, last = (min(ink), max(ink)) if ink else (1, 4)
        x0, y0 = (index % columns) * cell, (index // columns) * cell
        for j, row in enumerate(rows):
            for i, bit in enumerate(row):
                if bit != "#":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        # Soften the outer corner of a pixel whose two
                        # neighbours on that corner are empty.
                        ny = j - 1 if dy == 0 else (j + 1 if dy == scale - 1 else j)
                        nx = i - 1 if dx == 0 else (i + 1 if dx == scale - 1 else i)
                        if ny != j and nx != i:
                            up = 0 <= ny < 8 and rows[ny][i] == "#"
                            side = 0 <= nx < 8 and rows[j][nx] == "#"
                            if not up and not side:
                                continue
                        atlas[y0 + j * scale + dy][x0 + i * scale + dx] = WHITE
        left = x0 + (first - 1) * scale if first > 0 else x0
        right = x0 + (last + 2) * scale if last < 7 else x0 + cell
        width = right - left
        coords = (left / atlas_width, y0 / atlas_height, right / atlas_width, (y0 + cell) / atlas_height)
        glyphs.append((code, width, coords, 0, 0))
    write_dds(os.path.join(out, name + ".dds"), atlas, "RGBA")
    write_uv(os.path.join(out, name + ".uv"), cell, glyphs)


FONTS = ["PC_Senior_6", "PC_Senior_24", "Futura_32_1024"]


def make_fonts(out):
    design = read_font_design(FONT_DESIGN)
    make_fixed_font(out, "PC_Senior_6", design, 1, 128, 64)
    make_fixed_font(out, "PC_Senior_24", design, 3, 512, 256)
    make_menu_font(out, "Futura_32_1024", design)


# ---- Sounds -----------------------------------------------------------------------

class Noise:
    """A small linear congruential source, so every run draws the same noise."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 24) * 2.0 - 1.0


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
        value = strike * (noise_share * low + (1.0 - noise_share) * math.sin(2 * math.pi * tone * t))
        samples.append(max(-32767, min(32767, int(round(value * 14000)))))
    return samples


def menu_samples():
    """A short soft square-ish beep that falls a fifth."""
    frames = int(0.12 * SOUND_RATE)
    samples = []
    for n in range(frames):
        t = n / SOUND_RATE
        freq = 880.0 if t < 0.05 else 587.33
        envelope = min(1.0, t / 0.003) * math.exp(-18.0 * t)
        wave = math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(6 * math.pi * freq * t)
        samples.append(int(round(envelope * wave * 12000)))
    return samples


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
    alpha falls off towards its edges."""
    size = 64
    pic = canvas(size, size, CLEAR_WHITE)
    for y in range(size):
        for x in range(size):
            dx = max(0.0, abs(x + 0.5 - size / 2) - (size / 2 - 16))
            dy = max(0.0, abs(y + 0.5 - size / 2) - (size / 2 - 16))
            edge = 1.0 - min(1.0, math.hypot(dx, dy) / 16.0)
            pic[y][x] = (255, 255, 255, int(round(255 * edge * 0.85)))
    write_dds(os.path.join(out, "menu_quad.dds"), pic, "RGBA")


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
    for name in textures:
        address = "Wrap" if name in wrapped else "Clamp"
        filtering = entry["filter"]
        text += "\n[%s]\nAddressU = %s\nAddressV = %s\n" % (name, address, address)
        text += "MagFilter = %s\nMinFilter = %s\nMipFilter = Point\n" % (filtering, filtering)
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
    write_effects(out)
    copy_strings(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
