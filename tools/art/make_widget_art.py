#!/usr/bin/env python3
"""Draws the small pictures of the scroll bar and the load indicator, and writes
the load indicator's layout.

Standard library only (zlib + struct), so the art can be rebuilt anywhere:
    python3 tools/art/make_widget_art.py assets
"""
import json
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a); y = 0 is the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def coverage(inside, x, y, samples=4):
    """Fraction of the pixel (x, y) covered by the shape, 4x4 supersampled."""
    hits = 0
    for sy in range(samples):
        for sx in range(samples):
            if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def rounded_rect(left, top, right, bottom, radius):
    def inside(px, py):
        cx = min(max(px, left + radius), right - radius)
        cy = min(max(py, top + radius), bottom - radius)
        return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2 and left <= px <= right and top <= py <= bottom
    return inside


def knob(shape, rgb, alpha):
    def pixel(x, y):
        c = coverage(shape, x, y)
        return (*rgb, int(round(alpha * c)))
    return pixel


def dot(size, rgb):
    r = size / 2 - 1

    def pixel(x, y):
        c = coverage(lambda px, py: (px - size / 2) ** 2 + (py - size / 2) ** 2 <= r * r, x, y)
        return (*rgb, int(round(255 * c)))
    return pixel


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


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "assets"
    write_png(os.path.join(root, "images/common/image/scroll_thumb.png"), 29, 20,
              knob(rounded_rect(9, 1, 20, 19, 5), (230, 230, 230), 200))
    write_png(os.path.join(root, "images/scrollbar_horizontal.png"), 29, 20,
              knob(rounded_rect(1, 5, 28, 15, 5), (230, 230, 230), 200))
    write_png(os.path.join(root, "images/load_icon/load_dot.png"), 20, 20, dot(20, (255, 255, 255)))
    with open(os.path.join(root, "images/load_icon/LoadIcon.csb"), "w", encoding="utf-8") as f:
        json.dump(load_icon_layout(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
