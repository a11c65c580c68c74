#!/usr/bin/python3
"""The shared art kit: correct pictures on transparent backgrounds, files that
are the same bytes every time and readable by everyone, a clear stop when the
font is missing.

    python3 tools/art/test_mirokan_art.py
"""
import importlib.util
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

have_pillow = importlib.util.find_spec("PIL") is not None

if have_pillow:
    sys.path.insert(0, HERE)
    import mirokan_art as art
    from PIL import Image


def png_chunks(path):
    with open(path, "rb") as f:
        data = f.read()
    chunks, i = [], 8
    while i < len(data):
        length, tag = struct.unpack(">I4s", data[i:i + 8])
        chunks.append(tag.decode())
        i += 12 + length
    return chunks


@unittest.skipUnless(have_pillow, "Pillow is not installed (scripts/setup.sh --art)")
class Pictures(unittest.TestCase):
    def test_text_on_a_transparent_picture_keeps_its_colour_at_the_edges(self):
        # Drawing straight onto a transparent picture would blend the letters'
        # soft edges with transparent black and leave dark fringes.
        fill = (250, 200, 90, 255)
        for name, outline, width in [("no outline", (0, 0, 0, 0), 2), ("outline of the same colour", fill, 3)]:
            with self.subTest(name):
                img = Image.new("RGBA", (220, 60), (0, 0, 0, 0))
                art.outlined_text(img, (10, 10), "調査 Case", 32, fill=fill, outline=outline, width=width)
                seen = [p for p in img.getdata() if p[3] > 0]
                self.assertGreater(len(seen), 300)
                self.assertTrue(any(0 < p[3] < 255 for p in seen), "no soft edges at all")
                self.assertEqual({p[:3] for p in seen}, {fill[:3]})

    def test_text_partly_outside_the_picture_is_clipped_not_refused(self):
        img = Image.new("RGBA", (40, 20), (0, 0, 0, 0))
        art.outlined_text(img, (-15, -8), "事件", 30)
        self.assertIsNotNone(img.getbbox())

    def test_a_see_through_panel_shows_no_rim_behind_its_body(self):
        fill = (20, 30, 50, 150)
        img = art.panel(120, 80, radius=12, fill=fill, edge=(255, 0, 0, 255), edge_width=3)
        centre = img.getpixel((60, 40))
        self.assertEqual(centre[3], 150)
        self.assertLess(centre[0], 60, "red rim shows through the body")
        self.assertEqual(img.getpixel((0, 0))[3], 0, "corner not rounded")
        self.assertEqual(img.getpixel((60, 1))[:3], (255, 0, 0))

    def test_the_three_button_states_differ_and_pressed_sits_lower(self):
        pictures = art.button_set(200, 64, "調べる")
        self.assertEqual(set(pictures), {"normal", "pressed", "disabled"})
        self.assertEqual({p.size for p in pictures.values()}, {(200, 64)})
        self.assertEqual(len({p.tobytes() for p in pictures.values()}), 3)

        def top_of_body(p):
            return next(y for y in range(p.height) if p.getpixel((100, y))[3] > 200)
        self.assertGreater(top_of_body(pictures["pressed"]), top_of_body(pictures["normal"]))
        with self.assertRaises(ValueError):
            art.button(200, 64, "x", state="hover")


@unittest.skipUnless(have_pillow, "Pillow is not installed (scripts/setup.sh --art)")
class Files(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="mirokan-art-kit-")
        self.addCleanup(shutil.rmtree, self.tmp)

    def test_a_picture_is_the_same_bytes_every_time_with_no_metadata(self):
        img = art.button(120, 40, "決定")
        img.info["dpi"] = (300, 300)  # as a loaded picture might carry
        a = art.save(img, self.tmp, "a/one.png")
        b = art.save(art.button(120, 40, "決定"), self.tmp, "b/two.png")
        with open(a, "rb") as fa, open(b, "rb") as fb:
            self.assertEqual(fa.read(), fb.read())
        self.assertEqual(png_chunks(a), ["IHDR", "IDAT", "IEND"])
        self.assertEqual(sorted(os.listdir(os.path.dirname(a))), ["one.png"], "a temporary file was left")

    def test_written_files_are_readable_by_everyone_as_the_umask_allows(self):
        old = os.umask(0o022)
        try:
            paths = [art.save(Image.new("RGBA", (2, 2)), self.tmp, "p.png"),
                     art.write_json(self.tmp, "deep/er/l.csb", {"a": 1})]
        finally:
            os.umask(old)
        for path in paths:
            with self.subTest(os.path.basename(path)):
                self.assertEqual(os.stat(path).st_mode & 0o777, 0o644)

    def test_layout_json_is_sorted_indented_utf8_with_a_final_newline(self):
        path = art.write_json(self.tmp, "l.csb", {"b": [1, 2], "a": "読み込み中"})
        with open(path, "rb") as f:
            text = f.read().decode("utf-8")
        self.assertEqual(text, '{\n  "a": "読み込み中",\n  "b": [\n    1,\n    2\n  ]\n}\n')
        self.assertEqual(json.loads(text), {"a": "読み込み中", "b": [1, 2]})


@unittest.skipUnless(have_pillow, "Pillow is not installed (scripts/setup.sh --art)")
class MissingFont(unittest.TestCase):
    def test_a_script_without_the_font_stops_with_the_skip_status_and_says_how_to_mend_it(self):
        script = ("import sys; sys.path.insert(0, %r)\n"
                  "import mirokan_art as art\n"
                  "art._FONT_PATHS = ('/nonexistent/font.ttf',)\n"
                  "art.run(lambda out: art.button(100, 40, 'x'))\n" % HERE)
        with tempfile.TemporaryDirectory() as tmp:
            run = subprocess.run([sys.executable, "-c", script, "--out", tmp], capture_output=True, text=True)
            self.assertEqual(os.listdir(tmp), [])
        self.assertEqual(run.returncode, art.MISSING_EXIT, run.stderr)
        self.assertIn("scripts/setup.sh --art", run.stderr)
        self.assertIn("/nonexistent/font.ttf", run.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
