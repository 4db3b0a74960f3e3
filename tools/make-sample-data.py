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


# A canvas keeps one 32-bit word a pixel.
if array.array("I").itemsize != 4:
    raise SystemExit("make-sample-data: this Python's array of unsigned ints is not 32-bit")


def swap_red_blue(color):
    """0xAARRGGBB to 0xAABBGGRR and back."""
    return (color & 0xFF00FF00) | ((color >> 16) & 0xFF) | ((color & 0xFF) << 16)


class Canvas:
    """Colours given as 0xAARRGGBB; pixels kept as 0xAABBGGRR words, whose bytes in little-endian
    order are the PNG's R, G, B, A; rows top to bottom."""

    def __init__(self, width, height, color=0):
        self.width = width
        self.height = height
        self.pixels = array.array("I", [swap_red_blue(color)]) * (width * height)

    def put(self, x, y, color):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = swap_red_blue(color)

    def fill_rect(self, x, y, w, h, color):
        left, right = max(x, 0), min(x + w, self.width)
        if right <= left:
            return
        span = array.array("I", [swap_red_blue(color)]) * (right - left)
        for yy in range(max(y, 0), min(y + h, self.height)):
            row = yy * self.width
            self.pixels[row + left:row + right] = span

    def frame_rect(self, x, y, w, h, color, thickness=1):
        self.fill_rect(x, y, w, thickness, color)
        self.fill_rect(x, y + h - thickness, w, thickness, color)
        self.fill_rect(x, y, thickness, h, color)
        self.fill_rect(x + w - thickness, y, thickness, h, color)

    def fill_ellipse(self, cx, cy, rx, ry, color):
        def inside(x, y):
            dx = (x - cx) / rx
            dy = (y - cy) / ry
            return dx * dx + dy * dy <= 1.0

        for y in range(cy - ry, cy + ry + 1):
            # The row's span (the test is symmetric about cx), from an estimate settled by the
            # exact test.
            dy = (y - cy) / ry
            half = min(rx, int(rx * math.sqrt(max(0.0, 1.0 - dy * dy))) + 1)
            while half >= 0 and not inside(cx + half, y):
                half -= 1
            if half < 0:
                continue
            while half < rx and inside(cx + half + 1, y):
                half += 1
            self.fill_rect(cx - half, y, 2 * half + 1, 1, color)

    def blit(self, source, x, y, dy=0):
        """source's pixels at (x, y), its rows moved down by dy (rows pushed out are dropped)."""
        w = source.width
        for sy in range(source.height):
            ty = y + sy + dy
            if 0 <= ty < self.height and 0 <= sy + dy < source.height:
                row = ty * self.width + x
                self.pixels[row:row + w] = source.pixels[sy * w:(sy + 1) * w]

    def fill_triangle(self, points, color):
        (x0, y0), (x1, y1), (x2, y2) = points
        for y in range(min(y0, y1, y2), max(y0, y1, y2) + 1):
            xs = []
            for (ax, ay), (bx, by) in (((x0, y0), (x1, y1)), ((x1, y1), (x2, y2)), ((x2, y2), (x0, y0))):
                if ay != by and min(ay, by) <= y <= max(ay, by):
                    xs.append(ax + (y - ay) * (bx - ax) // (by - ay))
            if xs:
                self.fill_rect(min(xs), y, max(xs) - min(xs) + 1, 1, color)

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

    w = canvas.width
    words = canvas.pixels
    if sys.byteorder == "big":
        words = array.array("I", words)
        words.byteswap()
    rows = memoryview(words).cast("B")
    stride = w * 4
    # Each row after its filter byte (none), compressed as it comes.
    compressor = zlib.compressobj(9)
    data = [compressor.compress(b"\0" + rows[y * stride:(y + 1) * stride]) for y in range(canvas.height)]
    data.append(compressor.flush())
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", b"".join(data)) + chunk(b"IEND", b""))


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
# The page draws it 1.2 times as large with rows 25 pixels apart: its cells must stay lower.
SUMMARY_FONT = ("SimsLLHP218Bold", 2, 0xFFFFFFFF)

# The travel blog's texts, each ended by "#", one to a line; the last two open a new profile's
# first blog. The page cuts a text at the first blank from its 24th character on, again and
# again, and writes two texts side by side 370 pixels apart in 10.8-pixel characters: no line
# may be longer than BLOG_LINE_CHARS, nor a text longer than five lines.
BLOG_TEXT_PLACES = ["the harbour", "the old market", "a quiet square", "the river bank", "a hill top",
                    "the station", "a garden"]
BLOG_TEXT_THINGS = ["fresh bread", "street music", "a lost kitten", "warm rain", "painted boats"]
NUM_BLOG_TEXTS = 37
BLOG_WRAP_FROM = 23
BLOG_LINE_CHARS = 28


def blog_page_lines(text):
    lines = [text]
    while len(lines[-1]) > BLOG_WRAP_FROM and lines[-1].find(" ", BLOG_WRAP_FROM) >= 0:
        blank = lines[-1].find(" ", BLOG_WRAP_FROM)
        lines[-1:] = [lines[-1][:blank], lines[-1][blank + 1:]]
    return lines


def blog_texts():
    texts = []
    for n in range(NUM_BLOG_TEXTS - 2):
        place = BLOG_TEXT_PLACES[n % len(BLOG_TEXT_PLACES)]
        thing = BLOG_TEXT_THINGS[n % len(BLOG_TEXT_THINGS)]
        texts.append("Note %d: to %s. We saw %s on the way." % (n, place, thing))
    texts.append("Our very first day abroad: the shop is ready.")
    texts.append("Pets and supplies wait for the first visitors.")
    for text in texts:
        lines = blog_page_lines(text)
        if len(lines) > 5 or max(len(line) for line in lines) > BLOG_LINE_CHARS:
            raise SystemExit("make-sample-data: the blog text %r does not fit its column" % text)
    return "".join(text + "#\n" for text in texts).encode("ascii")


def cursor(kind):
    """A 64 x 64 picture: the display draws it centred on the pointer, so its hot spot (the
    arrow's tip, the finger's tip, the middle of the others) is the picture's centre."""
    black, white = 0xFF000000, 0xFFFFFFFF
    c = Canvas(64, 64)
    if kind == "pointer":
        # An arrow head with a slanted tail, its tip on the centre.
        ox, oy = 32, 32
        for y in range(18):
            for x in range(0, y * 2 // 3 + 2):
                c.put(ox + x, oy + y, black if x == 0 or x == y * 2 // 3 + 1 or y == 17 else white)
        for y in range(17, 27):
            left = 4 + (y - 17) // 2
            c.fill_rect(ox + left, oy + y, 5, 1, black)
            if y < 26:
                c.fill_rect(ox + left + 1, oy + y, 3, 1, white)
    elif kind == "hand":
        # The finger's tip, the middle of its top row, on the centre.
        ox, oy = 32 - 9, 32 - 2
        c.fill_rect(ox + 6, oy + 2, 6, 14, black)
        c.fill_rect(ox + 7, oy + 3, 4, 13, white)
        c.fill_rect(ox + 4, oy + 14, 20, 14, black)
        c.fill_rect(ox + 5, oy + 15, 18, 12, white)
        for x in (12, 16, 20):
            c.fill_rect(ox + x, oy + 15, 1, 6, black)
    elif kind == "dragging":
        ox, oy = 16, 16
        c.fill_rect(ox + 5, oy + 9, 22, 18, black)
        c.fill_rect(ox + 6, oy + 10, 20, 16, white)
        for x in (11, 16, 21):
            c.fill_rect(ox + x, oy + 10, 1, 7, black)
    else:
        ox, oy = 16, 16
        c.fill_rect(ox + 11, oy + 4, 10, 3, black)
        c.fill_rect(ox + 11, oy + 25, 10, 3, black)
        c.fill_rect(ox + 15, oy + 4, 2, 24, black)
        c.fill_rect(ox + 12, oy + 5, 8, 1, white)
        c.fill_rect(ox + 12, oy + 26, 8, 1, white)
    return png_bytes(c)


# The title page stays up once loading is over, so it names the game and shows no state: the bar
# fills the trough where the title screen draws it, and the "CLICK TO CONTINUE" link (black text)
# comes up on the light band at the bottom.
TITLE_NAME = "BRISKLET"
TITLE_LINE = "A PET SHOP ON A WORLD TOUR"
TITLE_BAR = (216, 407, 480, 24)
TITLE_INK = 0xFF7A3010
TITLE_BLUE = 0xFF283C70


def title_page():
    c = Canvas(800, 600)
    # Sky blue at the top to cream at the bottom.
    top, bottom = (0x90, 0xC0, 0xF0), (0xFF, 0xF4, 0xD8)
    for y in range(600):
        r, g, b = (a + (z - a) * y // 599 for a, z in zip(top, bottom))
        c.fill_rect(0, y, 800, 1, 0xFF000000 | r << 16 | g << 8 | b)
    c.frame_rect(8, 8, 784, 584, TITLE_BLUE, 4)
    scale = 10
    x = (800 - len(TITLE_NAME) * 6 * scale) // 2
    c.text(x + 4, 64, TITLE_NAME, WHITE, scale)
    c.text(x, 60, TITLE_NAME, TITLE_INK, scale)
    c.centred_text(160, TITLE_LINE, TITLE_BLUE, 3)
    for kind, cx in ((1, 190), (2, 330), (3, 470), (4, 610)):
        draw_pet(c, kind, cx, 300, 44, PET_KINDS[kind][1])
    bx, by, bw, bh = TITLE_BAR
    c.frame_rect(bx - 4, by - 4, bw + 8, bh + 8, TITLE_BLUE, 4)
    c.fill_rect(bx, by, bw, bh, 0xFF3A4458)
    return c


def title_image(resource_id):
    if resource_id == "IMAGE_LOADING_BG":
        return png_bytes(title_page())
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
# The e2e profile's country missions: one 20-second day over the default mission, which passes on
# the clock unless the player spends more than Budget - PassLine.
E2E_COUNTRY_MISSION = {
    "GlobalMissionNumber": COUNTRY_MISSION["GlobalMissionNumber"],
    "NumberOfDay": 1,
    "TotalTimeInDay": 20,
    "Budget": 2150,
    "PassLine": 1000,
    "BonusLine": 9000,
    "PetPrice": 500,
    "NumberOfBed": COUNTRY_MISSION["NumberOfBed"],
    "GrowRate": 34,
    "PetPatientDropRate": 0,
    "PetPatientIncreaseFactor": 19,
    "PetPatientDropRateInCage": 60000,
    "MinClientInterval": 2,
    "MaxClientInterval": 3,
    "ClientPatientDropRate": 0,
    "MaxSpecialClientCount": 1,
}
PROFILES = {"normal": COUNTRY_MISSION, "e2e": E2E_COUNTRY_MISSION}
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


def missions(stage, keys, country_mission=COUNTRY_MISSION):
    """The values of each section's keys, in record order."""
    tutorial = stage["index"] == TUTORIAL_INDEX
    table = TUTORIAL_MISSION if tutorial else country_mission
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


def level_file(stage, keys, country_mission=COUNTRY_MISSION):
    """The sections as top-level elements, no root: the reader takes a section only there."""
    lines = ['<?xml version="1.0"?>']
    for number, values in enumerate(missions(stage, keys, country_mission), 1):
        lines.append("<Section%d>" % number)
        lines += ['  <%s text="%d"/>' % (name, value) for name, value in values]
        lines.append("</Section%d>" % number)
    lines.append("")
    return "\n".join(lines).encode("ascii")


def shade(color, factor):
    """color with its channels scaled by factor (capped at full), alpha kept."""
    channels = [min(255, int(((color >> shift) & 0xFF) * factor)) for shift in (16, 8, 0)]
    return (color & 0xFF000000) | (channels[0] << 16) | (channels[1] << 8) | channels[2]


# Light paper for the pictures the game writes dark text on.
PAPER = 0xFFF4EEDC
# The travel blog's band ends above its entries' first line (from row 36 down), its title sits
# above the bar drawn from row 513.
BLOG_BAND_HEIGHT = 30
BLOG_TITLE_Y = 482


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
        # The station's stock is written on it in black, or red when short.
        c.fill_rect(0, 0, w, h, PAPER)
        c.frame_rect(0, 0, w, h, shade(tint, 0.5), 2)
    else:
        # The page's entries are written in dark red from just below the band down: plain paper
        # there, the title low on the left, clear of the entries and the page's pictures.
        c.fill_rect(0, 0, w, h, PAPER)
        c.fill_rect(0, 0, w, BLOG_BAND_HEIGHT, tint)
        c.frame_rect(0, 0, w, h, shade(tint, 0.5), 6)
        c.centred_text((BLOG_BAND_HEIGHT - 21) // 2, label, 0xFFFFFFFF, 3)
        c.text(20, BLOG_TITLE_Y, "TRAVEL BLOG", shade(tint, 0.7), 3)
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


# What the start-up list's pictures show, so that a player tells them apart at a glance.
# The keeper's and the customers' strips by file number: name and body colour. Customers of
# types 0 and 1 (buyers) show looks 0, 1 and 20..31 (the NPC folders, one look a folder);
# types 2 to 5 have a figure each.
PERSONS = {
    "0001": ("KEEPER", 0xFF2060C0),
    "0002": ("BUYER", 0xFF40A040),
    "0007": ("BUYER", 0xFF709060),
    "0008": ("BAR B", 0xFFC08020),
    "0009": ("CLICKER", 0xFFC04080),
    "0010": ("BAR A", 0xFFD05030),
    "0011": ("WHEEL", 0xFF8040C0),
}
# The NPC folders' looks, by the loading list's customer row.
NPC_LOOK_BASE = 20
BUYER_LOOKS = {"0002": 1, "0007": 0}
NPC_TINTS = [0xFF30A0A0, 0xFF6080C0, 0xFFA06040, 0xFF40A070, 0xFFB08050, 0xFF7060A0, 0xFF509050,
             0xFFA05070, 0xFF4090B0, 0xFF908040, 0xFF6070A0, 0xFFB06060]
# Pet kinds 1..4 as the food effects name them; breeds are numbered.
PET_KINDS = {1: ("DOG", 0xFFC08040), 2: ("FISH", 0xFF3080D0), 3: ("BIRD", 0xFFD0C030), 4: ("WILD", 0xFF50A040)}
PET_ACTIONS = {"wait": "WAIT", "stand": "STAND", "bark": "BARK", "eat": "EAT", "play": "PLAY"}
# The supply kinds 1..6 of the pictures Item_0033..Item_0038, by the needs they serve.
SUPPLY_NAMES = ["FOOD", "LOO", "TOY", "CURE", "MEDS", "WASH"]
SUPPLY_TINTS = [0xFFD07030, 0xFF8060A0, 0xFFE0B020, 0xFFD04040, 0xFF40A0A0, 0xFF4080E0]
# The species pictures Item_0133..Item_0148 by kind and breed, and the species menu's kinds.
SPECIES_ITEMS = {135: (1, 1), 136: (1, 2), 134: (1, 3), 133: (1, 4), 144: (2, 1), 143: (2, 2), 142: (2, 3),
                 141: (2, 4), 137: (3, 1), 139: (3, 2), 140: (3, 3), 138: (3, 4), 146: (4, 1), 145: (4, 2),
                 147: (4, 3), 148: (4, 4)}
SPECIES_MENU_ITEMS = {129: 1, 132: 4, 131: 2, 130: 3}
# The person figure in its box: the stage stands a person's point 40 pixels below the box's
# middle, and the wish bubble ends 22 pixels below the box's top.
FIGURE_HEAD_TOP = 24
DARK = 0xFF202020
WHITE = 0xFFFFFFFF


def label_scale(string, width, largest=2):
    """The largest glyph scale up to largest at which string fits in width, at least 1."""
    return max(1, min(largest, width // max(1, len(string) * 6)))


def label(c, x, y, w, string, color=WHITE, largest=2, backing=DARK):
    """string centred in the band (x, w) at y on a backing box; returns the band's height."""
    scale = label_scale(string, w - 2, largest)
    if len(string) * 6 * scale > w:
        string = string[:max(1, w // (6 * scale))]
    tw = len(string) * 6 * scale
    tx = x + (w - tw) // 2
    if backing is not None:
        c.fill_rect(tx - 2, y - 1, tw + 3, 7 * scale + 3, backing)
    c.text(tx, y + 1, string, color, scale)
    return 7 * scale + 3


def person_strip(title, tint, action, cels, w, h):
    """A figure per cel: head, body with its name, two legs that step with the cel."""
    base = Canvas(w, h)
    cx = w // 2
    head_r = max(4, w // 7)
    top = FIGURE_HEAD_TOP * h // 182
    feet = h // 2 + 40 * h // 182 + 10 * h // 182
    body_top = top + 2 * head_r - 2
    body_w = w * 3 // 4
    leg_h = max(3, (feet - body_top) // 5)
    body_h = feet - leg_h - body_top
    base.fill_ellipse(cx, top + head_r, head_r, head_r, DARK)
    # The face shows the mood: red when angry, yellow when happy.
    face = 0xFFE07060 if "ANGRY" in action else 0xFFFFE070 if "HAPPY" in action else 0xFFF0C8A0
    base.fill_ellipse(cx, top + head_r, head_r - 2, head_r - 2, face)
    base.fill_rect(cx - body_w // 2, body_top, body_w, body_h, DARK)
    base.fill_rect(cx - body_w // 2 + 2, body_top + 2, body_w - 4, body_h - 4, tint)
    y = body_top + 6
    y += label(base, cx - body_w // 2 + 2, y, body_w - 4, title) + 3
    if action:
        label(base, cx - body_w // 2 + 2, y, body_w - 4, action, largest=1)
    c = Canvas(w * cels, h)
    leg_w = max(2, body_w // 5)
    for cel in range(cels):
        x = cel * w
        c.blit(base, x, 0)
        lift = (cel % 2) * (leg_h // 3)
        c.fill_rect(x + cx - leg_w - 3, feet - leg_h - lift, leg_w, leg_h, DARK)
        c.fill_rect(x + cx + 3, feet - leg_h - (leg_h // 3 - lift), leg_w, leg_h, DARK)
        number = str(cel + 1)
        c.text(x + w - 2 - 6 * len(number), h - 9, number, DARK)
    return c


def person_action(name):
    """The strip's part after the person's number, as a label: "WALK 135 LR", "STAND"."""
    words = [word for word in name.split("_") if word]
    return " ".join(word.upper() for word in words).replace("WAIT2", "WAIT 2")


def draw_pet(c, kind, cx, cy, r, tint):
    """The kind's shape: dog, fish, bird, or a long low beast."""
    if kind == 1:
        c.fill_ellipse(cx - r // 3, cy + r // 3, r, r * 2 // 3, DARK)
        c.fill_ellipse(cx - r // 3, cy + r // 3, r - 2, r * 2 // 3 - 2, tint)
        c.fill_ellipse(cx + r * 2 // 3, cy - r // 3, r // 2, r // 2, DARK)
        c.fill_ellipse(cx + r * 2 // 3, cy - r // 3, r // 2 - 2, r // 2 - 2, tint)
        c.fill_triangle(((cx + r // 3, cy - r // 2), (cx + r // 2, cy - r), (cx + r * 2 // 3, cy - r // 2)), DARK)
    elif kind == 2:
        c.fill_triangle(((cx - r // 2, cy), (cx - r * 3 // 2, cy - r // 2), (cx - r * 3 // 2, cy + r // 2)), DARK)
        c.fill_ellipse(cx, cy, r, r * 3 // 5, DARK)
        c.fill_ellipse(cx, cy, r - 2, r * 3 // 5 - 2, tint)
        c.fill_rect(cx + r // 2, cy - r // 5, 3, 3, DARK)
    elif kind == 3:
        c.fill_ellipse(cx, cy, r * 3 // 4, r * 3 // 4, DARK)
        c.fill_ellipse(cx, cy, r * 3 // 4 - 2, r * 3 // 4 - 2, tint)
        c.fill_triangle(((cx + r * 3 // 4 - 1, cy - r // 5), (cx + r * 5 // 4, cy), (cx + r * 3 // 4 - 1, cy + r // 5)),
                        0xFFE07020)
        c.fill_ellipse(cx - r // 5, cy + r // 6, r // 3, r // 5, shade(tint, 0.7))
    else:
        c.fill_ellipse(cx, cy + r // 3, r * 5 // 4, r // 3, DARK)
        c.fill_ellipse(cx, cy + r // 3, r * 5 // 4 - 2, r // 3 - 2, tint)
        c.fill_ellipse(cx + r, cy + r // 6, r // 3, r // 4, DARK)
    return c


def pet_strip(kind, breed, action, size, cels, w, h):
    """The kind's shape in the breed's shade, larger for each size class, with its name; it
    bobs with the cel."""
    name, tint = PET_KINDS.get(kind, ("PET", 0xFF808080))
    tint = shade(tint, (0.7, 0.9, 1.1, 1.3)[(breed - 1) % 4])
    base = Canvas(w, h)
    r = min(w, h) * (3 + size) // 14
    draw_pet(base, kind, w // 2, h // 2 + 4, r, tint)
    label(base, 0, 1, w, "%s %d" % (name, breed), largest=1)
    if action:
        label(base, 0, h - 10, w - 14, action, largest=1, backing=None, color=DARK)
    c = Canvas(w * cels, h)
    for cel in range(cels):
        c.blit(base, cel * w, 0, dy=(cel // 2) % 2)
        number = str(cel + 1)
        c.text(cel * w + w - 2 - 6 * len(number), h - 9, number, DARK)
    return c


def icon(w, h, text, tint, second=None, round_=True):
    """A framed tile or disc in tint with one or two words."""
    c = Canvas(w, h)
    if round_:
        c.fill_ellipse(w // 2, h // 2, w // 2 - 1, h // 2 - 1, DARK)
        c.fill_ellipse(w // 2, h // 2, w // 2 - 2, h // 2 - 2, tint)
    else:
        c.fill_rect(0, 0, w, h, tint)
        c.frame_rect(0, 0, w, h, DARK, 2)
    lines = [text] + ([second] if second else [])
    y = (h - 10 * len(lines)) // 2 + 1
    for line in lines:
        y += label(c, 1, y, w - 2, line, largest=2 if h >= 40 else 1) + 1
    return c


# The keeper's and the customers' cel size: the small pictures profile keeps these strips small.
PERSON_CEL = (130, 182)
# The country item strips the shop floor plays on the trash bin's cell.
TRASH_STRIPS = {"Artwork/fx/Item_00%d" % n for n in range(82, 88)}


def trash_strip(cels, w, h):
    """A bin per cel, its lid lifting with the cel."""
    c = Canvas(w * cels, h)
    for cel in range(cels):
        x = cel * w
        c.fill_rect(x + 4, 2, w - 8, h - 2, DARK)
        c.fill_rect(x + 6, 3, w - 12, h - 4, 0xFF909090)
        c.fill_rect(x + 2 + cel % 3, 0, w - 4, 2, DARK)
        c.text(x + (w - 30) // 2, (h - 7) // 2, "TRASH", WHITE)
    return c


PET_FILE = re.compile(r"^Image/cha/char_00(\d\d)(?:_(wait|stand|bark|eat|play)_([SML])|([SML]))$")
PERSON_FILE = re.compile(r"^(?:Image/cha|Artwork/NPC/\d+)/char_(\d{4})(.*)$")


def pet_numbers():
    """File number to (kind, breed), from the loading list's pet entries."""
    numbers = {}
    with open(LOADING_LIST, encoding="ascii") as f:
        for m in re.finditer(r'^LOADING_PET\(\w+, "Image/cha/char_00(\d\d)_\w+", (\d+), (\d+),', f.read(), re.M):
            numbers[m.group(1)] = (int(m.group(2)), int(m.group(3)))
    return numbers


def customer_rows():
    """NPC folder number to the loading list's customer row."""
    with open(LOADING_LIST, encoding="ascii") as f:
        return {m.group(2): int(m.group(1))
                for m in re.finditer(r'^LOADING_CUSTOMER\((\d+), \d+, "Artwork/NPC/(\d+)/', f.read(), re.M)}


def loaded_picture(path, cel_w, cels, h, pets, rows):
    """A start-up picture of a size the screens rely on, drawn for what it shows."""
    name = path[:-4] if path.endswith(".png") else path
    pet = PET_FILE.match(name)
    if pet and pet.group(1) in pets:
        kind, breed = pets[pet.group(1)]
        action = PET_ACTIONS.get(pet.group(2), "") + " " + (pet.group(3) or pet.group(4))
        size = "SML".index(pet.group(3) or pet.group(4))
        return pet_strip(kind, breed, action.strip(), size, cels, cel_w, h)
    person = PERSON_FILE.match(name)
    if person:
        number, rest = person.group(1), person.group(2)
        action = person_action(rest)
        if name.startswith("Artwork/NPC/") and number in rows:
            title, tint = "BUYER", NPC_TINTS[rows[number] % len(NPC_TINTS)]
            action = ("LOOK %d " % (NPC_LOOK_BASE + rows[number]) + action).strip()
        elif number in PERSONS:
            title, tint = PERSONS[number]
            if number in BUYER_LOOKS:
                action = ("LOOK %d " % BUYER_LOOKS[number] + action).strip()
        else:
            title, tint = "PERSON", 0xFF808080
        return person_strip(title, tint, action, cels, cel_w, h)
    item = re.fullmatch(r"Image/Item_0(\d{3})", name)
    number = int(item.group(1)) if item else 0
    if 33 <= number <= 38:
        return icon(cel_w, h, SUPPLY_NAMES[number - 33], SUPPLY_TINTS[number - 33])
    if number in SPECIES_ITEMS:
        kind, breed = SPECIES_ITEMS[number]
        kind_name, tint = PET_KINDS[kind]
        return icon(cel_w, h, kind_name, shade(tint, (0.7, 0.9, 1.1, 1.3)[breed - 1]), str(breed), round_=False)
    if number in SPECIES_MENU_ITEMS:
        kind_name, tint = PET_KINDS[SPECIES_MENU_ITEMS[number]]
        return icon(cel_w, h, kind_name, tint)
    if 1 <= number <= 4:
        kind_name, tint = PET_KINDS[number]
        return icon(cel_w, h, kind_name + " BED", shade(tint, 0.8), round_=False)
    if name == "Artwork/gamming/Item_0081":
        return icon(cel_w, h, "MESS", 0xFF806030)
    if name in ("Artwork/gamming/carpet1", "Artwork/gamming/carpet2"):
        bed = name.endswith("1")
        c = Canvas(cel_w, h)
        c.fill_ellipse(cel_w // 2, h // 2, cel_w // 2 - 2, h // 2 - 4, 0xFF604020 if bed else 0xFF205060)
        c.fill_ellipse(cel_w // 2, h // 2, cel_w // 2 - 6, h // 2 - 8, 0xFFD0A070 if bed else 0xFF70B0C0)
        label(c, 0, h // 2 - 6, cel_w, "BED" if bed else "CHAIR")
        return c
    if name.startswith("Artwork/gamming/think_"):
        c = Canvas(cel_w, h)
        c.fill_ellipse(cel_w // 2, h // 2 - 4, cel_w // 2 - 1, h // 2 - 6, DARK)
        c.fill_ellipse(cel_w // 2, h // 2 - 4, cel_w // 2 - 3, h // 2 - 8, WHITE)
        c.fill_ellipse(12, h - 6, 5, 4, DARK)
        c.fill_ellipse(12, h - 6, 3, 2, WHITE)
        return c
    return None


def placeholder_tint(path):
    hue = zlib.crc32(path.encode("ascii")) & 0xFFFFFF
    return 0xFF000000 | (hue & 0x7F7F7F) | 0x303030


def placeholder(path, w, h):
    """A placeholder bearing its file name; over, pressed and second pictures are lighter, bands
    ("_over") translucent."""
    base = path.rsplit("/", 1)[-1]
    if base.endswith(".png"):
        base = base[:-4]
    lighter = base.endswith(("_o", "2", "a")) and not base[:-1].endswith("Comics")
    tint = placeholder_tint(path)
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


def bordered_frame(path, w, h):
    """A border, clear inside."""
    c = placeholder(path, w, h)
    c.fill_rect(FRAME_BORDER, FRAME_BORDER, w - 2 * FRAME_BORDER, h - 2 * FRAME_BORDER, 0)
    return c


# The supplies shop's hint pages: each a panel in the page's last rows (the rest clear), where
# the shop shows it.
HINT_PANEL_HEIGHT = 200
SHOP_HINT_PAGES = {
    "Artwork/tutor/tut_sup1": ["SUPPLIES SHOP", "+ AND - CHOOSE HOW MANY", "UNITS OF EACH SUPPLY", "YOU BUY FOR TOMORROW."],
    "Artwork/tutor/tut_sup2": ["SUPPLIES SHOP", "A ROW: ITS PRICE, UNITS,", "THE STOCK AFTER BUYING", "AND WHAT THE ROW COSTS."],
    "Artwork/tutor/tut_sup7": ["SUPPLIES SHOP", "CASH, TOTAL AND WHAT IS", "LEFT ARE ON THE RIGHT.", "GO PAYS AND GOES ON."],
}


def hint_page(lines, w, h):
    c = Canvas(w, h)
    top = h - HINT_PANEL_HEIGHT
    c.fill_rect(0, top, w, HINT_PANEL_HEIGHT, 0xFFFFF4D0)
    c.frame_rect(0, top, w, HINT_PANEL_HEIGHT, 0xFF805020, 4)
    c.centred_text(top + 14, lines[0], 0xFF805020, 3)
    for i, line in enumerate(lines[1:]):
        c.centred_text(top + 50 + 26 * i, line, DARK, 2)
    c.centred_text(h - 26, "CLICK TO GO ON", 0xFFB03020, 2)
    return c


# The options dialog draws its panel centred on the 800 x 600 screen and puts its controls on it
# here: the display check box (checked: windowed, which shows "Artwork/ui/empty"; cleared: full
# screen, which shows the sliders' thumb in the box) and the two volume sliders.
OPTION_CHECKBOX = (401, 169, 30)
OPTION_SLIDERS = (("MUSIC", 412, 244), ("SOUND FX", 412, 314))
OPTION_SLIDER_HEIGHT = 30
OPTION_INK = 0xFF604018
OPTION_BOX = 0xFFFFFFF0


def option_panel(w, h):
    """The panel with its title and each control's label, and the check box's frame around where
    the box's pictures are drawn (inside it the box is empty until the thumb shows there)."""
    left, top = (800 - w) // 2, (600 - h) // 2
    c = Canvas(w, h, 0xFFF0DEB0)
    c.frame_rect(0, 0, w, h, OPTION_INK, 4)
    c.centred_text(10, "OPTIONS", OPTION_INK, 3)
    x, y, size = OPTION_CHECKBOX
    x, y = x - left, y - top
    c.frame_rect(x - 3, y - 3, size + 6, size + 6, OPTION_INK, 3)
    c.fill_rect(x, y, size, size, OPTION_BOX)
    text = "FULL SCREEN"
    c.text(x - 14 - len(text) * 12, y + (size - 14) // 2, text, OPTION_INK, 2)
    for text, x, y in OPTION_SLIDERS:
        x, y = x - left, y - top
        c.text(x - 14 - len(text) * 12, y + (OPTION_SLIDER_HEIGHT - 14) // 2, text, OPTION_INK, 2)
    return c


def option_picture(name, w, h):
    if name == "Artwork/ui/option":
        return option_panel(w, h)
    if name == "Artwork/ui/empty":
        # The box with nothing in it.
        c = Canvas(w, h, OPTION_BOX)
        c.fill_rect(0, 0, w, 1, shade(OPTION_BOX, 0.8))
        c.fill_rect(0, 0, 1, h, shade(OPTION_BOX, 0.8))
        return c
    if name == "Artwork/ui/option_bg_o":
        # A groove; the slider draws its thirds as ends and a repeated middle.
        c = Canvas(w, h)
        c.fill_rect(0, h // 2 - 5, w, 10, OPTION_INK)
        c.fill_rect(2, h // 2 - 3, w - 4, 6, 0xFFB09060)
        return c
    if name == "Artwork/ui/option_btn1":
        # The thumb, also the mark the check box shows: a knob with a tick.
        c = Canvas(w, h)
        c.fill_rect(1, 0, w - 2, h, OPTION_INK)
        c.fill_rect(0, 1, w, h - 2, OPTION_INK)
        c.fill_rect(2, 2, w - 4, h - 4, 0xFFF0A020)
        for i in range(4):
            c.fill_rect(4 + i, 13 + i, 3, 3, WHITE)
        for i in range(10):
            c.fill_rect(7 + i, 16 - i, 3, 3, WHITE)
        return c
    return None


# Disabled looks, each made from its enabled button's picture: the blog's grey interior button
# (drawn where the button would be) and the album's locked photos.
DISABLED_PICTURES = {"Artwork/newsetup/btn_interior_g.png": "Artwork/newsetup/btn_interior.png"}
PHOTO_DISABLED = re.compile(r"(Artwork/photo/photo_\d+)_disable")


def greyed_out(c):
    """c grey and faded toward a light grey, its contrast a third of what it was."""
    faded = array.array("I")
    for p in c.pixels:
        v = ((p & 0xFF) * 30 + (p >> 8 & 0xFF) * 59 + (p >> 16 & 0xFF) * 11) // 100
        v = 168 + (v - 128) // 3
        faded.append((p & 0xFF000000) | v << 16 | v << 8 | v)
    c.pixels = faded
    return c


def screen_image(path, w, h):
    """The placeholder, or for the pictures whose shape the screens rely on, that shape."""
    name = path[:-4] if path.endswith(".png") else path
    if name in SHOP_HINT_PAGES and h >= HINT_PANEL_HEIGHT:
        c = hint_page(SHOP_HINT_PAGES[name], w, h)
    elif name in SUMMARY_PAGES:
        c = summary_page(*SUMMARY_PAGES[name], w, h)
    elif name == SUPPLIES_PAGE:
        c = supplies_page(path, w, h)
    elif name in TEXT_PANELS:
        c = text_panel(path, w, h)
    elif name == ROW_MARK:
        c = row_mark(w, h)
    elif name == MESSAGE_BOARD:
        c = message_board(w, h)
    elif name == "Artwork/help/bg_help":
        c = placeholder(path, w, h)
        for number, (left, top, right, bottom) in enumerate(HELP_PAGE_MARKS, 1):
            c.fill_rect(left, top, right - left + 1, bottom - top + 1, 0xFFFFE080)
            c.text(left + 12, top + 12, str(number), 0xFF000000)
    elif name in ("Artwork/help/bg_help1", "Artwork/photo/frame"):
        c = bordered_frame(name, w, h)
    elif name == "Artwork/photo/blank":
        c = Canvas(w, h, 0x80000000)
    elif path in DISABLED_PICTURES:
        c = greyed_out(placeholder(DISABLED_PICTURES[path], w, h))
    elif PHOTO_DISABLED.fullmatch(name):
        c = greyed_out(placeholder(PHOTO_DISABLED.fullmatch(name).group(1), w, h))
    elif name == "Artwork/fx/FX_AwardPage_unlock":
        # Ten cels, a star that grows and fades.
        c = Canvas(w, h)
        cel = w // 10
        for i in range(10):
            radius = 8 + i * (cel // 2 - 10) // 9
            c.fill_ellipse(i * cel + cel // 2, h // 2, radius, radius, ((255 - i * 20) << 24) | 0xFFF080)
    else:
        c = option_picture(name, w, h) or placeholder(path, w, h)
    return png_bytes(c)


# Boxes and panels the game writes dark red or brown text on, in the script font or the image
# fonts: plain paper framed in the picture's tint, its name small in the lower left corner, away
# from where the dialogs write.
TEXT_PANELS = {"Artwork/ui/box", "Artwork/ui/add_player", "Artwork/ui/playersetup_bg", "Artwork/ui/newitem",
               "Artwork/score/score_bg", "Artwork/score/score_bg2", "Artwork/score/bg_g", "Artwork/comb/Untitled-1"}
PANEL_INK = 0xFF604020


def text_panel(path, w, h):
    tint = placeholder_tint(path)
    c = Canvas(w, h, PAPER)
    border = max(2, min(w, h) // 80)
    c.frame_rect(0, 0, w, h, shade(tint, 0.6), border)
    name = path.rsplit("/", 1)[-1]
    c.text(border + 4, h - border - 11, (name[:-4] if name.endswith(".png") else name).upper(), shade(tint, 0.8))
    return c


# The player list's mark behind the current player's row: a light band the row's text reads on.
ROW_MARK = "Artwork/ui/playersetup_over"


# The travel blog's board over the page's top left corner, whose first entry begins below it
# at x 130: a tab left of that, clear elsewhere.
MESSAGE_BOARD = "Artwork/Travel Blog UI/message_board"


def message_board(w, h):
    c = Canvas(w, h)
    c.fill_rect(4, 2, 118, h - 10, 0xFF705030)
    c.frame_rect(4, 2, 118, h - 10, 0xFF302010, 2)
    c.text(8, (h - 10 - 7) // 2 + 2, "MESSAGE BOARD", WHITE)
    return c


def row_mark(w, h):
    c = Canvas(w, h, 0x70FFE070)
    c.frame_rect(0, 0, w, h, 0xC0C09040, 2)
    return c


def right_text(c, right, y, string, color, scale=2):
    c.text(right - len(string) * 6 * scale + scale, y, string, color, scale)


# The day summary's pages: each figure is drawn right-aligned in the 100 pixels from its x, its
# digits' tops 25 rows above its y (TodaySummaryView), in a light colour: a dark page with each
# figure's label left of or above its place.
SUMMARY_PAGES = {
    "Artwork/ui/TodaySum": ("TODAY'S SUMMARY", ["MISSION", "DAY", "OF DAYS"], (187, 327, 542)),
    "Artwork/summary/TodaySum": ("TODAY'S SUMMARY", ["MISSION", "DAY", "OF DAYS"], (187, 327, 542)),
    "Artwork/summary/LevelSum": ("MISSION PASSED", ["COUNTRY", "MISSION", "DAY"], (187, 327, 572)),
}
SUMMARY_HEADER_Y = 150
SUMMARY_ROWS = [
    (250, 230, "PETS SOLD"), (250, 265, "CUSTOMERS"), (250, 320, "INCOME"),
    (550, 230, "PETS SOLD"), (550, 265, "SUPPLIES BOUGHT"), (550, 290, "SUPPLY SPENDING"), (550, 320, "SUPPLY COST"),
    (475, 380, "CASH AT START"), (470, 415, "PROFIT"), (480, 455, "CASH NOW"), (450, 500, "PASS LINE"),
    (440, 545, "SCORE"),
]
SUMMARY_FIGURE_WIDTH = 100
SUMMARY_FIGURE_RISE = 25
SUMMARY_PAGE = 0xFF26304A
SUMMARY_LABEL = 0xFFB8CCE8


def summary_page(title, headers, header_xs, w, h):
    c = Canvas(w, h, SUMMARY_PAGE)
    c.frame_rect(0, 0, w, h, 0xFF8090B8, 6)
    c.centred_text(30, title, 0xFFFFFFFF, 4)
    for string, x in zip(headers, header_xs):
        right_text(c, x + SUMMARY_FIGURE_WIDTH, SUMMARY_HEADER_Y - SUMMARY_FIGURE_RISE - 20, string, SUMMARY_LABEL)
    for x, y, string in SUMMARY_ROWS:
        right_text(c, x - 10, y - SUMMARY_FIGURE_RISE + 2, string, SUMMARY_LABEL)
    return c


# The supplies shop's page, placed at (84, 32): its figures are written in dark red at these
# rows (PetShopView), their labels at the page's left; cash and total at x 420.
SUPPLIES_PAGE = "Artwork/Shop/SuppliesPage-BG"
SUPPLIES_PAGE_AT = (84, 32)
SUPPLIES_LABELS = [(200, 250, "PRICE"), (200, 312, "UNITS"), (200, 370, "STOCK"), (200, 420, "COST"),
                   (410, 460, "CASH"), (410, 495, "TOTAL")]


def supplies_page(path, w, h):
    c = text_panel(path, w, h)
    left, top = SUPPLIES_PAGE_AT
    c.centred_text(10, "SUPPLIES", PANEL_INK, 3)
    for right, baseline, string in SUPPLIES_LABELS:
        right_text(c, right - left, baseline - top - 14, string, PANEL_INK)
    return c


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
    parser.add_argument("--profile", choices=sorted(PROFILES), default="normal",
                        help="e2e: the country missions are one short day each, for whole-game runs")
    parser.add_argument("--pictures", choices=["full", "small"], default="full",
                        help="small: the keeper's and customers' strips with small cels, for fast tests")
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
    folders = {}
    for path, w, h in screen_image_tables():
        # Screens sharing a picture list it each; it is made once. The game's file layer
        # ignores case, so folders spelled in another case are the first spelling's.
        name = path if path.endswith(".png") else path + ".png"
        folder, _, base = name.rpartition("/")
        name = folders.setdefault(folder.lower(), folder) + "/" + base if folder else base
        if name.lower() not in made:
            made.add(name.lower())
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
    pets, rows = pet_numbers(), customer_rows()
    for path, columns in sorted(images.items()):
        # Some list entries name their ".png"; the others are found by the loader's extensions.
        name = path if path.endswith(".png") else path + ".png"
        size = next(((w, h) for pattern, w, h in sizes if pattern.search(path)), None)
        if size and args.pictures == "small" and size == PERSON_CEL:
            write(out, name, loading_image(path, columns))
        elif size:
            picture = loaded_picture(path, size[0], max(columns, 1), size[1], pets, rows)
            write(out, name, png_bytes(picture) if picture else strip_image(path, size[0], max(columns, 1), size[1]))
        elif path in TRASH_STRIPS:
            write(out, name, png_bytes(trash_strip(max(columns, 1), *cel_sizes[path])))
        else:
            write(out, name, loading_image(path, columns, *cel_sizes.get(path, (CEL_SIZE, CEL_SIZE))))
    for path in sorted(set(sounds + [LOGO_SOUND])):
        write(out, path + ".wav", wav_bytes(path))
    stages = country_stages()
    keys = mission_keys()
    for stage in stages:
        write(out, stage["level_file"], level_file(stage, keys, PROFILES[args.profile]))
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
