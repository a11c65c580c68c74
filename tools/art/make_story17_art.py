#!/usr/bin/python3
"""Story 17 「時計塔の沈黙」: a snowbound mountain town whose clock tower stopped one
night. Everything the story shows (docs/stories/story17.md):

- backgrounds Assets/c017/images/bg/bg01..bg10.jpg (bg00 is the title art's);
- six portraits, Assets/c017/images/ch/ch{c}0.png with the expressions ch{c}1..4
  (smile, anger, surprise, sorrow), each expression the whole face box of its body;
- cut-ins storydata/c017/images/cutin/1701..1704.png, the snow timeline
  storydata/c017/images/anim/010.csb with its two layers, the stills 060..062.png;
- the clue pictures assets/images/clue/1701..1704.png;
- the contact sheet docs/images/story17-sheet.jpg.

    /usr/bin/python3 tools/art/make_story17_art.py [--out DIR]

DIR is the repository root (the outputs lie under assets/, storydata/ and docs/).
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
BG = "assets/Assets/c017/images/bg/bg%02d.jpg"
CH = "assets/Assets/c017/images/ch/ch%02d.png"
DY = 90                            # every figure drawn 90 rows lower than its sketch
FACE_BOX = (160, 150 + DY, 360, 350 + DY)   # every expression covers this box of its body
LINE = (28, 30, 48, 255)          # the drawn outline of the portraits
SS = art.SUPERSAMPLE


# --- shared scenery ---------------------------------------------------------

def grad(w, h, top, bottom):
    return art.vertical_gradient(w, h, top + (255,), bottom + (255,)).convert("RGB")


def glow(img, centre, radius, colour, alpha=140):
    g = art.radial_gradient(img.width, img.height, centre, radius,
                            [(0.0, colour + (alpha,)), (1.0, colour + (0,))])
    return Image.alpha_composite(img.convert("RGBA"), g).convert("RGB")


def snowfall(img, seed, count=500, big=3.2, alpha=210):
    rnd = random.Random(seed)
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for _ in range(count):
        x, y = rnd.uniform(0, img.width), rnd.uniform(0, img.height)
        r = rnd.uniform(0.8, big)
        d.ellipse([x - r, y - r, x + r, y + r], fill=(240, 244, 255, rnd.randrange(alpha // 2, alpha)))
    return Image.alpha_composite(img.convert("RGBA"), layer).convert("RGB")


def mountains(d, rnd, base_y, colour, peaks, snowcap=(226, 232, 246)):
    pts = [(0, H)]
    caps = []
    x = -60
    while x < W + 120:
        top = base_y - rnd.randrange(peaks[0], peaks[1])
        pts.append((x, base_y))
        pts.append((x + 110, top))
        caps.append([(x + 70, top + 40), (x + 110, top), (x + 150, top + 40), (x + 128, top + 30),
                     (x + 110, top + 44), (x + 92, top + 30)])
        x += 220 + rnd.randrange(-40, 60)
    pts.append((W, base_y))
    pts.append((W, H))
    d.polygon(pts, fill=colour)
    for cap in caps:  # the snow on the peaks, over the slopes
        d.polygon(cap, fill=snowcap)


def roofs(d, rnd, base_y, colour, snow, lit=(255, 210, 130), count=14, x0=0, x1=W):
    x = x0
    while x < x1:
        bw = rnd.randrange(70, 140)
        bh = rnd.randrange(60, 130)
        top = base_y - bh
        d.rectangle([x, top, x + bw, base_y], fill=colour)
        d.polygon([(x - 12, top), (x + bw // 2, top - 46), (x + bw + 12, top)], fill=art.darken(colour + (255,), 0.2)[:3])
        d.polygon([(x - 12, top), (x + bw // 2, top - 46), (x + bw + 12, top), (x + bw + 4, top - 6),
                   (x + bw // 2, top - 38), (x - 4, top - 6)], fill=snow)
        for wx in range(x + 12, x + bw - 20, 30):
            if rnd.random() < 0.5:
                d.rectangle([wx, top + 22, wx + 14, top + 40], fill=lit)
        x += bw + rnd.randrange(10, 30)


def tower(d, cx, base_y, scale=1.0, body=(52, 48, 64), trim=(84, 78, 96), face=(236, 226, 196),
          hands=(11, 47), lit_face=True, snow=(230, 236, 248)):
    """The clock tower: a square stone shaft, the clock stage, the belfry and a spire."""
    s = scale
    w = 130 * s
    top = base_y - 520 * s
    d.rectangle([cx - w / 2, top, cx + w / 2, base_y], fill=body)
    for i in range(1, 8):
        y = base_y - i * 64 * s
        d.line([cx - w / 2, y, cx + w / 2, y], fill=trim, width=max(1, int(2 * s)))
    # the door
    d.rounded_rectangle([cx - 22 * s, base_y - 70 * s, cx + 22 * s, base_y], radius=int(18 * s), fill=(30, 24, 26))
    # clock stage
    cs = top - 140 * s
    d.rectangle([cx - w / 2 - 14 * s, cs, cx + w / 2 + 14 * s, top], fill=trim)
    r = 52 * s
    fy = cs + 70 * s
    d.ellipse([cx - r - 6 * s, fy - r - 6 * s, cx + r + 6 * s, fy + r + 6 * s], fill=(150, 120, 70))
    d.ellipse([cx - r, fy - r, cx + r, fy + r], fill=face if lit_face else (110, 108, 100))
    for k in range(12):
        a = k * math.pi / 6
        d.line([cx + r * 0.8 * math.sin(a), fy - r * 0.8 * math.cos(a), cx + r * 0.95 * math.sin(a),
                fy - r * 0.95 * math.cos(a)], fill=(40, 34, 30), width=max(1, int(3 * s)))
    hh, mm = hands
    am = mm / 60 * 2 * math.pi
    ah = (hh % 12 + mm / 60) / 12 * 2 * math.pi
    d.line([cx, fy, cx + r * 0.5 * math.sin(ah), fy - r * 0.5 * math.cos(ah)], fill=(30, 26, 24), width=max(2, int(6 * s)))
    d.line([cx, fy, cx + r * 0.78 * math.sin(am), fy - r * 0.78 * math.cos(am)], fill=(30, 26, 24), width=max(2, int(4 * s)))
    # belfry with arches, the roof and the spire
    bt = cs - 110 * s
    d.rectangle([cx - w / 2, bt, cx + w / 2, cs], fill=body)
    for k in (-1, 1):
        ax = cx + k * 30 * s
        d.rounded_rectangle([ax - 18 * s, bt + 20 * s, ax + 18 * s, cs - 14 * s], radius=int(17 * s), fill=(20, 18, 26))
    d.ellipse([cx - 20 * s, bt + 50 * s, cx + 20 * s, bt + 90 * s], fill=(150, 120, 60))  # the bell
    d.polygon([(cx - w / 2 - 24 * s, bt), (cx, bt - 200 * s), (cx + w / 2 + 24 * s, bt)], fill=(40, 36, 52))
    d.polygon([(cx - w / 2 - 24 * s, bt), (cx, bt - 200 * s), (cx - 8 * s, bt - 150 * s), (cx - w / 2 + 4 * s, bt - 4 * s)],
              fill=snow)
    d.line([cx, bt - 200 * s, cx, bt - 250 * s], fill=(40, 36, 52), width=max(1, int(4 * s)))
    d.rectangle([cx - w / 2 - 14 * s, cs - 8 * s, cx + w / 2 + 14 * s, cs], fill=snow)
    return (cx, fy, r)


# --- backgrounds ---------------------------------------------------------------

def town_dusk():
    """bg01: the town in the snow at dusk, 1334 x 1000: the stage shows 750 rows of it,
    so that it pans from the spire (y -125) down to the roofs (y 125)."""
    rnd = random.Random(17001)
    img = grad(W, H, (70, 74, 118), (214, 150, 150))
    d = ImageDraw.Draw(img)
    mountains(d, rnd, 430, (92, 96, 132), (120, 240))
    mountains(d, rnd, 500, (62, 64, 96), (60, 150))
    d.rectangle([0, 560, W, H], fill=(214, 220, 236))
    roofs(d, rnd, 600, (58, 50, 62), (232, 236, 248), x0=-20)
    tower(d, 820, 600, scale=0.62, hands=(16, 40))
    roofs(d, random.Random(17011), 690, (44, 38, 50), (238, 240, 250), x0=-40)
    d.rectangle([0, 690, W, H], fill=(226, 230, 244))
    top = 250
    sky = grad(W, top, (24, 26, 60), (70, 74, 118))
    tall = Image.new("RGB", (W, H + top))
    tall.paste(sky, (0, 0))
    tall.paste(img, (0, top))
    spire = Image.new("RGBA", (W, H + top), (0, 0, 0, 0))
    tower(ImageDraw.Draw(spire), 820, 600 + top, scale=0.62, hands=(16, 40))
    tall.paste(spire.crop((0, 0, W, top)), (0, 0), spire.crop((0, 0, W, top)))
    d = ImageDraw.Draw(tall)
    for _ in range(90):
        d.point((rnd.randrange(W), rnd.randrange(top)), fill=(210, 214, 240))
    tall = glow(tall, (820, 300 + top), 300, (255, 220, 170), 60)
    tall = snowfall(tall, 17002, 480, 2.6, 170)
    return tall.filter(ImageFilter.GaussianBlur(0.7))


def square(morning=False, dawn=False):
    """bg02 night with snow falling, bg03 the morning after with footprints, bg09 dawn."""
    rnd = random.Random(17003)
    if dawn:
        img = grad(W, H, (120, 130, 190), (250, 196, 170))
    elif morning:
        img = grad(W, H, (168, 184, 210), (226, 230, 238))
    else:
        img = grad(W, H, (10, 12, 30), (40, 44, 74))
    d = ImageDraw.Draw(img)
    if not morning and not dawn:
        for _ in range(60):
            d.point((rnd.randrange(W), rnd.randrange(300)), fill=(200, 206, 240))
    house = (54, 50, 66) if not morning else (120, 112, 118)
    roofs(d, rnd, 540, house, (236, 240, 250), lit=(255, 206, 120) if not morning else (170, 170, 176), x0=-30, x1=480)
    roofs(d, rnd, 540, house, (236, 240, 250), lit=(255, 206, 120) if not morning else (170, 170, 176), x0=860, x1=W)
    body = (60, 56, 74) if not morning else (116, 108, 120)
    tower(d, 667, 560, scale=0.95, body=body, trim=art.lighten(body + (255,), 0.2)[:3],
          hands=(11, 47) if not dawn else (6, 52), lit_face=not morning)
    d.rectangle([0, 540, W, H], fill=(206, 212, 230) if not morning else (240, 242, 248))
    # the square's lamp posts
    for lx in (300, 1034):
        d.rectangle([lx - 5, 420, lx + 5, 600], fill=(30, 30, 40))
        d.rectangle([lx - 16, 396, lx + 16, 424], fill=(255, 226, 160) if not morning else (200, 200, 200))
        d.polygon([(lx - 22, 396), (lx, 380), (lx + 22, 396)], fill=(30, 30, 40))
    if morning:
        # one line of footprints from the lower left to the tower door
        for k in range(22):
            t = k / 21
            x = 200 + (667 - 200) * t + (10 if k % 2 else -10)
            y = 740 - (740 - 566) * t
            sz = 14 * (1 - 0.6 * t)
            d.ellipse([x - sz * 0.6, y - sz, x + sz * 0.6, y + sz], fill=(170, 178, 200))
    if not morning and not dawn:
        for lx in (300, 1034):
            img = glow(img, (lx, 410), 170, (255, 210, 140), 120)
        img = glow(img, (667, 166), 120, (255, 236, 190), 110)
        img = snowfall(img, 17004, 700, 3.4, 220)
    if dawn:
        img = glow(img, (1100, 560), 420, (255, 220, 170), 150)
    return img.filter(ImageFilter.GaussianBlur(0.6))


def mechanism_room():
    """bg04: brass gears, the pendulum, a small window on the snow."""
    rnd = random.Random(17005)
    img = grad(W, H, (34, 28, 30), (16, 12, 14))
    d = ImageDraw.Draw(img)
    for x in range(0, W, 90):  # wooden wall boards
        d.rectangle([x, 0, x + 86, 620], fill=(44 + rnd.randrange(8), 34, 30))
    d.rectangle([0, 620, W, H], fill=(36, 28, 24))
    # the window with snow outside
    d.rectangle([1000, 80, 1200, 300], fill=(70, 82, 120))
    win = snowfall(Image.new("RGB", (184, 204), (70, 84, 124)), 17006, 80, 2.4, 230)
    img.paste(win, (1008, 88))
    d = ImageDraw.Draw(img)
    d.rectangle([1000, 80, 1200, 300], outline=(26, 20, 18), width=10)
    d.line([1100, 80, 1100, 300], fill=(26, 20, 18), width=8)
    # the frame of the movement
    d.rectangle([220, 40, 880, 330], outline=(70, 56, 40), width=14)
    for (gx, gy, gr, teeth) in ((380, 180, 100, 28), (560, 130, 62, 18), (660, 250, 74, 22), (470, 300, 46, 14),
                                (770, 120, 44, 12)):
        for k in range(teeth):
            a = 2 * math.pi * k / teeth
            d.polygon([(gx + (gr - 4) * math.cos(a - 0.06), gy + (gr - 4) * math.sin(a - 0.06)),
                       (gx + (gr + 12) * math.cos(a - 0.04), gy + (gr + 12) * math.sin(a - 0.04)),
                       (gx + (gr + 12) * math.cos(a + 0.04), gy + (gr + 12) * math.sin(a + 0.04)),
                       (gx + (gr - 4) * math.cos(a + 0.06), gy + (gr - 4) * math.sin(a + 0.06))],
                      fill=(170, 130, 60))
        d.ellipse([gx - gr, gy - gr, gx + gr, gy + gr], fill=(186, 146, 70), outline=(110, 80, 36), width=4)
        d.ellipse([gx - gr * 0.7, gy - gr * 0.7, gx + gr * 0.7, gy + gr * 0.7], outline=(140, 104, 50), width=3)
        for k in range(4):
            a = math.pi / 4 + k * math.pi / 2
            d.line([gx, gy, gx + gr * 0.7 * math.cos(a), gy + gr * 0.7 * math.sin(a)], fill=(140, 104, 50), width=6)
        d.ellipse([gx - 10, gy - 10, gx + 10, gy + 10], fill=(60, 44, 26))
    # the pendulum hanging still
    d.rectangle([540, 330, 580, 350], fill=(90, 70, 40))
    d.line([560, 340, 560, 420], fill=(150, 120, 60), width=8)
    d.ellipse([524, 410, 596, 482], fill=(190, 150, 70), outline=(110, 80, 36), width=4)
    # a lantern on a shelf
    d.rectangle([100, 400, 260, 412], fill=(70, 52, 36))
    d.rectangle([150, 340, 190, 400], fill=(60, 50, 40))
    d.rectangle([158, 352, 182, 390], fill=(255, 214, 140))
    img = glow(img, (170, 370), 360, (255, 196, 110), 130)
    img = glow(img, (1100, 190), 200, (150, 170, 230), 60)
    return img.filter(ImageFilter.GaussianBlur(0.6))


def stairs():
    """bg05: the foot of the iron spiral stairs, cold light from the door."""
    img = grad(W, H, (30, 32, 44), (60, 60, 70))
    d = ImageDraw.Draw(img)
    for x in range(0, W, 120):  # stone blocks
        for y in range(0, 640, 60):
            off = 60 if (y // 60) % 2 else 0
            d.rectangle([x + off - 60, y, x + off + 56, y + 56], fill=(46, 46, 58))
    d.rectangle([0, 640, W, H], fill=(70, 68, 74))
    # the spiral: steps going round a central post, rising out of the picture
    cx = 720
    d.rectangle([cx - 14, 0, cx + 14, 660], fill=(30, 30, 36))
    for k in range(22):
        a = k * 0.55
        y = 640 - k * 34
        x = cx + math.cos(a) * 240
        d.polygon([(cx, y), (x, y - 10), (x + 30 * math.sin(a), y + 8), (cx, y + 14)], fill=(40, 40, 48))
        d.line([x, y - 10, x, y - 90], fill=(28, 28, 34), width=4)
    d.arc([cx - 260, -200, cx + 260, 660], 0, 360, fill=(28, 28, 34), width=4)
    # the open door with daylight and snow
    d.rectangle([90, 300, 300, 660], fill=(214, 222, 240))
    d.rectangle([90, 300, 300, 660], outline=(30, 26, 26), width=12)
    img = glow(img, (200, 560), 380, (210, 220, 250), 90)
    d = ImageDraw.Draw(img)
    # where he lay: a coat left on the floor, a dark stain of oil
    d.ellipse([760, 660, 980, 700], fill=(48, 40, 40))
    return img.filter(ImageFilter.GaussianBlur(0.6))


def hearth(night=False):
    """bg06 the inn's hearth room, bg10 the same at night with the lamps low."""
    rnd = random.Random(17007)
    img = grad(W, H, (70, 46, 30), (40, 26, 18)) if not night else grad(W, H, (34, 22, 18), (18, 12, 10))
    d = ImageDraw.Draw(img)
    for x in range(0, W, 160):  # posts and beams
        d.rectangle([x, 0, x + 22, 560], fill=(38, 24, 16))
    d.rectangle([0, 90, W, 120], fill=(38, 24, 16))
    # paper windows with snow light
    for wx in (200, 540):
        d.rectangle([wx, 180, wx + 260, 420], fill=(200, 196, 186) if not night else (70, 76, 100))
        for gx in range(wx, wx + 261, 52):
            d.line([gx, 180, gx, 420], fill=(60, 40, 26), width=4)
        for gy in range(180, 421, 60):
            d.line([wx, gy, wx + 260, gy], fill=(60, 40, 26), width=4)
    # shelves with sake bottles and a wall clock
    d.rectangle([900, 160, 1240, 420], fill=(52, 34, 22))
    for row in range(3):
        y = 240 + row * 80
        d.rectangle([900, y, 1240, y + 8], fill=(80, 54, 34))
        for bx in range(920, 1220, 44):
            d.rounded_rectangle([bx, y - 56, bx + 26, y], radius=8,
                                fill=rnd.choice([(60, 90, 60), (110, 70, 40), (200, 196, 180), (40, 50, 80)]))
    d.ellipse([1040, 30, 1120, 110], fill=(220, 206, 170), outline=(80, 54, 30), width=6)
    d.line([1080, 70, 1080, 44], fill=(30, 24, 20), width=4)
    d.line([1080, 70, 1100, 76], fill=(30, 24, 20), width=4)
    # the tatami floor and the sunken hearth with its kettle
    d.rectangle([0, 560, W, H], fill=(150, 130, 80) if not night else (80, 70, 46))
    for x in range(0, W, 220):
        d.line([x, 560, x - 80, H], fill=(110, 96, 60), width=3)
    d.polygon([(420, 600), (920, 600), (980, 720), (360, 720)], fill=(60, 40, 26))
    d.polygon([(460, 616), (880, 616), (920, 700), (420, 700)], fill=(110, 100, 90))
    d.line([670, 0, 670, 600], fill=(30, 22, 16), width=6)   # the hook
    d.ellipse([610, 560, 730, 640], fill=(30, 28, 30))
    img = glow(img, (670, 660), 420 if not night else 300, (255, 160, 80), 150 if not night else 170)
    if night:
        img = glow(img, (330, 300), 260, (120, 140, 210), 50)
    return img.filter(ImageFilter.GaussianBlur(0.6))


def clinic():
    """bg07: the town clinic, white cabinets, a stove, a desk by the window."""
    rnd = random.Random(17008)
    img = grad(W, H, (196, 200, 204), (150, 156, 162))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 560, W, H], fill=(120, 100, 84))
    for x in range(0, W, 60):
        d.line([x, 560, x, H], fill=(104, 86, 72), width=2)
    # glass cabinets with bottles
    for cx0 in (80, 360):
        d.rectangle([cx0, 140, cx0 + 240, 560], fill=(236, 238, 236), outline=(150, 150, 150), width=4)
        for row in range(4):
            y = 200 + row * 86
            d.line([cx0 + 8, y + 40, cx0 + 232, y + 40], fill=(170, 170, 170), width=3)
            for bx in range(cx0 + 20, cx0 + 220, 34):
                d.rounded_rectangle([bx, y, bx + 20, y + 40], radius=4,
                                    fill=rnd.choice([(120, 80, 40), (60, 90, 140), (220, 220, 220), (90, 130, 90)]))
    # the window, snow outside
    d.rectangle([760, 120, 1120, 420], fill=(208, 220, 240))
    d.rectangle([760, 120, 1120, 420], outline=(90, 90, 96), width=10)
    d.line([940, 120, 940, 420], fill=(90, 90, 96), width=8)
    d.rectangle([760, 350, 1120, 420], fill=(240, 244, 250))
    # the desk, a lamp, a go board
    d.rectangle([700, 470, 1240, 500], fill=(92, 64, 40))
    d.rectangle([720, 500, 740, 640], fill=(70, 50, 30))
    d.rectangle([1200, 500, 1220, 640], fill=(70, 50, 30))
    d.rectangle([1000, 420, 1160, 470], fill=(196, 160, 90))
    for k in range(1, 6):
        d.line([1000 + k * 26, 420, 1000 + k * 26, 470], fill=(90, 60, 30), width=1)
    d.polygon([(780, 380), (850, 380), (870, 420), (760, 420)], fill=(40, 90, 70))
    d.rectangle([810, 420, 820, 470], fill=(150, 130, 80))
    # the stove
    d.rectangle([1230, 380, 1320, 560], fill=(40, 40, 44))
    img = glow(img, (1275, 520), 200, (255, 150, 70), 90)
    return img.filter(ImageFilter.GaussianBlur(0.6))


def workshop():
    """bg08: the keeper's workshop, clocks on every wall, a bench under a lamp."""
    rnd = random.Random(17009)
    img = grad(W, H, (60, 44, 34), (30, 22, 18))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 580, W, H], fill=(44, 32, 24))
    for _ in range(16):  # wall clocks
        cx, cy, r = rnd.randrange(80, W - 80), rnd.randrange(70, 340), rnd.randrange(26, 56)
        d.ellipse([cx - r - 6, cy - r - 6, cx + r + 6, cy + r + 6], fill=(96, 64, 36))
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(232, 220, 190))
        a1, a2 = rnd.uniform(0, 6.28), rnd.uniform(0, 6.28)
        d.line([cx, cy, cx + r * 0.5 * math.sin(a1), cy - r * 0.5 * math.cos(a1)], fill=(30, 26, 24), width=3)
        d.line([cx, cy, cx + r * 0.8 * math.sin(a2), cy - r * 0.8 * math.cos(a2)], fill=(30, 26, 24), width=2)
    # a tall case clock at the right
    d.rectangle([1140, 120, 1260, 580], fill=(70, 42, 26), outline=(40, 24, 14), width=6)
    d.ellipse([1160, 140, 1240, 220], fill=(236, 224, 196))
    d.rectangle([1176, 260, 1224, 520], fill=(40, 26, 16))
    d.line([1200, 260, 1200, 460], fill=(190, 150, 70), width=4)
    d.ellipse([1184, 450, 1216, 482], fill=(200, 160, 80))
    # the bench with tools and a lamp
    d.rectangle([140, 440, 980, 480], fill=(110, 76, 46))
    d.rectangle([160, 480, 190, 620], fill=(80, 54, 32))
    d.rectangle([930, 480, 960, 620], fill=(80, 54, 32))
    for k in range(8):
        x = 260 + k * 40
        d.line([x, 436, x + 12, 400], fill=(170, 170, 176), width=4)
    d.ellipse([560, 410, 640, 440], fill=(200, 170, 90))
    d.polygon([(700, 330), (800, 330), (830, 380), (670, 380)], fill=(40, 80, 60))
    d.rectangle([744, 380, 756, 440], fill=(150, 130, 80))
    img = glow(img, (750, 430), 380, (255, 210, 140), 130)
    return img.filter(ImageFilter.GaussianBlur(0.6))


# --- portraits ------------------------------------------------------------------

CAST = {
    # 柊 冬子: long black hair, a white knit shawl over a dark red kimono-style coat
    1: dict(skin=(242, 222, 206), hair=(30, 28, 40), style="long", coat=(120, 36, 48), coat2=(150, 56, 66),
            collar=(236, 236, 240), female=True),
    # 槙村 周平: grey-streaked hair, round glasses, a grey suit and a white coat
    2: dict(skin=(230, 208, 186), hair=(70, 70, 76), style="parted", coat=(232, 232, 228), coat2=(206, 206, 204),
            collar=(90, 96, 110), tie=(60, 66, 90), glasses=True),
    # 鷹野 剛三: bald with white sides, moustache, a brown fur-collared coat
    3: dict(skin=(224, 190, 160), hair=(214, 210, 204), style="bald", coat=(92, 60, 40), coat2=(180, 150, 110),
            collar=(240, 234, 220), tie=(130, 30, 30), moustache=True, heavy=True),
    # 久我 透: untidy brown hair, a knit cap, a blue work jacket, a green scarf
    4: dict(skin=(238, 214, 192), hair=(96, 64, 40), style="messy", coat=(54, 76, 110), coat2=(70, 96, 134),
            collar=(220, 214, 200), scarf=(56, 110, 76), cap=(150, 60, 50)),
    # 雪村 千代: grey hair in a bun, an indigo kimono with a white apron
    5: dict(skin=(236, 212, 190), hair=(176, 172, 170), style="bun", coat=(44, 56, 100), coat2=(64, 78, 130),
            collar=(236, 230, 214), apron=True, female=True, old=True),
    # 岩瀬 巡査: short black hair, a navy uniform with a peaked cap
    6: dict(skin=(226, 198, 172), hair=(24, 22, 26), style="short", coat=(30, 38, 64), coat2=(40, 50, 82),
            collar=(230, 230, 230), tie=(20, 20, 30), police=True),
}


def _S(*v):
    return [c * SS for c in v]


def _poly(d, pts, fill, width=3):
    d.polygon(_S(*pts), fill=fill, outline=LINE, width=width * SS)


def _ell(d, box, fill, width=3):
    d.ellipse(_S(*box), fill=fill, outline=LINE, width=width * SS)


def _rgba(c):
    return tuple(c[:3]) + (255,)


def portrait(c, expr):
    p = CAST[c]
    big = Image.new("RGBA", (PW * SS, PH * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    skin, hair = _rgba(p["skin"]), _rgba(p["hair"])
    coat, coat2, collar = _rgba(p["coat"]), _rgba(p["coat2"]), _rgba(p["collar"])
    wide = 24 if p.get("heavy") else (-26 if p.get("female") else 0)
    # hair behind the shoulders
    if p["style"] == "long":
        _poly(d, (150, 240, 370, 240, 392, 560, 128, 560), hair)
    # body
    _poly(d, (40 - wide, 720, 70 - wide, 480, 160 - wide // 2, 392, 360 + wide // 2, 392, 450 + wide, 480,
              480 + wide, 720), coat)
    _poly(d, (200, 392, 260, 600, 320, 392), collar)
    if p.get("tie"):
        _poly(d, (252, 404, 268, 404, 276, 560, 260, 590, 244, 560), _rgba(p["tie"]), 2)
    _poly(d, (182, 394, 260, 610, 220, 620, 150, 480), coat2)
    _poly(d, (338, 394, 260, 610, 300, 620, 370, 480), coat2)
    if p.get("apron"):
        _poly(d, (170, 500, 350, 500, 372, 720, 148, 720), (240, 236, 226, 255))
    if p.get("police"):
        for y in (480, 540, 600):
            _ell(d, (250, y, 270, y + 20), (220, 190, 90, 255), 2)
        _poly(d, (100, 470, 150, 450, 156, 480, 104, 500), (220, 190, 90, 255), 2)
    if p.get("female") and p["style"] == "long":
        _poly(d, (176, 392, 344, 392, 360, 452, 160, 452), (240, 240, 244, 255))  # the shawl
    if p.get("heavy"):
        _poly(d, (130, 400, 390, 400, 420, 470, 100, 470), coat2)  # fur collar
    if p.get("scarf"):
        _poly(d, (196, 380, 324, 380, 316, 428, 204, 428), _rgba(p["scarf"]))
        _poly(d, (290, 420, 318, 540, 292, 548, 266, 424), _rgba(p["scarf"]))
    # neck, ears, face
    _poly(d, (234, 320, 286, 320, 292, 400, 228, 400), skin)
    fw = 84 if not p.get("heavy") else 90
    _ell(d, (260 - fw - 14, 244, 260 - fw + 12, 292), skin, 2)
    _ell(d, (260 + fw - 12, 244, 260 + fw + 14, 292), skin, 2)
    _ell(d, (260 - fw, 160, 260 + fw, 348), skin)
    _features(d, p, expr)
    # hair over the forehead
    st = p["style"]
    if st == "long":
        d.chord(_S(172, 150, 348, 310), 180, 360, fill=hair, outline=LINE, width=3 * SS)
        _poly(d, (176, 232, 206, 186, 240, 240, 270, 184, 300, 236, 330, 190, 346, 232, 346, 200, 176, 200), hair, 2)
        _poly(d, (168, 230, 182, 230, 178, 380, 160, 380), hair, 2)
        _poly(d, (338, 230, 352, 230, 360, 380, 342, 380), hair, 2)
    elif st == "parted":
        d.chord(_S(172, 146, 348, 290), 180, 360, fill=hair, outline=LINE, width=3 * SS)
        _poly(d, (176, 222, 236, 168, 250, 200, 200, 236), hair, 2)
        d.line(_S(240, 160, 300, 190), fill=(150, 150, 156, 255), width=3 * SS)
        d.line(_S(200, 180, 226, 168), fill=(150, 150, 156, 255), width=2 * SS)
    elif st == "bald":
        _poly(d, (170, 220, 190, 214, 190, 270, 172, 276), hair, 2)
        _poly(d, (350, 220, 330, 214, 330, 270, 348, 276), hair, 2)
        d.arc(_S(200, 170, 320, 230), 200, 340, fill=art.lighten(skin, 0.3), width=4 * SS)
    elif st == "messy":
        d.chord(_S(170, 150, 350, 290), 180, 360, fill=hair, outline=LINE, width=3 * SS)
        for x in (182, 214, 248, 282, 314):
            _poly(d, (x, 214, x + 16, 250, x + 32, 212), hair, 2)
        if p.get("cap"):
            cap = _rgba(p["cap"])
            d.chord(_S(172, 120, 348, 260), 180, 360, fill=cap, outline=LINE, width=3 * SS)
            _poly(d, (172, 186, 348, 186, 350, 206, 170, 206), art.darken(cap, 0.25), 2)
            _ell(d, (246, 100, 274, 128), (230, 226, 214, 255), 2)
    elif st == "bun":
        _ell(d, (220, 104, 300, 170), hair, 3)
        d.chord(_S(172, 150, 348, 300), 180, 360, fill=hair, outline=LINE, width=3 * SS)
        d.arc(_S(196, 166, 324, 260), 200, 340, fill=art.darken(hair, 0.2), width=2 * SS)
        d.line(_S(290, 110, 330, 96), fill=(160, 60, 60, 255), width=4 * SS)  # the hairpin
    elif st == "short":
        d.chord(_S(174, 150, 346, 280), 180, 360, fill=hair, outline=LINE, width=3 * SS)
    if p.get("police"):
        cap = _rgba(p["coat"])
        _poly(d, (172, 206, 166, 150, 210, 120, 310, 120, 354, 150, 348, 206), cap)
        _poly(d, (174, 200, 346, 200, 366, 222, 194, 222), (16, 16, 22, 255), 2)
        _ell(d, (246, 146, 274, 174), (220, 190, 90, 255), 2)
    sketch = big.resize((PW, PH), Image.BOX)
    img = Image.new("RGBA", (PW, PH), (0, 0, 0, 0))
    img.paste(sketch.crop((0, 0, PW, PH - DY)), (0, DY))
    return img


def _features(d, p, expr):
    """Brows, eyes, nose and mouth: 0 neutral, 1 smile, 2 anger, 3 surprise, 4 sorrow."""
    ink = LINE
    eye_y = 268
    lx, rx = 226, 294
    brow = _rgba(p["hair"]) if not p.get("old") else (130, 126, 124, 255)
    if p["style"] == "bald":
        brow = (120, 116, 110, 255)
    bd = {0: (0, 0), 1: (-4, -2), 2: (12, -6), 3: (-14, -12), 4: (-12, 8)}[expr]
    bw = 7 if p.get("heavy") else 5
    for x, side in ((lx, -1), (rx, 1)):
        d.line(_S(x - side * 18, eye_y - 28 + bd[0], x + side * 22, eye_y - 28 + bd[1]), fill=brow, width=bw * SS)
    for x in (lx, rx):
        if expr == 1:
            d.arc(_S(x - 16, eye_y - 6, x + 16, eye_y + 16), 200, 340, fill=ink, width=4 * SS)
        elif expr == 3:
            d.ellipse(_S(x - 14, eye_y - 14, x + 14, eye_y + 14), fill=(252, 252, 250, 255), outline=ink, width=3 * SS)
            d.ellipse(_S(x - 6, eye_y - 6, x + 6, eye_y + 6), fill=ink)
        elif expr == 2:
            d.polygon(_S(x - 15, eye_y - 5, x + 15, eye_y - 5, x + 11, eye_y + 7, x - 11, eye_y + 7), fill=ink)
        elif expr == 4:
            d.chord(_S(x - 14, eye_y - 6, x + 14, eye_y + 12), 0, 180, fill=ink)
        else:
            d.ellipse(_S(x - 11, eye_y - 10, x + 11, eye_y + 10), fill=ink)
            d.ellipse(_S(x - 4, eye_y - 7, x + 2, eye_y - 1), fill=(240, 240, 246, 255))
        if p.get("female") and expr not in (1,):
            d.line(_S(x - 12, eye_y - 11, x + 12, eye_y - 13), fill=ink, width=3 * SS)
    if p.get("glasses"):
        for x in (lx, rx):
            d.ellipse(_S(x - 22, eye_y - 20, x + 22, eye_y + 20), outline=(50, 50, 60, 255), width=3 * SS)
        d.line(_S(lx + 22, eye_y - 2, rx - 22, eye_y - 2), fill=(50, 50, 60, 255), width=3 * SS)
    nose = art.darken(_rgba(p["skin"]), 0.3)
    d.line(_S(262, 278, 256, 302, 266, 304), fill=nose, width=3 * SS)
    if p.get("female"):
        blush = tuple((a * 2 + b) // 3 for a, b in zip(p["skin"], (240, 150, 160))) + (255,)
        for x in (204, 316):
            d.ellipse(_S(x - 16, 296, x + 16, 310), fill=blush)
    if p.get("old"):
        wr = art.darken(_rgba(p["skin"]), 0.2)
        d.line(_S(198, 304, 208, 322), fill=wr, width=2 * SS)
        d.line(_S(322, 304, 312, 322), fill=wr, width=2 * SS)
    if p.get("moustache"):
        m = (200, 196, 190, 255)
        d.polygon(_S(226, 318, 260, 308, 294, 318, 290, 328, 260, 318, 230, 328), fill=m, outline=LINE)
    my = 330
    lip = (176, 70, 84, 255) if p.get("female") else ink
    if expr == 1:
        d.chord(_S(238, my - 12, 282, my + 12), 10, 170, fill=(130, 44, 50, 255), outline=ink, width=2 * SS)
    elif expr == 2:
        d.arc(_S(238, my, 282, my + 20), 200, 340, fill=ink, width=4 * SS)
    elif expr == 3:
        d.ellipse(_S(250, my - 8, 270, my + 14), fill=(120, 40, 46, 255), outline=ink, width=2 * SS)
    elif expr == 4:
        d.arc(_S(244, my + 2, 276, my + 16), 200, 340, fill=lip, width=3 * SS)
        if expr == 4 and p.get("female"):
            d.line(_S(234, eye_y + 16, 232, eye_y + 34), fill=(150, 190, 240, 255), width=3 * SS)  # a tear
    else:
        d.line(_S(246, my, 274, my), fill=lip, width=3 * SS)


def expression_overlay(c, expr):
    full = portrait(c, expr)
    mask = Image.new("L", (PW, PH), 0)
    ImageDraw.Draw(mask).rectangle(FACE_BOX, fill=255)
    out = Image.new("RGBA", (PW, PH), (0, 0, 0, 0))
    out.paste(full, (0, 0), mask)
    return out


# --- cut-ins, animations, clues --------------------------------------------------

def frame_band(img):
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, img.width - 1, img.height - 1], outline=(200, 206, 230), width=5)
    d.rectangle([9, 9, img.width - 10, img.height - 10], outline=(120, 100, 60), width=2)
    return img.convert("RGBA")


def clock_face(size, hands, cracked=False, brass=(190, 150, 70), roman=True):
    s = SS
    big = Image.new("RGBA", (size * s, size * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    c = size * s / 2
    r = c - 4 * s
    d.ellipse([c - r, c - r, c + r, c + r], fill=brass + (255,), outline=(60, 44, 20, 255), width=4 * s)
    r2 = r * 0.88
    d.ellipse([c - r2, c - r2, c + r2, c + r2], fill=(240, 232, 210, 255), outline=(90, 70, 40, 255), width=2 * s)
    numerals = ["XII", "I", "II", "III", "IIII", "V", "VI", "VII", "VIII", "IX", "X", "XI"]
    fnt = art.face(max(8, int(size * 0.09)) * s, "mincho")
    for k in range(12):
        a = k * math.pi / 6
        x, y = c + r2 * 0.78 * math.sin(a), c - r2 * 0.78 * math.cos(a)
        if roman:
            d.text((x, y), numerals[k], font=fnt, fill=(40, 32, 26, 255), anchor="mm")
        for m in range(5):
            b = a + m * math.pi / 30
            d.line([c + r2 * 0.93 * math.sin(b), c - r2 * 0.93 * math.cos(b), c + r2 * 0.98 * math.sin(b),
                    c - r2 * 0.98 * math.cos(b)], fill=(60, 50, 40, 255), width=(3 if m == 0 else 1) * s)
    hh, mm = hands
    am = mm / 60 * 2 * math.pi
    ah = (hh % 12 + mm / 60) / 12 * 2 * math.pi
    d.line([c, c, c + r2 * 0.5 * math.sin(ah), c - r2 * 0.5 * math.cos(ah)], fill=(24, 20, 18, 255), width=int(size * 0.04) * s)
    d.line([c, c, c + r2 * 0.8 * math.sin(am), c - r2 * 0.8 * math.cos(am)], fill=(24, 20, 18, 255), width=int(size * 0.025) * s)
    d.ellipse([c - 8 * s, c - 8 * s, c + 8 * s, c + 8 * s], fill=(24, 20, 18, 255))
    if cracked:
        rnd = random.Random(17200)
        for k in range(7):
            a = rnd.uniform(0, 2 * math.pi)
            x0, y0 = c + r2 * 0.15 * math.cos(a), c + r2 * 0.15 * math.sin(a)
            pts = [(c - r2 * 0.2, c - r2 * 0.1)]
            for j in range(1, 4):
                rr = r2 * j / 3
                pts.append((c - r2 * 0.2 + rr * math.cos(a + rnd.uniform(-0.2, 0.2)),
                            c - r2 * 0.1 + rr * math.sin(a + rnd.uniform(-0.2, 0.2))))
            d.line(pts, fill=(255, 255, 255, 210), width=2 * s)
            del x0, y0
    return big.resize((size, size), Image.BOX)


def cutin(kind):
    """A band 1334 x 200: the stage shows a cut-in with its top edge 200 points above
    the bottom of the screen, so the whole band is in view."""
    w, h = W, 200
    if kind == 1:  # the tower's clock face at 11:47, snow across it
        img = grad(w, h, (16, 18, 40), (40, 44, 80))
        img = glow(img, (667, 100), 220, (255, 226, 170), 120)
        face = clock_face(184, (11, 47))
        img.paste(face, (575, 8), face)
        img = snowfall(img, 17101, 200, 2.6, 220).convert("RGBA")
        art.lettering(img, (1030, 100), "十一時四十七分", 50, fill=(250, 240, 214, 255), outline=(20, 20, 40, 255),
                      width=3, spacing=6)
        art.lettering(img, (300, 100), "塔は黙った", 44, fill=(210, 216, 240, 255), outline=(20, 20, 40, 255),
                      width=3, spacing=4)
    elif kind == 2:  # the silent bell in the dark belfry
        img = grad(w, h, (8, 10, 22), (30, 30, 50))
        d = ImageDraw.Draw(img)
        for k in (-1, 1):
            d.rounded_rectangle([667 + k * 250 - 80, 12, 667 + k * 250 + 80, 210], radius=78, fill=(40, 46, 80))
        img = glow(img, (667, 100), 200, (220, 180, 100), 110)
        d = ImageDraw.Draw(img)
        d.rectangle([610, 10, 724, 22], fill=(60, 50, 40))
        d.chord([610, 18, 724, 78], 180, 360, fill=(170, 130, 60))
        d.polygon([(610, 46), (724, 46), (770, 160), (564, 160)], fill=(170, 130, 60), outline=(90, 66, 30))
        d.ellipse([564, 150, 770, 174], fill=(150, 110, 50), outline=(90, 66, 30), width=3)
        d.ellipse([654, 162, 680, 188], fill=(80, 60, 30))
        img = img.convert("RGBA")
        art.lettering(img, (230, 100), "鐘は", 56, fill=(240, 232, 210, 255), outline=(10, 10, 20, 255), width=3)
        art.lettering(img, (1110, 100), "鳴らなかった", 56, fill=(240, 232, 210, 255), outline=(10, 10, 20, 255),
                      width=3)
    elif kind == 3:  # the pocket watch at 9:12
        img = grad(w, h, (40, 26, 20), (16, 10, 8))
        img = glow(img, (667, 100), 240, (255, 200, 120), 110)
        face = clock_face(172, (9, 12), cracked=True, brass=(210, 176, 90))
        d = ImageDraw.Draw(img)
        d.line([667, 10, 960, 30, 1334, 16], fill=(190, 156, 80), width=4)
        d.ellipse([655, 0, 679, 22], outline=(210, 176, 90), width=5)
        img.paste(face, (581, 20), face)
        img = img.convert("RGBA")
        art.lettering(img, (270, 100), "九時十二分", 56, fill=(255, 236, 196, 255), outline=(30, 16, 10, 255), width=3,
                      spacing=4)
        art.lettering(img, (1060, 130), "割れた硝子", 36, fill=(230, 210, 170, 255), outline=(30, 16, 10, 255), width=2)
    else:  # the doctor's gloved hand, open, the camellia oil shining on its fingertips
        img = grad(w, h, (20, 18, 30), (44, 36, 44))
        img = glow(img, (700, 100), 260, (120, 90, 60), 90)
        d = ImageDraw.Draw(img)
        leather, edge, shine = (92, 58, 40), (40, 24, 16), (150, 104, 70)
        # the coat sleeve from the left, the cuff, the palm and four fingers
        d.polygon([(0, 200), (0, 90), (440, 70), (500, 80), (520, 170), (440, 200)], fill=(40, 40, 50),
                  outline=(80, 80, 96))
        d.rounded_rectangle([470, 66, 560, 186], radius=18, fill=leather, outline=edge, width=3)
        d.ellipse([520, 56, 700, 196], fill=leather, outline=edge, width=3)
        for k, (y, length) in enumerate(((60, 190), (92, 210), (124, 200), (154, 170))):
            d.rounded_rectangle([640, y, 640 + length, y + 28], radius=14, fill=leather, outline=edge, width=3)
            d.line([660, y + 8, 620 + length, y + 8], fill=shine, width=3)
        d.polygon([(560, 60), (610, 10), (650, 20), (620, 80)], fill=leather, outline=edge)  # the thumb
        img = glow(img, (800, 110), 130, (250, 220, 110), 170)
        d = ImageDraw.Draw(img)
        for (x, y, r) in ((820, 74, 9), (846, 106, 11), (808, 138, 8), (780, 166, 6)):
            d.ellipse([x - r, y - r, x + r, y + r], fill=(236, 206, 96))
            d.ellipse([x - r // 2, y - r // 2 - 2, x, y - 2], fill=(255, 250, 220))
        img = img.convert("RGBA")
        art.lettering(img, (1150, 84), "椿油", 64, fill=(255, 230, 150, 255), outline=(20, 16, 10, 255), width=3)
        art.lettering(img, (1150, 150), "手袋に残った匂い", 26, fill=(230, 210, 180, 255), outline=(20, 16, 10, 255),
                      width=2)
        art.lettering(img, (230, 100), "あの晩の手袋", 40, fill=(220, 214, 230, 255), outline=(10, 10, 20, 255), width=3)
    return frame_band(img)


def snow_layer(seed, w, h, period, count, rmin, rmax, alpha):
    """Flakes on a clear picture whose rows repeat every `period` pixels, so that a
    layer moved down by a whole period looks as it did."""
    rnd = random.Random(seed)
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    flakes = [(rnd.uniform(0, w), rnd.uniform(0, period), rnd.uniform(rmin, rmax), rnd.randrange(alpha // 2, alpha))
              for _ in range(count)]
    for k in range(h // period + 2):
        for x, y, r, a in flakes:
            yy = y + k * period - period
            d.ellipse([x - r, yy - r, x + r, yy + r], fill=(244, 246, 255, a))
    return img


def snow_layout():
    """Timeline 010: two layers of snow falling over the stage, 240 frames, looping;
    the far layer falls one period (375) a loop, the near layer one period (750)."""
    return {
        "version": 1,
        "root": {"type": "node", "name": "snow", "size": [W, H], "children": [
            {"type": "sprite", "name": "snow_far", "image": "images/anim/snow1701a.png",
             "position": [667, 562], "opacity": 190},
            {"type": "sprite", "name": "snow_near", "image": "images/anim/snow1701b.png",
             "position": [667, 750], "opacity": 230},
        ]},
        "timeline": {"duration": 240, "tracks": [
            {"node": "snow_far", "property": "position",
             "frames": [{"frame": 0, "value": [667, 562]}, {"frame": 240, "value": [667, 187]}]},
            {"node": "snow_near", "property": "position",
             "frames": [{"frame": 0, "value": [667, 750]}, {"frame": 120, "value": [687, 375]},
                        {"frame": 240, "value": [667, 0]}]},
        ]},
    }


def paper(w, h, tint=(236, 228, 206)):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=10, fill=(200, 206, 230, 255))
    d.rounded_rectangle([8, 8, w - 9, h - 9], radius=6, fill=tint + (255,), outline=(120, 100, 60, 255), width=2)
    return img


def still(kind):
    """Pictures of 600 x 300, shown in the middle of the stage above the text."""
    if kind == 0:  # 060: the pocket watch on a white handkerchief
        img = paper(600, 300, (232, 234, 240))
        d = ImageDraw.Draw(img)
        d.polygon([(40, 270), (70, 40), (330, 56), (350, 280)], fill=(250, 250, 252), outline=(200, 200, 210))
        d.line([190, 40, 200, 22, 360, 16], fill=(190, 156, 80), width=5)
        d.ellipse([178, 20, 202, 44], outline=(210, 176, 90), width=5)
        face = clock_face(230, (9, 12), cracked=True, brass=(210, 176, 90))
        img.alpha_composite(face, (76, 40))
        art.lettering(img, (470, 120), "源蔵の懐中時計", 30, fill=(60, 44, 30, 255), outline=(232, 234, 240, 255), width=1)
        art.lettering(img, (470, 180), "九時十二分", 40, fill=(150, 40, 40, 255), outline=(232, 234, 240, 255), width=1)
    elif kind == 1:  # 061: the wooden wedge in the pendulum's path
        base = grad(600, 300, (70, 54, 42), (40, 30, 24))
        d = ImageDraw.Draw(base)
        d.rectangle([30, 24, 400, 44], fill=(150, 110, 60))
        d.line([220, 44, 220, 210], fill=(180, 150, 70), width=8)
        d.ellipse([174, 196, 266, 288], fill=(200, 160, 80), outline=(110, 80, 36), width=4)
        d.rectangle([60, 70, 100, 250], fill=(120, 90, 50))
        d.polygon([(100, 160), (210, 146), (210, 164), (100, 182)], fill=(232, 214, 176), outline=(140, 120, 90))
        base = glow(base, (160, 160), 110, (255, 220, 150), 120)
        img = paper(600, 300, (60, 46, 36))
        img.paste(base.crop((0, 0, 584, 284)), (8, 8))
        art.lettering(img, (490, 120), "振り子を止めた", 28, fill=(250, 238, 210, 255), outline=(30, 20, 10, 255), width=2)
        art.lettering(img, (490, 170), "木のへら", 34, fill=(255, 230, 170, 255), outline=(30, 20, 10, 255), width=2)
    else:  # 062: 源蔵's letter
        img = paper(600, 300)
        lines = ["槙村先生", "十五年前の吹雪の夜のこと、北村の爺さまから", "聞きました。初雪の夜、鐘が十二を打つまでに",
                 "冬子に御自分の口で話して下さい。", "さもなくば、私が話します。"]
        for k, t in enumerate(lines):
            art.lettering(img, (34, 44 + k * 44), t, 24, fill=(40, 34, 30, 255), outline=(236, 228, 206, 255),
                          width=1, anchor="lm")
        art.lettering(img, (560, 262), "柊 源蔵", 26, fill=(40, 34, 30, 255), outline=(236, 228, 206, 255), width=1,
                      anchor="rm")
    return img


CLUE = 240


def clue(n):
    img = Image.new("RGBA", (CLUE, CLUE), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if n == 1:
        face = clock_face(180, (9, 12), cracked=True, brass=(210, 176, 90), roman=False)
        d.ellipse([105, 12, 135, 42], outline=(210, 176, 90), width=6)
        img.alpha_composite(face, (30, 40))
    elif n == 2:
        d.polygon([(30, 150), (196, 110), (204, 136), (36, 176)], fill=(232, 214, 176), outline=(120, 100, 70))
        d.ellipse([180, 106, 214, 140], fill=(232, 214, 176), outline=(120, 100, 70))
    elif n == 3:
        d.polygon([(40, 200), (60, 80), (110, 60), (200, 70), (210, 130), (180, 200)], fill=(40, 38, 42),
                  outline=(120, 116, 126))
        for k in range(4):
            d.rounded_rectangle([120 + k * 20, 30 + k * 6, 140 + k * 20, 90], radius=8, fill=(40, 38, 42),
                                outline=(120, 116, 126))
        d.ellipse([110, 110, 170, 150], fill=(210, 190, 90))
        d.ellipse([120, 116, 140, 128], fill=(255, 250, 200))
    else:
        d.polygon([(20, 30), (220, 20), (226, 220), (14, 214)], fill=(222, 214, 192), outline=(120, 110, 90))
        art.lettering(img, (120, 58), "峠で転落事故", 28, fill=(30, 28, 26, 255), outline=(222, 214, 192, 255), width=1)
        art.lettering(img, (120, 92), "夫婦死亡", 28, fill=(30, 28, 26, 255), outline=(222, 214, 192, 255), width=1)
        d = ImageDraw.Draw(img)
        for y in range(120, 204, 12):
            d.line([34, y, 206, y], fill=(120, 114, 100), width=4)
    return img


def contact_sheet(pictures):
    cols, tw, th = 8, 240, 170
    rows = (len(pictures) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * tw + 20, rows * (th + 24) + 20), (34, 36, 48))
    d = ImageDraw.Draw(sheet)
    for i, (name, img) in enumerate(pictures):
        x, y = 10 + (i % cols) * tw, 10 + (i // cols) * (th + 24)
        t = img.convert("RGBA").copy()
        t.thumbnail((tw - 10, th - 10), Image.LANCZOS)
        cell = Image.new("RGBA", (tw - 10, th - 10), (72, 76, 92, 255))
        cell.alpha_composite(t, ((cell.width - t.width) // 2, (cell.height - t.height) // 2))
        sheet.paste(cell.convert("RGB"), (x, y))
        d.text((x + 2, y + th - 8), name, fill=(230, 230, 236), font=art.font(14))
    return sheet


def make(out):
    pics = []

    def bg(n, img):
        art.save_jpeg(img, out, BG % n, quality=80)
        pics.append(("bg%02d" % n, img))

    bg(1, town_dusk())
    bg(2, square())
    bg(3, square(morning=True))
    bg(4, mechanism_room())
    bg(5, stairs())
    bg(6, hearth())
    bg(7, clinic())
    bg(8, workshop())
    bg(9, square(dawn=True))
    bg(10, hearth(night=True))
    for c in sorted(CAST):
        body = portrait(c, 0)
        art.save_quantized(body, out, CH % (c * 10), colours=96)
        pics.append(("ch%d0" % c, body))
        for e in range(1, 5):
            ov = expression_overlay(c, e)
            art.save_quantized(ov, out, CH % (c * 10 + e), colours=64)
            shown = body.copy()
            shown.alpha_composite(ov)
            pics.append(("ch%d%d" % (c, e), shown))
    for k in (1, 2, 3, 4):
        img = cutin(k)
        art.save(img, out, "storydata/c017/images/cutin/%04d.png" % (1700 + k))
        pics.append(("cutin %04d" % (1700 + k), img))
    far = snow_layer(17301, W, 1125, 375, 90, 1.0, 2.4, 200)
    near = snow_layer(17302, W, 1500, 750, 70, 2.4, 4.6, 240)
    art.save_quantized(far, out, "storydata/c017/images/anim/snow1701a.png", colours=16)
    art.save_quantized(near, out, "storydata/c017/images/anim/snow1701b.png", colours=16)
    pics.append(("snow1701a", far))
    pics.append(("snow1701b", near))
    art.write_json(out, "storydata/c017/images/anim/010.csb", snow_layout())
    for k in range(3):
        img = still(k)
        art.save_quantized(img, out, "storydata/c017/images/anim/%03d.png" % (60 + k), colours=128)
        pics.append(("anim %03d" % (60 + k), img))
    for n in range(1, 5):
        img = clue(n)
        art.save_quantized(img, out, "assets/images/clue/%04d.png" % (1700 + n), colours=64)
        pics.append(("clue %04d" % (1700 + n), img))
    art.save_jpeg(contact_sheet(pics), out, "docs/images/story17-sheet.jpg", quality=80)


if __name__ == "__main__":
    art.run(make, default_out=art.REPO_ROOT)
