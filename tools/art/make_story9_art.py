#!/usr/bin/python3
"""Story 9's pictures for the demo chapter: the detective's office on a rainy
night (background 1) and the client, a woman in a coat (portrait 1).

    /usr/bin/python3 tools/art/make_story9_art.py [--out DIR]
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art as art  # noqa: E402
from PIL import Image, ImageDraw, ImageFilter  # noqa: E402

W, H = 1334, 750


def office():
    rnd = random.Random(9001)
    img = art.vertical_gradient(W, H, (24, 28, 44, 255), (10, 10, 16, 255)).convert("RGB")
    d = ImageDraw.Draw(img)
    # The window: night sky with the city's lights, then rain on the glass.
    win = (420, 70, 1000, 430)
    sky = art.vertical_gradient(win[2] - win[0], win[3] - win[1], (18, 32, 58, 255), (44, 52, 78, 255)).convert("RGB")
    sd = ImageDraw.Draw(sky)
    for _ in range(26):
        bx = rnd.randrange(0, sky.width - 40)
        bw, bh = rnd.randrange(30, 90), rnd.randrange(60, 220)
        sd.rectangle([bx, sky.height - bh, bx + bw, sky.height], fill=(14, 18, 30))
        for _ in range(bw * bh // 300):
            lx, ly = bx + rnd.randrange(4, bw - 4), sky.height - bh + rnd.randrange(6, bh - 4)
            sd.rectangle([lx, ly, lx + 3, ly + 4], fill=(226, 190, 110) if rnd.random() < 0.8 else (150, 190, 230))
    sky = sky.filter(ImageFilter.GaussianBlur(1.6))
    rain = Image.new("L", sky.size, 0)
    rd = ImageDraw.Draw(rain)
    for _ in range(420):
        x, y = rnd.randrange(sky.width), rnd.randrange(sky.height)
        rd.line([x, y, x - 6, y + rnd.randrange(18, 46)], fill=rnd.randrange(60, 150), width=1)
    sky.paste((190, 205, 230), (0, 0), rain)
    img.paste(sky, win[:2])
    frame = (58, 44, 36)
    d.rectangle(win, outline=frame, width=16)
    d.line([(win[0] + win[2]) // 2, win[1], (win[0] + win[2]) // 2, win[3]], fill=frame, width=10)
    d.line([win[0], (win[1] + win[3]) // 2, win[2], (win[1] + win[3]) // 2], fill=frame, width=10)
    # Blinds half drawn, a bookcase, the desk with a lamp and a telephone.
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
    d.rectangle([0, 560, W, H], fill=(30, 20, 16))
    d.polygon([(250, 520), (1180, 520), (1290, 640), (140, 640)], fill=(74, 48, 32))
    d.rectangle([140, 640, 1290, 660], fill=(52, 34, 24))
    # Lamp light pooled on the desk.
    glow = art.radial_gradient(W, H, (1010, 520), 420, [(0.0, (255, 214, 140, 120)), (1.0, (255, 214, 140, 0))])
    img = Image.alpha_composite(img.convert("RGBA"), glow).convert("RGB")
    d = ImageDraw.Draw(img)
    d.polygon([(960, 400), (1060, 400), (1090, 450), (930, 450)], fill=(40, 90, 60))
    d.rectangle([1004, 450, 1016, 520], fill=(150, 120, 60))
    d.ellipse([970, 510, 1050, 530], fill=(120, 96, 50))
    d.rounded_rectangle([560, 480, 680, 530], radius=10, fill=(16, 16, 18))
    d.arc([560, 440, 680, 520], 200, 340, fill=(16, 16, 18), width=14)
    d.rectangle([760, 500, 880, 516], fill=(230, 224, 206))
    return img.filter(ImageFilter.GaussianBlur(0.6))


def client():
    """A woman in a dark coat and a cloche hat, from the waist up, on a clear field."""
    w, h = 520, 720
    s = art.SUPERSAMPLE
    big = Image.new("RGBA", (w * s, h * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    S = lambda *v: [c * s for c in v]  # noqa: E731
    coat, coat_light = (46, 40, 58, 255), (74, 66, 92, 255)
    skin, hair, hat = (236, 208, 186, 255), (40, 26, 22, 255), (92, 30, 40, 255)
    d.polygon(S(60, 720, 110, 430, 190, 360, 330, 360, 410, 430, 460, 720), fill=coat)
    d.polygon(S(200, 380, 260, 560, 320, 380), fill=coat_light)
    d.polygon(S(232, 372, 260, 470, 288, 372), fill=(200, 190, 200, 255))
    d.rectangle(S(236, 300, 284, 380), fill=skin)
    d.ellipse(S(176, 150, 344, 330), fill=skin)
    d.pieslice(S(168, 150, 352, 360), 180, 360, fill=hair)
    d.rectangle(S(168, 250, 196, 330), fill=hair)
    d.rectangle(S(324, 250, 352, 330), fill=hair)
    d.ellipse(S(150, 120, 370, 230), fill=hat)
    d.rectangle(S(140, 200, 380, 222), fill=art.darken(hat, 0.3))
    for ex in (222, 278):
        d.ellipse(S(ex - 12, 258, ex + 12, 272), fill=(40, 30, 34, 255))
    d.arc(S(240, 296, 280, 316), 200, 340, fill=(150, 60, 70, 255), width=3 * s)  # a worried mouth
    img = big.resize((w, h), Image.BOX)
    return img


def make(out):
    art.save_jpeg(office(), out, "Assets/c009/images/bg/bg01.jpg")
    art.save(client(), out, "Assets/c009/images/ch/ch01.png")


if __name__ == "__main__":
    art.run(make)
