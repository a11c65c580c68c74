#!/usr/bin/python3
"""Draws the game's application icon for the desktop: a brass magnifying glass
over a round navy seal with a gold rim, the glass showing a paper note. Written
as hicolor PNGs under packaging/icons/hicolor/NxN/apps/ (48 to 512 pixels), each
drawn at four times its size and reduced, so the small ones stay crisp.

    /usr/bin/python3 tools/art/make_icon_art.py [--out DIR]
"""
import os

import mirokan_art as kit

APP_ID = "org.example.Mirokan"
SIZES = (48, 64, 128, 256, 512)
SUPERSAMPLE = 4
PACKAGING = os.path.join(kit.REPO_ROOT, "packaging")


def draw(size):
    from PIL import Image, ImageDraw

    s = size * SUPERSAMPLE
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = s / 64.0  # the drawing is laid out on a 64-unit grid

    def box(x0, y0, x1, y1):
        return [x0 * u, y0 * u, x1 * u, y1 * u]

    # The seal: navy disc, gold rim, a fine inner rule.
    d.ellipse(box(2, 2, 62, 62), fill=kit.PALETTE["panel_edge"])
    d.ellipse(box(4.5, 4.5, 59.5, 59.5), fill=kit.PALETTE["ink"])
    d.ellipse(box(7, 7, 57, 57), outline=kit.PALETTE["accent_dark"], width=max(1, int(0.8 * u)))
    # The glass: a paper note seen through a round lens.
    d.ellipse(box(12, 10, 42, 40), fill=kit.PALETTE["accent"])
    d.ellipse(box(14.5, 12.5, 39.5, 37.5), fill=kit.PALETTE["paper"])
    for i, width in enumerate((16, 20, 18, 12)):
        y = 18 + i * 4.5
        x0 = 27 - width / 2
        d.rounded_rectangle(box(x0, y, x0 + width, y + 1.6), radius=0.8 * u, fill=kit.PALETTE["ink"])
    # A glint on the lens.
    d.arc(box(17, 15, 31, 29), start=200, end=250, fill=kit.PALETTE["highlight"], width=max(1, int(1.2 * u)))
    # The handle, out to the lower right.
    handle = [(36.5, 35), (40, 31.5), (54, 45.5), (50.5, 49)]
    d.polygon([(x * u, y * u) for x, y in handle], fill=kit.PALETTE["accent_dark"])
    grip = [(43, 39.5), (46.5, 36), (54, 43.5), (50.5, 47)]
    d.polygon([(x * u, y * u) for x, y in grip], fill=kit.PALETTE["panel_edge"])
    return img.resize((size, size), Image.LANCZOS)


def make(out_root):
    for size in SIZES:
        kit.save(draw(size), out_root, "icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID))


if __name__ == "__main__":
    kit.run(make, default_out=PACKAGING)
