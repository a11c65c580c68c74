#!/usr/bin/python3
"""Draws the back log's close button: a square button with a cross, normal
and pressed, sized to sit inside the log panel's top-right corner.

    python3 tools/art/make_backlog_art.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import mirokan_art as art  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

SIZE = 64           # the button, in points (one pixel each)
CROSS = 26          # the cross's extent
STROKE = 5          # its line width


def cross(colour, outline):
    """An anti-aliased cross with a dark rim, drawn large and scaled down."""
    s = art.SUPERSAMPLE
    n = (CROSS + 2 * STROKE) * s
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    a, b = STROKE * s, n - STROKE * s
    for width, fill in ((STROKE + 4) * s, outline), (STROKE * s, colour):
        draw.line([(a, a), (b, b)], fill=fill, width=width)
        draw.line([(a, b), (b, a)], fill=fill, width=width)
    return img.resize((n // s, n // s), Image.BOX)


def make(out):
    looks = {
        "images/Main/bt_close.png": ("normal", art.PALETTE["text"]),
        "images/Main/bt_close_on.png": ("pressed", art.PALETTE["highlight"]),
    }
    for path, (state, colour) in looks.items():
        icon = cross(colour, art.PALETTE["text_outline"])
        art.save(art.button(SIZE, SIZE, state=state, icon=icon), out, path)


if __name__ == "__main__":
    art.run(make)
