#!/usr/bin/python3
"""Story 20, 「黄昏の港町」: a small fishing town on the last evening of summer
(docs/stories/story20.md). Writes, under the repository:

  assets/Assets/c020/images/bg/bg01.jpg .. bg08.jpg   the places (bg00 is the title art's)
  assets/Assets/c020/images/ch/ch{c}0.png .. ch{c}4.png  five characters, body + four faces
  assets/images/clue/2001.png .. 2004.png              the clue pictures
  storydata/c020/images/cutin/2001.png .. 2003.png     cut-ins
  storydata/c020/images/anim/020.csb (+ its pictures)  the lanterns drifting (a timeline)
  storydata/c020/images/anim/070.png, 071.png          stills: the painting, an old photograph
  docs/images/story20-sheet.jpg                        a contact sheet of all of them

    /usr/bin/python3 tools/art/make_story20_art.py [--out DIR]   (default: the repository)
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art as art  # noqa: E402
from PIL import Image, ImageDraw, ImageFilter  # noqa: E402

W, H = 1334, 750
PW, PH = 520, 720
S = art.SUPERSAMPLE

BG = "assets/Assets/c020/images/bg/bg%02d.jpg"
CH = "assets/Assets/c020/images/ch/ch%02d.png"
CLUE = "assets/images/clue/%04d.png"
CUTIN = "storydata/c020/images/cutin/%04d.png"
ANIM = "storydata/c020/images/anim/"


# --- shared strokes -------------------------------------------------------

def grad(w, h, stops):
    return art.linear_gradient(w, h, stops).convert("RGB")


def sun_glow(img, cx, cy, r, colour, strength=0.8):
    q = 4   # the glow is smooth: worked out at a quarter of the size, then enlarged
    glow = art.radial_gradient(img.width // q, img.height // q, (cx / q, cy / q), r / q,
                               [(0.0, colour + (int(255 * strength),)), (1.0, colour + (0,))])
    glow = glow.resize(img.size, Image.BILINEAR)
    base = img.convert("RGBA")
    base.alpha_composite(glow)
    return base.convert("RGB")


def water(img, top, rnd, sky_hi, sky_lo, glints, sun_x=None):
    """Sea from y top down: the sky's colours darkened, ripples, a path of light under the sun."""
    d = ImageDraw.Draw(img)
    h = img.height - top
    sea = grad(img.width, h, [(0.0, art.darken(sky_lo, 0.25)[:3]), (1.0, art.darken(sky_hi, 0.6)[:3])])
    img.paste(sea, (0, top))
    for _ in range(900):
        y = top + int(rnd.random() ** 1.6 * h)
        x = rnd.randrange(img.width)
        ln = 8 + int((y - top) / h * 60)
        near_sun = sun_x is not None and abs(x - sun_x) < 60 + (y - top) * 0.9
        c = glints if (near_sun and rnd.random() < 0.8) or rnd.random() < 0.08 else art.darken(sky_hi, 0.45)[:3]
        d.line([x, y, x + ln, y], fill=c, width=1 + (y - top) // 120)


def boat(d, x, y, w, hull=(230, 226, 214), stripe=(40, 90, 150), cabin=True):
    d.polygon([(x, y), (x + w, y), (x + w - w * 0.12, y + w * 0.22), (x + w * 0.1, y + w * 0.22)], fill=hull)
    d.line([x + 4, y + w * 0.07, x + w - 4, y + w * 0.07], fill=stripe, width=max(2, int(w * 0.03)))
    if cabin:
        d.rectangle([x + w * 0.45, y - w * 0.2, x + w * 0.72, y], fill=hull)
        d.rectangle([x + w * 0.5, y - w * 0.15, x + w * 0.67, y - w * 0.06], fill=(70, 90, 110))
        d.line([x + w * 0.3, y, x + w * 0.3, y - w * 0.5], fill=(60, 50, 46), width=max(2, int(w * 0.02)))


def lantern(d, x, y, r, lit=(255, 196, 110), rim=(180, 60, 40)):
    d.ellipse([x - r * 1.4, y - r * 1.4, x + r * 1.4, y + r * 1.4], fill=art.darken(lit + (255,), 0.55)[:3])
    d.rectangle([x - r, y - r, x + r, y + r], fill=lit)
    d.rectangle([x - r, y - r, x + r, y - r + max(2, r // 4)], fill=rim)
    d.rectangle([x - r, y + r - max(2, r // 4), x + r, y + r], fill=rim)


def houses(d, rnd, y_base, x0, x1, hmin, hmax, wall, roof, lit_p=0.4, lit=(255, 206, 130)):
    x = x0
    while x < x1:
        bw, bh = rnd.randrange(80, 150), rnd.randrange(hmin, hmax)
        d.rectangle([x, y_base - bh, x + bw, y_base], fill=wall)
        d.polygon([(x - 10, y_base - bh), (x + bw / 2, y_base - bh - bw * 0.32), (x + bw + 10, y_base - bh)], fill=roof)
        for wy in range(y_base - bh + 18, y_base - 20, 38):
            for wx in range(x + 14, x + bw - 22, 32):
                c = lit if rnd.random() < lit_p else art.darken(wall + (255,), 0.3)[:3]
                d.rectangle([wx, wy, wx + 14, wy + 18], fill=c)
        x += bw + rnd.randrange(2, 12)


# --- backgrounds ----------------------------------------------------------

def harbour_dusk():
    """1: the harbour at dusk, the sun low over the breakwater."""
    rnd = random.Random(20101)
    img = grad(W, H, [(0.0, (70, 72, 130)), (0.45, (232, 132, 96)), (0.62, (252, 196, 120))])
    img = sun_glow(img, 930, 430, 300, (255, 210, 140))
    d = ImageDraw.Draw(img)
    d.ellipse([890, 390, 970, 470], fill=(255, 232, 170))
    for _ in range(6):
        cx, cy = rnd.randrange(0, W), rnd.randrange(60, 300)
        d.ellipse([cx - 160, cy - 18, cx + 160, cy + 18], fill=(214, 116, 110))
    water(img, 470, rnd, (60, 56, 110, 255), (240, 150, 100, 255), (255, 214, 150), sun_x=930)
    d = ImageDraw.Draw(img)
    # the breakwater and its small red lighthouse far away
    d.rectangle([700, 462, 1334, 476], fill=(70, 50, 60))
    d.rectangle([1180, 400, 1196, 462], fill=(190, 60, 50))
    d.polygon([(1176, 400), (1200, 400), (1188, 388)], fill=(110, 40, 40))
    # the quay in front, bollards, nets, boats tied up
    d.polygon([(0, 610), (520, 600), (560, 750), (0, 750)], fill=(92, 70, 66))
    d.line([(0, 610), (520, 600)], fill=(150, 110, 90), width=4)
    for bx in (90, 250, 420):
        d.rectangle([bx, 580, bx + 24, 612], fill=(40, 34, 36))
        d.ellipse([bx - 4, 574, bx + 28, 588], fill=(54, 44, 46))
    boat(d, 560, 600, 240)
    boat(d, 860, 640, 300, stripe=(170, 50, 40))
    for i in range(12):  # a net drying over a frame on the quay
        d.line([(20 + i * 14, 520), (10 + i * 16, 600)], fill=(120, 100, 80), width=2)
    d.line([(10, 520), (190, 520)], fill=(60, 46, 40), width=5)
    for lx in range(40, 520, 80):  # festival lanterns strung along the quay
        d.line([(lx, 470), (lx + 80, 478)], fill=(40, 30, 30), width=2)
        lantern(d, lx + 40, 490, 11)
    return img.filter(ImageFilter.GaussianBlur(0.7))


def hall_room():
    """2: the community hall's exhibition room: tatami, shoji, the empty frame on an easel."""
    rnd = random.Random(20102)
    img = grad(W, H, [(0.0, (220, 196, 150)), (1.0, (170, 140, 100))])
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, W, 90], fill=(120, 90, 64))           # the lintel
    for x in range(0, W, 190):                                # shoji with the dusk behind
        d.rectangle([x + 8, 100, x + 182, 470], fill=(246, 214, 170))
        for gx in range(x + 8, x + 182, 44):
            d.line([gx, 100, gx, 470], fill=(150, 112, 80), width=3)
        for gy in range(100, 470, 52):
            d.line([x + 8, gy, x + 182, gy], fill=(150, 112, 80), width=3)
        d.rectangle([x, 96, x + 8, 474], fill=(110, 80, 56))
    d.rectangle([0, 470, W, 490], fill=(110, 80, 56))
    d.polygon([(0, 490), (W, 490), (W, H), (0, H)], fill=(190, 176, 120))   # tatami
    for i in range(7):
        x = -200 + i * 300
        d.line([(667 + (x - 667) * 0.45, 490), (x, H)], fill=(120, 104, 70), width=4)
    d.line([(0, 600), (W, 600)], fill=(120, 104, 70), width=4)
    # the easel and the empty frame in the middle
    d.line([(600, 700), (667, 200)], fill=(96, 64, 40), width=12)
    d.line([(734, 700), (667, 200)], fill=(96, 64, 40), width=12)
    d.line([(667, 240), (667, 690)], fill=(80, 54, 34), width=10)
    d.rectangle([520, 220, 814, 470], fill=(168, 120, 50))
    d.rectangle([540, 240, 794, 450], fill=(60, 46, 40))
    d.rectangle([548, 248, 786, 442], fill=(210, 196, 170))
    d.rectangle([480, 470, 854, 486], fill=(96, 64, 40))
    # festival things waiting in the corner: lanterns half made, paper, a brush pot
    for i, (lx, ly) in enumerate(((140, 640), (220, 660), (300, 630), (1090, 650), (1190, 630))):
        lantern(d, lx, ly, 26, lit=(250, 236, 210), rim=(170, 50, 40) if i % 2 else (60, 80, 140))
    d.rectangle([980, 560, 1060, 690], fill=(60, 44, 36))
    d.rectangle([1000, 540, 1010, 560], fill=(40, 30, 24))
    for _ in range(40):
        x, y = rnd.randrange(W), rnd.randrange(500, H)
        d.point((x, y), fill=(160, 146, 100))
    return img.filter(ImageFilter.GaussianBlur(0.8))


def cafe():
    """3: the café 「凪」 inside, a counter, a window on the harbour, a warm lamp."""
    rnd = random.Random(20103)
    img = grad(W, H, [(0.0, (96, 62, 44)), (1.0, (52, 34, 26))])
    d = ImageDraw.Draw(img)
    win = grad(520, 300, [(0.0, (120, 120, 170)), (0.6, (244, 160, 110)), (1.0, (90, 90, 140))])
    img.paste(win, (700, 90))
    d.rectangle([700, 300, 1220, 390], fill=(70, 70, 120))
    for _ in range(80):
        x = rnd.randrange(700, 1220)
        y = rnd.randrange(300, 390)
        d.line([x, y, x + 20, y], fill=(250, 190, 130))
    d.rectangle([690, 80, 1230, 400], outline=(60, 36, 24), width=14)
    d.line([960, 80, 960, 400], fill=(60, 36, 24), width=10)
    # shelves with cups and jars on the left
    for sy in (150, 260):
        d.rectangle([60, sy, 560, sy + 12], fill=(130, 84, 50))
        for i, cx in enumerate(range(80, 540, 52)):
            col = ((230, 220, 200), (120, 170, 160), (200, 130, 90), (240, 200, 120))[i % 4]
            d.rectangle([cx, sy - 46, cx + 34, sy], fill=col)
    # the counter
    d.rectangle([0, 470, W, 520], fill=(150, 98, 60))
    d.rectangle([0, 520, W, H], fill=(104, 64, 40))
    for x in range(0, W, 120):
        d.line([x, 520, x, H], fill=(84, 50, 32), width=3)
    d.rectangle([300, 420, 360, 470], fill=(230, 226, 216))   # a cup and a siphon
    d.ellipse([420, 380, 480, 450], fill=(200, 220, 230))
    d.rectangle([444, 340, 456, 384], fill=(200, 220, 230))
    # the hanging lamp
    d.line([420, 0, 420, 60], fill=(30, 20, 14), width=4)
    d.polygon([(360, 100), (480, 100), (450, 60), (390, 60)], fill=(200, 120, 50))
    img = sun_glow(img, 420, 110, 260, (255, 200, 120), 0.55)
    return img.filter(ImageFilter.GaussianBlur(0.8))


def port_morning():
    """4: the fishing port in the morning, boats in, the net sheds, the hill behind."""
    rnd = random.Random(20104)
    img = grad(W, H, [(0.0, (150, 196, 230)), (0.55, (236, 232, 214))])
    d = ImageDraw.Draw(img)
    d.polygon([(0, 330), (260, 230), (520, 280), (800, 200), (1100, 260), (1334, 220), (1334, 420), (0, 420)],
              fill=(96, 140, 110))
    houses(d, rnd, 420, 0, W, 40, 90, (220, 214, 200), (90, 96, 120), lit_p=0.0)
    water(img, 430, rnd, (90, 140, 180, 255), (170, 210, 230, 255), (250, 250, 240))
    d = ImageDraw.Draw(img)
    for i, bx in enumerate((40, 330, 640, 960)):
        boat(d, bx, 520 + (i % 2) * 30, 250 + (i % 2) * 40, stripe=((40, 90, 150), (170, 50, 40))[i % 2])
        d.line([bx + 80, 530, bx + 60, 380], fill=(80, 70, 60), width=3)
        for fy in range(390, 520, 26):
            d.polygon([(bx + 62, fy), (bx + 110, fy + 8), (bx + 62, fy + 16)], fill=((230, 60, 50), (250, 220, 60), (60, 120, 200))[(fy // 26) % 3])
    d.polygon([(0, 680), (W, 660), (W, H), (0, H)], fill=(150, 140, 130))
    for x in range(30, W, 160):  # crates of the morning catch
        d.rectangle([x, 640, x + 90, 690], fill=(60, 110, 170))
        d.rectangle([x + 6, 646, x + 84, 660], fill=(200, 210, 220))
    return img.filter(ImageFilter.GaussianBlur(0.7))


def atelier():
    """5: the painter's atelier: a north window, canvases against the wall, a key board."""
    rnd = random.Random(20105)
    img = grad(W, H, [(0.0, (196, 186, 168)), (1.0, (140, 128, 110))])
    d = ImageDraw.Draw(img)
    d.rectangle([120, 70, 520, 420], fill=(200, 222, 232))
    d.line([320, 70, 320, 420], fill=(110, 90, 70), width=10)
    d.line([120, 245, 520, 245], fill=(110, 90, 70), width=10)
    d.rectangle([120, 70, 520, 420], outline=(110, 90, 70), width=14)
    d.polygon([(0, 560), (W, 560), (W, H), (0, H)], fill=(120, 96, 70))
    for x in range(0, W, 70):
        d.line([x, 560, x - 40, H], fill=(100, 78, 56), width=3)
    for i in range(6):  # canvases leaning on the wall
        x = 640 + i * 100
        col = ((230, 150, 100), (90, 130, 170), (200, 190, 140), (140, 100, 120), (240, 210, 160), (100, 150, 130))[i]
        d.polygon([(x, 600), (x + 150, 600), (x + 170, 330 + i * 14), (x + 20, 330 + i * 14)], fill=(90, 70, 50))
        d.polygon([(x + 8, 592), (x + 142, 592), (x + 160, 340 + i * 14), (x + 26, 340 + i * 14)], fill=col)
    # the key board by the door: hooks, one key hanging, one hook bare
    d.rectangle([1150, 120, 1290, 230], fill=(130, 90, 60))
    for i, kx in enumerate((1180, 1220, 1260)):
        d.ellipse([kx - 4, 140, kx + 4, 148], fill=(60, 50, 40))
        if i != 1:
            d.ellipse([kx - 9, 150, kx + 9, 168], outline=(210, 180, 90), width=3)
            d.rectangle([kx - 2, 166, kx + 2, 200], fill=(210, 180, 90))
    # a table of paints and a stack of old paper
    d.rectangle([80, 500, 560, 520], fill=(90, 64, 44))
    d.rectangle([110, 520, 130, 640], fill=(90, 64, 44))
    d.rectangle([510, 520, 530, 640], fill=(90, 64, 44))
    for _ in range(30):
        x = rnd.randrange(100, 540)
        d.ellipse([x, 486, x + 14, 500], fill=(rnd.randrange(60, 250), rnd.randrange(60, 230), rnd.randrange(60, 230)))
    for i in range(8):
        d.rectangle([330, 470 - i * 5, 470, 476 - i * 5], fill=(240, 232, 210) if i % 2 else (226, 216, 190))
    return img.filter(ImageFilter.GaussianBlur(0.8))


def lighthouse():
    """6: the old white lighthouse on the cape at dusk, the grass, the sea far below."""
    rnd = random.Random(20106)
    img = grad(W, H, [(0.0, (54, 56, 110)), (0.5, (210, 110, 110)), (0.75, (250, 176, 110))])
    img = sun_glow(img, 300, 520, 320, (255, 190, 120))
    water(img, 540, rnd, (50, 50, 100, 255), (230, 140, 100, 255), (255, 200, 140), sun_x=300)
    d = ImageDraw.Draw(img)
    d.polygon([(560, 750), (700, 470), (1334, 430), (1334, 750)], fill=(70, 90, 60))
    for _ in range(300):
        x = rnd.randrange(640, W)
        y = rnd.randrange(460, H)
        if y > 470 + (1334 - x) * 0.02:
            d.line([x, y, x + rnd.randrange(-6, 7), y - rnd.randrange(8, 20)], fill=(110, 130, 80), width=2)
    d.polygon([(930, 470), (1010, 470), (995, 150), (945, 150)], fill=(238, 232, 220))
    d.polygon([(945, 150), (995, 150), (1000, 130), (940, 130)], fill=(60, 60, 70))
    d.rectangle([948, 90, 992, 130], fill=(255, 226, 150))
    d.polygon([(940, 90), (1000, 90), (970, 60)], fill=(150, 50, 46))
    d.rectangle([955, 380, 985, 470], fill=(120, 90, 70))
    for y in (230, 310):
        d.rectangle([960, y, 980, y + 26], fill=(80, 90, 120))
    img = sun_glow(img, 970, 110, 120, (255, 220, 150), 0.6)
    return img.filter(ImageFilter.GaussianBlur(0.7))


def lanterns_night():
    """7: the harbour at night, the lanterns floating out on the water."""
    rnd = random.Random(20107)
    img = grad(W, H, [(0.0, (14, 18, 44)), (0.55, (40, 40, 86))])
    d = ImageDraw.Draw(img)
    for _ in range(160):
        x, y = rnd.randrange(W), rnd.randrange(0, 380)
        d.point((x, y), fill=(230, 230, 250))
    d.ellipse([1080, 70, 1150, 140], fill=(250, 244, 220))
    d.ellipse([1094, 62, 1160, 128], fill=(30, 32, 70))    # a thin moon
    houses(d, rnd, 400, 0, W, 50, 120, (36, 36, 60), (26, 26, 44), lit_p=0.5)
    water(img, 400, rnd, (14, 18, 44, 255), (40, 40, 86, 255), (200, 160, 110))
    d = ImageDraw.Draw(img)
    for _ in range(26):
        y = rnd.randrange(430, 720)
        x = rnd.randrange(30, W - 30)
        r = 6 + int((y - 400) / 330 * 20)
        d.ellipse([x - r * 2, y + r, x + r * 2, y + r * 2], fill=(140, 100, 60))   # reflection
        lantern(d, x, y, r)
    return sun_glow(img, 667, 600, 520, (255, 170, 90), 0.25).filter(ImageFilter.GaussianBlur(0.6))


def hill_street():
    """8: the slope from the shrine down to the harbour, lanterns along it; taller than the
    screen so that the stage can pan down it."""
    rnd = random.Random(20108)
    h = 1150
    img = grad(W, h, [(0.0, (60, 62, 120)), (0.3, (226, 128, 100)), (0.45, (250, 190, 120)), (1.0, (70, 60, 70))])
    d = ImageDraw.Draw(img)
    d.rectangle([0, 470, W, 560], fill=(250, 170, 110))
    for _ in range(200):
        x, y = rnd.randrange(W), rnd.randrange(470, 560)
        d.line([x, y, x + 24, y], fill=(255, 220, 160))
    # a torii at the top
    d.rectangle([560, 120, 580, 330], fill=(180, 50, 40))
    d.rectangle([754, 120, 774, 330], fill=(180, 50, 40))
    d.rectangle([520, 110, 814, 132], fill=(160, 40, 34))
    d.rectangle([540, 160, 794, 176], fill=(180, 50, 40))
    houses(d, rnd, 720, 0, 520, 120, 220, (120, 90, 86), (60, 50, 60), lit_p=0.5)
    houses(d, rnd, 720, 820, W, 120, 220, (120, 90, 86), (60, 50, 60), lit_p=0.5)
    # the slope and its steps
    d.polygon([(560, 340), (774, 340), (1000, h), (334, h)], fill=(150, 130, 120))
    for i in range(30):
        y = 360 + i * i * 0.9
        if y > h:
            break
        t = (y - 340) / (h - 340)
        d.line([(560 - 226 * t, y), (774 + 226 * t, y)], fill=(110, 96, 90), width=3)
    for i in range(12):
        y = 380 + i * 66
        t = (y - 340) / (h - 340)
        for side in (-1, 1):
            x = 667 + side * (107 + 233 * t + 30)
            lantern(d, int(x), int(y), int(8 + 10 * t))
    houses(d, rnd, h, 0, 300, 200, 320, (100, 76, 70), (50, 40, 50), lit_p=0.6)
    houses(d, rnd, h, 1040, W, 200, 320, (100, 76, 70), (50, 40, 50), lit_p=0.6)
    return img.filter(ImageFilter.GaussianBlur(0.7))


# --- portraits ------------------------------------------------------------
# Every character shares the head's place: the face ellipse FACE (in portrait
# points) and the features within it. A face overlay paints the whole head
# (skin, ears, features, fringe, spectacles) so that it replaces the neutral one.

FACE = (180, 150, 340, 350)      # the face ellipse
HEAD_BOX = (150, 90, 370, 372)   # what an overlay may cover


def sc(*v):
    return [c * S for c in v]


CAST = {
    # c: skin, hair, fringe style, eyes colour, extras
    1: dict(name="瀬戸", skin=(226, 186, 150), hair=(170, 168, 160), style="short", brow=(120, 118, 110),
            coat=(120, 132, 110), coat2=(150, 164, 138), shirt=(236, 232, 220), glasses=True, hat=None, age=True),
    2: dict(name="小夜", skin=(246, 214, 190), hair=(40, 30, 34), style="bob", brow=(40, 30, 34),
            coat=(248, 248, 244), coat2=(220, 226, 236), shirt=(60, 110, 180), glasses=False, hat=None, age=False),
    3: dict(name="権藤", skin=(196, 140, 100), hair=(226, 224, 220), style="bald", brow=(230, 228, 222),
            coat=(40, 70, 130), coat2=(230, 230, 236), shirt=(236, 230, 220), glasses=False, hat="band", age=True),
    4: dict(name="黒崎", skin=(232, 200, 176), hair=(22, 22, 28), style="slick", brow=(22, 22, 28),
            coat=(44, 44, 56), coat2=(70, 70, 86), shirt=(150, 30, 50), glasses=True, hat=None, age=False),
    5: dict(name="千鶴", skin=(238, 204, 180), hair=(190, 186, 190), style="bun", brow=(150, 146, 150),
            coat=(150, 120, 170), coat2=(236, 226, 212), shirt=(236, 226, 212), glasses=False, hat=None, age=True),
}


def draw_back_hair(d, c):
    hair = c["hair"]
    st = c["style"]
    if st == "bob":
        d.rounded_rectangle(sc(156, 120, 364, 380), radius=70 * S, fill=hair)
    elif st == "bun":
        d.ellipse(sc(214, 60, 306, 140), fill=hair)
        d.ellipse(sc(166, 112, 354, 300), fill=hair)
    elif st in ("short", "slick"):
        d.ellipse(sc(168, 112, 352, 290), fill=hair)


def draw_body(d, c):
    coat, coat2, shirt = c["coat"], c["coat2"], c["shirt"]
    skin = c["skin"]
    d.rectangle(sc(232, 330, 288, 420), fill=art.darken(skin + (255,), 0.12)[:3])   # the neck
    d.rounded_rectangle(sc(40, 400, 480, 800), radius=110 * S, fill=coat)
    n = c["name"]
    if n == "瀬戸":      # a linen jacket over an open shirt
        d.polygon(sc(200, 400, 320, 400, 290, 560, 230, 560), fill=shirt)
        d.polygon(sc(200, 400, 150, 420, 230, 640), fill=coat2)
        d.polygon(sc(320, 400, 370, 420, 290, 640), fill=coat2)
        d.rectangle(sc(350, 470, 400, 500), fill=(90, 70, 50))     # a pocket with a pipe-like pen
    elif n == "小夜":    # a white blouse with a sailor collar and a blue ribbon
        d.polygon(sc(170, 400, 350, 400, 400, 470, 260, 520, 120, 470), fill=(40, 70, 140))
        d.line(sc(140, 462, 260, 508, 380, 462), fill=(255, 255, 255), width=5 * S)
        d.polygon(sc(260, 500, 220, 560, 250, 560), fill=shirt)
        d.polygon(sc(260, 500, 300, 560, 270, 560), fill=shirt)
        d.ellipse(sc(246, 490, 274, 516), fill=shirt)
    elif n == "権藤":    # a festival happi coat, its collar lettered, a towel
        d.polygon(sc(190, 400, 330, 400, 290, 720, 230, 720), fill=shirt)
        d.polygon(sc(190, 400, 140, 420, 230, 720, 200, 720), fill=coat2)
        d.polygon(sc(330, 400, 380, 420, 290, 720, 320, 720), fill=coat2)
        for y in range(430, 720, 40):
            d.rectangle(sc(80, y, 130, y + 8), fill=coat2)
            d.rectangle(sc(390, y, 440, y + 8), fill=coat2)
    elif n == "黒崎":    # a dark suit, a white shirt, a red tie
        d.polygon(sc(210, 400, 310, 400, 280, 720, 240, 720), fill=(240, 240, 244))
        d.polygon(sc(250, 420, 270, 420, 276, 600, 260, 630, 244, 600), fill=shirt)
        d.polygon(sc(210, 400, 160, 420, 250, 640), fill=coat2)
        d.polygon(sc(310, 400, 360, 420, 270, 640), fill=coat2)
    elif n == "千鶴":    # a lavender kimono-style top and a café apron
        d.polygon(sc(200, 400, 260, 520, 320, 400), fill=coat2)
        d.line(sc(200, 400, 262, 524), fill=art.darken(coat + (255,), 0.3)[:3], width=6 * S)
        d.line(sc(320, 400, 258, 524), fill=art.darken(coat + (255,), 0.3)[:3], width=6 * S)
        d.rounded_rectangle(sc(140, 560, 380, 800), radius=20 * S, fill=(240, 236, 226))
        d.line(sc(140, 566, 380, 566), fill=(200, 160, 120), width=8 * S)


def eye(d, cx, cy, kind, c):
    ink = (40, 30, 30)
    w = 22
    if kind == "closed":       # a happy curve
        d.arc(sc(cx - w, cy - 10, cx + w, cy + 14), 200, 340, fill=ink, width=4 * S)
    elif kind == "wide":
        d.ellipse(sc(cx - 16, cy - 16, cx + 16, cy + 16), fill=(255, 255, 255), outline=ink, width=3 * S)
        d.ellipse(sc(cx - 7, cy - 7, cx + 7, cy + 7), fill=ink)
    elif kind == "down":       # lids lowered
        d.ellipse(sc(cx - 15, cy - 8, cx + 15, cy + 12), fill=(255, 255, 255), outline=ink, width=3 * S)
        d.ellipse(sc(cx - 7, cy - 2, cx + 7, cy + 12), fill=ink)
        d.rectangle(sc(cx - 17, cy - 12, cx + 17, cy + 1), fill=c["skin"])
        d.line(sc(cx - 16, cy + 1, cx + 16, cy + 1), fill=ink, width=3 * S)
    else:                      # open, level
        d.ellipse(sc(cx - 15, cy - 12, cx + 15, cy + 12), fill=(255, 255, 255), outline=ink, width=3 * S)
        d.ellipse(sc(cx - 8, cy - 8, cx + 8, cy + 8), fill=ink)
        d.ellipse(sc(cx - 3, cy - 6, cx + 2, cy - 1), fill=(255, 255, 255))


def face(d, c, expr):
    """The head: ears, skin, features for expr 0 neutral, 1 smile, 2 anger, 3 surprise, 4 sorrow."""
    skin = c["skin"]
    shade = art.darken(skin + (255,), 0.14)[:3]
    d.ellipse(sc(166, 232, 196, 282), fill=shade)    # ears
    d.ellipse(sc(324, 232, 354, 282), fill=shade)
    d.ellipse(sc(*FACE), fill=skin)
    brow = c["brow"]
    lx, rx, ey = 226, 294, 250
    eyes = {0: "open", 1: "closed", 2: "open", 3: "wide", 4: "down"}[expr]
    eye(d, lx, ey, eyes, c)
    eye(d, rx, ey, eyes, c)
    bw = 5 * S
    if expr == 2:          # brows drawn in and down
        d.line(sc(lx - 22, ey - 30, lx + 16, ey - 20), fill=brow, width=bw)
        d.line(sc(rx + 22, ey - 30, rx - 16, ey - 20), fill=brow, width=bw)
    elif expr == 3:        # brows raised high
        d.arc(sc(lx - 22, ey - 50, lx + 20, ey - 22), 200, 340, fill=brow, width=bw)
        d.arc(sc(rx - 20, ey - 50, rx + 22, ey - 22), 200, 340, fill=brow, width=bw)
    elif expr == 4:        # brows tilted up at the middle
        d.line(sc(lx - 20, ey - 22, lx + 16, ey - 32), fill=brow, width=bw)
        d.line(sc(rx + 20, ey - 22, rx - 16, ey - 32), fill=brow, width=bw)
    else:
        d.line(sc(lx - 20, ey - 28, lx + 18, ey - 30), fill=brow, width=bw)
        d.line(sc(rx + 20, ey - 28, rx - 18, ey - 30), fill=brow, width=bw)
    d.line(sc(260, 262, 256, 292, 264, 294), fill=shade, width=3 * S)   # the nose
    mouth = (150, 70, 70)
    if expr == 1:
        d.chord(sc(236, 300, 284, 332), 0, 180, fill=mouth)
        d.chord(sc(242, 302, 278, 314), 0, 180, fill=(255, 255, 255))
    elif expr == 2:
        d.line(sc(238, 318, 260, 312, 282, 318), fill=mouth, width=4 * S)
    elif expr == 3:
        d.ellipse(sc(250, 304, 270, 330), fill=mouth)
    elif expr == 4:
        d.arc(sc(240, 312, 280, 334), 200, 340, fill=mouth, width=4 * S)
    else:
        d.line(sc(242, 314, 278, 314), fill=mouth, width=4 * S)
    if expr == 1:          # cheeks
        d.ellipse(sc(196, 272, 222, 290), fill=(244, 160, 150))
        d.ellipse(sc(298, 272, 324, 290), fill=(244, 160, 150))
    if c["age"]:           # lines of age under the eyes and beside the mouth
        d.arc(sc(206, 262, 244, 276), 20, 160, fill=shade, width=2 * S)
        d.arc(sc(276, 262, 314, 276), 20, 160, fill=shade, width=2 * S)
        d.arc(sc(226, 290, 246, 326), 100, 200, fill=shade, width=2 * S)
        d.arc(sc(274, 290, 294, 326), 340, 80, fill=shade, width=2 * S)
    if expr == 4 and c["name"] in ("小夜", "千鶴"):
        d.ellipse(sc(lx - 4, ey + 16, lx + 4, ey + 28), fill=(170, 210, 250))   # a tear
    fringe(d, c)
    if c["glasses"]:
        gl = (50, 40, 40) if c["name"] == "瀬戸" else (160, 150, 170)
        d.rounded_rectangle(sc(lx - 26, ey - 18, lx + 26, ey + 18), radius=8 * S, outline=gl, width=3 * S)
        d.rounded_rectangle(sc(rx - 26, ey - 18, rx + 26, ey + 18), radius=8 * S, outline=gl, width=3 * S)
        d.line(sc(lx + 26, ey - 4, rx - 26, ey - 4), fill=gl, width=3 * S)


def fringe(d, c):
    hair = c["hair"]
    st = c["style"]
    if st == "short":
        d.chord(sc(176, 128, 344, 250), 180, 360, fill=hair)
        d.polygon(sc(176, 190, 200, 180, 196, 232), fill=hair)
        d.polygon(sc(344, 190, 320, 180, 324, 232), fill=hair)
    elif st == "bob":
        d.chord(sc(170, 120, 350, 262), 180, 360, fill=hair)
        d.rectangle(sc(172, 190, 348, 214), fill=hair)
        for x in range(190, 340, 30):
            d.polygon(sc(x, 210, x + 30, 210, x + 15, 232), fill=hair)
        d.polygon(sc(170, 190, 186, 190, 180, 330, 164, 330), fill=hair)
        d.polygon(sc(350, 190, 334, 190, 340, 330, 356, 330), fill=hair)
    elif st == "bald":
        d.chord(sc(178, 146, 342, 260), 180, 360, fill=art.lighten(c["skin"] + (255,), 0.08)[:3])
        d.rectangle(sc(170, 174, 200, 232), fill=hair)
        d.rectangle(sc(320, 174, 350, 232), fill=hair)
        if c["hat"] == "band":   # a twisted white headband, knotted at the side
            d.rounded_rectangle(sc(172, 176, 348, 204), radius=12 * S, fill=(250, 250, 250))
            for x in range(180, 340, 22):
                d.line(sc(x, 178, x + 14, 202), fill=(200, 200, 210), width=3 * S)
            d.ellipse(sc(334, 170, 364, 200), fill=(250, 250, 250))
    elif st == "slick":
        d.chord(sc(176, 126, 344, 240), 180, 360, fill=hair)
        d.polygon(sc(176, 184, 260, 150, 344, 184, 344, 200, 250, 176, 176, 210), fill=hair)
        d.polygon(sc(176, 190, 190, 190, 188, 250, 176, 250), fill=hair)
    elif st == "bun":
        d.chord(sc(176, 130, 344, 250), 180, 360, fill=hair)
        d.line(sc(200, 180, 260, 160, 320, 180), fill=art.lighten(hair + (255,), 0.2)[:3], width=3 * S)
        d.polygon(sc(176, 190, 194, 190, 186, 260, 174, 250), fill=hair)
        d.polygon(sc(344, 190, 326, 190, 334, 260, 346, 250), fill=hair)


DROP = 70   # the figures stand this much lower than drawn, so the name card clears their faces


def lowered(pic):
    out = Image.new("RGBA", (PW, PH), (0, 0, 0, 0))
    out.paste(pic.crop((0, 0, PW, PH - DROP)), (0, DROP))
    return out


def portrait_body(c):
    big = Image.new("RGBA", (PW * S, PH * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    draw_back_hair(d, c)
    draw_body(d, c)
    face(d, c, 0)
    return lowered(big.resize((PW, PH), Image.LANCZOS))


def portrait_face(c, expr):
    big = Image.new("RGBA", (PW * S, PH * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    draw_back_hair(d, c)     # the hair behind the head too, so the overlay covers the whole head
    face(d, c, expr)
    small = lowered(big.resize((PW, PH), Image.LANCZOS))
    # Keep only the head's box: the overlay must not touch the body.
    keep = Image.new("L", (PW, PH), 0)
    x0, y0, x1, y1 = HEAD_BOX
    ImageDraw.Draw(keep).rectangle((x0, y0 + DROP, x1, y1 + DROP), fill=255)
    clear = Image.new("RGBA", (PW, PH), (0, 0, 0, 0))
    return Image.composite(small, clear, keep)


# --- clues, cut-ins, animations ---------------------------------------------

def paper(w, h, tone=(246, 238, 220), seed=1):
    rnd = random.Random(seed)
    img = Image.new("RGBA", (w, h), tone + (255,))
    d = ImageDraw.Draw(img)
    for _ in range(w * h // 300):
        x, y = rnd.randrange(w), rnd.randrange(h)
        d.point((x, y), fill=art.darken(tone + (255,), rnd.random() * 0.08)[:3])
    return img


def letter_picture(w, h, size=None):
    size = size or max(14, h // 9)
    img = paper(w, h, seed=2001)
    d = ImageDraw.Draw(img)
    for y in range(int(h * 0.12), h - 20, max(18, h // 9)):
        d.line([w * 0.08, y, w * 0.92, y], fill=(200, 190, 170), width=1)
    art.lettering(img, (w * 0.5, h * 0.3), "三十年目の約束を", size, fill=(30, 40, 90, 255), outline=(0, 0, 0, 0), anchor="mm")
    art.lettering(img, (w * 0.5, h * 0.7), "果たしに参ります", size, fill=(30, 40, 90, 255), outline=(0, 0, 0, 0), anchor="mm")
    return img


def clue_letter():
    return letter_picture(240, 180)


def clue_nails():
    img = Image.new("RGB", (240, 180), (150, 110, 60))
    d = ImageDraw.Draw(img)
    d.rectangle([20, 20, 220, 160], fill=(200, 170, 120))
    d.rectangle([20, 20, 220, 160], outline=(110, 76, 40), width=10)
    for i, (x, y) in enumerate(((25, 50), (25, 130), (215, 50), (215, 130))):
        d.ellipse([x - 7, y - 7, x + 7, y + 7], fill=(170, 170, 176), outline=(80, 80, 90), width=2)
        if i % 2 == 0:   # a bright scratch beside a nail: it was drawn and put back
            d.line([x - 12, y - 14, x + 4, y - 2], fill=(250, 236, 200), width=3)
    return img


def clue_hook():
    img = Image.new("RGB", (240, 180), (130, 90, 60))
    d = ImageDraw.Draw(img)
    for i, x in enumerate((50, 120, 190)):
        d.ellipse([x - 6, 30, x + 6, 42], fill=(60, 50, 40))
        if i == 1:   # no dust where the key hung
            d.rectangle([x - 18, 44, x + 18, 130], fill=(150, 108, 74))
        else:
            d.ellipse([x - 14, 46, x + 14, 74], outline=(210, 180, 90), width=4)
            d.rectangle([x - 3, 72, x + 3, 130], fill=(210, 180, 90))
    for yy in range(0, 180, 3):
        d.line([0, yy, 240, yy], fill=(124, 86, 58))
    return img


def clue_watermark():
    img = paper(240, 180, tone=(240, 234, 214), seed=2004)
    d = ImageDraw.Draw(img)
    # a wave over a sun, the old paper mill's mark, seen against the light
    d.ellipse([90, 40, 150, 100], outline=(214, 206, 184), width=4)
    for i in range(3):
        d.arc([40 + i * 50, 90, 100 + i * 50, 130], 180, 360, fill=(214, 206, 184), width=4)
    art.lettering(img, (120, 150), "汐見紙", 20, fill=(206, 196, 172, 255), outline=(0, 0, 0, 0), anchor="mm")
    return img


CUT_H = 200   # a cut-in shows as a band in the lowest 200 points of the screen


def cutin_frame():
    """2001: the empty frame, its backing loose."""
    img = Image.new("RGBA", (1334, CUT_H), (0, 0, 0, 0))
    img.paste(grad(1334, CUT_H, [(0.0, (40, 30, 30)), (1.0, (90, 60, 40))]), (0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle([200, 18, 460, 182], fill=(168, 120, 50))
    d.rectangle([216, 34, 444, 166], fill=(226, 214, 190))
    d.polygon([(216, 34), (270, 34), (236, 100), (216, 94)], fill=(250, 240, 220))
    art.lettering(img, (860, 100), "絵が、ない", 72, fill=(250, 236, 210, 255), outline=(90, 30, 30, 255),
                  width=3, anchor="mm")
    return img


def cutin_letter():
    """2002: the letter, close."""
    img = Image.new("RGBA", (1334, CUT_H), (0, 0, 0, 0))
    img.paste(grad(1334, CUT_H, [(0.0, (30, 40, 70)), (1.0, (70, 60, 90))]), (0, 0))
    img.paste(letter_picture(520, 176, size=44).convert("RGB"), (407, 12))
    return img


def cutin_dawn():
    """2003: the painting's light: the harbour at dusk as it was, in a gold frame."""
    img = Image.new("RGBA", (1334, CUT_H), (0, 0, 0, 0))
    img.paste(grad(1334, CUT_H, [(0.0, (250, 200, 130)), (1.0, (200, 110, 90))]), (0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle([497, 8, 837, 192], fill=(190, 150, 60))
    img.paste(painting(316, 164), (509, 18))
    art.lettering(img, (250, 100), "約束の灯", 56, fill=(255, 248, 230, 255), outline=(140, 70, 40, 255),
                  width=3, anchor="mm")
    return img


def painting(w, h):
    """The lost painting 「約束の灯」: the harbour at dusk thirty years ago, two figures by a lantern."""
    rnd = random.Random(20170)
    img = grad(w, h, [(0.0, (90, 80, 140)), (0.5, (240, 150, 100)), (0.62, (255, 210, 140))])
    img = sun_glow(img, int(w * 0.6), int(h * 0.6), int(h * 0.5), (255, 220, 150))
    water(img, int(h * 0.62), rnd, (80, 70, 120, 255), (240, 160, 100, 255), (255, 220, 160), sun_x=int(w * 0.6))
    d = ImageDraw.Draw(img)
    d.polygon([(0, h * 0.8), (w * 0.45, h * 0.78), (w * 0.5, h), (0, h)], fill=(80, 60, 60))
    for x, col in ((w * 0.18, (60, 60, 90)), (w * 0.26, (180, 70, 80))):   # two figures
        d.ellipse([x - 8, h * 0.62, x + 8, h * 0.66], fill=(40, 30, 40))
        d.polygon([(x - 12, h * 0.8), (x + 12, h * 0.8), (x + 6, h * 0.66), (x - 6, h * 0.66)], fill=col)
    lantern(d, int(w * 0.22), int(h * 0.76), max(6, h // 40))
    return img.filter(ImageFilter.GaussianBlur(1.2))


STILL_H = 490   # a still is centred on the screen: this tall, with the picture at its top,
                # the picture stands between y 130 and 440, clear of the message window


def above_window(pic):
    out = Image.new("RGBA", (pic.width, STILL_H), (0, 0, 0, 0))
    out.paste(pic, (0, 0))
    return out


def still_photo():
    """071: an old photograph: two young people on the lighthouse steps, faded to sepia."""
    img = Image.new("RGBA", (520, 400), (0, 0, 0, 0))   # drawn at this size, shown at 420 x 323
    ph = grad(480, 340, [(0.0, (200, 180, 150)), (1.0, (150, 124, 96))])
    d = ImageDraw.Draw(ph)
    d.polygon([(300, 330), (320, 40), (360, 40), (380, 330)], fill=(226, 210, 186))
    d.rectangle([0, 260, 480, 340], fill=(130, 106, 80))
    for x, col in ((150, (90, 70, 56)), (200, (120, 90, 70))):
        d.ellipse([x - 14, 150, x + 14, 180], fill=(80, 62, 50))
        d.polygon([(x - 22, 280), (x + 22, 280), (x + 12, 180), (x - 12, 180)], fill=col)
    d2 = ImageDraw.Draw(img)
    d2.rectangle([0, 0, 519, 399], fill=(246, 240, 228))
    img.paste(ph.filter(ImageFilter.GaussianBlur(1.5)), (20, 20))
    art.lettering(img, (260, 382), "あの夏の日　灯台にて", 18, fill=(110, 90, 70, 255), outline=(0, 0, 0, 0), anchor="mm")
    return above_window(img.resize((420, 323), Image.LANCZOS))


def still_painting():
    """070: the painting found again, in its frame."""
    img = Image.new("RGBA", (520, 310), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 519, 309], fill=(180, 136, 56))
    d.rectangle([12, 12, 507, 297], fill=(120, 86, 30))
    img.paste(painting(476, 266), (22, 22))
    return above_window(img)


def lantern_sprite(r):
    big = Image.new("RGBA", (r * 6 * S, r * 6 * S), (0, 0, 0, 0))
    glow = art.radial_gradient(big.width, big.height, (big.width // 2, big.height // 2), big.width // 2,
                               [(0.0, (255, 200, 120, 150)), (1.0, (255, 200, 120, 0))])
    big.alpha_composite(glow)
    d = ImageDraw.Draw(big)
    c = big.width // 2
    lantern(d, c, c, r * S)
    return big.resize((r * 6, r * 6), Image.LANCZOS)


def lantern_timeline(out):
    """020: five lanterns drifting out over the water, swaying, growing small and fading; loops."""
    art.save(lantern_sprite(16), out, ANIM + "020_lantern.png")
    children, tracks = [], []
    duration = 480
    # y is up from the screen's bottom: the lanterns stay on the strip of water between the
    # message window (up to 245) and the far shore (350), drifting out towards it.
    starts = ((200, 252, 0), (460, 248, 90), (760, 256, 180), (1000, 250, 270), (1180, 254, 360))
    for i, (x, y, delay) in enumerate(starts):
        name = "lantern%d" % i
        children.append({"type": "sprite", "name": name, "image": "images/anim/020_lantern.png",
                         "position": [x, y], "opacity": 0})
        frames, fade = [], []
        for k in range(0, duration + 1, 60):
            t = ((k + delay) % duration) / duration
            frames.append({"frame": k, "value": [round(x - 60 * t + 14 * math.sin(t * 12), 1),
                                                 round(y + 90 * t, 1)]})
        pos = [{"frame": 0, "value": frames[0]["value"]}] + frames[1:]
        for k in range(0, duration + 1, 60):
            t = ((k + delay) % duration) / duration
            fade.append({"frame": k, "value": int(230 * math.sin(math.pi * t))})
        tracks.append({"node": name, "property": "position", "frames": pos})
        tracks.append({"node": name, "property": "opacity", "frames": fade})
        tracks.append({"node": name, "property": "scale", "frames": [
            {"frame": k, "value": round(1.0 - 0.55 * (((k + delay) % duration) / duration), 3)}
            for k in range(0, duration + 1, 60)]})
    layout = {"version": 1,
              "root": {"type": "node", "name": "lanterns", "size": [1334, 750], "children": children},
              "timeline": {"duration": duration, "tracks": tracks}}
    art.write_json(out, ANIM + "020.csb", layout)


# --- the sheet -------------------------------------------------------------

def contact_sheet(items):
    cols, cw, ch_ = 6, 300, 200
    rows = (len(items) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cw + 20, rows * (ch_ + 30) + 20), (40, 40, 48, 255))
    for i, (label, pic) in enumerate(items):
        x = 10 + (i % cols) * cw
        y = 10 + (i // cols) * (ch_ + 30)
        cell = Image.new("RGB", (cw - 10, ch_), (90, 90, 100))
        p = pic.convert("RGBA")
        p.thumbnail((cw - 10, ch_), Image.LANCZOS)
        cell.paste(p, ((cell.width - p.width) // 2, (cell.height - p.height) // 2), p)
        sheet.paste(cell, (x, y))
        art.outlined_text(sheet, (x + 4, y + ch_ + 4), label, 16, fill=(240, 240, 240, 255),
                          outline=(0, 0, 0, 255), width=1)
    return sheet


def make(out):
    items = []
    for n, fn in enumerate((harbour_dusk, hall_room, cafe, port_morning, atelier, lighthouse,
                            lanterns_night, hill_street), start=1):
        pic = fn()
        art.save_jpeg(pic, out, BG % n, quality=84)
        items.append(("bg%02d" % n, pic))
    for c, cast in CAST.items():
        body = portrait_body(cast)
        art.save(body, out, CH % (c * 10))
        items.append(("ch%d0 %s" % (c, cast["name"]), body))
        for e in range(1, 5):
            over = portrait_face(cast, e)
            art.save(over, out, CH % (c * 10 + e))
            shown = body.copy()
            shown.alpha_composite(over)
            items.append(("ch%d%d" % (c, e), shown))
    for n, fn in ((2001, clue_letter), (2002, clue_nails), (2003, clue_hook), (2004, clue_watermark)):
        pic = fn()
        art.save(pic, out, CLUE % n)
        items.append(("clue %d" % n, pic))
    for n, fn in ((2001, cutin_frame), (2002, cutin_letter), (2003, cutin_dawn)):
        pic = fn()
        art.save(pic, out, CUTIN % n)
        items.append(("cutin %d" % n, pic))
    for n, fn in ((70, still_painting), (71, still_photo)):
        pic = fn()
        art.save(pic, out, ANIM + "%03d.png" % n)
        items.append(("anim %03d" % n, pic))
    lantern_timeline(out)
    art.save_jpeg(contact_sheet(items), out, "docs/images/story20-sheet.jpg", quality=80)


if __name__ == "__main__":
    art.run(make, default_out=art.REPO_ROOT)
