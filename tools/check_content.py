"""Checks the game's content folder: python3 check_content.py CONTENT_FOLDER

Every file the game's generator declares is present; the glyph tables cover
printable ASCII with their stated height (and, for the fixed-pitch fonts, an
advance of exactly one cell); every sound is 16-bit PCM WAV (83 of them);
bitmaps are 24-bit; DDS files are uncompressed 32-bit RGBA, but for the
font atlases, DXT5 files that give back the atlas the generator draws
texel for texel; each string
table holds every key the game reads with exactly the conversions it fills
in, every character it contains has a glyph in the font that draws it, and
the difficulty descriptions each end with a full stop.
Each game effect offers the techniques its materials ask for, and each pass
state file declares exactly the uniforms those materials answer (the GL
linker drops a uniform the program ignores, so the GL tests then prove each
one is really read).
Every file a part of the game loads by a fixed name is present (the game's
own and the engine's, which share the folder); every drawn bitmap has its
"ega_" twin of the same size in the sixteen EGA colours only; bitmap and DDS
headers agree with their file sizes.
The generator is run twice into scratch folders and must write the same
bytes. Prints each problem and exits 1 when there is any.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_game_content  # noqa: E402
from ddswriter import read_dds  # noqa: E402

# (file, height, fixed advance or None)
FONTS = [("PC_Senior_6.uv", 8, 8), ("PC_Senior_24.uv", 24, 24), ("Futura_32_1024.uv", 32, None)]

# The game's materials: effect -> technique -> the names the material answers.
# Names a material recognises but leaves unanswered are not here: a declared
# uniform nobody sets would keep a stale value.
DEPTH = {"nearPlaneDepth", "invNearFarPlaneDepth"}
BLOOM = {"BloomScale", "PauseOpacity"}
HUD = {"elemTex", "modTex", "modColor", "invHalfScreenWidth", "invHalfScreenHeight", "xOffset", "yOffset"}
MATERIALS = {
    "composite": {"Composite": {"curFrameMap", "prevFrameMap"} | DEPTH},
    "screen": {"Screen": {"overscan", "compFrameMap", "scanlinesMap", "camPos", "lightPos", "lightBrightness"} | DEPTH},
    "post": {
        "PostProcessMakeBloom": {"ColorBuffer"} | BLOOM,
        "PostProcessMakeBloomPaused": {"ColorBuffer"} | BLOOM,
        "PostProcessUseBloom": {"BloomBuffer"} | BLOOM,
        "PostProcessUseBloomPaused": {"BloomBuffer"} | BLOOM,
        "PostProcessFinal": {"ColorBuffer", "BloomBuffer", "BloomScale", "BloomMix"},
    },
    "nocrt": {"NoCRT": {"overscan", "compFrameMap"} | DEPTH},
    "monitor": {"MonitorTech": {"MonitorColor", "camPos", "lightPos", "lightBrightness"} | DEPTH},
    "skybox": {"SkyBoxTech": {"SkyColor"} | DEPTH},
    "debug": {"DebugTech": {"DiffuseMap"}},
    "sprites": {"SpriteTech": {"MaskColor"}},
    "editor": {"TestTech": {"DiffuseMap"}},
    "carousel": {"CarouselTech": {"wvpMat", "CarouselTex", "CarouselMaskTex", "CarouselGrainTex", "GrainPos",
                                  "FlickerBright"}},
    "__DRUX_Default_Menu_Quad": {"HUD": HUD | {"OpacityColor"}},
}
# Names the drawn object answers rather than its material.
RENDERABLE = {
    "screen": {"wvpMat"}, "monitor": {"wvpMat"}, "skybox": {"wvpMat"}, "debug": {"wvpMat"},
    "sprites": {"wvpMat", "uvMat", "DiffuseMap"}, "__DRUX_Default_Menu_Quad": {"wvpMat", "SelectionColor"},
}

# String file -> section -> key -> the conversions it must hold, in order.
LIVES = ["%d"]
STRINGS = {
    "GrisumGame.txt": {
        "IntroCinematic": {"Presents": []},
        "EndingCinematic": dict({"Line1": [], "Line1_YOLO": [], "Line1_YOLNT": [], "Line2": ["%d", "%d", "%d"],
                                 "Line3": ["%d"], "Line4": ["%f"], "Prompt": []},
                                **{"Hint%d" % i: [] for i in range(1, 7)}),
        "FailureCinematic": {"Line1": [], "Line2": [], "Line3": []},
        "YOLNT": {"LivesRemSing": LIVES, "LivesRemPlur": LIVES},
        "ConsoleMessages": {"Puzzle_Prompt": [], "Puzzle_Solved": []},
    },
    "GrisumMenus.txt": {
        "TitleMenu": {"Continue": [], "Donate": [], "FakeMotD": [], "Campaign": [], "TotalTime": [],
                      "LastTime": [], "YOLNTMode": [], "CampaignDesc": ["%s"] * 5},
        "CampaignMenu": {"Back": [], "PrevPage": [], "NextPage": [], "Select": []},
        "DifficultyMenu": {k: [] for k in ("Back", "Select", "Normal", "Hard", "LessHard", "NormalDesc", "HardDesc",
                                           "LessHardDesc")},
        "GameOptions": {k: [] for k in ("EGAMode", "CRTSim", "OverscanPercent", "ShowBorder", "BorderBrightness",
                                        "LightBrightness", "AltDownJump", "ShowSaveIcon", "On", "Off", "DJ_Alt",
                                        "DJ_Std")},
        "AudioMenu": {"MasterVolume": []},
        "SupportMenu": {"Links": [], "Brasket": [], "Olmira": [], "Patreon": [], "PayPal": [], "Twitter": [],
                        "ConfirmURL": ["%s"]},
    },
    "Editor.txt": {"Dialogs": {"Untitled": []}},
    # The engine's stock menus, of which the game shows the pause and options menus in its menu font.
    "Menus.txt": {
        "TextEntryMenu": {"Accept": [], "Cancel": []},
        "ConfirmationMenu": {"Yes": [], "No": [], "Cancel": []},
        "TitleMenu": {"NewGame": [], "Options": [], "Exit": [], "ConfirmExit": []},
        "PauseMenu": {"Resume": [], "Options": [], "Title": [], "ConfirmReset": []},
        "OptionsMenu": {k: [] for k in ("Game", "Video", "Audio", "Controls", "About", "Back")},
        "AboutMenu": {"Back": [], "PlaceholderText": []},
        "GameOptionsMenu": {"Back": [], "ConfirmChanges": []},
        "ControlsMenu": {k: [] for k in ("Bindings", "Mouse", "Joysticks", "Back")},
        "ControlGroupsMenu": {k: [] for k in ("Groups", "Back", "Reset", "Clear", "Controls", "ControlsHeader",
                                              "CannotBind", "ConfirmResetControls", "ConfirmClearControls")},
        "BindingsMenu": {"HowTo": ["%s"]},
        "MouseMenu": {k: [] for k in ("Back", "MouseSpeed", "LockCursor", "On", "Off", "ConfirmChanges")},
        "JoysticksMenu": {k: [] for k in ("Back", "None", "Selected", "Devices")},
    },
    "Controls.txt": {"": {"Gameplay": []}, "Gameplay": {k: [] for k in ("MoveLeft", "MoveRight", "Jump", "JumpDown")}},
}
# The font each string file is drawn with.
STRING_FONTS = {"GrisumGame.txt": "PC_Senior_6.uv", "GrisumMenus.txt": "Futura_32_1024.uv",
                "Editor.txt": "Futura_32_1024.uv", "Controls.txt": "Futura_32_1024.uv",
                "Menus.txt": "Futura_32_1024.uv"}

# Files the game loads by a fixed name, whoever writes them.
NAMED = (["capmansheet.bmp", "swagmansheet.bmp", "catmansheet.bmp", "effect_land.bmp", "effect_teleport.bmp",
          "effect_grab.bmp", "effect_cashgrab.bmp", "savedisk.bmp", "effect_hit.bmp", "tiles.bmp", "splash.bmp"]
         + ["tiles_thumbs.bmp", "calibration.dds", "scanlines.dds", "sigil_end.dds", "sigil_egg.dds", "car_mask.dds",
            "car_grain.dds", "menu_quad.dds", "menu_underlay.dds", "mod_white.dds", "Screen.m3d", "Monitor.m3d",
            "Skybox.m3d"]
         + ["car%d.dds" % i for i in range(10)]
         + [table for table, _, _ in FONTS] + [table[:-len(".uv")] + ".dds" for table, _, _ in FONTS])
# Bitmaps the game reads as data, never drawn in the EGA look.
NO_TWIN = {"tiles_thumbs.bmp"}
EGA = {(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
       (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85), (255, 85, 255),
       (255, 255, 85), (255, 255, 255)}

CONVERSION = re.compile(r"%([-+ #0]*)(\d+)?(\.\d+)?([a-zA-Z%])")


def conversions(text):
    """The conversions of a text in order, as 'd', 's' or 'f' kinds; '%%' is a
    literal. Anything else is reported as it stands."""
    found = []
    for m in CONVERSION.finditer(text):
        kind = m.group(4)
        if kind == "%":
            continue
        found.append({"d": "%d", "i": "%d", "s": "%s", "f": "%f"}.get(kind, "%" + kind))
    return found


def read_strings(path):
    sections, section = {"": {}}, ""
    with open(path, "rb") as f:
        for raw in f.read().decode("latin-1").splitlines():
            line = raw.strip()
            if not line or line.startswith(";"):
                continue
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1]
                sections.setdefault(section, {})
            elif "=" in line:
                key, value = line.split("=", 1)
                sections[section][key.strip()] = value.strip()
    return sections


def read_uv(path):
    data = open(path, "rb").read()
    if data[:4] != b"font":
        raise ValueError("not a tagged glyph table")
    count, height = struct.unpack_from("<ii", data, 8)
    glyphs = {}
    for i in range(count):
        code, width, _, _, _, _, left, right = struct.unpack_from("<HIffffii", data, 68 + i * 30)
        glyphs[code] = left + width + right
    return height, glyphs


def check(folder, problems):
    def fail(text):
        problems.append(text)

    for name in make_game_content.outputs():
        if not os.path.isfile(os.path.join(folder, name)):
            fail("missing: " + name)
    fonts = {}
    for name, height, advance in FONTS:
        try:
            got_height, glyphs = read_uv(os.path.join(folder, name))
        except (OSError, ValueError, struct.error) as error:
            fail("%s: %s" % (name, error))
            continue
        fonts[name] = glyphs
        if got_height != height:
            fail("%s: height %d, not %d" % (name, got_height, height))
        for code in range(32, 127):
            if code not in glyphs:
                fail("%s: no glyph for %r" % (name, chr(code)))
            elif advance is not None and glyphs[code] != advance:
                fail("%s: %r advances %d, not %d" % (name, chr(code), glyphs[code], advance))
    sounds = [n for n in os.listdir(folder) if n.endswith(".wav") and n in make_game_content.sound_names()]
    if len(sounds) != 83:
        fail("%d game sounds, not 83" % len(sounds))
    for name in sounds:
        data = open(os.path.join(folder, name), "rb").read(44)
        if len(data) < 44 or data[:4] != b"RIFF" or data[8:16] != b"WAVEfmt " or \
                struct.unpack_from("<H", data, 20)[0] != 1 or struct.unpack_from("<H", data, 34)[0] != 16:
            fail("%s: not 16-bit PCM WAV" % name)
    for name, sections in STRINGS.items():
        try:
            table = read_strings(os.path.join(folder, name))
        except OSError as error:
            fail("%s: %s" % (name, error))
            continue
        glyphs = fonts.get(STRING_FONTS[name], {})
        for section, keys in sections.items():
            for key, expected in keys.items():
                if key not in table.get(section, {}):
                    fail("%s: [%s] %s is missing" % (name, section, key))
                    continue
                got = conversions(table[section][key])
                if got != expected:
                    fail("%s: [%s] %s holds %s, not %s" % (name, section, key, got, expected))
        if name == "GrisumGame.txt":
            check_ending_rows(table, glyphs, fail)
        check_sentences(name, table, fail)
        for section in table.values():
            for text in section.values():
                for ch in text.replace("\\n", ""):
                    if glyphs and ord(ch) not in glyphs:
                        fail("%s: %r has no glyph in %s" % (name, ch, STRING_FONTS[name]))


# The ending's text box is 192 units wide, and each line starts after one
# blank. The box's rows are counted so that the tallest ending, a time taken
# of many hours that wraps and a hint of two rows, still ends above the floor
# of the room the ending plays in with its last line (what Enter does): a
# first or last line of two rows, or a hint of three, would push that last
# line into the floor.
ENDING_TEXT_WRAP = 192
ENDING_ROWS = {"EndingCinematic": dict({"Line1": 1, "Line1_YOLO": 1, "Line1_YOLNT": 1, "Prompt": 1},
                                       **{"Hint%d" % i: 2 for i in range(1, 7)})}
# Texts shown as sentences side by side, each ending alike with a full stop.
SENTENCES = {"GrisumMenus.txt": {"DifficultyMenu": ("NormalDesc", "HardDesc", "LessHardDesc")}}


def wrapped_rows(text, glyphs, wrap):
    """The rows the font's word wrap gives a text in a box wrap units wide, as
    the game draws it: a word goes on when it fits the row, else starts the
    next one; blanks stay at the end of their row. None when a word is wider
    than the box (the font drops it and the rest)."""
    rows, pen, i = 1, 0, 0
    while i < len(text):
        if text[i] == " ":
            pen += glyphs.get(ord(" "), 0)
            i += 1
            continue
        end = text.find(" ", i)
        end = len(text) if end < 0 else end
        word = sum(glyphs.get(ord(ch), 0) for ch in text[i:end])
        if pen + word > wrap:
            if pen == 0:
                return None
            rows, pen = rows + 1, 0
        pen += word
        i = end
    return rows


def check_ending_rows(table, glyphs, fail):
    if not glyphs:
        return
    wrap = ENDING_TEXT_WRAP - glyphs.get(ord(" "), 0)
    for section, keys in ENDING_ROWS.items():
        for key, most in keys.items():
            text = table.get(section, {}).get(key)
            if text is None:
                continue
            rows = wrapped_rows(text, glyphs, wrap)
            if rows is None:
                fail("GrisumGame.txt: [%s] %s holds a word wider than the text box (%d units)"
                     % (section, key, wrap))
            elif rows > most:
                fail("GrisumGame.txt: [%s] %s takes %d rows of the text box (%d units wide); it may take %d"
                     % (section, key, rows, wrap, most))


def check_sentences(name, table, fail):
    for section, keys in SENTENCES.get(name, {}).items():
        for key in keys:
            text = table.get(section, {}).get(key)
            if text is not None and not text.endswith("."):
                fail("%s: [%s] %s does not end with a full stop: %r" % (name, section, key, text))


def read_bmp(path):
    """(width, height, set of colours) of a 24-bit bitmap whose header
    agrees with its size; ValueError otherwise."""
    data = open(path, "rb").read()
    if len(data) < 54 or data[:2] != b"BM":
        raise ValueError("not a bitmap")
    file_size, offset = struct.unpack_from("<I", data, 2)[0], struct.unpack_from("<I", data, 10)[0]
    info, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if info < 40 or planes != 1 or bits != 24 or compression or width <= 0 or height == 0:
        raise ValueError("not an uncompressed 24-bit bitmap")
    stride, rows = (width * 3 + 3) & ~3, abs(height)
    if file_size != len(data) or offset + stride * rows > len(data):
        raise ValueError("header sizes do not match the file")
    colours = set()
    for y in range(rows):
        line = data[offset + y * stride:offset + y * stride + width * 3]
        colours.update((line[i + 2], line[i + 1], line[i]) for i in range(0, len(line), 3))
    return width, rows, colours


def check_dds(path):
    """ValueError unless an uncompressed 32-bit RGBA DDS whose header agrees
    with its size (each mip level half the one before), or a one-level DXT5
    one of exactly its blocks' size."""
    data = open(path, "rb").read()
    if len(data) < 128 or data[:4] != b"DDS " or struct.unpack_from("<I", data, 4)[0] != 124:
        raise ValueError("not a DDS file")
    height, width, pitch, _, levels = struct.unpack_from("<IIIII", data, 12)
    size, flags, fourcc, bits, r, g, b, a = struct.unpack_from("<IIIIIIII", data, 76)
    if size == 32 and flags == 0x4 and fourcc == struct.unpack("<I", b"DXT5")[0]:
        expected = 128 + ((width + 3) // 4) * ((height + 3) // 4) * 16
        if not width or not height or levels > 1 or expected != len(data):
            raise ValueError("a DXT5 file of %d bytes whose header says %d x %d in %d levels"
                             % (len(data), width, height, levels))
        return
    if size != 32 or flags != 0x41 or fourcc or bits != 32 or (r, g, b, a) != (0xFF, 0xFF00, 0xFF0000, 0xFF000000):
        raise ValueError("neither uncompressed 32-bit RGBA nor DXT5")
    if not width or not height or pitch != width * 4:
        raise ValueError("size %d x %d with a pitch of %d" % (width, height, pitch))
    expected, w, h = 128, width, height
    for _ in range(max(1, levels)):
        expected += w * h * 4
        w, h = max(1, w // 2), max(1, h // 2)
    if expected != len(data):
        raise ValueError("%d bytes, its header asks for %d" % (len(data), expected))


def check_font_atlases(folder, problems):
    """Each font's file gives back, texel for texel, the atlas the generator
    draws: the compressed form loses nothing of the design."""
    for name, (atlas, _, _) in make_game_content.draw_fonts().items():
        path = os.path.join(folder, name + ".dds")
        try:
            check_dds(path)
            _, picture = read_dds(open(path, "rb").read())
        except (OSError, ValueError, struct.error) as error:
            problems.append("%s: %s" % (name, error))
            continue
        if len(picture) != len(atlas) or len(picture[0]) != len(atlas[0]):
            problems.append("%s is %d x %d, its design %d x %d"
                            % (name, len(picture[0]), len(picture), len(atlas[0]), len(atlas)))
            continue
        changed = [(x, y) for y, (row, drawn) in enumerate(zip(picture, atlas))
                   for x, (texel, want) in enumerate(zip(row, drawn)) if texel != tuple(want)]
        if changed:
            x, y = changed[0]
            problems.append("%s: %d texels differ from the design, the first at %d, %d: %r for %r"
                            % (name, len(changed), x, y, picture[y][x], tuple(atlas[y][x])))


def read_uv_boxes(path):
    """{code: (left, top, right, bottom)} texture coordinates of a glyph table."""
    data = open(path, "rb").read()
    count = struct.unpack_from("<i", data, 8)[0]
    boxes = {}
    for i in range(count):
        code, _, u0, v0, u1, v1, _, _ = struct.unpack_from("<HIffffii", data, 68 + i * 30)
        boxes[code] = (u0, v0, u1, v1)
    return boxes


def check_glyph_gutters(folder, problems):
    """Every texel just outside a glyph's rectangle, across the atlas's edges
    too, is clear: filtering at the rectangle's edge never picks up the ink
    of the glyph beside or below it."""
    for uv_name, _, _ in FONTS:
        name = uv_name[:-len(".uv")]
        try:
            dds = os.path.join(folder, name + ".dds")
            check_dds(dds)
            _, picture = read_dds(open(dds, "rb").read())
            boxes = read_uv_boxes(os.path.join(folder, uv_name))
        except (OSError, ValueError, struct.error) as error:
            problems.append("%s: %s" % (name, error))
            continue
        height, width = len(picture), len(picture[0])

        def alpha(x, y):
            return picture[y % height][x % width][3]

        for code, (u0, v0, u1, v1) in sorted(boxes.items()):
            x0, y0 = round(u0 * width), round(v0 * height)
            x1, y1 = round(u1 * width), round(v1 * height)
            ring = [(x, y) for x in range(x0 - 1, x1 + 1) for y in (y0 - 1, y1)]
            ring += [(x, y) for y in range(y0, y1) for x in (x0 - 1, x1)]
            inked = [(x, y) for x, y in ring if alpha(x, y)]
            if inked:
                problems.append("%s: %r touches ink at texel %d, %d beside its rectangle"
                                % (name, chr(code), inked[0][0] % width, inked[0][1] % height))
                break


def check_pictures(folder, problems):
    for name in NAMED:
        if not os.path.isfile(os.path.join(folder, name)):
            problems.append("missing: %s, which the game loads by name" % name)
    for name in sorted(set(make_game_content.outputs())):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue
        try:
            if name.endswith(".dds"):
                check_dds(path)
                continue
            if not name.endswith(".bmp") or name.startswith("ega_"):
                continue
            width, height, _ = read_bmp(path)
            if name in NO_TWIN:
                continue
            twin = "ega_" + name
            if not os.path.isfile(os.path.join(folder, twin)):
                problems.append("%s has no EGA twin %s" % (name, twin))
                continue
            twin_width, twin_height, colours = read_bmp(os.path.join(folder, twin))
            if (twin_width, twin_height) != (width, height):
                problems.append("%s is %d x %d, its twin %d x %d" % (name, width, height, twin_width, twin_height))
            if colours - EGA:
                problems.append("%s holds colours outside the EGA palette: %s" % (twin, sorted(colours - EGA)[:4]))
        except (OSError, ValueError, struct.error) as error:
            problems.append("%s: %s" % (name, error))


def read_uniforms(path):
    """{name: scope} of a pass state file's [Uniforms] section."""
    uniforms, inside = {}, False
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                inside = line == "[Uniforms]"
            elif inside and "=" in line and not line.startswith(";"):
                name, value = (part.strip() for part in line.split("=", 1))
                uniforms[name] = value.split(",")[-1].strip() if value.count(",") == 2 else "material"
    return uniforms


def check_effects(folder, problems):
    for effect, techniques in sorted(MATERIALS.items()):
        path = os.path.join(folder, effect + "_GLSL.xml")
        if not os.path.exists(path):
            problems.append("%s: missing" % path)
            continue
        offered = re.findall(r'<technique\s+name="([^"]*)"', open(path).read())
        for technique, answered in sorted(techniques.items()):
            if technique not in offered:
                problems.append("%s offers no technique %s" % (effect, technique))
                continue
            state = os.path.join(folder, "%s_%s_P0_State.ini" % (effect, technique))
            uniforms = read_uniforms(state)
            material = {n for n, scope in uniforms.items() if scope == "material"}
            drawn = {n for n, scope in uniforms.items() if scope != "material"}
            if material != answered:
                problems.append("%s/%s: material uniforms %s, but the material answers %s"
                                % (effect, technique, sorted(material), sorted(answered)))
            if not drawn <= RENDERABLE.get(effect, set()):
                problems.append("%s/%s: %s are answered by nothing that draws it"
                                % (effect, technique, sorted(drawn - RENDERABLE.get(effect, set()))))


def check_repeatable(problems):
    tool = os.path.join(HERE, "make_game_content.py")
    with tempfile.TemporaryDirectory() as scratch:
        runs = [os.path.join(scratch, "a"), os.path.join(scratch, "b")]
        for run in runs:
            subprocess.run([sys.executable, tool, run], check=True)
        for name in make_game_content.outputs():
            first, second = (open(os.path.join(r, name), "rb").read() for r in runs)
            if first != second:
                problems.append("%s differs between two runs" % name)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: check_content.py CONTENT_FOLDER\n")
        return 2
    problems = []
    check(argv[1], problems)
    check_effects(argv[1], problems)
    check_pictures(argv[1], problems)
    check_glyph_gutters(argv[1], problems)
    check_font_atlases(argv[1], problems)
    check_repeatable(problems)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
