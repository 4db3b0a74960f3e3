#!/usr/bin/env python3
"""Makes the game's sample data set: the resource manifest, font descriptors with their glyph
strips, placeholder images, every image and sound of the game's loading lists (taken from
brisklet/shell/LoadingList.def), the music tracks (taken from brisklet/shell/MusicTracks.def;
short Ogg Vorbis tones written by the make-ogg-fixture program), the nine stages' level files
and shop-floor pictures (taken from brisklet/stage/CountryStages.def, with the mission keys of
brisklet/stage/MissionKeys.def) and a pak archive of the same files (main.pak in the folder).
Same bytes on every run: fixed drawings, fixed compression, fixed file times."""

import argparse
import array
import csv
import math
import os
import re
import struct
import subprocess
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# 2000-01-01 00:00:00 UTC: every written file carries this time, so the archive does too.
FILE_TIME = 946684800
FIRST_CHAR = 32
LAST_CHAR = 126

# A 5x7 bitmap font for the printable ASCII range: five column bytes per character,
# bit 0 the top row.
GLYPHS = bytes.fromhex(
    "0000000000" "00005f0000" "0007000700" "147f147f14" "242a7f2a12" "2313086462" "3649552250"
    "0005030000" "001c224100" "0041221c00" "082a1c2a08" "08083e0808" "0050300000" "0808080808"
    "0060600000" "2010080402" "3e5149453e" "00427f4000" "4261514946" "2141454b31" "1814127f10"
    "2745454539" "3c4a494930" "0171090503" "3649494936" "064949291e" "0036360000" "0056360000"
    "0814224100" "1414141414" "0041221408" "0201510906" "324979413e" "7e1111117e" "7f49494936"
    "3e41414122" "7f4141221c" "7f49494941" "7f09090101" "3e41415132" "7f0808087f" "00417f4100"
    "2040413f01" "7f08142241" "7f40404040" "7f0204027f" "7f0408107f" "3e4141413e" "7f09090906"
    "3e4151215e" "7f09192946" "4649494931" "01017f0101" "3f4040403f" "1f2040201f" "7f2018207f"
    "6314081463" "0304780403" "6151494543" "007f414100" "0204081020" "0041417f00" "0402010204"
    "4040404040" "0001020400" "2054545478" "7f48444438" "3844444420" "384444487f" "3854545418"
    "087e090102" "081454543c" "7f08040478" "00447d4000" "2040443d00" "007f102844" "00417f4000"
    "7c04180478" "7c08040478" "3844444438" "7c14141408" "081414187c" "7c08040408" "4854545420"
    "043f444020" "3c4040207c" "1c2040201c" "3c4030403c" "4428102844" "0c5050503c" "4464544c44"
    "0008364100" "00007f0000" "0041360800" "0201020402"
)

# The game's 17 fonts: glyph scale and colour.
FONTS = [
    ("FONT_DEFAULT", 2, 0xFFFFFFFF),
    ("FONT_GAMING_1", 2, 0xFFFFE070),
    ("FONT_GAMING_2", 2, 0xFF70E0FF),
    ("FONT_HELLO", 3, 0xFFFFB0D0),
    ("FONT_MINIGAME", 2, 0xFFB0FFB0),
    ("FONT_RESULT_16", 2, 0xFFFFFFFF),
    ("FONT_RESULT_18", 2, 0xFFFFF0C0),
    ("FONT_RESULT_20", 3, 0xFFFFFFFF),
    ("FONT_RESULT_26", 4, 0xFFFFE070),
    ("FONT_SEQ", 2, 0xFFE0E0FF),
    ("FONT_SHOP", 2, 0xFFFFD0A0),
    ("FONT_SHOW24", 3, 0xFFFFFFFF),
    ("FONT_SHOW28", 4, 0xFFFFFFFF),
    ("FONT_STAGE1_NO", 3, 0xFFFFC040),
    ("FONT_STAGE2_NO", 3, 0xFF40C0FF),
    ("FONT_STAGE5_NO", 3, 0xFFFF6060),
    ("FONT_STARTLEVEL", 4, 0xFFFFFFFF),
]

CURSORS = [
    ("IMAGE_CUSTOM_DRAGGING", "images/cursors/dragging.png"),
    ("IMAGE_CUSTOM_HAND", "images/cursors/hand.png"),
    ("IMAGE_CUSTOM_POINTER", "images/cursors/pointer.png"),
    ("IMAGE_CUSTOM_TEXT", "images/cursors/text.png"),
]

TITLE_IMAGES = [
    ("IMAGE_LOADING_BAR", "images/title/loading_bar.png"),
    ("IMAGE_LOADING_BG", "images/title/loading_bg.png"),
    ("IMAGE_LOGO1", "images/title/logo1.png"),
    ("IMAGE_LOGO2", "images/title/logo2.png"),
]


class Canvas:
    """32-bit pixels 0xAARRGGBB, rows top to bottom."""

    def __init__(self, width, height, color=0):
        self.width = width
        self.height = height
        self.pixels = [color] * (width * height)

    def put(self, x, y, color):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = color

    def fill_rect(self, x, y, w, h, color):
        left, right = max(x, 0), min(x + w, self.width)
        if right <= left:
            return
        span = [color] * (right - left)
        for yy in range(max(y, 0), min(y + h, self.height)):
            row = yy * self.width
            self.pixels[row + left:row + right] = span

    def frame_rect(self, x, y, w, h, color, thickness=1):
        self.fill_rect(x, y, w, thickness, color)
        self.fill_rect(x, y + h - thickness, w, thickness, color)
        self.fill_rect(x, y, thickness, h, color)
        self.fill_rect(x + w - thickness, y, thickness, h, color)

    def fill_ellipse(self, cx, cy, rx, ry, color):
        for y in range(cy - ry, cy + ry + 1):
            for x in range(cx - rx, cx + rx + 1):
                dx = (x - cx) / rx
                dy = (y - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.put(x, y, color)

    def text(self, x, y, string, color, scale=1):
        for i, ch in enumerate(string):
            draw_glyph(self, x + i * 6 * scale, y, ord(ch), color, scale)

    def centred_text(self, y, string, color, scale):
        self.text((self.width - len(string) * 6 * scale) // 2, y, string, color, scale)


def draw_glyph(canvas, x, y, code, color, scale):
    index = code - FIRST_CHAR
    columns = GLYPHS[index * 5:index * 5 + 5]
    for col, bits in enumerate(columns):
        for row in range(7):
            if bits & (1 << row):
                canvas.fill_rect(x + col * scale, y + row * scale, scale, scale, color)


def png_bytes(canvas):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    # 0xAARRGGBB becomes the bytes R, G, B, A.
    w = canvas.width
    words = array.array("I", canvas.pixels)
    if sys.byteorder == "big":
        words.byteswap()
    src = words.tobytes()  # B, G, R, A
    rgba = bytearray(len(src))
    rgba[0::4] = src[2::4]
    rgba[1::4] = src[1::4]
    rgba[2::4] = src[0::4]
    rgba[3::4] = src[3::4]
    raw = bytearray()
    stride = w * 4
    for y in range(canvas.height):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def quoted_char(code):
    ch = chr(code)
    if ch == "'":
        return '"\'"'
    if ch == "\\":
        return "'\\\\'"
    return "'" + ch + "'"


def font_files(resource_id, scale, color, base=None):
    """The glyph strip and the descriptor of one font."""
    cell_w = 6 * scale
    cell_h = 8 * scale
    codes = range(FIRST_CHAR, LAST_CHAR + 1)
    strip = Canvas(cell_w * len(codes), cell_h)
    for i, code in enumerate(codes):
        draw_glyph(strip, i * cell_w, 0, code, color, scale)
    if base is None:
        base = resource_id[len("FONT_"):].lower()
    chars = " ".join(quoted_char(c) for c in codes)
    widths = " ".join(str(cell_w) for _ in codes)
    descriptor = (
        "# %s: a %dx%d bitmap font, printable ASCII in one strip.\n"
        "SetDefaultPointSize %d;\n"
        "Define Chars (%s);\n"
        "CreateHorzSpanRectList Rects (0 0 0 %d) (%s);\n"
        "CreateLayer Main;\n"
        "LayerSetImage Main '%s.png';\n"
        "LayerSetImageMap Main Chars Rects;\n"
        "LayerSetCharWidths Main Chars (%s);\n"
        "LayerSetAscent Main %d;\n"
        % (resource_id, cell_w, cell_h, cell_h, chars, cell_h, widths, base, widths, 7 * scale))
    return base, png_bytes(strip), descriptor.encode("ascii")


# The day summary's figures font, opened by its descriptor's path rather than through the manifest.
SUMMARY_FONT = ("SimsLLHP218Bold", 3, 0xFFFFFFFF)

# The travel blog's texts, each ended by "#", one to a line; the last two open a new profile's
# first blog. None wraps past five lines on the page.
BLOG_TEXT_PLACES = ["the harbour", "the old market", "a quiet square", "the river bank", "a hill top",
                    "the station", "a garden"]
BLOG_TEXT_THINGS = ["fresh bread", "street music", "a lost kitten", "warm rain", "painted boats"]
NUM_BLOG_TEXTS = 37


def blog_texts():
    lines = []
    for n in range(NUM_BLOG_TEXTS - 2):
        place = BLOG_TEXT_PLACES[n % len(BLOG_TEXT_PLACES)]
        thing = BLOG_TEXT_THINGS[n % len(BLOG_TEXT_THINGS)]
        lines.append("Note %d: a walk to %s, with %s on the way.#" % (n, place, thing))
    lines.append("Our very first day abroad: the shop is ready.#")
    lines.append("Pets and supplies wait for the first visitors.#")
    return ("\n".join(lines) + "\n").encode("ascii")


def cursor(kind):
    black, white = 0xFF000000, 0xFFFFFFFF
    c = Canvas(32, 32)
    if kind == "pointer":
        # An arrow head with a slanted tail, hot spot at the top left.
        for y in range(18):
            for x in range(0, y * 2 // 3 + 2):
                c.put(x, y, black if x == 0 or x == y * 2 // 3 + 1 or y == 17 else white)
        for y in range(17, 27):
            left = 4 + (y - 17) // 2
            c.fill_rect(left, y, 5, 1, black)
            if y < 26:
                c.fill_rect(left + 1, y, 3, 1, white)
    elif kind == "hand":
        c.fill_rect(6, 2, 6, 14, black)
        c.fill_rect(7, 3, 4, 13, white)
        c.fill_rect(4, 14, 20, 14, black)
        c.fill_rect(5, 15, 18, 12, white)
        for x in (12, 16, 20):
            c.fill_rect(x, 15, 1, 6, black)
    elif kind == "dragging":
        c.fill_rect(5, 9, 22, 18, black)
        c.fill_rect(6, 10, 20, 16, white)
        for x in (11, 16, 21):
            c.fill_rect(x, 10, 1, 7, black)
    else:
        c.fill_rect(11, 4, 10, 3, black)
        c.fill_rect(11, 25, 10, 3, black)
        c.fill_rect(15, 4, 2, 24, black)
        c.fill_rect(12, 5, 8, 1, white)
        c.fill_rect(12, 26, 8, 1, white)
    return png_bytes(c)


def title_image(resource_id):
    if resource_id == "IMAGE_LOADING_BG":
        c = Canvas(800, 600)
        for y in range(600):
            shade = 0x20 + y * 0x60 // 600
            c.fill_rect(0, y, 800, 1, 0xFF000000 | (shade // 2 << 16) | (shade // 2 << 8) | shade)
        c.frame_rect(8, 8, 784, 584, 0xFFC0C0E0, 4)
        c.centred_text(40, "LOADING", 0xFFFFFFFF, 6)
        return png_bytes(c)
    if resource_id == "IMAGE_LOADING_BAR":
        c = Canvas(480, 24, 0xFF30A030)
        c.frame_rect(0, 0, 480, 24, 0xFF105010, 2)
        for x in range(8, 472, 16):
            c.fill_rect(x, 6, 8, 12, 0xFF60E060)
        return png_bytes(c)
    number = resource_id[-1]
    w, h = (400, 200) if number == "1" else (320, 160)
    fill = 0xFFE08030 if number == "1" else 0xFF3080E0
    c = Canvas(w, h)
    c.fill_ellipse(w // 2, h // 2, w // 2 - 4, h // 2 - 4, 0xFF202020)
    c.fill_ellipse(w // 2, h // 2, w // 2 - 10, h // 2 - 10, fill)
    c.centred_text(h // 2 - 14, "LOGO " + number, 0xFFFFFFFF, 4)
    return png_bytes(c)


# The reward item pictures "Image/Item/item1.png" to "item62.png": a tinted tile per item
# kind group, with the item's number.
NUM_REWARD_ITEMS = 62


def item_image(number):
    tints = [0xFFD07040, 0xFF40A0D0, 0xFF60C060, 0xFFC0A030, 0xFFA060C0, 0xFF808080]
    c = Canvas(64, 64)
    c.fill_ellipse(32, 32, 30, 30, 0xFF202020)
    c.fill_ellipse(32, 32, 27, 27, tints[(number - 1) * len(tints) // NUM_REWARD_ITEMS])
    c.centred_text(25, str(number), 0xFFFFFFFF, 2)
    return png_bytes(c)


# The loading lists: images as (path, cel columns), sounds as paths; paths carry no extension.
LOADING_LIST = os.path.join(ROOT, "brisklet", "shell", "LoadingList.def")
LOADING_ENTRY = re.compile(r'^LOADING_(IMAGE|PET|CACHED|CUSTOMER|SOUND)\((.*)\)\s*$', re.M)
# The logo sound, loaded at start-up beside the lists.
LOGO_SOUND = "Sound/quorvin"
CEL_SIZE = 16
SOUND_RATE = 22050
SOUND_SAMPLES = SOUND_RATE // 10


def loading_lists():
    with open(LOADING_LIST, encoding="ascii") as f:
        text = f.read()
    images, sounds = {}, []
    for kind, args in LOADING_ENTRY.findall(text):
        path = re.search(r'"([^"]*)"', args).group(1)
        if kind == "SOUND":
            sounds.append(path)
        else:
            images[path] = max(images.get(path, 0), int(args.rsplit(",", 1)[1]))
    return images, sounds


def loading_image(path, columns, cel_w=CEL_SIZE, cel_h=CEL_SIZE):
    """One cel per column, CEL_SIZE high and wide unless a screen plays it larger: a tinted disc
    whose dot turns with the cel, centred in the cel."""
    cels = max(columns, 1)
    tint = 0xFF000000 | (zlib.crc32(path.encode("ascii")) & 0x7F7F7F) | 0x404040
    c = Canvas(cel_w * cels, cel_h)
    half = CEL_SIZE // 2
    y = (cel_h - CEL_SIZE) // 2
    for cel in range(cels):
        x = cel * cel_w + (cel_w - CEL_SIZE) // 2
        c.fill_ellipse(x + half, y + half, half - 1, half - 1, 0xFF202020)
        c.fill_ellipse(x + half, y + half, half - 2, half - 2, tint)
        angle = 2 * math.pi * cel / cels
        c.fill_rect(x + half - 1 + round(4 * math.cos(angle)), y + half - 1 + round(4 * math.sin(angle)), 3, 3,
                    0xFFFFFFFF)
    return png_bytes(c)


def wav_bytes(path):
    """A tenth of a second of a tone with a fade-out, 16-bit mono; the pitch comes from the path."""
    pitch = 220 + zlib.crc32(path.encode("ascii")) % 660
    samples = bytearray()
    for i in range(SOUND_SAMPLES):
        level = 8000 * (SOUND_SAMPLES - i) // SOUND_SAMPLES
        samples += struct.pack("<h", int(level * math.sin(2 * math.pi * pitch * i / SOUND_RATE)))
    fmt = struct.pack("<HHIIHH", 1, 1, SOUND_RATE, SOUND_RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


# The music tracks by number; entries without a file are skipped.
MUSIC_TRACKS = os.path.join(ROOT, "brisklet", "shell", "MusicTracks.def")
MUSIC_ENTRY = re.compile(r'^MUSIC_TRACK\((\d+), (?:"([^"]*)"|nullptr)\)\s*$', re.M)
TRACK_SECONDS = 2
# A pentatonic scale over two octaves from 220 Hz, in semitones.
TRACK_STEPS = [0, 2, 4, 7, 9, 12, 14, 16, 19, 21]


def music_tracks():
    with open(MUSIC_TRACKS, encoding="ascii") as f:
        text = f.read()
    entries = MUSIC_ENTRY.findall(text)
    # Every entry line read, numbered from 0 in order, or the data set would miss tracks.
    if [int(number) for number, path in entries] != list(range(len(re.findall(r"^MUSIC_TRACK\(", text, re.M)))):
        raise SystemExit("make-sample-data: %s has an entry out of form or order" % MUSIC_TRACKS)
    return [path for number, path in entries if path]


def track_pitch(path):
    """A note of the scale, picked by the path."""
    step = TRACK_STEPS[zlib.crc32(path.encode("ascii")) % len(TRACK_STEPS)]
    return "%.3f" % (220 * 2 ** (step / 12))


# The nine stages, one line each: index, stage class, view class, level file, default beds, then
# (cache id, path) of the background, table, station stand and blog background, then positions.
COUNTRY_STAGES = os.path.join(ROOT, "brisklet", "stage", "CountryStages.def")
COUNTRY_STAGE_ENTRY = re.compile(r'^COUNTRY_STAGE\((.*)\)\s*$', re.M)
COUNTRY_STAGE_FIELDS = 17
# The pictures of a shop-floor view by their place on the line, with the placeholder sizes.
STAGE_PICTURES = [("floor", 5, 6, 800, 600), ("counter", 7, 8, 200, 120), ("stand", 9, 10, 48, 24),
                  ("blog", 11, 12, 800, 600)]
TUTORIAL_INDEX = 8
# One tint per stage index; the tutorial shows England's pictures.
STAGE_TINTS = [0xFFB03A48, 0xFFD08A20, 0xFF3A5EB0, 0xFF3A9A50, 0xFF707070, 0xFF3AA0C8, 0xFF8A3AB0,
               0xFF2A80A0, 0xFF906040]
# The cells of the shop floor's grid, so a placeholder floor shows where the cells lie.
FLOOR_CELL_W = 80
FLOOR_CELL_H = 66

# The 35 keys of a mission record in record order, with their defaults.
MISSION_KEYS = os.path.join(ROOT, "brisklet", "stage", "MissionKeys.def")
MISSION_KEY_ENTRY = re.compile(r'^MISSION_KEY\((\w+), (-?\d+)\)\s*$', re.M)

# The level files' values over the keys' defaults. A callable gets the stage row, the section
# (1-based) and the values of the keys before it.
COUNTRY_SECTIONS = 5
COUNTRY_MISSION = {
    # The game maps a level back to its stage by level / 5 and to its section by level % 5.
    "GlobalMissionNumber": lambda stage, s, m: COUNTRY_SECTIONS * stage["index"] + s - 1,
    "NumberOfDay": lambda stage, s, m: 2 if s <= 2 else 3,
    "TotalTimeInDay": 180,
    "Budget": 2150,
    # A first mission passes on its budget alone.
    "PassLine": lambda stage, s, m: m["Budget"] + 400 * (s - 1),
    "BonusLine": lambda stage, s, m: m["PassLine"] + 1000,
    "NumberOfBed": lambda stage, s, m: stage["beds"],
    "GrowRate": 34,
    "PetPatientDropRate": 2,
    "PetPatientDropRateInCage": 60000,
    "MinClientInterval": 8,
    "MaxClientInterval": 14,
    "ClientPatientDropRate": 150,
    "MaxSpecialClientCount": lambda stage, s, m: 1 + s // 2,
}
# The four lessons: long quiet days that nobody fails; at GrowRate 100 one feeding grows a pet.
TUTORIAL_SECTIONS = 4
TUTORIAL_MISSION = {
    "GlobalMissionNumber": lambda stage, s, m: 99 + s,
    "NumberOfDay": 1,
    "TotalTimeInDay": 600,
    "PassLine": 30000,
    "BonusLine": 40000,
    "NumberOfBed": 3,
    "GrowRate": 100,
    "PetPatientDropRate": 0,
    "PetPatientDropRateInCage": 0,
    "MinClientInterval": 900,
    "MaxClientInterval": 1000,
    "ClientPatientDropRate": 0,
    "MinSpecialClientCount": 0,
    "MaxSpecialClientCount": 0,
}


def country_stages():
    with open(COUNTRY_STAGES, encoding="ascii") as f:
        text = f.read()
    stages = []
    for args in COUNTRY_STAGE_ENTRY.findall(text):
        fields = next(csv.reader([args], skipinitialspace=True))
        if len(fields) != COUNTRY_STAGE_FIELDS:
            raise SystemExit("make-sample-data: %s has a line of %d fields: %s" % (COUNTRY_STAGES, len(fields), args))
        stages.append({
            "index": int(fields[0]),
            "name": fields[1],
            "level_file": fields[3],
            "beds": int(fields[4]),
            "pictures": [(role, fields[path], w, h) for role, _, path, w, h in STAGE_PICTURES],
        })
    # Every entry line read, numbered from 0 in order, or a stage would lose its files.
    lines = len(re.findall(r"^COUNTRY_STAGE\(", text, re.M))
    if [stage["index"] for stage in stages] != list(range(lines)) or lines <= TUTORIAL_INDEX:
        raise SystemExit("make-sample-data: %s has an entry out of form or order" % COUNTRY_STAGES)
    return stages


def mission_keys():
    with open(MISSION_KEYS, encoding="ascii") as f:
        text = f.read()
    keys = [(name, int(value)) for name, value in MISSION_KEY_ENTRY.findall(text)]
    if len(keys) != len(re.findall(r"^MISSION_KEY\(", text, re.M)):
        raise SystemExit("make-sample-data: %s has an entry out of form" % MISSION_KEYS)
    return keys


def missions(stage, keys):
    """The values of each section's keys, in record order."""
    tutorial = stage["index"] == TUTORIAL_INDEX
    table = TUTORIAL_MISSION if tutorial else COUNTRY_MISSION
    names = [name for name, _ in keys]
    unknown = sorted(set(table) - set(names))
    if unknown:
        raise SystemExit("make-sample-data: no mission key named %s in %s" % (", ".join(unknown), MISSION_KEYS))
    sections = []
    for section in range(1, (TUTORIAL_SECTIONS if tutorial else COUNTRY_SECTIONS) + 1):
        values = {}
        for name, default in keys:
            value = table.get(name, default)
            values[name] = value(stage, section, values) if callable(value) else value
        sections.append([(name, values[name]) for name in names])
    return sections


def level_file(stage, keys):
    """The sections as top-level elements, no root: the reader takes a section only there."""
    lines = ['<?xml version="1.0"?>']
    for number, values in enumerate(missions(stage, keys), 1):
        lines.append("<Section%d>" % number)
        lines += ['  <%s text="%d"/>' % (name, value) for name, value in values]
        lines.append("</Section%d>" % number)
    lines.append("")
    return "\n".join(lines).encode("ascii")


def shade(color, factor):
    """color with its channels scaled by factor (capped at full), alpha kept."""
    channels = [min(255, int(((color >> shift) & 0xFF) * factor)) for shift in (16, 8, 0)]
    return (color & 0xFF000000) | (channels[0] << 16) | (channels[1] << 8) | channels[2]


def stage_picture(role, country, tint, w, h):
    c = Canvas(w, h)
    label = country.upper()
    if role == "floor":
        for row in range(0, h, FLOOR_CELL_H):
            for col in range(0, w, FLOOR_CELL_W):
                light = (row // FLOOR_CELL_H + col // FLOOR_CELL_W) % 2 == 0
                c.fill_rect(col, row, FLOOR_CELL_W, FLOOR_CELL_H, shade(tint, 1.3 if light else 1.0))
        c.frame_rect(0, 0, w, h, shade(tint, 0.4), 4)
        c.centred_text(12, label + " SHOP", 0xFFFFFFFF, 4)
    elif role == "counter":
        c.fill_rect(0, 0, w, h, shade(tint, 0.6))
        c.fill_rect(0, 0, w, h // 4, shade(tint, 0.9))
        c.frame_rect(0, 0, w, h, 0xFF202020, 2)
        c.centred_text(h // 2, "COUNTER", 0xFFFFFFFF, 2)
    elif role == "stand":
        c.fill_rect(0, 0, w, h, shade(tint, 0.5))
        c.frame_rect(0, 0, w, h, 0xFF202020, 1)
    else:
        c.fill_rect(0, 0, w, h, 0xFFF4EEDC)
        c.fill_rect(0, 0, w, 90, tint)
        c.frame_rect(0, 0, w, h, shade(tint, 0.5), 6)
        c.centred_text(24, label, 0xFFFFFFFF, 6)
        c.centred_text(110, "TRAVEL BLOG", shade(tint, 0.7), 4)
    return png_bytes(c)


def stage_pictures(stages):
    """Each distinct picture once, as (file name, picture bytes), drawn in the first stage's tint."""
    pictures = {}
    for stage in stages:
        country = stage["name"][:-len("Stage")] if stage["name"].endswith("Stage") else stage["name"]
        for role, path, w, h in stage["pictures"]:
            # The loader finds a picture named without extension by its extensions.
            name = path if os.path.splitext(path.rsplit("/", 1)[-1])[1] else path + ".png"
            if name not in pictures:
                pictures[name] = (role, country, STAGE_TINTS[stage["index"] % len(STAGE_TINTS)], w, h)
    return [(name, stage_picture(*drawing)) for name, drawing in sorted(pictures.items())]


SCREEN_IMAGE_ENTRY = re.compile(r'^SCREEN_IMAGE\(([\w\[\]]+), "([^"]*)", (\d+), (\d+)\)\s*$', re.M)


def screen_image_tables():
    """Every *Images.def table of the game's screens: (path, width, height), in table order."""
    entries = []
    for folder, _, files in sorted(os.walk(os.path.join(ROOT, "brisklet"))):
        for name in sorted(files):
            if name.endswith("Images.def"):
                with open(os.path.join(folder, name), encoding="ascii") as f:
                    for match in SCREEN_IMAGE_ENTRY.finditer(f.read()):
                        entries.append((match.group(2), int(match.group(3)), int(match.group(4))))
    return entries


SCREEN_CEL_HIGH_ENTRY = re.compile(r'^SCREEN_CEL_HIGH\((\w+), "([^"]*)", (\d+)\)\s*$', re.M)
SCREEN_STRIP_ENTRY = re.compile(r'^SCREEN_STRIP\((\w+), "([^"]*)", (\d+), (\d+), (\d+)\)\s*$', re.M)


def screen_table_texts():
    for folder, _, files in sorted(os.walk(os.path.join(ROOT, "brisklet"))):
        for name in sorted(files):
            if name.endswith("Images.def"):
                with open(os.path.join(folder, name), encoding="ascii") as f:
                    yield f.read()


SCREEN_LOADED_STRIP_ENTRY = re.compile(r'^SCREEN_LOADED_STRIP\((\w+), "([^"]*)", (\d+)\)\s*$', re.M)


SCREEN_LOADED_STRIP_HIGH_ENTRY = re.compile(r'^SCREEN_LOADED_STRIP_HIGH\((\w+), "([^"]*)", (\d+), (\d+)\)\s*$', re.M)


def loaded_strip_cel_sizes():
    """Start-up strips whose cels a screen plays larger than CEL_SIZE: path to (cel width, height)."""
    sizes = {}
    for text in screen_table_texts():
        for m in SCREEN_LOADED_STRIP_ENTRY.finditer(text):
            sizes[m.group(2)] = (int(m.group(3)), CEL_SIZE)
        for m in SCREEN_LOADED_STRIP_HIGH_ENTRY.finditer(text):
            sizes[m.group(2)] = (int(m.group(3)), int(m.group(4)))
    return sizes


SCREEN_LOADED_SIZE_ENTRY = re.compile(r'^SCREEN_LOADED_SIZE\("([^"]*)", (\d+), (\d+)\)\s*$', re.M)


def loaded_sizes():
    """Start-up pictures made with numbered cels of a given size: (pattern, cel width, height)."""
    return [(re.compile(m.group(1)), int(m.group(2)), int(m.group(3)))
            for text in screen_table_texts() for m in SCREEN_LOADED_SIZE_ENTRY.finditer(text)]


def screen_cel_high_images():
    """Pictures as high as the loading lists' one-row strips: (path, width)."""
    return [(m.group(2), int(m.group(3))) for text in screen_table_texts() for m in SCREEN_CEL_HIGH_ENTRY.finditer(text)]


def screen_strips():
    """Animation strips: (path, cel width, cels, height)."""
    return [(m.group(2), int(m.group(3)), int(m.group(4)), int(m.group(5)))
            for text in screen_table_texts() for m in SCREEN_STRIP_ENTRY.finditer(text)]


def strip_image(path, cel_w, cels, h):
    """Cels side by side, each framed and bearing its number from 1."""
    tint = 0xFF000000 | (zlib.crc32(path.encode("ascii")) & 0x7F7F7F) | 0x303030
    c = Canvas(cel_w * cels, h, tint)
    scale = max(1, min(4, (h - 4) // 8, (cel_w - 4) // 12))
    for cel in range(cels):
        c.frame_rect(cel * cel_w, 0, cel_w, h, shade(tint, 0.5), 2)
        label = str(cel + 1)
        c.text(cel * cel_w + (cel_w - len(label) * 6 * scale) // 2, (h - 7 * scale) // 2, label, 0xFFFFFFFF, scale)
    return png_bytes(c)


def placeholder(path, w, h):
    """A placeholder bearing its file name; over, pressed and second pictures are lighter, bands
    ("_over") translucent."""
    base = path.rsplit("/", 1)[-1]
    if base.endswith(".png"):
        base = base[:-4]
    lighter = base.endswith(("_o", "2", "a")) and not base[:-1].endswith("Comics")
    hue = zlib.crc32(path.encode("ascii")) & 0xFFFFFF
    tint = 0xFF000000 | (hue & 0x7F7F7F) | 0x303030
    if base.endswith("_over"):
        # A translucent band drawn behind text.
        return Canvas(w, h, 0x60000000 | (shade(tint, 1.6) & 0xFFFFFF))
    c = Canvas(w, h, shade(tint, 1.6) if lighter else tint)
    c.frame_rect(0, 0, w, h, shade(tint, 0.5), max(1, min(w, h) // 20))
    scale = max(1, min(4, (w - 4) // max(1, len(base) * 6), (h - 4) // 8))
    label = base.upper() if (w - 4) >= len(base) * 6 else base[: max(1, (w - 4) // 6)].upper()
    c.centred_text((h - 7 * scale) // 2, label, 0xFFFFFFFF, scale)
    return c


# The help background's seven page marks: left, top, right, bottom, edges included.
HELP_PAGE_MARKS = [(61, 401, 91, 431), (101, 436, 131, 466), (142, 459, 172, 489), (177, 473, 207, 503),
                   (227, 485, 257, 515), (267, 495, 297, 525), (313, 500, 343, 530)]
FRAME_BORDER = 40


def grey(color):
    r, g, b = (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF
    v = (r * 30 + g * 59 + b * 11) // 100
    return (color & 0xFF000000) | (v << 16) | (v << 8) | v


def bordered_frame(path, w, h):
    """A border, clear inside."""
    c = placeholder(path, w, h)
    c.fill_rect(FRAME_BORDER, FRAME_BORDER, w - 2 * FRAME_BORDER, h - 2 * FRAME_BORDER, 0)
    return c


def screen_image(path, w, h):
    """The placeholder, or for the pictures whose shape the screens rely on, that shape."""
    name = path[:-4] if path.endswith(".png") else path
    if name == "Artwork/help/bg_help":
        c = placeholder(path, w, h)
        for number, (left, top, right, bottom) in enumerate(HELP_PAGE_MARKS, 1):
            c.fill_rect(left, top, right - left + 1, bottom - top + 1, 0xFFFFE080)
            c.text(left + 12, top + 12, str(number), 0xFF000000)
    elif name in ("Artwork/help/bg_help1", "Artwork/photo/frame"):
        c = bordered_frame(name, w, h)
    elif name == "Artwork/photo/blank":
        c = Canvas(w, h, 0x80000000)
    elif re.fullmatch(r"Artwork/photo/photo_\d+_disable", name):
        c = placeholder(path, w, h)
        c.pixels = [grey(p) for p in c.pixels]
    elif name == "Artwork/fx/FX_AwardPage_unlock":
        # Ten cels, a star that grows and fades.
        c = Canvas(w, h)
        cel = w // 10
        for i in range(10):
            radius = 8 + i * (cel // 2 - 10) // 9
            c.fill_ellipse(i * cel + cel // 2, h // 2, radius, radius, ((255 - i * 20) << 24) | 0xFFF080)
    else:
        c = placeholder(path, w, h)
    return png_bytes(c)


# The particle files, each a burst: the block's fields in file order, then whether it draws
# additively (its one record, tag 0).
PARTICLE_FIELDS = (
    "emission", "lifetime", "life_min", "life_max", "direction", "spread", "relative",
    "speed_min", "speed_max", "gravity_min", "gravity_max", "radial_min", "radial_max",
    "tangential_min", "tangential_max", "size_start", "size_end", "size_var",
    "spin_start", "spin_end", "spin_var", "start_color", "end_color", "color_var", "alpha_var")
PARTICLE_FILES = [
    ("particle/explore2.psi", True, dict(
        emission=200, lifetime=0.5, life_min=0.3, life_max=0.6, spread=2 * math.pi, speed_min=1.0, speed_max=3.0,
        size_start=0.8, size_end=0.2, spin_end=4.0, start_color=(1.0, 0.9, 0.4, 1.0),
        end_color=(1.0, 0.5, 0.1, 0.0), color_var=0.2)),
    ("particle/explore.psi", True, dict(
        emission=150, lifetime=0.3, life_min=0.2, life_max=0.5, spread=2 * math.pi, speed_min=0.5, speed_max=2.0,
        gravity_min=20.0, gravity_max=40.0, size_start=0.6, size_end=0.1, start_color=(1.0, 1.0, 0.6, 1.0),
        end_color=(1.0, 0.8, 0.2, 0.0))),
    ("particle/explore3.psi", True, dict(
        emission=120, lifetime=0.4, life_min=0.4, life_max=0.8, spread=2 * math.pi, speed_min=1.0, speed_max=2.0,
        tangential_min=10.0, tangential_max=20.0, size_start=0.7, size_end=0.3, size_var=0.5,
        start_color=(0.5, 0.8, 1.0, 1.0), end_color=(0.2, 0.4, 1.0, 0.0), color_var=0.3)),
    ("particle/stageunlock.psi", True, dict(
        emission=300, lifetime=0.2, life_min=0.5, life_max=1.0, spread=2 * math.pi, speed_min=2.0, speed_max=4.0,
        gravity_min=5.0, gravity_max=10.0, size_start=1.0, size_end=0.4, spin_end=6.0,
        start_color=(1.0, 0.85, 0.3, 1.0), end_color=(1.0, 0.6, 0.0, 0.0))),
    ("particle/textout.psi", False, dict(
        emission=60, lifetime=1.0, life_min=0.3, life_max=0.7, spread=1.0, speed_min=0.3, speed_max=0.8,
        size_start=0.5, size_end=0.1, spin_end=2.0, start_color=(1.0, 1.0, 1.0, 1.0),
        end_color=(1.0, 1.0, 0.8, 0.0), alpha_var=0.5)),
]
# 32 x 32 soft discs: colour and how sharply the alpha falls to the rim.
PARTICLE_IMAGES = [
    ("particle/star.png", 0xFFF0A0, 1.0),
    ("particle/starsold.png", 0xFFA040, 1.5),
    ("particle/stageunlock.png", 0xFFD040, 0.8),
    ("particle/ball.png", 0xFFFFFF, 2.0),
]


def psi_bytes(additive, fields):
    """The 128-byte block (word 0 and the bytes after the relative flag zero), then tag 0."""
    block = struct.pack("<Ii", 0, fields["emission"])
    for name in PARTICLE_FIELDS[1:]:
        value = fields.get(name, 0.0)
        if name == "relative":
            block += struct.pack("<BBBB", 1 if value else 0, 0, 0, 0)
        elif name.endswith("_color"):
            block += struct.pack("<4f", *value)
        else:
            block += struct.pack("<f", value)
    return block + struct.pack("<BB", 0, 1 if additive else 0)


def soft_disc(rgb, falloff):
    c = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            distance = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / 16
            alpha = int(255 * max(0.0, 1.0 - distance) ** falloff)
            c.put(x, y, (alpha << 24) | rgb)
    return png_bytes(c)


def manifest(fonts):
    lines = ["<ResourceManifest>", '  <Resources id="Init">']
    for resource_id, base in fonts:
        lines.append('    <Font id="%s" path="fonts/%s.txt"/>' % (resource_id, base))
    for resource_id, path in CURSORS:
        lines.append('    <Image id="%s" path="%s"/>' % (resource_id, path))
    lines += ["  </Resources>", '  <Resources id="TitleScreen">']
    for resource_id, path in TITLE_IMAGES:
        lines.append('    <Image id="%s" path="%s"/>' % (resource_id, path))
    lines += ["  </Resources>", "</ResourceManifest>", ""]
    return "\n".join(lines).encode("ascii")


def write(out, name, data):
    path = os.path.join(out, *name.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.utime(path, (FILE_TIME, FILE_TIME))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "sample-data"))
    parser.add_argument("--pakpack", help="the pak packer; without it no archive is made")
    parser.add_argument("--oggtone", help="the make-ogg-fixture program; without it no music tracks are made")
    args = parser.parse_args()

    out = os.path.abspath(args.out)
    fonts = []
    for resource_id, scale, color in FONTS:
        base, strip, descriptor = font_files(resource_id, scale, color)
        write(out, "fonts/%s.png" % base, strip)
        write(out, "fonts/%s.txt" % base, descriptor)
        fonts.append((resource_id, base))
    name, scale, color = SUMMARY_FONT
    base, strip, descriptor = font_files("FONT_" + name, scale, color, base=name)
    write(out, "fonts/%s.png" % base, strip)
    write(out, "fonts/%s.txt" % base, descriptor)
    write(out, "properties/blog_txt.txt", blog_texts())
    for resource_id, path in CURSORS:
        write(out, path, cursor(os.path.splitext(os.path.basename(path))[0]))
    for resource_id, path in TITLE_IMAGES:
        write(out, path, title_image(resource_id))
    write(out, "properties/resources.xml", manifest(fonts))
    made = set()
    for path, w, h in screen_image_tables():
        # Screens sharing a picture list it each; it is made once.
        name = path if path.endswith(".png") else path + ".png"
        if name not in made:
            made.add(name)
            write(out, name, screen_image(path, w, h))
    for path, w in screen_cel_high_images():
        write(out, path if path.endswith(".png") else path + ".png", screen_image(path, w, CEL_SIZE))
    for path, cel_w, cels, h in screen_strips():
        write(out, path if path.endswith(".png") else path + ".png", strip_image(path, cel_w, cels, h))
    for number in range(1, NUM_REWARD_ITEMS + 1):
        write(out, "Image/Item/item%d.png" % number, item_image(number))
    images, sounds = loading_lists()
    cel_sizes = loaded_strip_cel_sizes()
    sizes = loaded_sizes()
    for path, columns in sorted(images.items()):
        # Some list entries name their ".png"; the others are found by the loader's extensions.
        name = path if path.endswith(".png") else path + ".png"
        size = next(((w, h) for pattern, w, h in sizes if pattern.search(path)), None)
        if size:
            write(out, name, strip_image(path, size[0], max(columns, 1), size[1]))
        else:
            write(out, name, loading_image(path, columns, *cel_sizes.get(path, (CEL_SIZE, CEL_SIZE))))
    for path in sorted(set(sounds + [LOGO_SOUND])):
        write(out, path + ".wav", wav_bytes(path))
    stages = country_stages()
    keys = mission_keys()
    for stage in stages:
        write(out, stage["level_file"], level_file(stage, keys))
    for name, picture in stage_pictures(stages):
        write(out, name, picture)
    for name, additive, fields in PARTICLE_FILES:
        write(out, name, psi_bytes(additive, fields))
    for name, rgb, falloff in PARTICLE_IMAGES:
        write(out, name, soft_disc(rgb, falloff))
    if args.oggtone:
        for path in sorted(set(music_tracks())):
            name = os.path.join(out, *path.split("/"))
            os.makedirs(os.path.dirname(name), exist_ok=True)
            try:
                code = subprocess.run([args.oggtone, name, track_pitch(path), str(TRACK_SECONDS)]).returncode
            except OSError as error:
                code = 1
                print("make-sample-data: %s" % error, file=sys.stderr)
            if code != 0:
                print("make-sample-data: making %s failed" % path, file=sys.stderr)
                return code
            os.utime(name, (FILE_TIME, FILE_TIME))
    else:
        print("make-sample-data: no --oggtone given, so the music tracks are not made", file=sys.stderr)

    if args.pakpack:
        archive = os.path.join(out, "main.pak")
        done = subprocess.run([args.pakpack, out, archive], stdout=subprocess.DEVNULL)
        if done.returncode != 0:
            return done.returncode
        os.utime(archive, (FILE_TIME, FILE_TIME))
    return 0


if __name__ == "__main__":
    sys.exit(main())
