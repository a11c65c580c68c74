#!/usr/bin/python3
"""Draws the screens around play and writes their layouts: the maker's logo,
the loading screen ("images/Loading/MainScene.csb": three introductory pages,
their page buttons and the gauge), the title ("images/Main/top1_0.csb") with
its story list ("images/Main/title_btn.csb"), a story's title screen
("images/Main/title.csb") with the stories' opening pictures
("Assets/c%03d/images/bg/bg00.jpg") and the two notes pages of a first start
("images/Main/notes1.csb", "notes2.csb").

Places are design points, 1334 x 750, y up (layout space); pictures are drawn
y down. The stories' titles live in STORIES, the one table to change them.

    /usr/bin/python3 tools/art/make_title_art.py [--out DIR]
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art as art  # noqa: E402
from PIL import Image, ImageChops, ImageDraw, ImageFilter  # noqa: E402

W, H = 1334, 750
P = art.PALETTE

# The three stories in list order: number, working title, tagline. The
# titles are the game's own (kStories in src/app/MoGlobalData.h shows them on
# the continue label): change both together. The demo game replaces them.
STORIES = [
    (9, "霧の波止場", "霧の夜の波止場に、最後の汽笛が鳴り響く。"),
    (17, "時計塔の沈黙", "止まった大時計が、真夜中の秘密を指している。"),
    (20, "黄昏の港町", "夕暮れの港町に、差出人のない手紙が届く。"),
]

# --- the title ----------------------------------------------------------------
LIST_AT, LIST_SIZE = (793, 135), (350, 490)      # the scroll view the code makes (bottom left)
LIST_CONTENT_H = 1820                           # its content height, fixed by the code
UP_AT, DOWN_AT, ARROW_SIZE = (968, 657), (968, 103), (110, 40)
CONTINUE_AT, CONTINUE_SIZE = (380, 176), (500, 124)
SETTING_AT, QUESTION_AT, CORNER_SIZE = (1254, 704), (1254, 636), (144, 58)
CARD_SIZE = (330, 150)
# Story buttons from the top of the content, 10 points apart: all three show
# in the list's first view (content y 1330..1820).
CARD_Y = [1735, 1575, 1415]
MORE_AT, MORE_SIZE = (175, 665), (330, 1290)     # "more to come" board below the stories

# --- a story's title screen ------------------------------------------------------
START_AT = (1010, 300)       # chapter buttons take this x when the list opens; start slides 500 left
STORY_CONTINUE_AT = (1010, 170)
HINT_AT = (1010, 430)
BUTTON_SIZE = (340, 104)
CHAPTER_SIZE = (320, 100)
RETURN_AT, RETURN_SIZE = (112, 700), (176, 64)

# --- the loading screen -------------------------------------------------------
PAGES_AT, PAGE_SIZE = (167, 232), (1000, 440)    # page view, bottom left
PAGE_DOTS_Y, PAGE_DOT = 192, 40
GAUGE_FRAME_AT, GAUGE_FRAME_SIZE = (667, 96), (820, 104)
GAUGE_BAR_AT, GAUGE_BAR_SIZE = (667, 62), (744, 16)

PAGES = [
    ("三つの事件、ひとりの探偵", [
        "霧の港町に、今夜もまた事件が起こる。",
        "収められた物語は三つ。どれも全4章です。",
        "タイトル画面で事件を選び、",
        "あなたの捜査を始めましょう。"], "files"),
    ("読み進める", [
        "画面をタップすると、文章が進みます。",
        "「AUTO」で文章がひとりでに進み、",
        "「設定」では文字の速さや音、",
        "振動を変えられます。"], "tap"),
    ("調べて、推理する", [
        "「見る」「話す」「移動」などで",
        "手がかりを集め、問いには答えを選んで",
        "推理しましょう。進み具合は物語の",
        "節目ごとに自動で記録されます。"], "commands"),
]

NOTES = {
    "notes1": ("ご注意", [
        "この物語はフィクションです。",
        "登場する人物・団体・事件は、実在のものとは関係ありません。",
        "作中には、犯罪や暴力の描写が含まれます。"]),
    "notes2": ("遊び方", [
        "画面をタップすると、文章が進みます。",
        "「AUTO」で自動で読み進め、「設定」で速さや音を変えられます。",
        "進み具合は物語の節目で自動的に記録されます。"]),
}


def node(kind, name, position=None, **fields):
    n = {"type": kind, "name": name}
    if position is not None:
        n["position"] = [position[0], position[1]]
    n.update(fields)
    return n


def button_node(name, at, stem, disabled=False, **fields):
    n = node("button", name, at, normal=stem + ".png", pressed=stem + "_on.png", **fields)
    if disabled:
        n["disabled"] = stem + "_off.png"
    return n


def down_y(y_up, h=H):
    return h - y_up


# --- painting helpers -------------------------------------------------------

def smooth_noise(w, h, seed, cells, blur=None):
    """Grey noise: a random grid of about `cells` across, enlarged smoothly."""
    rnd = random.Random(seed)
    gw, gh = max(2, cells), max(2, round(cells * h / w))
    grid = Image.new("L", (gw, gh))
    grid.putdata([rnd.randrange(256) for _ in range(gw * gh)])
    img = grid.resize((w, h), Image.BICUBIC)
    return img.filter(ImageFilter.GaussianBlur(blur if blur is not None else w / gw / 3))


def glow(img, centre, radius, colour, strength=1.0):
    """Adds a soft round light (additive) to the RGB img."""
    size = max(8, int(radius * 2))
    small = art.radial_gradient(64, 64, (32, 32), 32, [(0.0, (255, 255, 255, 255)), (0.35, (150, 150, 150, 255)),
                                                       (1.0, (0, 0, 0, 255))]).convert("L")
    mask = small.resize((size, size), Image.BICUBIC).point(lambda v: int(v * strength))
    layer = Image.new("RGB", img.size, (0, 0, 0))
    light = Image.new("RGB", (size, size), colour[:3])
    layer.paste(light, (int(centre[0] - size / 2), int(centre[1] - size / 2)), mask)
    return ImageChops.add(img, layer)


def fog(img, seed, colour, top, bottom, density):
    """Drifting fog between rows top and bottom (y down), strongest at the bottom."""
    w, h = img.size
    n = smooth_noise(w, h, seed, 9)
    ramp = Image.new("L", (1, h))
    ramp.putdata([0 if y < top else int(255 * min(1.0, (y - top) / max(1, bottom - top))) for y in range(h)])
    ramp = ramp.resize((w, h))
    mask = ImageChops.multiply(n, ramp).point(lambda v: int(min(255, v * density)))
    return Image.composite(Image.new("RGB", (w, h), colour[:3]), img, mask)


def rain(img, seed, count, colour, alpha=90, length=(22, 48)):
    rnd = random.Random(seed)
    w, h = img.size
    m = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(m)
    for _ in range(count):
        x, y = rnd.randrange(-40, w), rnd.randrange(-40, h)
        ln = rnd.randrange(*length)
        d.line([x, y, x + ln * 0.18, y + ln], fill=rnd.randrange(alpha // 2, alpha), width=1)
    return Image.composite(Image.new("RGB", (w, h), colour[:3]), img, m)


def vignette(img, strength):
    w, h = img.size
    small = Image.new("L", (67, 38))
    px = small.load()
    for y in range(38):
        for x in range(67):
            dx, dy = (x - 33) / 33.5, (y - 18.5) / 19
            px[x, y] = int(255 * (1 - strength * min(1.0, (dx * dx + dy * dy) / 1.7)))
    mask = small.resize((w, h), Image.BICUBIC)
    return Image.composite(img, Image.new("RGB", (w, h), P["ink"][:3]), mask)


def skyline(d, rnd, base_y, colour, lit, heights, windows=0.4, width=(50, 130)):
    """Rows of buildings standing on base_y, with lit windows."""
    x = -20
    while x < W + 20:
        bw, bh = rnd.randrange(*width), rnd.randrange(*heights)
        d.rectangle([x, base_y - bh, x + bw, base_y], fill=colour)
        if rnd.random() < 0.3:
            d.polygon([(x, base_y - bh), (x + bw / 2, base_y - bh - bw * 0.35), (x + bw, base_y - bh)], fill=colour)
        for wy in range(base_y - bh + 12, base_y - 10, 22):
            for wx in range(x + 8, x + bw - 12, 18):
                if rnd.random() < windows:
                    d.rectangle([wx, wy, wx + 6, wy + 9], fill=lit)
        x += bw + rnd.randrange(0, 10)


# --- the stories' opening pictures ----------------------------------------

def scene_clock_tower():
    """Story 17: a clock tower against the moon over a sleeping town."""
    rnd = random.Random(17100)
    img = art.vertical_gradient(W, H, (20, 20, 46, 255), (58, 50, 78, 255)).convert("RGB")
    moon = (930, 170)
    img = glow(img, moon, 520, (120, 120, 150), 0.55)
    d = ImageDraw.Draw(img)
    d.ellipse([moon[0] - 92, moon[1] - 92, moon[0] + 92, moon[1] + 92], fill=(236, 230, 206))
    # Clouds drifting across the moon.
    clouds = smooth_noise(W, H, 17101, 7).point(lambda v: max(0, min(255, (v - 120) * 4)))
    band = Image.new("L", (1, H))
    band.putdata([int(255 * max(0.0, 1 - abs(y - 230) / 200)) for y in range(H)])
    clouds = ImageChops.multiply(clouds, band.resize((W, H))).filter(ImageFilter.GaussianBlur(8))
    img = Image.composite(Image.new("RGB", (W, H), (70, 66, 96)), img, clouds.point(lambda v: int(v * 0.8)))
    d = ImageDraw.Draw(img)
    ink = (12, 12, 24)
    tx = 820
    d.rectangle([tx - 70, 250, tx + 70, H], fill=ink)
    d.rectangle([tx - 86, 230, tx + 86, 262], fill=ink)
    d.polygon([(tx - 80, 232), (tx, 60), (tx + 80, 232)], fill=ink)
    d.line([(tx, 60), (tx, 30)], fill=ink, width=4)
    clock = (tx, 320)
    d.ellipse([clock[0] - 50, clock[1] - 50, clock[0] + 50, clock[1] + 50], fill=(222, 186, 110))
    d.ellipse([clock[0] - 44, clock[1] - 44, clock[0] + 44, clock[1] + 44], outline=(120, 84, 40), width=3)
    for i in range(12):
        a = i * math.pi / 6
        d.line([(clock[0] + 36 * math.sin(a), clock[1] - 36 * math.cos(a)),
                (clock[0] + 42 * math.sin(a), clock[1] - 42 * math.cos(a))], fill=(90, 60, 30), width=3)
    for a, ln, wd in ((-0.05, 36, 3), (-0.5, 24, 5)):  # two minutes to midnight
        d.line([clock, (clock[0] + ln * math.sin(a), clock[1] - ln * math.cos(a))], fill=(40, 26, 16), width=wd)
    img = glow(img, clock, 200, (255, 190, 100), 0.45)
    d = ImageDraw.Draw(img)
    for wy in (440, 540):
        d.rectangle([tx - 12, wy, tx + 12, wy + 40], fill=(200, 150, 80))
    # The town's roofs, lit windows, fog along the streets.
    skyline(d, rnd, H, (16, 16, 28), (210, 160, 90), (120, 260), 0.18, (60, 150))
    img = fog(img, 17102, (96, 90, 120), 520, 760, 0.8)
    return vignette(img.filter(ImageFilter.GaussianBlur(0.6)), 0.5)


def scene_harbour():
    """Story 9: a wharf in the fog at night, a steamer at the pier, a lighthouse far off."""
    rnd = random.Random(20100)
    horizon = 470
    img = art.vertical_gradient(W, horizon, (12, 20, 38, 255), (54, 72, 88, 255)).convert("RGB")
    sea = art.vertical_gradient(W, H - horizon, (30, 42, 56, 255), (8, 12, 20, 255)).convert("RGB")
    full = Image.new("RGB", (W, H))
    full.paste(img, (0, 0))
    full.paste(sea, (0, horizon))
    img = full
    d = ImageDraw.Draw(img)
    # Ripples on the water.
    for _ in range(260):
        y = rnd.randrange(horizon + 4, H)
        x = rnd.randrange(-40, W)
        ln = rnd.randrange(20, 90) * (y - horizon) / 200
        c = rnd.randrange(36, 70)
        d.line([(x, y), (x + ln, y)], fill=(c, c + 12, c + 24), width=1)
    # The lighthouse far right, its beam over the water.
    lh = (1190, horizon)
    beam = Image.new("L", (W, H), 0)
    ImageDraw.Draw(beam).polygon([(lh[0], lh[1] - 96), (560, lh[1] - 190), (560, lh[1] - 120)], fill=70)
    beam = beam.filter(ImageFilter.GaussianBlur(18))
    img = Image.composite(Image.new("RGB", (W, H), (220, 220, 190)), img, beam)
    d = ImageDraw.Draw(img)
    d.polygon([(lh[0] - 14, lh[1]), (lh[0] - 8, lh[1] - 90), (lh[0] + 8, lh[1] - 90), (lh[0] + 14, lh[1])],
              fill=(26, 30, 40))
    img = glow(img, (lh[0], lh[1] - 96), 80, (255, 240, 190), 0.9)
    d = ImageDraw.Draw(img)
    # A steamer at the pier: hull, decks, funnel, portholes.
    ink = (10, 12, 20)
    d.polygon([(480, horizon + 40), (1040, horizon + 40), (990, horizon + 110), (540, horizon + 110)], fill=ink)
    d.rectangle([600, horizon - 10, 900, horizon + 40], fill=ink)
    d.rectangle([650, horizon - 50, 840, horizon - 8], fill=ink)
    d.rectangle([720, horizon - 130, 762, horizon - 48], fill=ink)
    d.line([(560, horizon + 40), (560, horizon - 150)], fill=ink, width=4)
    d.line([(960, horizon + 40), (960, horizon - 120)], fill=ink, width=4)
    for px in range(620, 890, 34):
        d.ellipse([px, horizon + 8, px + 9, horizon + 17], fill=(240, 200, 120))
    # The quay in front, bollards and two lamps.
    d.polygon([(0, 640), (W, 600), (W, H), (0, H)], fill=(20, 22, 30))
    for bx in (180, 430, 1150):
        y = 640 - bx * 40 / W
        d.rounded_rectangle([bx - 14, y - 34, bx + 14, y + 4], radius=6, fill=(8, 8, 12))
    for lx, top in ((380, 410), (1290, 300)):
        d.rectangle([lx - 4, top, lx + 4, 640 - lx * 40 / W], fill=(8, 8, 12))
        d.ellipse([lx - 13, top - 22, lx + 13, top + 4], fill=(255, 226, 170))
    img = glow(img, (380, 400), 240, (255, 196, 120), 0.7)
    img = glow(img, (1290, 290), 240, (255, 196, 120), 0.7)
    img = fog(img, 20101, (110, 124, 136), 300, 720, 0.65)
    return vignette(img.filter(ImageFilter.GaussianBlur(0.6)), 0.5)


def scene_dusk_town():
    """Story 20: a harbour town at dusk, roofs stepping down to the water, the
    sun going down behind the sea."""
    rnd = random.Random(20200)
    horizon = 448
    sky = art.linear_gradient(W, horizon, [(0.0, (54, 40, 78, 255)), (0.55, (176, 96, 88, 255)),
                                           (1.0, (246, 174, 112, 255))], "y").convert("RGB")
    sea = art.linear_gradient(W, H - horizon, [(0.0, (150, 92, 86, 255)), (0.4, (70, 50, 70, 255)),
                                              (1.0, (22, 18, 32, 255))], "y").convert("RGB")
    img = Image.new("RGB", (W, H))
    img.paste(sky, (0, 0))
    img.paste(sea, (0, horizon))
    sun = (700, horizon + 6)
    img = glow(img, sun, 620, (255, 170, 90), 0.55)
    d = ImageDraw.Draw(img)
    d.pieslice([sun[0] - 70, sun[1] - 70, sun[0] + 70, sun[1] + 70], 180, 360, fill=(255, 222, 160))
    # The sun's path on the water.
    for i in range(60):
        y = horizon + 4 + i * 5
        half = 60 + i * 3 + rnd.randrange(0, 30)
        x = sun[0] + rnd.randrange(-20, 20)
        c = max(90, 250 - i * 3)
        d.line([(x - half * rnd.uniform(0.3, 1.0), y), (x + half * rnd.uniform(0.3, 1.0), y)],
               fill=(c, int(c * 0.72), int(c * 0.5)), width=2)
    # Roofs stepping down the hill at the left, a spire among them, lit windows.
    ink = (32, 22, 36)
    x = -10
    while x < 540:
        bw = rnd.randrange(70, 130)
        base = H
        top = 330 + (x + 10) * 0.30 + rnd.randrange(-20, 20)
        d.rectangle([x, top, x + bw, base], fill=ink)
        d.polygon([(x - 6, top), (x + bw / 2, top - bw * 0.42), (x + bw + 6, top)], fill=ink)
        for wy in range(int(top) + 18, H - 20, 34):
            for wx in range(x + 14, x + bw - 18, 30):
                if rnd.random() < 0.35:
                    d.rectangle([wx, wy, wx + 10, wy + 14], fill=(255, 200, 120))
        x += bw + rnd.randrange(-4, 6)
    d.polygon([(410, 360), (432, 170), (454, 360)], fill=ink)
    d.rectangle([414, 360, 450, 470], fill=ink)
    # A breakwater and its little lighthouse at the right.
    d.polygon([(1040, horizon + 30), (W, horizon + 10), (W, horizon + 40), (1040, horizon + 44)], fill=ink)
    d.rectangle([1210, horizon - 70, 1232, horizon + 14], fill=(236, 226, 210))
    d.rectangle([1206, horizon - 84, 1236, horizon - 70], fill=ink)
    img = glow(img, (1221, horizon - 78), 60, (255, 220, 160), 0.8)
    d = ImageDraw.Draw(img)
    # Gulls.
    for gx, gy, span in ((760, 150, 26), (820, 190, 18), (700, 210, 14), (1080, 120, 20)):
        d.line([(gx - span, gy - span * 0.3), (gx, gy), (gx + span, gy - span * 0.3)], fill=(40, 28, 40), width=3)
    img = fog(img, 20201, (200, 130, 110), 380, 560, 0.35)
    return vignette(img.filter(ImageFilter.GaussianBlur(0.7)), 0.45)


SCENES = {9: scene_harbour, 17: scene_clock_tower, 20: scene_dusk_town}
# Where each story's card takes its thumbnail from (left, top, right, bottom of the scene).
THUMBS = {9: (420, 200, 1120, 700), 17: (640, 30, 1040, 480), 20: (440, 200, 940, 700)}


def story_title_picture(scene, number, title, tagline):
    """The opening picture with the story's title lettered at the left, where
    no button sits; a dark veil keeps the lettering clear of the scene."""
    img = scene.convert("RGBA")
    veil = art.linear_gradient(W, H, [(0.0, (6, 8, 14, 210)), (0.45, (6, 8, 14, 150)), (0.7, (6, 8, 14, 0)),
                                      (1.0, (6, 8, 14, 0))], "x")
    img.alpha_composite(veil)
    x = 84
    art.lettering(img, (x + 2, 150), "CASE %02d" % number, 24, "gothic", fill=P["accent"], width=2, anchor="ls",
                  spacing=6)
    gold = art.vertical_gradient(10, 10, P["highlight"], P["accent"])
    art.lettering(img, (x, 250), title, 84, "mincho", fill=gold, width=3, anchor="ls", spacing=4,
                  shadow=(3, 4, (0, 0, 0, 150)))
    d = ImageDraw.Draw(img)
    d.line([(x + 2, 278), (x + 560, 278)], fill=art.with_alpha(P["accent"], 200), width=2)
    art.lettering(img, (x + 2, 324), tagline, 27, "gothic", fill=P["text"], width=2, anchor="ls")
    return img.convert("RGB")


# --- the logo -----------------------------------------------------------------

def emblem(size):
    """A brass magnifying glass over a keyhole: the maker's mark."""
    s = art.SUPERSAMPLE
    n = size * s
    big = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    c = n * 0.42
    r = n * 0.34
    d.line([(c + r * 0.7, c + r * 0.7), (n * 0.93, n * 0.93)], fill=P["accent_dark"], width=round(n * 0.13))
    d.line([(c + r * 0.7, c + r * 0.7), (n * 0.93, n * 0.93)], fill=P["accent"], width=round(n * 0.08))
    d.ellipse([c - r, c - r, c + r, c + r], fill=P["accent_dark"])
    d.ellipse([c - r * 0.86, c - r * 0.86, c + r * 0.86, c + r * 0.86], fill=P["accent"])
    d.ellipse([c - r * 0.74, c - r * 0.74, c + r * 0.74, c + r * 0.74], fill=(20, 26, 44, 255))
    # The keyhole inside the lens.
    d.ellipse([c - r * 0.2, c - r * 0.42, c + r * 0.2, c - r * 0.02], fill=P["highlight"])
    d.polygon([(c - r * 0.1, c - r * 0.1), (c + r * 0.1, c - r * 0.1), (c + r * 0.2, c + r * 0.42),
               (c - r * 0.2, c + r * 0.42)], fill=P["highlight"])
    d.arc([c - r * 0.64, c - r * 0.64, c + r * 0.64, c + r * 0.64], 200, 250, fill=(255, 255, 255, 120),
          width=round(n * 0.02))
    return big.resize((size, size), Image.BOX)


def logo():
    w, h = 640, 300
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    mark = emblem(150)
    img.alpha_composite(mark, (245, 6))
    gold = art.vertical_gradient(10, 10, P["highlight"], P["accent"])
    art.lettering(img, (w / 2, 222), "MIROKAN", 66, "mincho", fill=gold, width=0, anchor="ms", spacing=14)
    d = ImageDraw.Draw(img)
    d.line([(150, 242), (w - 150, 242)], fill=art.with_alpha(P["accent"], 170), width=2)
    art.lettering(img, (w / 2, 278), "GAME  PROJECT", 22, "gothic", fill=P["text"], width=0, anchor="ms", spacing=8)
    return img


# --- the loading screen -------------------------------------------------------

def page_illustration(kind, w, h):
    """Line drawings in ink on the page's paper, w x h."""
    s = art.SUPERSAMPLE
    big = Image.new("RGBA", (w * s, h * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    ink = (46, 40, 36, 255)
    brass = art.darken(P["accent"], 0.2)
    lw = round(3 * s)

    def S(*v):
        return [c * s for c in v]
    if kind == "files":
        for i, (dx, dy, label) in enumerate(((30, 150, "09"), (80, 110, "17"), (130, 70, "20"))):
            tint = [(226, 214, 184, 255), (214, 200, 168, 255), (232, 222, 196, 255)][i]
            d.rounded_rectangle(S(dx, dy - 18, dx + 80, dy + 6), radius=6 * s, fill=tint, outline=ink, width=lw)
            d.rounded_rectangle(S(dx, dy, dx + 180, dy + 130), radius=8 * s, fill=tint, outline=ink, width=lw)
            d.text((S(dx + 14)[0], S(dy - 16)[0]), label, font=art.face(18 * s, "gothic"), fill=ink)
        cx, cy, r = 205, 215, 52
        d.line(S(cx + 36, cy + 36, cx + 92, cy + 92), fill=ink, width=round(16 * s))
        d.line(S(cx + 36, cy + 36, cx + 92, cy + 92), fill=brass, width=round(9 * s))
        d.ellipse(S(cx - r, cy - r, cx + r, cy + r), fill=(250, 246, 236, 160), outline=ink, width=round(9 * s))
        d.ellipse(S(cx - r + 4, cy - r + 4, cx + r - 4, cy + r - 4), outline=brass, width=round(4 * s))
    elif kind == "tap":
        d.rounded_rectangle(S(20, 60, 300, 250), radius=16 * s, fill=(32, 38, 58, 255), outline=brass, width=lw)
        for i, ln in enumerate((200, 160, 220)):
            d.rounded_rectangle(S(46, 96 + i * 40, 46 + ln, 110 + i * 40), radius=5 * s, fill=(214, 210, 200, 255))
        d.polygon(S(262, 212, 284, 212, 273, 230), fill=P["accent"])
        # A fingertip tapping, with rings spreading from it.
        for i, r in enumerate((30, 48, 66)):
            d.ellipse(S(200 - r, 250 - r, 200 + r, 250 + r), outline=art.with_alpha(brass, 200 - i * 60), width=lw)
        d.rounded_rectangle(S(180, 250, 222, 360), radius=20 * s, fill=(236, 214, 192, 255), outline=ink, width=lw)
        d.line(S(186, 296, 216, 296), fill=art.with_alpha(ink, 120), width=round(2 * s))
    elif kind == "commands":
        marks = "見話煙持移"
        for i, ch in enumerate(marks):
            x = 40 + (i % 3) * 92 + (46 if i >= 3 else 0)
            y = 110 + (i // 3) * 110
            d.ellipse(S(x, y, x + 80, y + 80), fill=(36, 46, 72, 255), outline=brass, width=round(4 * s))
            d.text((S(x + 40)[0], S(y + 41)[0]), ch, font=art.face(38 * s, "mincho"), fill=P["highlight"],
                   anchor="mm")
    return big.resize((w, h), Image.BOX)


def loading_page(index):
    """One introductory page: square-cornered paper (the frame drawn over the
    page view rounds it), an illustration at the left, heading and text."""
    w, h = PAGE_SIZE
    heading, lines, kind = PAGES[index]
    # Flat paper: a palette PNG keeps it small and shows no banding.
    img = art.solid(w, h, art.lighten(P["paper"], 0.2))
    d = ImageDraw.Draw(img)
    d.rectangle([24, 24, w - 25, h - 25], outline=art.with_alpha(P["accent_dark"], 150), width=2)
    img.alpha_composite(page_illustration(kind, 340, 400), (34, 22))
    ink = (40, 34, 30, 255)
    x = 400
    art.lettering(img, (x, 118), heading, 40, "mincho", fill=ink, width=0, anchor="ls", spacing=2)
    d.line([(x, 142), (x + 520, 142)], fill=art.with_alpha(P["accent_dark"], 200), width=2)
    for i, line in enumerate(lines):
        art.lettering(img, (x, 200 + i * 50), line, 29, "gothic", fill=ink, width=0, anchor="ls")
    art.lettering(img, (w - 44, h - 44), "%d / %d" % (index + 1, len(PAGES)), 20, "gothic",
                  fill=art.with_alpha(ink, 160), width=0, anchor="rs")
    return img


def page_frame():
    """The rim laid over the page view: transparent inside, with rounded inner
    corners that hide the square corners of the pages beneath."""
    pw, ph = PAGE_SIZE
    m = 10
    w, h = pw + 2 * m, ph + 2 * m
    outer = art.rounded_mask(w, h, 22)
    inner = art.shape_mask(w, h, (m + 2, m + 2, w - m - 2, h - m - 2), 14)
    ring = ImageChops.subtract(outer, inner)
    img = art.masked(art.solid(w, h, P["panel_edge"]), ring)
    inner_rule = ImageChops.subtract(art.shape_mask(w, h, (m - 3, m - 3, w - m + 3, h - m + 3), 18),
                                     art.shape_mask(w, h, (m - 1, m - 1, w - m + 1, h - m + 1), 16))
    img.alpha_composite(art.masked(art.solid(w, h, P["accent_dark"]), inner_rule))
    return img


def page_dot(state):
    """A page button: a ring to tap; filled gold for the page shown (the
    button then is neither touchable nor bright: the disabled picture)."""
    n = PAGE_DOT
    s = art.SUPERSAMPLE
    big = Image.new("RGBA", (n * s, n * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    r0, r1 = 8 * s, (n - 8) * s
    if state == "now":
        d.ellipse([r0 - 2 * s, r0 - 2 * s, r1 + 2 * s, r1 + 2 * s], fill=P["accent_dark"])
        d.ellipse([r0, r0, r1, r1], fill=P["accent"])
        d.ellipse([r0 + 5 * s, r0 + 4 * s, r0 + 11 * s, r0 + 10 * s], fill=P["highlight"])
    else:
        fill = P["accent_dark"] if state == "pressed" else (30, 38, 60, 255)
        d.ellipse([r0, r0, r1, r1], fill=fill, outline=P["panel_edge"], width=3 * s)
    return big.resize((n, n), Image.BOX)


def gauge_frame():
    w, h = GAUGE_FRAME_SIZE
    img = art.panel(w, h, radius=18, fill=art.with_alpha(P["ink"], 235), edge_width=3)
    bw, bh = GAUGE_BAR_SIZE
    # The groove the bar fills, in the frame's lower part (the caption sits above it).
    gx = (w - bw) // 2 - 4
    gy = down_y(GAUGE_BAR_AT[1], h // 2 + GAUGE_FRAME_AT[1]) - bh // 2 - 4
    groove = art.panel(bw + 8, bh + 8, radius=(bh + 8) // 2, fill=(8, 10, 18, 255), edge=P["accent_dark"],
                       edge_width=2)
    img.alpha_composite(groove, (gx, gy))
    return img


def gauge_bar():
    w, h = GAUGE_BAR_SIZE
    body = art.linear_gradient(w, h, [(0.0, P["highlight"]), (0.45, P["accent"]), (1.0, P["accent_dark"])], "y")
    return art.masked(body, art.rounded_mask(w, h, h // 2))


def loading_layout():
    l = "images/Loading/"
    pw, ph = PAGE_SIZE
    pages = [node("node", "page%d" % (i + 1), [0, 0], size=[pw, ph], children=[
        node("sprite", "page_picture", [pw / 2, ph / 2], image=l + "page%02d.png" % (i + 1))])
        for i in range(len(PAGES))]
    children = [
        node("colorLayer", "bg", [0, 0], size=[W, H], color=list(P["ink"][:3]), opacity=255),
        node("sprite", "heading", [667, 712], image=l + "heading.png"),
        node("pageView", "pages", list(PAGES_AT), size=[pw, ph], children=pages),
        node("sprite", "page_frame", [PAGES_AT[0] + pw / 2, PAGES_AT[1] + ph / 2], image=l + "page_frame.png", z=1),
    ]
    for i in range(len(PAGES)):
        x = 667 + (i - (len(PAGES) - 1) / 2) * 56
        children.append(node("button", "button%02d" % (i + 1), [x, PAGE_DOTS_Y], normal=l + "page_dot.png",
                             pressed=l + "page_dot_on.png", disabled=l + "page_dot_now.png", z=1))
    children.append(node("sprite", "research_gauge_frame", list(GAUGE_FRAME_AT), image=l + "gauge_frame.png", z=1))
    children.append(node("sprite", "research_gauge_scale", list(GAUGE_BAR_AT), image=l + "gauge_bar.png", z=1))
    return {"version": 1, "root": node("node", "MainScene", [0, 0], size=[W, H], children=children)}


# --- the title ----------------------------------------------------------------

def title_background():
    """The title: a rainy city at night behind glass, the game's name at the
    left, a case-file frame around the story list at the right."""
    rnd = random.Random(30100)
    img = art.vertical_gradient(W, H, (10, 14, 28, 255), (34, 36, 52, 255)).convert("RGB")
    # City lights out of focus.
    bokeh = Image.new("RGB", (W, H), (0, 0, 0))
    bd = ImageDraw.Draw(bokeh)
    for _ in range(120):
        x, y = rnd.randrange(0, W), rnd.randrange(260, 720)
        r = rnd.randrange(5, 26)
        c = rnd.choice([(84, 62, 28), (76, 50, 22), (34, 46, 72), (62, 42, 34)])
        bd.ellipse([x - r, y - r, x + r, y + r], fill=c)
    bokeh = bokeh.filter(ImageFilter.GaussianBlur(5))
    img = ImageChops.add(img, bokeh)
    far = Image.new("L", (W, H), 0)
    skyline(ImageDraw.Draw(far), rnd, 560, 255, 255, (100, 300), 0.0)
    img.paste((14, 16, 28), (0, 0), far.filter(ImageFilter.GaussianBlur(3)).point(lambda v: v * 3 // 4))
    img = fog(img, 30101, (40, 48, 70), 400, 750, 0.6)
    img = rain(img, 30102, 900, (150, 160, 190), 70)
    img = vignette(img.filter(ImageFilter.GaussianBlur(0.8)), 0.6).convert("RGBA")

    veil = art.linear_gradient(W, H, [(0.0, (6, 8, 14, 120)), (0.5, (6, 8, 14, 60)), (0.62, (6, 8, 14, 0)),
                                      (1.0, (6, 8, 14, 0))], "x")
    img.alpha_composite(veil)
    # The name.
    cx = 380
    art.lettering(img, (cx, 176), "DETECTIVE  ADVENTURE", 21, "gothic", fill=P["accent"], width=2, anchor="ms",
                  spacing=7)
    gold = art.linear_gradient(10, 40, [(0.0, P["highlight"]), (0.55, P["accent"]), (1.0, P["accent_dark"])], "y")
    art.lettering(img, (cx, 318), "ミロカン", 128, "mincho", fill=gold, width=4, anchor="ms", spacing=10,
                  shadow=(4, 6, (0, 0, 0, 170)))
    d = ImageDraw.Draw(img)
    d.line([(cx - 230, 354), (cx + 230, 354)], fill=art.with_alpha(P["accent"], 210), width=2)
    for x in (cx - 236, cx + 236):
        d.polygon([(x - 6, 354), (x, 348), (x + 6, 354), (x, 360)], fill=P["accent"])
    art.lettering(img, (cx, 402), "MIROKAN ― 三つの事件簿", 30, "mincho", fill=P["text"], width=2, anchor="ms",
                  spacing=3)

    # The case-file frame around the list window and its arrows.
    lx, ly = LIST_AT
    lw, lh = LIST_SIZE
    fx0, fx1 = lx - 22, lx + lw + 22
    fy0, fy1 = down_y(UP_AT[1] + 34), down_y(DOWN_AT[1] - 34)
    frame = art.panel(fx1 - fx0, fy1 - fy0, radius=20, fill=art.with_alpha(P["ink"], 228), edge_width=3)
    img.alpha_composite(frame, (fx0, fy0))
    wy0, wy1 = down_y(ly + lh), down_y(ly)
    window = art.panel(lw + 8, wy1 - wy0 + 8, radius=8, fill=(8, 10, 18, 255), edge=P["accent_dark"], edge_width=2)
    img.alpha_composite(window, (lx - 4, wy0 - 4))
    return img.convert("RGB")


def arrow(direction, state):
    w, h = ARROW_SIZE
    s = art.SUPERSAMPLE
    big = Image.new("RGBA", (w * s, h * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    cx = w * s / 2
    top, bottom = 8 * s, (h - 8) * s
    if direction == "up":
        pts = [(cx, top), (cx + 30 * s, bottom), (cx - 30 * s, bottom)]
    else:
        pts = [(cx, bottom), (cx + 30 * s, top), (cx - 30 * s, top)]
    fill = {"normal": P["accent"], "pressed": P["highlight"], "disabled": P["disabled"]}[state]
    outline = [(x + (4 * s if x > cx else -4 * s if x < cx else 0), y) for x, y in pts]
    d.polygon(outline, fill=P["text_outline"])
    d.polygon(pts, fill=fill)
    return big.resize((w, h), Image.BOX)


def continue_button(state):
    """The title's continue button: its caption above, the game's label of the
    story and chapter below (a text node in the layout)."""
    w, h = CONTINUE_SIZE
    img = art.button(w, h, None, state)
    top = max(2, h // 16) if state == "pressed" else 0
    colour = {"normal": P["text"], "pressed": P["highlight"], "disabled": P["disabled"]}[state]
    art.lettering(img, (w / 2, top + 46), "つづきから", 38, "mincho", fill=colour, width=2, anchor="mm", spacing=6)
    d = ImageDraw.Draw(img)
    rule = P["disabled"] if state == "disabled" else P["accent_dark"]
    d.line([(60, top + 74), (w - 60, top + 74)], fill=art.with_alpha(rule, 200), width=1)
    return img


def story_card(scene, number, title, state):
    """A story's button in the list: a thumbnail of its opening picture, the
    case number, the title and its four chapters."""
    w, h = CARD_SIZE
    pressed = state == "pressed"
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    depth = 5
    body_h = h - depth
    top = depth if pressed else 0
    if not pressed:
        img.alpha_composite(art.masked(art.solid(w, body_h, P["shade"]), art.rounded_mask(w, body_h, 14)), (0, depth))
    fill = P["button_pressed"] if pressed else (30, 40, 66, 255)
    edge = P["highlight"] if pressed else P["panel_edge"]
    img.alpha_composite(art.panel(w, body_h, 14, fill, edge, 3), (0, top))
    tw, th = 120, body_h - 22
    thumb = scene.crop(THUMBS[number]).resize((tw, th), Image.LANCZOS).convert("RGBA")
    tx, ty = 12, top + 11
    img.alpha_composite(art.masked(art.solid(tw + 4, th + 4, P["accent_dark"]), art.rounded_mask(tw + 4, th + 4, 8)),
                        (tx - 2, ty - 2))
    img.alpha_composite(art.masked(thumb, art.rounded_mask(tw, th, 6)), (tx, ty))
    x = tx + tw + 16
    art.lettering(img, (x, top + 38), "CASE %02d" % number, 17, "gothic", fill=P["accent"], width=0, anchor="ls",
                  spacing=3)
    size = 30
    while art.lettering_width(title, size, "mincho", 1) > w - x - 14:
        size -= 1
    art.lettering(img, (x, top + 86), title, size, "mincho", fill=P["highlight"] if pressed else P["text"], width=2,
                  anchor="ls", spacing=1)
    art.lettering(img, (x, top + 122), "第1章 ― 第4章", 17, "gothic", fill=art.lighten(P["disabled"], 0.5), width=0,
                  anchor="ls")
    return img


def more_board():
    """Below the stories: pinned, sealed case files of stories to come."""
    w, h = MORE_SIZE
    rnd = random.Random(30200)
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    art.lettering(img, (w / 2, 62), "つぎの事件ファイルは", 24, "mincho", fill=P["text"], width=2, anchor="ms")
    art.lettering(img, (w / 2, 98), "ただいま準備中です", 24, "mincho", fill=P["text"], width=2, anchor="ms")
    cards = []
    y = 150
    i = 0
    while y + 150 < h - 40:
        cw, ch = 250, 130
        x = 40 + (i % 2) * 40 - 20
        alpha = max(60, 230 - i * 26)
        card = art.panel(cw, ch, 10, (214, 204, 178, 255), P["accent_dark"], 3)
        d = ImageDraw.Draw(card)
        d.rectangle([18, 18, 120, 30], fill=(170, 156, 128, 255))
        for k in range(3):
            d.line([(18, 52 + k * 22), (cw - 18, 52 + k * 22)], fill=(180, 168, 140, 255), width=2)
        art.lettering(card, (cw - 20, 34), "CASE ??", 18, "gothic", fill=(110, 90, 60, 255), width=0, anchor="rs",
                      spacing=2)
        # A wax seal.
        seal = art.masked(art.solid(40, 40, (130, 30, 34, 255)), art.ellipse_mask(40, 40, (2, 2, 38, 38)))
        art.lettering(seal, (20, 21), "秘", 20, "mincho", fill=(220, 150, 140, 255), width=0, anchor="mm")
        card.alpha_composite(seal, (cw - 64, ch - 56))
        card = card.rotate(rnd.uniform(-4, 4), resample=Image.BICUBIC, expand=True)
        a = card.getchannel("A").point(lambda v, k=alpha: v * k // 255)
        card.putalpha(a)
        cards.append((card, (x + (w - 290) // 2, y)))
        y += 150
        i += 1
    for card, at in cards:
        img.alpha_composite(card, at)
    # A thread pinned from card to card.
    d = ImageDraw.Draw(img)
    pins = [(at[0] + c.width // 2, at[1] + 12) for c, at in cards]
    for a, b in zip(pins, pins[1:]):
        d.line([a, b], fill=(150, 40, 40, 150), width=2)
    for p in pins:
        d.ellipse([p[0] - 6, p[1] - 6, p[0] + 6, p[1] + 6], fill=(180, 50, 46, 255), outline=(60, 14, 14, 255))
    return img


def title_layout():
    t = "images/Main/title/"
    w, h = CONTINUE_SIZE
    return {"version": 1, "root": node("node", "top1_0", [0, 0], size=[W, H], children=[
        node("sprite", "bg", [W / 2, H / 2], image=t + "top_bg.jpg"),
        button_node("bt_continue", CONTINUE_AT, t + "bt_continue", disabled=True, children=[
            node("text", "lbl_continue_chapter", [w / 2, 36], text="", font="fonts/Hannari.ttf", fontSize=28,
                 textColor=list(P["highlight"][:3]), visible=False)]),
        button_node("bt_question", QUESTION_AT, t + "bt_question"),
        button_node("bt_setting", SETTING_AT, t + "bt_setting"),
        button_node("bt_up", UP_AT, t + "bt_up", disabled=True),
        button_node("bt_down", DOWN_AT, t + "bt_down", disabled=True),
    ])}


def story_list_layout():
    t = "images/Main/title/"
    children = [node("sprite", "more", list(MORE_AT), image=t + "list_more.png")]
    for (number, _, _), y in zip(STORIES, CARD_Y):
        children.append(button_node("bt_story%d" % number, [LIST_SIZE[0] / 2, y], t + "bt_story%d" % number))
    return {"version": 1, "root": node("node", "title_btn", [0, 0], size=[LIST_SIZE[0], LIST_CONTENT_H],
                                       children=children)}


# --- a story's title screen ------------------------------------------------------

def hint_picture():
    img = Image.new("RGBA", (420, 84), (0, 0, 0, 0))
    art.lettering(img, (210, 30), "「はじめる」で第1章から。", 24, "gothic", width=2, anchor="mm")
    art.lettering(img, (210, 62), "クリアした章は選んで遊び直せます。", 22, "gothic",
                  fill=art.lighten(P["disabled"], 0.6), width=2, anchor="mm")
    return img


def story_continue_button(state):
    w, h = BUTTON_SIZE
    img = art.button(w, h, None, state)
    top = max(2, h // 16) if state == "pressed" else 0
    colour = {"normal": P["text"], "pressed": P["highlight"], "disabled": P["disabled"]}[state]
    art.lettering(img, (w / 2 - 34, top + (h - 6) / 2), "つづきから", 34, "mincho", fill=colour, width=2,
                  anchor="mm", spacing=4)
    return img


def story_title_layout():
    s = "images/Main/storytitle/"
    w, h = BUTTON_SIZE
    children = [
        node("sprite", "lbl_1", list(HINT_AT), image=s + "hint.png"),
        button_node("btn_start", START_AT, s + "btn_start", z=2),
        button_node("btn_continue", STORY_CONTINUE_AT, s + "btn_continue", disabled=True, children=[
            node("text", "lbl_continue_chapter", [w - 62, (h - 6) / 2 + 6], text="", font="fonts/Hannari.ttf",
                 fontSize=30, textColor=list(P["highlight"][:3]), visible=False)]),
        button_node("btn_return", RETURN_AT, s + "btn_return"),
    ]
    for i in range(1, 5):
        children.append(button_node("btn_chapter%d" % i, START_AT, s + "btn_chapter%d" % i, opacity=0, z=1))
    return {"version": 1, "root": node("node", "title", [0, 0], size=[W, H], children=children)}


def notes_picture(heading, lines):
    """A notes page's lettering inside a thin gold double frame with the
    maker's mark at its head, on a clear field (the layout lays it on ink)."""
    w, h = 1180, 560
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    gold = art.with_alpha(P["accent"], 200)
    d.rounded_rectangle([4, 4, w - 5, h - 5], radius=18, outline=gold, width=2)
    d.rounded_rectangle([14, 14, w - 15, h - 15], radius=12, outline=art.with_alpha(P["accent_dark"], 220), width=1)
    for x, y in ((4, h / 2), (w - 5, h / 2)):
        d.polygon([(x - 9, y), (x, y - 9), (x + 9, y), (x, y + 9)], fill=P["accent"])
    img.alpha_composite(emblem(64), (w // 2 - 30, 44))
    art.lettering(img, (w / 2, 168), heading, 46, "mincho", fill=P["accent"], width=2, anchor="ms", spacing=8)
    d.line([(w / 2 - 200, 196), (w / 2 + 200, 196)], fill=art.with_alpha(P["accent"], 180), width=2)
    for i, line in enumerate(lines):
        art.lettering(img, (w / 2, 304 + i * 72), line, 31, "gothic", fill=P["text"], width=2, anchor="ms")
    return img


def notes_layout(name):
    return {"version": 1, "root": node("node", name, [0, 0], size=[W, H], children=[
        node("colorLayer", "bg", [0, 0], size=[W, H], color=list(P["ink"][:3]), opacity=255),
        node("sprite", "text", [W / 2, H / 2], image="images/Main/notes/%s.png" % name),
    ])}


def make(out):
    # The logo.
    art.save(logo(), out, "images/Main/QVT_LOGO_new_app01.png")

    # Loading.
    l = "images/Loading/"
    for i in range(len(PAGES)):
        art.save_quantized(loading_page(i), out, l + "page%02d.png" % (i + 1), 64)
    art.save(page_frame(), out, l + "page_frame.png")
    heading = Image.new("RGBA", (520, 48), (0, 0, 0, 0))
    art.lettering(heading, (260, 24), "MIROKAN ― はじめに", 26, "mincho", fill=P["accent"], width=2, anchor="mm",
                  spacing=3)
    art.save_quantized(heading, out, l + "heading.png", 32)
    art.save(page_dot("normal"), out, l + "page_dot.png")
    art.save(page_dot("pressed"), out, l + "page_dot_on.png")
    art.save(page_dot("now"), out, l + "page_dot_now.png")
    art.save(gauge_frame(), out, l + "gauge_frame.png")
    art.save(gauge_bar(), out, l + "gauge_bar.png")
    art.write_json(out, l + "MainScene.csb", loading_layout())

    # The stories' opening pictures, and their cards in the title's list.
    t = "images/Main/title/"
    for number, title, tagline in STORIES:
        scene = SCENES[number]()
        art.save_jpeg(story_title_picture(scene, number, title, tagline), out,
                      "Assets/c%03d/images/bg/bg00.jpg" % number, quality=84)
        art.save(story_card(scene, number, title, "normal"), out, t + "bt_story%d.png" % number)
        art.save(story_card(scene, number, title, "pressed"), out, t + "bt_story%d_on.png" % number)

    # The title.
    art.save_jpeg(title_background(), out, t + "top_bg.jpg", quality=86)
    for state, suffix in (("normal", ""), ("pressed", "_on"), ("disabled", "_off")):
        art.save(continue_button(state), out, t + "bt_continue%s.png" % suffix)
    for name, caption, at in (("bt_question", "利用規約", QUESTION_AT), ("bt_setting", "設定", SETTING_AT)):
        pictures = art.button_set(*CORNER_SIZE, caption)
        art.save(pictures["normal"], out, t + name + ".png")
        art.save(pictures["pressed"], out, t + name + "_on.png")
    for direction in ("up", "down"):
        art.save(arrow(direction, "normal"), out, t + "bt_%s.png" % direction)
        art.save(arrow(direction, "pressed"), out, t + "bt_%s_on.png" % direction)
        art.save(arrow(direction, "disabled"), out, t + "bt_%s_off.png" % direction)
    art.save_quantized(more_board(), out, t + "list_more.png", 64)
    art.write_json(out, "images/Main/top1_0.csb", title_layout())
    art.write_json(out, "images/Main/title_btn.csb", story_list_layout())

    # A story's title screen.
    s = "images/Main/storytitle/"
    art.save_quantized(hint_picture(), out, s + "hint.png", 32)
    for state, suffix in (("normal", ""), ("pressed", "_on"), ("disabled", "_off")):
        art.save(story_continue_button(state), out, s + "btn_continue%s.png" % suffix)
    buttons = [("btn_start", "はじめる", BUTTON_SIZE), ("btn_return", "もどる", RETURN_SIZE)]
    buttons += [("btn_chapter%d" % i, "第%d章" % i, CHAPTER_SIZE) for i in range(1, 5)]
    for name, caption, size in buttons:
        pictures = art.button_set(*size, caption)
        art.save(pictures["normal"], out, s + name + ".png")
        art.save(pictures["pressed"], out, s + name + "_on.png")
    art.write_json(out, "images/Main/title.csb", story_title_layout())

    # The notes pages of a first start.
    for name, (heading_text, lines) in NOTES.items():
        art.save_quantized(notes_picture(heading_text, lines), out, "images/Main/notes/%s.png" % name)
        art.write_json(out, "images/Main/%s.csb" % name, notes_layout(name))


if __name__ == "__main__":
    art.run(make)
