#!/usr/bin/python3
"""The committed scroll knobs stretch cleanly: the game draws them as nine-slice
sprites, so every row (vertical knob) or column (horizontal knob) inside the
stretched band must be the same, or a long knob smears its rounded ends.

    python3 tools/art/test_widget_art.py
"""
import os
import unittest

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

try:
    from PIL import Image
except ImportError:
    Image = None

# picture, its size, the cap insets the scroll bar gives it (x, y, w, h), stretch axis
KNOBS = [
    ("images/common/image/scroll_thumb.png", (29, 20), (9, 6, 11, 8), "y"),
    ("images/scrollbar_horizontal.png", (29, 20), (4, 1, 12, 8), "x"),
]


@unittest.skipIf(Image is None, "Pillow is not installed (scripts/setup.sh --art)")
class NineSliceKnobs(unittest.TestCase):
    def test_the_stretched_band_is_uniform_along_the_bar(self):
        for rel, size, (ix, iy, iw, ih), axis in KNOBS:
            with self.subTest(rel):
                with Image.open(os.path.join(REPO_ROOT, "assets", rel)) as f:
                    img = f.convert("RGBA")
                self.assertEqual(img.size, size)
                w, h = img.size
                if axis == "y":
                    lines = [tuple(img.getpixel((x, y)) for x in range(w)) for y in range(iy, iy + ih)]
                else:
                    lines = [tuple(img.getpixel((x, y)) for y in range(h)) for x in range(ix, ix + iw)]
                self.assertEqual(len(set(lines)), 1, "%s changes inside its stretched band" % rel)
                # The band is not empty: the knob shows where it stretches.
                self.assertGreater(max(p[3] for p in lines[0]), 200, rel)


if __name__ == "__main__":
    unittest.main(verbosity=2)
