#!/usr/bin/python3
"""Story 9's pictures, 「霧の波止場」 (docs/stories/story9.md): a port city of the
1950s at night, in rain and harbour fog.

- backgrounds Assets/c009/images/bg/bg01.jpg .. bg11.jpg (bg00 belongs to the title art);
- portraits Assets/c009/images/ch/chC0.png (body, neutral face) and chC1..chC4 (smile,
  anger, surprise, sorrow: overlays covering the whole face box) for characters 1..6;
- cut-ins storydata/c009/images/cutin/0901..0903.png, the fog timeline
  storydata/c009/images/anim/001.csb with its pictures, the photograph still 050.png;
- clue pictures images/clue/0901..0908.png;
- the contact sheet docs/images/story9-sheet.jpg.

    /usr/bin/python3 tools/art/make_story9_art.py [--out DIR]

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
DROP = 50                         # the figure sits this much lower than drawn, clear of the name plate
FACE_BOX = (150, 120 + DROP, 370, 360 + DROP)   # every expression overlay covers this box of the portrait
BG = "assets/Assets/c009/images/bg/bg%02d.jpg"
CH = "assets/Assets/c009/images/ch/ch%02d.png"


# --- shared helpers ----------------------------------------------------------

def fog(img, seed, strength=0.55, low=True, colour=(196, 204, 214)):
    """Lays drifting banks of fog over img (RGB), densest near the ground."""
    rnd = random.Random(seed)
    w, h = img.size
    m = Image.new("L", (w // 4, h // 4), 0)
    d = ImageDraw.Draw(m)
    for _ in range(70):
        x, y = rnd.randrange(-40, w // 4), rnd.randrange(0, h // 4)
        if low:
            y = int(h // 4 * (0.35 + 0.65 * rnd.random() ** 0.6))
        rw, rh = rnd.randrange(30, 110), rnd.randrange(6, 22)
        d.ellipse([x, y, x + rw, y + rh], fill=rnd.randrange(60, 150))
    m = m.filter(ImageFilter.GaussianBlur(9)).resize((w, h), Image.BILINEAR)
    grad = Image.linear_gradient("L").resize((w, h)) if low else Image.new("L", (w, h), 110)
    m = Image.blend(m, grad, 0.35).point(lambda v: int(v * strength))
    return Image.composite(Image.new("RGB", (w, h), colour), img, m)


def sky(w, h, top, bottom):
    return art.vertical_gradient(w, h, top + (255,), bottom + (255,)).convert("RGB")


def lamp_glow(img, centre, radius, colour, alpha=150):
    """A soft pool of light: colour at alpha in the centre, fading linearly to nothing at radius."""
    r = int(radius)
    disc = Image.radial_gradient("L").resize((2 * r, 2 * r), Image.BILINEAR)
    disc = disc.point(lambda v: max(0, 255 - v * 2) * alpha // 255)  # the gradient reaches 128 at its inscribed circle
    mask = Image.new("L", img.size, 0)
    mask.paste(disc, (int(centre[0]) - r, int(centre[1]) - r))
    return Image.composite(Image.new("RGB", img.size, colour), img.convert("RGB"), mask)


def letter(img, *args, **kwargs):
    """art.lettering on an RGB picture: returns the lettered copy."""
    rgba = img.convert("RGBA")
    art.lettering(rgba, *args, **kwargs)
    return rgba.convert("RGB")


def water(d, top, w, h, rnd, base=(12, 18, 28), glint=(70, 84, 100)):
    d.rectangle([0, top, w, h], fill=base)
    for _ in range(260):
        y = rnd.randrange(top, h)
        x = rnd.randrange(0, w)
        ln = rnd.randrange(10, 60)
        d.line([x, y, x + ln, y], fill=glint, width=1)


# --- backgrounds -------------------------------------------------------------

def office(dawn=False):
    rnd = random.Random(9001)
    top, bottom = ((70, 64, 80), (30, 26, 30)) if dawn else ((24, 28, 44), (10, 10, 16))
    img = sky(W, H, top, bottom)
    d = ImageDraw.Draw(img)
    win = (420, 70, 1000, 430)
    if dawn:
        s = sky(win[2] - win[0], win[3] - win[1], (236, 180, 140), (150, 160, 190))
    else:
        s = sky(win[2] - win[0], win[3] - win[1], (18, 32, 58), (44, 52, 78))
    sd = ImageDraw.Draw(s)
    for _ in range(26):
        bx = rnd.randrange(0, s.width - 40)
        bw, bh = rnd.randrange(30, 90), rnd.randrange(60, 220)
        sd.rectangle([bx, s.height - bh, bx + bw, s.height], fill=(90, 84, 100) if dawn else (14, 18, 30))
        for _ in range(bw * bh // 300):
            lx, ly = bx + rnd.randrange(4, bw - 4), s.height - bh + rnd.randrange(6, bh - 4)
            if not dawn:
                sd.rectangle([lx, ly, lx + 3, ly + 4],
                             fill=(226, 190, 110) if rnd.random() < 0.8 else (150, 190, 230))
    s = s.filter(ImageFilter.GaussianBlur(1.6))
    rain = Image.new("L", s.size, 0)
    rd = ImageDraw.Draw(rain)
    for _ in range(420):
        x, y = rnd.randrange(s.width), rnd.randrange(s.height)
        rd.line([x, y, x - 6, y + rnd.randrange(18, 46)], fill=rnd.randrange(60, 150), width=1)
    if not dawn:
        s.paste((190, 205, 230), (0, 0), rain)
    img.paste(s, win[:2])
    frame = (58, 44, 36)
    d.rectangle(win, outline=frame, width=16)
    d.line([(win[0] + win[2]) // 2, win[1], (win[0] + win[2]) // 2, win[3]], fill=frame, width=10)
    d.line([win[0], (win[1] + win[3]) // 2, win[2], (win[1] + win[3]) // 2], fill=frame, width=10)
    for i in range(9):
        y = win[1] + 8 + i * 14
        d.rectangle([win[0] + 8, y, win[2] - 8, y + 8], fill=(70, 62, 52))
    d.rectangle([60, 120, 330, 560], fill=(40, 28, 22))
    for row in range(5):
        y = 140 + row * 84
        d.rectangle([70, y + 70, 320, y + 78], fill=(60, 42, 30))
        x = 78
        while x < 310:
            bw = rnd.randrange(10, 24)
            d.rectangle([x, y + rnd.randrange(8, 26), x + bw, y + 70],
                        fill=art.darken(rnd.choice([(120, 40, 36, 255), (50, 70, 100, 255), (150, 120, 70, 255),
                                                    (70, 90, 60, 255)]), 0.35)[:3])
            x += bw + 2
    # The lettering on the door glass, reversed as seen from inside.
    d.rectangle([1110, 90, 1290, 560], fill=(52, 38, 30))
    d.rectangle([1130, 110, 1270, 300], fill=(120, 130, 140) if dawn else (50, 60, 76))
    d.rectangle([0, 560, W, H], fill=(30, 20, 16))
    d.polygon([(250, 520), (1180, 520), (1290, 640), (140, 640)], fill=(74, 48, 32))
    d.rectangle([140, 640, 1290, 660], fill=(52, 34, 24))
    if dawn:
        img = lamp_glow(img, (710, 250), 600, (255, 210, 160), 90)
    else:
        img = lamp_glow(img, (1010, 520), 420, (255, 214, 140), 120)
    d = ImageDraw.Draw(img)
    d.polygon([(960, 400), (1060, 400), (1090, 450), (930, 450)], fill=(40, 90, 60))
    d.rectangle([1004, 450, 1016, 520], fill=(150, 120, 60))
    d.ellipse([970, 510, 1050, 530], fill=(120, 96, 50))
    d.rounded_rectangle([560, 480, 680, 530], radius=10, fill=(16, 16, 18))
    d.arc([560, 440, 680, 520], 200, 340, fill=(16, 16, 18), width=14)
    d.rectangle([760, 500, 880, 516], fill=(230, 224, 206))
    d.ellipse([420, 500, 500, 520], fill=(90, 90, 96))  # the ashtray
    if dawn:
        for i in range(6):
            d.line([440 + i * 8, 500, 436 + i * 9, 494], fill=(230, 226, 210), width=3)
    return img.filter(ImageFilter.GaussianBlur(0.6))


def station():
    rnd = random.Random(9003)
    img = sky(W, H, (16, 20, 34), (40, 40, 52))
    d = ImageDraw.Draw(img)
    # The station building with its clock and a lit hall.
    d.rectangle([180, 120, 1150, 560], fill=(48, 42, 44))
    d.polygon([(150, 130), (665, 40), (1180, 130)], fill=(38, 32, 36))
    d.ellipse([610, 60, 720, 170], fill=(220, 210, 180))
    d.ellipse([618, 68, 712, 162], outline=(40, 30, 30), width=4)
    d.line([665, 115, 665, 80], fill=(30, 24, 24), width=5)
    d.line([665, 115, 690, 126], fill=(30, 24, 24), width=5)
    for i in range(5):
        x = 250 + i * 180
        d.rectangle([x, 260, x + 120, 520], fill=(210, 170, 100))
        d.rectangle([x + 56, 260, x + 64, 520], fill=(60, 46, 40))
    d.rectangle([380, 190, 950, 240], fill=(30, 24, 26))
    img = letter(img, (665, 215), "港　駅", 40, fill=(235, 220, 180, 255), outline=(20, 16, 16, 255), width=2)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 560, W, H], fill=(34, 32, 36))
    # The red public telephone in its box, right.
    d.rectangle([1120, 330, 1260, 640], fill=(40, 34, 34))
    d.rectangle([1132, 344, 1248, 560], fill=(200, 170, 110))
    d.rounded_rectangle([1158, 430, 1222, 520], radius=8, fill=(190, 30, 30))
    d.rectangle([1176, 410, 1204, 432], fill=(30, 20, 20))
    img = lamp_glow(img, (1190, 450), 260, (255, 200, 140), 110)
    img = lamp_glow(img, (665, 380), 520, (255, 200, 120), 70)
    d = ImageDraw.Draw(img)
    # Puddles catching the light.
    for _ in range(14):
        x, y = rnd.randrange(0, W), rnd.randrange(600, H)
        d.ellipse([x, y, x + rnd.randrange(60, 180), y + rnd.randrange(6, 16)], fill=(96, 80, 60))
    img = fog(img, 9031, 0.45)
    return img.filter(ImageFilter.GaussianBlur(0.7))


def cafe():
    rnd = random.Random(9004)
    img = sky(W, H, (58, 38, 26), (26, 16, 12))
    d = ImageDraw.Draw(img)
    # Wooden wall, a window on the foggy wharf, the counter, shelves, a record player.
    for x in range(0, W, 46):
        d.line([x, 0, x, 470], fill=(44, 28, 20), width=3)
    win = (80, 90, 520, 420)
    s = sky(win[2] - win[0], win[3] - win[1], (100, 110, 124), (160, 166, 172))
    sd = ImageDraw.Draw(s)
    for i in range(5):
        sd.ellipse([40 + i * 90, 200, 60 + i * 90, 220], fill=(250, 220, 150))
    s = s.filter(ImageFilter.GaussianBlur(6))
    img.paste(s, win[:2])
    d.rectangle(win, outline=(30, 20, 14), width=14)
    d.line([300, 90, 300, 420], fill=(30, 20, 14), width=10)
    # The photograph on the wall (the old lighthouse).
    d.rectangle([640, 120, 780, 240], fill=(30, 22, 16))
    d.rectangle([650, 130, 770, 230], fill=(190, 180, 160))
    d.polygon([(700, 150), (720, 150), (726, 224), (694, 224)], fill=(90, 80, 70))
    # Shelves with bottles behind the counter.
    for row in range(3):
        y = 110 + row * 90
        d.rectangle([860, y + 70, 1280, y + 78], fill=(80, 52, 34))
        for i in range(11):
            x = 876 + i * 36
            c = rnd.choice([(60, 90, 60), (110, 50, 40), (140, 120, 70), (50, 60, 90)])
            d.rounded_rectangle([x, y + 20, x + 18, y + 70], radius=5, fill=c)
    d.rectangle([0, 470, W, H], fill=(40, 26, 18))
    d.rectangle([600, 460, W, 560], fill=(96, 60, 36))
    d.rectangle([600, 450, W, 470], fill=(130, 86, 52))
    d.rectangle([600, 560, W, H], fill=(60, 38, 24))
    # A table by the window with a cup and the sugar bowl.
    d.ellipse([140, 500, 460, 560], fill=(92, 60, 38))
    d.rectangle([290, 540, 310, 700], fill=(50, 32, 22))
    d.ellipse([220, 500, 270, 516], fill=(230, 226, 214))
    d.ellipse([330, 496, 372, 520], fill=(200, 200, 196))
    # The record player.
    d.rectangle([1120, 400, 1270, 452], fill=(60, 40, 30))
    d.ellipse([1140, 404, 1220, 430], fill=(20, 18, 18))
    img = lamp_glow(img, (900, 60), 420, (255, 190, 110), 120)
    img = lamp_glow(img, (300, 380), 300, (255, 200, 120), 60)
    d = ImageDraw.Draw(img)
    d.polygon([(870, 40), (930, 40), (960, 80), (840, 80)], fill=(70, 40, 26))
    d.line([900, 0, 900, 40], fill=(30, 20, 14), width=3)
    return img.filter(ImageFilter.GaussianBlur(0.7))


def pier():
    rnd = random.Random(9005)
    img = sky(W, H, (40, 46, 58), (82, 88, 98))
    d = ImageDraw.Draw(img)
    # Cranes and a moored freighter far off, the quay in front, bollards, a lamp.
    d.polygon([(700, 330), (1300, 330), (1260, 400), (740, 400)], fill=(34, 38, 46))
    d.rectangle([880, 260, 1040, 330], fill=(40, 44, 52))
    d.rectangle([960, 200, 990, 260], fill=(40, 44, 52))
    for x in (160, 420):
        d.line([x, 120, x, 400], fill=(36, 40, 48), width=10)
        d.line([x, 120, x + 200, 160], fill=(36, 40, 48), width=8)
        d.line([x + 200, 160, x + 200, 240], fill=(36, 40, 48), width=2)
    water(d, 400, W, H, rnd)
    d.polygon([(0, 520), (W, 470), (W, H), (0, H)], fill=(58, 56, 58))
    d.line([0, 520, W, 470], fill=(90, 88, 86), width=6)
    for x in (260, 760, 1160):
        y = 520 - x * 50 // W
        d.rounded_rectangle([x - 24, y - 44, x + 24, y + 4], radius=10, fill=(26, 26, 28))
        d.ellipse([x - 32, y - 54, x + 32, y - 36], fill=(34, 34, 36))
    d.rectangle([590, 160, 600, 500], fill=(30, 30, 32))
    d.rectangle([570, 150, 620, 170], fill=(30, 30, 32))
    img = lamp_glow(img, (595, 175), 260, (255, 220, 160), 140)
    img = fog(img, 9051, 0.75)
    return img.filter(ImageFilter.GaussianBlur(0.8))


def warehouse_out():
    rnd = random.Random(9006)
    img = sky(W, H, (34, 38, 48), (70, 74, 84))
    d = ImageDraw.Draw(img)
    d.rectangle([200, 130, 1130, 560], fill=(62, 52, 46))
    d.polygon([(170, 140), (665, 60), (1160, 140)], fill=(50, 42, 38))
    for x in range(210, 1130, 24):
        d.line([x, 140, x, 560], fill=(54, 44, 40), width=2)
    d.rectangle([470, 260, 860, 560], fill=(70, 58, 50))
    d.line([665, 260, 665, 560], fill=(40, 32, 28), width=6)
    d.rectangle([640, 400, 690, 430], fill=(150, 140, 100))  # the new padlock
    d.ellipse([270, 170, 410, 250], fill=(80, 66, 56))
    img = letter(img, (340, 212), "七", 60, fill=(230, 225, 210, 255), outline=(30, 26, 24, 255), width=2)
    img = letter(img, (990, 210), "東洋汽船", 34, fill=(210, 200, 180, 255), outline=(30, 26, 24, 255), width=2)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 560, W, 640], fill=(56, 54, 54))
    water(d, 640, W, H, rnd)
    # The quay's railing, broken in one place.
    for x in range(0, W, 70):
        if 900 < x < 1040:
            continue
        d.rectangle([x, 590, x + 6, 640], fill=(30, 30, 30))
    d.line([0, 596, 900, 596], fill=(30, 30, 30), width=5)
    d.line([1040, 596, W, 596], fill=(30, 30, 30), width=5)
    d.line([900, 596, 950, 630], fill=(30, 30, 30), width=5)
    d.rectangle([1160, 200, 1170, 600], fill=(28, 28, 30))
    img = lamp_glow(img, (1165, 205), 240, (255, 224, 170), 130)
    img = fog(img, 9061, 0.7)
    return img.filter(ImageFilter.GaussianBlur(0.8))


def warehouse_in():
    """Inside warehouse 7: the floor starts high, so that what the torch finds (the crates
    at the left, the desk and its blackboard at the right, the button on the floor near the
    middle) stays above the message window."""
    rnd = random.Random(9007)
    img = sky(W, H, (44, 40, 42), (60, 54, 52))
    d = ImageDraw.Draw(img)
    for x in range(0, W, 160):
        d.rectangle([x, 0, x + 14, 420], fill=(54, 50, 50))
    d.line([0, 50, W, 50], fill=(64, 58, 54), width=12)
    d.rectangle([0, 420, W, H], fill=(70, 64, 60))
    for (x, y, w, h) in [(60, 250, 220, 200), (260, 290, 200, 160), (110, 110, 170, 150), (520, 360, 140, 90)]:
        d.rectangle([x, y, x + w, y + h], fill=(136, 102, 66), outline=(84, 62, 40), width=5)
        d.line([x, y, x + w, y + h], fill=(100, 76, 50), width=6)
        d.line([x + w, y, x, y + h], fill=(100, 76, 50), width=6)
        d.rectangle([x + w // 2 - 40, y + h // 2 - 12, x + w // 2 + 40, y + h // 2 + 12], fill=(112, 84, 54))
    # The desk and the blackboard with the sailing list.
    d.rectangle([980, 150, 1240, 300], fill=(34, 46, 40), outline=(90, 70, 50), width=8)
    for i in range(4):
        d.line([1000, 180 + i * 30, 1000 + rnd.randrange(120, 220), 180 + i * 30], fill=(200, 206, 196), width=3)
    d.rectangle([960, 330, 1260, 350], fill=(96, 70, 46))
    d.rectangle([980, 350, 1000, 440], fill=(70, 50, 34))
    d.rectangle([1220, 350, 1240, 440], fill=(70, 50, 34))
    for _ in range(1600):
        x, y = rnd.randrange(W), rnd.randrange(420, H)
        d.point((x, y), fill=(90, 84, 78))
    # Drag marks to the door on the quay side, and the white button.
    for i in range(3):
        d.line([560 + i * 10, 490, 900 + i * 12, 440], fill=(58, 52, 50), width=4)
    d.rectangle([860, 160, 940, 420], fill=(40, 44, 52), outline=(90, 84, 78), width=4)  # the quay door
    img = lamp_glow(img, (700, 30), 320, (170, 180, 200), 70)
    d = ImageDraw.Draw(img)
    d.ellipse([700, 462, 718, 474], fill=(246, 246, 240), outline=(150, 146, 140))
    return img.filter(ImageFilter.GaussianBlur(0.7))


def club():
    rnd = random.Random(9008)
    img = sky(W, H, (40, 12, 24), (14, 6, 12))
    d = ImageDraw.Draw(img)
    # Red velvet curtains, a stage with a microphone, round tables with lamps.
    for x in range(0, W, 40):
        d.rectangle([x, 0, x + 30, 420], fill=(90, 20, 34))
        d.line([x + 6, 0, x + 6, 420], fill=(120, 36, 50), width=4)
    d.rectangle([380, 260, 960, 440], fill=(30, 10, 16))
    d.ellipse([300, 380, 1040, 500], fill=(70, 40, 30))
    d.line([670, 300, 670, 420], fill=(180, 180, 180), width=5)
    d.ellipse([656, 284, 684, 312], fill=(200, 200, 200))
    img = lamp_glow(img, (670, 300), 300, (255, 230, 200), 110)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 500, W, H], fill=(24, 10, 14))
    for (x, y) in [(150, 600), (450, 660), (900, 650), (1180, 590)]:
        d.ellipse([x - 110, y - 20, x + 110, y + 20], fill=(60, 30, 24))
        d.rectangle([x - 6, y - 60, x + 6, y - 18], fill=(180, 150, 90))
        d.polygon([(x - 26, y - 96), (x + 26, y - 96), (x + 34, y - 60), (x - 34, y - 60)], fill=(200, 120, 90))
    for (x, y) in [(150, 600), (450, 660), (900, 650), (1180, 590)]:
        img = lamp_glow(img, (x, y - 70), 160, (255, 170, 110), 110)
    d = ImageDraw.Draw(img)
    # A neon anemone sign.
    cx, cy = 200, 330
    for i in range(8):
        a = i * math.pi / 4
        d.ellipse([cx + 40 * math.cos(a) - 26, cy + 40 * math.sin(a) - 26,
                   cx + 40 * math.cos(a) + 26, cy + 40 * math.sin(a) + 26], outline=(255, 90, 150), width=5)
    d.ellipse([cx - 16, cy - 16, cx + 16, cy + 16], fill=(255, 220, 120))
    img = lamp_glow(img, (cx, cy), 180, (255, 90, 150), 70)
    img = letter(img, (200, 430), "Anemone", 40, face_name="gothic", fill=(255, 140, 190, 255),
                  outline=(80, 10, 40, 255), width=2)
    return img.filter(ImageFilter.GaussianBlur(0.7))


def lighthouse(dawn=False, tall=True):
    """The disused lighthouse at the end of the breakwater. Night: 1334 x 1000 (taller
    than the screen, for panning from the sea up to the lamp); dawn: the screen's size."""
    rnd = random.Random(9009)
    h = 1000 if tall else H
    top, bottom = ((236, 170, 140), (150, 170, 200)) if dawn else ((10, 14, 26), (44, 52, 66))
    img = sky(W, h, top, bottom)
    d = ImageDraw.Draw(img)
    if not dawn:
        for _ in range(120):
            x, y = rnd.randrange(W), rnd.randrange(h // 2)
            d.point((x, y), fill=(200, 200, 220))
    base = h - 260
    # The tower, slightly tapered, white with a red band, the lantern room on top.
    tx = 760
    wall = (200, 196, 186) if dawn else (120, 120, 124)
    d.polygon([(tx - 90, base), (tx + 90, base), (tx + 60, base - 560), (tx - 60, base - 560)], fill=wall)
    d.polygon([(tx - 74, base - 260), (tx + 74, base - 260), (tx + 70, base - 320), (tx - 70, base - 320)],
              fill=(170, 60, 50) if dawn else (90, 40, 40))
    d.rectangle([tx - 76, base - 580, tx + 76, base - 560], fill=(40, 40, 44))
    d.rectangle([tx - 50, base - 660, tx + 50, base - 580], fill=(60, 64, 70))
    for i in range(5):
        d.line([tx - 50 + i * 25, base - 660, tx - 50 + i * 25, base - 580], fill=(30, 30, 34), width=4)
    d.polygon([(tx - 62, base - 660), (tx + 62, base - 660), (tx, base - 720)], fill=(40, 40, 44))
    d.rounded_rectangle([tx - 24, base - 90, tx + 24, base], radius=10, fill=(50, 40, 34))
    d.rectangle([tx - 14, base - 420, tx + 14, base - 390], fill=(230, 200, 120) if not dawn else (80, 80, 90))
    # The keeper's hut and the breakwater.
    d.rectangle([420, base - 120, 600, base], fill=(80, 70, 62) if not dawn else (150, 130, 110))
    d.polygon([(400, base - 120), (510, base - 180), (620, base - 120)], fill=(60, 50, 46))
    d.rectangle([480, base - 80, 520, base - 40], fill=(240, 200, 120) if not dawn else (90, 90, 100))
    d.polygon([(0, base + 40), (W, base - 10), (W, base + 30), (0, base + 90)], fill=(70, 68, 66))
    d.rectangle([0, base], [W, base + 20], fill=(70, 68, 66)) if False else None
    water(d, base + 60, W, h, rnd, base=(30, 40, 60) if dawn else (10, 14, 24),
          glint=(230, 190, 160) if dawn else (60, 70, 90))
    d.polygon([(0, base + 40), (W, base - 10), (W, base + 40), (0, base + 100)], fill=(64, 62, 60))
    if dawn:
        img = lamp_glow(img, (200, base - 40), 500, (255, 210, 150), 140)
        img = fog(img, 9091, 0.3)
    else:
        img = lamp_glow(img, (500, base - 60), 120, (255, 200, 120), 120)
        img = fog(img, 9092, 0.65)
    return img.filter(ImageFilter.GaussianBlur(0.8))


def wharf_map():
    img = Image.new("RGB", (W, H), (214, 200, 168))
    d = ImageDraw.Draw(img)
    rnd = random.Random(9011)
    for _ in range(3000):
        x, y = rnd.randrange(W), rnd.randrange(H)
        d.point((x, y), fill=(200, 186, 150))
    # Everything lies above the message window and left of the menu's rows: the town at the
    # top left, the sea from the middle down, the quays as pale tongues, the breakwater.
    d.polygon([(0, 300), (240, 290), (240, 380), (420, 380), (420, 270), (660, 260), (660, 360), (860, 350),
               (860, 240), (1090, 200), (W, 190), (W, H), (0, H)], fill=(128, 148, 156))
    d.line([(900, 560), (980, 470), (1030, 430)], fill=(150, 138, 112), width=16)
    d.ellipse([1014, 412, 1050, 448], fill=(230, 226, 214), outline=(60, 50, 40), width=3)
    d.rectangle([90, 120, 330, 210], outline=(110, 90, 64), width=4)    # the station
    d.line([(0, 165), (90, 165)], fill=(110, 90, 64), width=6)
    for i in range(0, 90, 12):
        d.line([(i, 159), (i, 171)], fill=(110, 90, 64), width=2)
    d.rectangle([470, 190, 620, 250], outline=(110, 90, 64), width=4)   # warehouse 7
    d.rectangle([270, 320, 400, 366], outline=(110, 90, 64), width=4)   # the café
    d.rectangle([690, 300, 830, 344], outline=(110, 90, 64), width=4)   # pier 3 sheds
    lab = [((210, 236), "港駅"), ((545, 170), "七番倉庫"), ((335, 300), "喫茶「灯台」"), ((760, 280), "第三埠頭"),
           ((1030, 476), "廃灯台")]
    for (xy, t) in lab:
        img = letter(img, xy, t, 30, fill=(70, 52, 36, 255), outline=(236, 226, 200, 255), width=2)
    img = letter(img, (700, 96), "波止場", 56, fill=(90, 70, 48, 255), outline=(236, 226, 200, 255), width=2,
                 spacing=20)
    d = ImageDraw.Draw(img)
    d.rectangle([8, 8, W - 8, H - 8], outline=(110, 90, 64), width=6)
    edge = Image.radial_gradient("L").resize((W, H), Image.BILINEAR).point(lambda v: min(255, v) * 120 // 255)
    return Image.composite(Image.new("RGB", (W, H), (40, 28, 10)), img, edge)


# --- portraits ---------------------------------------------------------------

OUT = (22, 20, 26, 255)   # the drawn line round every shape

CAST = {
    # c: skin, hair, hair style, hat, coat, coat light, shirt, extra
    1: dict(skin=(240, 214, 192), hair=(44, 30, 26), style="bob", hat="beret", hatc=(150, 40, 52),
            coat=(40, 52, 92), coat2=(64, 80, 126), shirt=(232, 228, 220), tie=None, female=True),
    2: dict(skin=(214, 176, 146), hair=(188, 184, 178), style="crop", hat=None, hatc=None,
            coat=(236, 232, 222), coat2=(200, 196, 186), shirt=(70, 56, 48), tie=None, beard=True, old=True,
            apron=True),
    3: dict(skin=(228, 190, 156), hair=(34, 26, 20), style="kid", hat="cap", hatc=(92, 84, 70),
            coat=(120, 96, 70), coat2=(150, 124, 92), shirt=(210, 200, 180), tie=None, kid=True),
    4: dict(skin=(216, 180, 150), hair=(54, 48, 44), style="crop", hat="fedora", hatc=(70, 66, 60),
            coat=(150, 130, 96), coat2=(176, 156, 118), shirt=(220, 214, 200), tie=(60, 50, 44), old=True,
            stubble=True),
    5: dict(skin=(232, 206, 182), hair=(20, 18, 20), style="slick", hat=None, hatc=None,
            coat=(236, 234, 226), coat2=(210, 208, 198), shirt=(30, 30, 34), tie=(150, 20, 30),
            moustache=True),
    6: dict(skin=(244, 220, 200), hair=(34, 22, 20), style="wave", hat=None, hatc=None,
            coat=(236, 232, 222), coat2=(200, 196, 190), shirt=(236, 232, 222), tie=None, female=True,
            scarf=(90, 110, 150)),
}


def _S(*v):
    return [c * art.SUPERSAMPLE for c in v]


def _poly(d, pts, fill, width=3):
    d.polygon(_S(*pts), fill=fill, outline=OUT, width=width * art.SUPERSAMPLE)


def _ell(d, box, fill, width=3):
    d.ellipse(_S(*box), fill=fill, outline=OUT, width=width * art.SUPERSAMPLE)


def portrait(c, expr):
    p = CAST[c]
    s = art.SUPERSAMPLE
    big = Image.new("RGBA", (PW * s, PH * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    skin = p["skin"] + (255,)
    hair = p["hair"] + (255,)
    coat, coat2, shirt = p["coat"] + (255,), p["coat2"] + (255,), p["shirt"] + (255,)
    narrow = 30 if p.get("female") or p.get("kid") else 0
    kid = p.get("kid")
    # Shoulders and coat.
    top = 400 if kid else 380
    _poly(d, (40 + narrow, 720, 80 + narrow, 470, 170 + narrow // 2, top, 350 - narrow // 2, top,
              440 - narrow, 470, 480 - narrow, 720), coat)
    if p.get("apron"):
        _poly(d, (60, 720, 100, 470, 190, 392, 330, 392, 420, 470, 460, 720), p["shirt"] + (255,))
        _poly(d, (170, 470, 350, 470, 370, 720, 150, 720), (236, 232, 222, 255))
        d.line(_S(170, 470, 200, 400), fill=OUT, width=3 * s)
        d.line(_S(350, 470, 320, 400), fill=OUT, width=3 * s)
    else:
        _poly(d, (205, top + 4, 260, 560, 315, top + 4), shirt)
        if p.get("tie"):
            _poly(d, (250, top + 16, 270, top + 16, 276, 540, 260, 570, 244, 540), p["tie"] + (255,), 2)
        # lapels
        _poly(d, (190, top + 2, 260, 580, 222, 590, 160, 470), coat2)
        _poly(d, (330, top + 2, 260, 580, 298, 590, 360, 470), coat2)
    if p.get("scarf"):
        _poly(d, (196, 372, 324, 372, 300, 420, 220, 420), p["scarf"] + (255,))
        _poly(d, (290, 410, 320, 500, 296, 506, 270, 416), p["scarf"] + (255,))
    # Neck and head.
    _poly(d, (236, 300, 284, 300, 290, 395, 230, 395), skin)
    if p["style"] in ("bob", "wave"):
        # hair falling behind the face
        _ell(d, (158, 136, 362, 360), hair)
        _poly(d, (160, 250, 360, 250, 372, 380, 148, 380), hair)
    fw = 82 if not kid else 80
    _ell(d, (260 - fw, 150, 260 + fw, 340), skin)
    # ears
    _ell(d, (260 - fw - 14, 232, 260 - fw + 10, 280), skin, 2)
    _ell(d, (260 + fw - 10, 232, 260 + fw + 14, 280), skin, 2)
    _features(d, p, expr)
    # Hair on top (drawn after the face so the fringe lies over the forehead).
    st = p["style"]
    if st == "bob":
        d.chord(_S(170, 140, 350, 300), 180, 360, fill=hair, outline=OUT, width=3 * s)
        _poly(d, (176, 220, 250, 170, 214, 236), hair, 2)
    elif st == "wave":
        d.chord(_S(168, 136, 352, 296), 180, 360, fill=hair, outline=OUT, width=3 * s)
        _poly(d, (180, 230, 230, 160, 300, 176, 248, 200, 206, 250), hair, 2)
        _ell(d, (170, 150, 220, 200), hair, 2)
    elif st == "crop":
        d.chord(_S(176, 140, 344, 270), 180, 360, fill=hair, outline=OUT, width=3 * s)
        if p.get("old"):
            _poly(d, (178, 206, 190, 236, 196, 206), hair, 2)
            _poly(d, (342, 206, 330, 236, 324, 206), hair, 2)
    elif st == "slick":
        d.chord(_S(174, 132, 346, 262), 180, 360, fill=hair, outline=OUT, width=3 * s)
        d.arc(_S(210, 150, 330, 230), 200, 330, fill=(90, 90, 100, 255), width=3 * s)
        _poly(d, (178, 200, 188, 240, 194, 200), hair, 2)
        _poly(d, (342, 200, 332, 240, 326, 200), hair, 2)
    elif st == "kid":
        d.chord(_S(178, 146, 342, 280), 180, 360, fill=hair, outline=OUT, width=3 * s)
        for x in (200, 236, 272, 304):
            _poly(d, (x, 206, x + 18, 236, x + 30, 206), hair, 2)
    hat = p["hat"]
    if hat == "beret":
        _ell(d, (160, 112, 340, 190), p["hatc"] + (255,))
        _ell(d, (250, 100, 266, 116), p["hatc"] + (255,), 2)
    elif hat == "cap":
        _poly(d, (176, 200, 180, 150, 220, 124, 300, 124, 340, 150, 344, 200), p["hatc"] + (255,))
        _poly(d, (180, 196, 340, 196, 360, 214, 200, 214), art.darken(p["hatc"] + (255,), 0.3))
    elif hat == "fedora":
        _ell(d, (120, 176, 400, 222), p["hatc"] + (255,))
        _poly(d, (184, 196, 192, 108, 230, 96, 260, 116, 290, 96, 328, 108, 336, 196), p["hatc"] + (255,))
        d.rectangle(_S(188, 170, 332, 190), fill=(40, 36, 34, 255))
    img = big.resize((PW, PH), Image.BOX)
    low = Image.new("RGBA", (PW, PH), (0, 0, 0, 0))
    low.paste(img.crop((0, 0, PW, PH - DROP)), (0, DROP))
    return low


def _features(d, p, expr):
    """Eyes, brows, mouth for one expression: 0 neutral, 1 smile, 2 anger, 3 surprise, 4 sorrow."""
    s = art.SUPERSAMPLE
    ink = OUT
    eye_y = 262
    lx, rx = 226, 294
    brow = p["hair"] + (255,) if not p.get("old") else (150, 146, 140, 255)
    w = 4 * s
    lip = (170, 70, 80, 255) if p.get("female") else (150, 90, 80, 255)
    # brows: (inner dy, outer dy)
    bd = {0: (0, 0), 1: (-6, -2), 2: (10, -6), 3: (-14, -12), 4: (-10, 6)}[expr]
    for (x, side) in ((lx, -1), (rx, 1)):
        inner = (x - side * 18, eye_y - 26 + bd[0])
        outer = (x + side * 22, eye_y - 26 + bd[1])
        d.line(_S(*inner, *outer), fill=brow, width=(6 if p.get("old") or p.get("moustache") else 5) * s)
    for x in (lx, rx):
        if expr == 1:
            d.arc(_S(x - 16, eye_y - 8, x + 16, eye_y + 14), 200, 340, fill=ink, width=w)
        elif expr == 3:
            d.ellipse(_S(x - 13, eye_y - 13, x + 13, eye_y + 13), fill=(250, 250, 246, 255), outline=ink, width=3 * s)
            d.ellipse(_S(x - 6, eye_y - 6, x + 6, eye_y + 6), fill=ink)
        elif expr == 2:
            d.polygon(_S(x - 15, eye_y - 4, x + 15, eye_y - 4, x + 11, eye_y + 6, x - 11, eye_y + 6), fill=ink)
        elif expr == 4:
            d.chord(_S(x - 14, eye_y - 8, x + 14, eye_y + 12), 0, 180, fill=ink)
            d.line(_S(x - 15, eye_y + 2, x + 15, eye_y + 2), fill=ink, width=3 * s)
        else:
            d.ellipse(_S(x - 12, eye_y - 9, x + 12, eye_y + 9), fill=ink)
            d.ellipse(_S(x - 3, eye_y - 6, x + 3, eye_y), fill=(240, 240, 240, 255))
        if p.get("female") and expr != 1:
            d.line(_S(x - 14, eye_y - 10, x - 20, eye_y - 14), fill=ink, width=2 * s)
    # nose
    d.line(_S(262, 272, 256, 296, 266, 298), fill=art.darken(p["skin"] + (255,), 0.35), width=3 * s)
    if p.get("female"):
        for x in (206, 314):
            d.ellipse(_S(x - 16, 290, x + 16, 304), fill=tuple((a * 2 + b) // 3 for a, b in zip(p["skin"], (236, 150, 150))) + (255,))
    if p.get("old"):
        d.line(_S(200, 300, 212, 318), fill=art.darken(p["skin"] + (255,), 0.25), width=2 * s)
        d.line(_S(320, 300, 308, 318), fill=art.darken(p["skin"] + (255,), 0.25), width=2 * s)
    if p.get("stubble"):
        d.chord(_S(196, 270, 324, 342), 20, 160, fill=art.darken(p["skin"] + (255,), 0.12))
    if p.get("beard"):
        d.chord(_S(180, 250, 340, 350), 10, 170, fill=(196, 192, 186, 255), outline=OUT, width=2 * s)
    if p.get("moustache"):
        d.polygon(_S(236, 310, 260, 304, 284, 310, 284, 316, 260, 312, 236, 316), fill=p["hair"] + (255,))
    my = 322
    if expr == 1:
        d.chord(_S(236, my - 14, 284, my + 10), 10, 170, fill=(120, 40, 44, 255), outline=ink, width=2 * s)
    elif expr == 2:
        d.arc(_S(238, my - 2, 282, my + 18), 200, 340, fill=ink, width=w)
    elif expr == 3:
        d.ellipse(_S(250, my - 10, 270, my + 12), fill=(110, 36, 40, 255), outline=ink, width=2 * s)
    elif expr == 4:
        d.arc(_S(244, my, 276, my + 14), 200, 340, fill=lip if p.get("female") else ink, width=3 * s)
    else:
        d.line(_S(244, my, 276, my), fill=lip if p.get("female") else ink, width=3 * s)


def expression_overlay(c, expr):
    full = portrait(c, expr)
    mask = Image.new("L", (PW, PH), 0)
    ImageDraw.Draw(mask).rectangle(FACE_BOX, fill=255)
    out = Image.new("RGBA", (PW, PH), (0, 0, 0, 0))
    out.paste(full, (0, 0), mask)
    return out


# --- cut-ins, animations, clues ---------------------------------------------

def cutin_band(kind):
    """A band 200 points high: the game holds it along the bottom of the stage."""
    w, h = W, 200
    img = sky(w, h, (10, 12, 20), (30, 34, 46))
    d = ImageDraw.Draw(img)
    rnd = random.Random(9100 + kind)
    if kind == 1:  # a hat on black water
        water(d, 0, w, h, rnd, base=(8, 12, 20), glint=(60, 70, 90))
        for r in (160, 230, 310):
            d.ellipse([667 - r, 120 - r // 6, 667 + r, 120 + r // 6], outline=(90, 100, 120), width=2)
        d.ellipse([517, 100, 817, 150], fill=(40, 40, 44), outline=(140, 140, 150), width=3)
        d.chord([577, 40, 757, 150], 180, 360, fill=(50, 50, 56), outline=(140, 140, 150), width=3)
        d.rectangle([581, 84, 753, 98], fill=(24, 24, 28))
        img = fog(img, 9101, 0.35, low=False)
    elif kind == 2:  # a pistol's muzzle out of the fog, a white sleeve behind it
        img = fog(img, 9102, 0.6, low=False)
        d = ImageDraw.Draw(img)
        d.rectangle([760, 70, 1334, 130], fill=(230, 228, 220))
        d.line([760, 70, 760, 130], fill=(180, 176, 170), width=6)
        for i in range(12):
            a = i * math.pi / 6
            d.line([630 + 96 * math.cos(a), 100 + 96 * math.sin(a), 630 + 130 * math.cos(a),
                    100 + 130 * math.sin(a)], fill=(220, 220, 230), width=3)
        d.ellipse([550, 20, 710, 180], fill=(40, 40, 46), outline=(160, 160, 170), width=6)
        d.ellipse([590, 60, 670, 140], fill=(4, 4, 6))
    else:  # the lighthouse beam lit again
        img = sky(w, h, (30, 36, 60), (90, 100, 120))
        beam = Image.new("L", (w, h), 0)
        bd = ImageDraw.Draw(beam)
        bd.polygon([(300, 100), (w, -60), (w, h + 60)], fill=190)
        beam = beam.filter(ImageFilter.GaussianBlur(16))
        img = Image.composite(Image.new("RGB", (w, h), (255, 240, 190)), img, beam)
        img = lamp_glow(img, (300, 100), 150, (255, 250, 220), 255)
        d = ImageDraw.Draw(img)
        d.rectangle([250, 50, 350, 150], outline=(40, 40, 44), width=8)
        for i in range(4):
            d.line([250 + i * 33, 50, 250 + i * 33, 150], fill=(40, 40, 44), width=5)
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, w - 1, h - 1], outline=(193, 156, 88), width=6)
    return img.convert("RGBA")


def photograph(w=620, h=460):
    """The studio photograph of 百合子 and 佐伯, sepia, in a white border."""
    img = Image.new("RGB", (w, h), (240, 236, 226))
    inner = sky(w - 40, h - 60, (150, 126, 96), (100, 80, 60))
    a = portrait(6, 1).resize((260, 360), Image.BOX)
    b = _saeki().resize((260, 360), Image.BOX)
    inner.paste(b, (300, inner.height - 330), b)
    inner.paste(a, (20, inner.height - 320), a)
    g = inner.convert("L").filter(ImageFilter.GaussianBlur(0.6))
    sep = Image.merge("RGB", [g.point(lambda v: min(255, int(v * 1.08 + 20))), g.point(lambda v: int(v * 0.95 + 10)),
                              g.point(lambda v: int(v * 0.75))])
    img.paste(sep, (20, 20))
    img = letter(img, (w // 2, h - 20), "昭和二十九年九月　港写真館", 20, fill=(110, 90, 70, 255),
                  outline=(240, 236, 226, 255), width=1)
    return img.convert("RGBA")


def _saeki():
    """The customs officer in uniform, for the photograph only."""
    saved = CAST.get(7)
    CAST[7] = dict(skin=(226, 196, 170), hair=(30, 26, 24), style="crop", hat="fedora", hatc=(30, 36, 60),
                   coat=(30, 36, 60), coat2=(44, 52, 84), shirt=(236, 236, 230), tie=(20, 20, 24))
    img = portrait(7, 0)
    d = ImageDraw.Draw(img)
    d.ellipse([340, 470, 364, 494], fill=(220, 190, 90))  # the anchor badge on the collar
    if saved is None:
        del CAST[7]
    return img


def fog_bank(seed, w=1600, h=420):
    m = Image.new("L", (w // 4, h // 4), 0)
    d = ImageDraw.Draw(m)
    rnd = random.Random(seed)
    for _ in range(40):
        x, y = rnd.randrange(-30, w // 4), rnd.randrange(10, h // 4 - 10)
        d.ellipse([x, y, x + rnd.randrange(40, 120), y + rnd.randrange(10, 30)], fill=rnd.randrange(60, 130))
    m = m.filter(ImageFilter.GaussianBlur(8)).resize((w, h), Image.BILINEAR)
    img = Image.new("RGBA", (w, h), (210, 216, 224, 0))
    img.putalpha(m)
    return img


def fog_layout():
    """A timeline of two fog banks drifting across the screen in opposite directions, 240
    frames, looping seamlessly (each bank returns to where it started)."""
    return {
        "version": 1,
        "root": {"type": "node", "name": "fog", "size": [W, H], "children": [
            {"type": "sprite", "name": "fog_far", "image": "images/anim/fog0901a.png", "position": [667, 520],
             "opacity": 110},
            {"type": "sprite", "name": "fog_near", "image": "images/anim/fog0901b.png", "position": [667, 180],
             "opacity": 90},
        ]},
        "timeline": {"duration": 240, "tracks": [
            {"node": "fog_far", "property": "position",
             "frames": [{"frame": 0, "value": [567, 520]}, {"frame": 120, "value": [767, 500]},
                        {"frame": 240, "value": [567, 520]}]},
            {"node": "fog_near", "property": "position",
             "frames": [{"frame": 0, "value": [767, 180]}, {"frame": 120, "value": [567, 200]},
                        {"frame": 240, "value": [767, 180]}]},
            {"node": "fog_near", "property": "opacity",
             "frames": [{"frame": 0, "value": 90}, {"frame": 120, "value": 50}, {"frame": 240, "value": 90}]},
        ]},
    }


CLUE_W, CLUE_H = 240, 240


def clue(n):
    img = Image.new("RGBA", (CLUE_W, CLUE_H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if n == 1:  # the newspaper cutting
        d.polygon([(20, 30), (220, 20), (226, 220), (14, 214)], fill=(226, 218, 196), outline=(120, 110, 90))
        art.lettering(img, (120, 60), "税関職員", 30, fill=(30, 28, 26, 255), outline=(226, 218, 196, 255), width=1)
        art.lettering(img, (120, 96), "埠頭で水死", 30, fill=(30, 28, 26, 255), outline=(226, 218, 196, 255), width=1)
        d = ImageDraw.Draw(img)
        for y in range(124, 204, 12):
            d.line([34, y, 206, y], fill=(120, 114, 100), width=4)
    elif n == 2:
        p = photograph().resize((220, 164), Image.BOX)
        img.paste(p, (10, 38), p)
    elif n == 3:  # the matchbox
        d.rounded_rectangle([40, 50, 200, 190], radius=8, fill=(90, 20, 40), outline=(30, 10, 16), width=3)
        cx, cy = 120, 104
        for i in range(8):
            a = i * math.pi / 4
            d.ellipse([cx + 22 * math.cos(a) - 14, cy + 22 * math.sin(a) - 14,
                       cx + 22 * math.cos(a) + 14, cy + 22 * math.sin(a) + 14], outline=(230, 190, 90), width=3)
        art.lettering(img, (120, 164), "Anemone", 22, face_name="gothic", fill=(230, 190, 90, 255),
                      outline=(60, 14, 30, 255), width=1)
        art.lettering(img, (186, 70), "十三", 18, fill=(60, 60, 60, 255), outline=(200, 190, 170, 255), width=1)
    elif n == 4:  # the shell earring
        d.ellipse([96, 40, 144, 64], outline=(200, 180, 110), width=4)
        d.pieslice([60, 60, 180, 190], 200, 340, fill=(246, 240, 232), outline=(150, 140, 130), width=3)
        d.polygon([(70, 110), (170, 110), (150, 170), (90, 170)], fill=(246, 240, 232), outline=(150, 140, 130))
        for i in range(5):
            d.line([120, 176, 80 + i * 20, 106], fill=(200, 190, 180), width=2)
        d.line([120, 64, 120, 90], fill=(200, 180, 110), width=4)
    elif n == 5:  # the napkin
        d.polygon([(30, 40), (210, 30), (220, 206), (24, 214)], fill=(248, 246, 240), outline=(180, 176, 170))
        art.lettering(img, (120, 90), "七番", 44, fill=(70, 70, 80, 255), outline=(248, 246, 240, 255), width=1)
        art.lettering(img, (124, 156), "十時", 44, fill=(70, 70, 80, 255), outline=(248, 246, 240, 255), width=1)
    elif n == 6:  # the locker key
        d.ellipse([40, 80, 120, 160], fill=(190, 160, 80), outline=(90, 70, 30), width=4)
        d.ellipse([64, 104, 96, 136], fill=(0, 0, 0, 0))
        d.rectangle([116, 110, 210, 130], fill=(190, 160, 80), outline=(90, 70, 30), width=3)
        d.rectangle([170, 130, 182, 150], fill=(190, 160, 80))
        d.rectangle([194, 130, 206, 156], fill=(190, 160, 80))
        d.rounded_rectangle([60, 168, 140, 212], radius=6, fill=(200, 40, 40))
        art.lettering(img, (100, 190), "13", 28, face_name="gothic", fill=(255, 255, 255, 255),
                      outline=(100, 10, 10, 255), width=1)
    elif n == 7:  # the notebook
        d.rounded_rectangle([50, 30, 190, 210], radius=6, fill=(40, 50, 40), outline=(16, 20, 16), width=3)
        d.rectangle([50, 30, 66, 210], fill=(30, 36, 30))
        d.ellipse([110, 80, 150, 120], outline=(200, 180, 110), width=3)  # an anchor seal
        d.line([130, 120, 130, 160], fill=(200, 180, 110), width=3)
        d.arc([106, 136, 154, 170], 0, 180, fill=(200, 180, 110), width=3)
    else:  # the white button
        d.ellipse([60, 60, 180, 180], fill=(240, 238, 230), outline=(150, 146, 140), width=4)
        d.ellipse([76, 76, 164, 164], outline=(200, 196, 190), width=3)
        for (x, y) in ((104, 104), (136, 104), (104, 136), (136, 136)):
            d.ellipse([x - 7, y - 7, x + 7, y + 7], fill=(120, 116, 110))
        d.line([120, 60, 110, 30], fill=(230, 228, 220), width=3)  # the torn thread
    return img


CLUE_NAMES = {1: "夕刊の切り抜き", 2: "写真館の写真", 3: "アネモネのマッチ箱", 4: "貝の耳飾り", 5: "紙ナプキン",
              6: "十三番ロッカーの鍵", 7: "佐伯の手帳", 8: "白い釦"}


def clue_card(picture, name):
    """A clue shown large on a parchment card with its name beneath."""
    w, h = 440, 440
    card = art.panel(w, h, radius=14, fill=(236, 228, 208, 250), edge=(150, 120, 70, 255))
    big = picture.resize((picture.width * 3 // 2, picture.height * 3 // 2), Image.LANCZOS)
    card.alpha_composite(big, ((w - big.width) // 2, 16))
    art.lettering(card, (w // 2, h - 40), name, 30, fill=(60, 44, 30, 255), outline=(236, 228, 208, 255), width=1)
    return card


def still(picture):
    """A screen-sized clear picture with picture centred in the part above the message window."""
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    img.alpha_composite(picture, ((W - picture.width) // 2, max(20, (480 - picture.height) // 2)))
    return img


def contact_sheet(pictures):
    """All of story 9's pictures, small, on one sheet."""
    cols, tw, th = 8, 240, 170
    rows = (len(pictures) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * tw + 20, rows * (th + 24) + 20), (36, 36, 42))
    d = ImageDraw.Draw(sheet)
    for i, (name, img) in enumerate(pictures):
        x, y = 10 + (i % cols) * tw, 10 + (i // cols) * (th + 24)
        t = img.convert("RGBA").copy()
        t.thumbnail((tw - 10, th - 10), Image.LANCZOS)
        cell = Image.new("RGBA", (tw - 10, th - 10), (70, 70, 78, 255))
        cell.alpha_composite(t, ((cell.width - t.width) // 2, (cell.height - t.height) // 2))
        sheet.paste(cell.convert("RGB"), (x, y))
        d.text((x + 2, y + th - 8), name, fill=(230, 230, 230), font=art.font(14))
    return sheet


def make(out):
    pics = []

    def bg(n, img):
        art.save_jpeg(img, out, BG % n, quality=82)
        pics.append(("bg%02d" % n, img))

    bg(1, office())
    bg(2, office(dawn=True))
    bg(3, station())
    bg(4, cafe())
    bg(5, pier())
    bg(6, warehouse_out())
    bg(7, warehouse_in())
    bg(8, club())
    bg(9, lighthouse())
    bg(10, lighthouse(dawn=True, tall=False))
    bg(11, wharf_map())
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
    for k in (1, 2, 3):
        img = cutin_band(k)
        art.save(img, out, "storydata/c009/images/cutin/%04d.png" % (900 + k))
        pics.append(("cutin %04d" % (900 + k), img))
    for name, seed in (("a", 9201), ("b", 9202)):
        img = fog_bank(seed)
        art.save(img, out, "storydata/c009/images/anim/fog0901%s.png" % name)
        pics.append(("fog0901%s" % name, img))
    art.write_json(out, "storydata/c009/images/anim/001.csb", fog_layout())
    img = still(photograph())
    art.save_quantized(img, out, "storydata/c009/images/anim/050.png", colours=128)
    pics.append(("anim 050", img))
    for n in range(1, 9):
        img = clue(n)
        art.save_quantized(img, out, "assets/images/clue/%04d.png" % (900 + n), colours=64)
        pics.append(("clue %04d" % (900 + n), img))
        if n != 2:  # the photograph has its own still, 050
            card = still(clue_card(img, CLUE_NAMES[n]))
            art.save_quantized(card, out, "storydata/c009/images/anim/%03d.png" % (50 + n), colours=96)
            pics.append(("anim %03d" % (50 + n), card))
    art.save_jpeg(contact_sheet(pics), out, "docs/images/story9-sheet.jpg", quality=80)


if __name__ == "__main__":
    art.run(make, default_out=art.REPO_ROOT)
