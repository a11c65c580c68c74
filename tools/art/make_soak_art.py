#!/usr/bin/python3
"""The soak chapters' pictures (tools/soak/, soak/assets/: played as story 20
from the soak's own resource root, build/soak-assets): three backgrounds
(1 a street at dusk, 2 a study by lamplight, 3 a harbour at night), three
portraits from the waist up (1 the inspector, 2 the clerk, 3 the stranger) and
two expressions drawn over any of them (4 a smile, 5 a frown).

    /usr/bin/python3 tools/art/make_soak_art.py [--out DIR]   (default: soak/assets)
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art as art  # noqa: E402
from PIL import Image, ImageDraw, ImageFilter  # noqa: E402

W, H = 1334, 750
PW, PH = 520, 720  # portrait pictures; expressions share the size so they sit on the face


def street():
    rnd = random.Random(20001)
    img = art.vertical_gradient(W, H, (238, 140, 96, 255), (84, 60, 96, 255)).convert("RGB")
    d = ImageDraw.Draw(img)
    # Houses along both sides, lit windows, a road vanishing in the middle.
    x = 0
    while x < W:
        bw, bh = rnd.randrange(90, 170), rnd.randrange(220, 420)
        if not 520 < x < 760:
            d.rectangle([x, H - 200 - bh, x + bw, H - 200], fill=(52, 40, 58))
            for wy in range(H - 180 - bh, H - 230, 46):
                for wx in range(x + 14, x + bw - 24, 34):
                    lit = rnd.random() < 0.55
                    d.rectangle([wx, wy, wx + 16, wy + 22], fill=(250, 206, 120) if lit else (38, 30, 44))
        x += bw + rnd.randrange(4, 16)
    d.polygon([(0, H), (W, H), (W, H - 200), (0, H - 200)], fill=(60, 54, 64))
    d.polygon([(560, H - 200), (774, H - 200), (1000, H), (334, H)], fill=(82, 76, 84))
    for i in range(6):
        y0 = H - 190 + i * i * 6
        d.rectangle([662 - i * 3, y0, 672 + i * 3, y0 + 6 + i * 2], fill=(222, 214, 190))
    for lx in (180, 1150):
        d.rectangle([lx, H - 420, lx + 8, H - 200], fill=(30, 26, 34))
        d.ellipse([lx - 14, H - 444, lx + 22, H - 412], fill=(255, 230, 170))
    return img.filter(ImageFilter.GaussianBlur(0.8))


def study():
    rnd = random.Random(20002)
    img = art.vertical_gradient(W, H, (56, 40, 30, 255), (22, 16, 12, 255)).convert("RGB")
    d = ImageDraw.Draw(img)
    # Wallpaper stripes, a shelf of books, a desk with papers under a green lamp.
    for sx in range(0, W, 48):
        d.rectangle([sx, 0, sx + 20, 520], fill=(64, 46, 34))
    d.rectangle([760, 90, 1260, 500], fill=(44, 30, 22))
    for row in range(4):
        y = 110 + row * 96
        d.rectangle([770, y + 82, 1250, y + 90], fill=(70, 50, 34))
        bx = 780
        while bx < 1236:
            bw = rnd.randrange(12, 26)
            d.rectangle([bx, y + rnd.randrange(10, 30), bx + bw, y + 82],
                        fill=rnd.choice([(130, 40, 38), (40, 70, 110), (160, 128, 70), (60, 96, 64)]))
            bx += bw + 2
    d.rectangle([0, 520, W, H], fill=(36, 24, 18))
    d.polygon([(120, 540), (900, 540), (980, 660), (60, 660)], fill=(96, 60, 36))
    d.rectangle([60, 660, 980, 680], fill=(64, 40, 26))
    glow = art.radial_gradient(W, H, (300, 500), 380, [(0.0, (255, 226, 160, 130)), (1.0, (255, 226, 160, 0))])
    img = Image.alpha_composite(img.convert("RGBA"), glow).convert("RGB")
    d = ImageDraw.Draw(img)
    d.polygon([(240, 400), (360, 400), (390, 450), (210, 450)], fill=(36, 110, 70))
    d.rectangle([294, 450, 306, 540], fill=(170, 140, 70))
    for i in range(5):
        px = 480 + i * 60
        d.polygon([(px, 560 + i * 4), (px + 70, 552 + i * 4), (px + 80, 600 + i * 4), (px + 8, 608 + i * 4)],
                  fill=(236, 230, 214))
    return img.filter(ImageFilter.GaussianBlur(0.6))


def harbour():
    rnd = random.Random(20003)
    img = art.vertical_gradient(W, H, (10, 16, 40, 255), (30, 44, 80, 255)).convert("RGB")
    d = ImageDraw.Draw(img)
    for _ in range(120):
        sx, sy = rnd.randrange(W), rnd.randrange(0, 300)
        d.point((sx, sy), fill=(220, 224, 255))
    d.ellipse([1040, 60, 1120, 140], fill=(246, 240, 210))
    # Cranes and warehouses on the far quay, their lights on the water.
    d.rectangle([0, 360, W, 420], fill=(16, 20, 34))
    for cx in (160, 420, 900):
        d.line([(cx, 360), (cx, 180)], fill=(40, 46, 64), width=10)
        d.line([(cx - 60, 190), (cx + 140, 190)], fill=(40, 46, 64), width=8)
    water = art.vertical_gradient(W, H - 420, (20, 30, 60, 255), (6, 10, 24, 255)).convert("RGB")
    wd = ImageDraw.Draw(water)
    for _ in range(160):
        wx, wy = rnd.randrange(W), rnd.randrange(water.height)
        wd.line([wx, wy, wx + rnd.randrange(20, 70), wy], fill=(230, 200, 130) if rnd.random() < 0.4 else (70, 90, 130))
    img.paste(water, (0, 420))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 640, W, H], fill=(48, 42, 40))
    for bx in range(40, W, 180):
        d.rectangle([bx, 620, bx + 26, 660], fill=(30, 26, 26))
    return img.filter(ImageFilter.GaussianBlur(0.7))


def person(coat, coat_light, hair, hat=None, tie=(200, 190, 200, 255)):
    """A figure from the waist up on a clear field, face in the same place for every portrait."""
    s = art.SUPERSAMPLE
    big = Image.new("RGBA", (PW * s, PH * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    S = lambda *v: [c * s for c in v]  # noqa: E731
    skin = (236, 208, 186, 255)
    d.polygon(S(60, 720, 110, 430, 190, 360, 330, 360, 410, 430, 460, 720), fill=coat)
    d.polygon(S(200, 380, 260, 560, 320, 380), fill=coat_light)
    d.polygon(S(232, 372, 260, 470, 288, 372), fill=tie)
    d.rectangle(S(236, 300, 284, 380), fill=skin)
    d.ellipse(S(176, 150, 344, 330), fill=skin)
    d.pieslice(S(168, 146, 352, 330), 180, 360, fill=hair)
    if hat:
        d.ellipse(S(140, 140, 380, 200), fill=hat)
        d.rounded_rectangle(S(190, 70, 330, 176), radius=18 * s, fill=hat)
    for ex in (222, 278):
        d.ellipse(S(ex - 11, 258, ex + 11, 272), fill=(40, 30, 34, 255))
    d.line(S(244, 306, 276, 306), fill=(150, 80, 80, 255), width=3 * s)
    return big.resize((PW, PH), Image.BOX)


def expression(smile):
    """Only the mouth and brows, placed where every portrait has its face."""
    s = art.SUPERSAMPLE
    big = Image.new("RGBA", (PW * s, PH * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    S = lambda *v: [c * s for c in v]  # noqa: E731
    skin = (236, 208, 186, 255)
    d.rectangle(S(236, 296, 284, 318), fill=skin)  # covers the plain mouth
    if smile:
        d.arc(S(238, 290, 282, 318), 20, 160, fill=(170, 60, 70, 255), width=4 * s)
    else:
        d.arc(S(240, 302, 280, 326), 200, 340, fill=(120, 50, 60, 255), width=4 * s)
        for ex, tilt in ((222, 6), (278, -6)):
            d.line(S(ex - 14, 244 - tilt, ex + 14, 244 + tilt), fill=(40, 26, 22, 255), width=4 * s)
    return big.resize((PW, PH), Image.BOX)


def make(out):
    art.save_jpeg(street(), out, "Assets/c020/images/bg/bg01.jpg")
    art.save_jpeg(study(), out, "Assets/c020/images/bg/bg02.jpg")
    art.save_jpeg(harbour(), out, "Assets/c020/images/bg/bg03.jpg")
    art.save(person((52, 52, 60, 255), (84, 84, 96, 255), (30, 24, 20, 255), hat=(60, 50, 40, 255)), out,
             "Assets/c020/images/ch/ch01.png")
    art.save(person((120, 40, 48, 255), (160, 70, 76, 255), (70, 40, 24, 255), tie=(240, 230, 210, 255)), out,
             "Assets/c020/images/ch/ch02.png")
    art.save(person((30, 60, 70, 255), (50, 90, 100, 255), (180, 180, 176, 255), hat=(24, 30, 36, 255)), out,
             "Assets/c020/images/ch/ch03.png")
    art.save(expression(True), out, "Assets/c020/images/ch/ch04.png")
    art.save(expression(False), out, "Assets/c020/images/ch/ch05.png")


if __name__ == "__main__":
    art.run(make, default_out=os.path.join(art.REPO_ROOT, "soak", "assets"))
