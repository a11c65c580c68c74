#!/usr/bin/python3
"""Draws the scroll bar's knobs and the load indicator's dot, and writes the
load indicator's layout.

    python3 tools/art/make_widget_art.py [--out DIR]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art as art  # noqa: E402

P = art.PALETTE

# Both knobs are 29 x 20 nine-slice pictures. The game stretches the vertical
# one between rows 6 and 14 and the horizontal one between columns 4 and 16,
# so the rounded ends must stay outside those bands and the shading inside
# them may vary only across the bar.
KNOB_SIZE = (29, 20)
KNOB_THICKNESS = 8
VERTICAL_KNOB = (10.5, 1, 18.5, 19)   # centred on the 29-pixel width
HORIZONTAL_KNOB = (0, 6, 28, 14)      # left end inside the 4-column cap
KNOB_ALPHA = 235

# A gold rod: dark edges, a bright streak a little off centre.
KNOB_SHADING = [(0.0, P["accent_dark"]), (0.3, P["highlight"]), (0.65, P["accent"]), (1.0, P["accent_dark"])]


def knob(box, axis):
    """A rounded gold bar in box, shaded across the bar (axis "x" for a
    vertical bar, "y" for a horizontal one), with a dark 1-pixel rim so it
    reads on light pictures as well as on dark panels."""
    w, h = KNOB_SIZE
    radius = KNOB_THICKNESS / 2
    img = art.masked(art.solid(w, h, art.with_alpha(P["text_outline"], 170)), art.shape_mask(w, h, box, radius))
    inner_box = (box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1)
    if axis == "x":
        shade = art.linear_gradient(w, h, _shifted(KNOB_SHADING, inner_box[0] / (w - 1), inner_box[2] / (w - 1)), "x")
    else:
        shade = art.linear_gradient(w, h, _shifted(KNOB_SHADING, inner_box[1] / (h - 1), inner_box[3] / (h - 1)), "y")
    body = art.masked(shade, art.shape_mask(w, h, inner_box, radius - 1))
    img.alpha_composite(body)
    alpha = img.getchannel("A").point(lambda a: a * KNOB_ALPHA // 255)
    img.putalpha(alpha)
    return img


def _shifted(stops, start, end):
    """The stops squeezed into [start, end] of the picture's width or height."""
    return [(start + t * (end - start), c) for t, c in stops]


DOT_SIZE = 20


def dot():
    """A round gold bead, bright at the top left, ringed in dark ink."""
    s = DOT_SIZE
    img = art.masked(art.solid(s, s, art.with_alpha(P["text_outline"], 150)), art.ellipse_mask(s, s, (1, 1, s - 1, s - 1)))
    bead = art.radial_gradient(s, s, (s * 0.42, s * 0.38), s * 0.5,
                               [(0.0, P["highlight"]), (0.45, P["accent"]), (1.0, P["accent_dark"])])
    img.alpha_composite(art.masked(bead, art.ellipse_mask(s, s, (2, 2, s - 2, s - 2))))
    return img


def load_icon_layout():
    """Eight dots on a ring in the bottom-right corner; a bright spot runs round it once every 48 frames."""
    dots, tracks = [], []
    period, step, count = 48, 6, 8
    for i in range(count):
        angle = math.pi / 2 - 2 * math.pi * i / count
        name = "dot%d" % i
        dots.append({"type": "sprite", "name": name, "image": "images/load_icon/load_dot.png",
                     "position": [round(28 * math.cos(angle), 2), round(28 * math.sin(angle), 2)],
                     "scale": 0.6, "opacity": 60})
        frames = []
        for f in range(0, period + 1, step):
            age = (f - step * i) % period
            frames.append({"frame": f, "value": int(round(60 + 195 * max(0.0, 1 - age / 24)))})
        tracks.append({"node": name, "property": "opacity", "frames": frames})
    root = {"type": "node", "name": "LoadIcon", "children": [
        {"type": "node", "name": "ring", "position": [1264, 70], "children": dots}]}
    return {"version": 1, "root": root, "timeline": {"duration": period, "tracks": tracks}}


def make(out):
    art.save(knob(VERTICAL_KNOB, "x"), out, "images/common/image/scroll_thumb.png")
    art.save(knob(HORIZONTAL_KNOB, "y"), out, "images/scrollbar_horizontal.png")
    art.save(dot(), out, "images/load_icon/load_dot.png")
    art.write_json(out, "images/load_icon/LoadIcon.csb", load_icon_layout())


if __name__ == "__main__":
    art.run(make)
