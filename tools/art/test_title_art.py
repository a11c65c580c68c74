#!/usr/bin/python3
"""The title flow's art: the kit's lettering, nine-slice stretching, Japanese
line breaking and palette PNGs; the layout preview's placement; and the title
flow's layouts as the game reads them (a field the reader does not know
refuses the whole file; a child the scenes look up by name must be there).

    python3 tools/art/test_title_art.py
"""
import importlib.util
import json
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(REPO, "assets")

have_pillow = importlib.util.find_spec("PIL") is not None
if have_pillow:
    sys.path.insert(0, HERE)
    import mirokan_art as art
    import layout_preview as lp
    from PIL import Image

# The layout reader's fields and the node types that may carry them
# (src/engine/layout/LayoutDescription.cpp; docs/layout-format.md).
ALL = {"node", "sprite", "nineSlice", "colorLayer", "text", "button", "slider", "radioButton", "scrollView",
       "pageView"}
FIELDS = {
    "name": ALL, "tag": ALL, "position": ALL, "anchor": ALL, "size": ALL, "scale": ALL, "opacity": ALL,
    "visible": ALL, "z": ALL, "color": ALL,
    "image": {"sprite", "nineSlice"}, "capInsets": {"nineSlice"},
    "normal": {"button"}, "pressed": {"button"}, "disabled": {"button"}, "bright": {"button"},
    "bar": {"slider"}, "progress": {"slider"}, "ball": {"slider"}, "percent": {"slider"},
    "off": {"radioButton"}, "on": {"radioButton"}, "selected": {"radioButton"},
    "text": {"text", "button"}, "font": {"text", "button"}, "fontSize": {"text", "button"},
    "textColor": {"text", "button"}, "align": {"text"}, "width": {"text"},
    "touchEnabled": {"button", "slider", "radioButton", "scrollView", "pageView"},
    "innerSize": {"scrollView"}, "direction": {"scrollView"}, "bounce": {"scrollView"},
}
REQUIRED = {"sprite": {"image"}, "nineSlice": {"image"}, "button": {"normal"}, "slider": {"bar", "ball"},
            "radioButton": {"off", "on"}}
PICTURE_FIELDS = ("image", "normal", "pressed", "disabled", "bar", "progress", "ball", "off", "on")

# What the scenes and the dialog look up, with the kind each must be.
NAMES = {
    "images/Loading/MainScene.csb": {"pages": "pageView", "button01": "button", "button02": "button",
                                     "button03": "button", "research_gauge_frame": None,
                                     "research_gauge_scale": "sprite"},
    "images/Main/top1_0.csb": {"bt_continue": "button", "lbl_continue_chapter": "text", "bt_question": "button",
                               "bt_setting": "button", "bt_up": "button", "bt_down": "button"},
    "images/Main/title_btn.csb": {"bt_story9": "button", "bt_story17": "button", "bt_story20": "button"},
    "images/Main/title.csb": {"btn_start": "button", "btn_continue": "button", "lbl_continue_chapter": None,
                              "btn_return": "button", "btn_chapter1": "button", "btn_chapter2": "button",
                              "btn_chapter3": "button", "btn_chapter4": "button", "lbl_1": None},
    "images/Main/notes1.csb": {},
    "images/Main/notes2.csb": {},
    "images/Main/Agreement.csb": {"close": "button", "bt_support": "button"},
    "images/Main/AgreementScroll.csb": {"scroll_view": "scrollView"},
    "images/Main/Inquiry.csb": {"close": "button", "ok": "button", "body": None, "addr": None, "name": None},
    "images/Main/Thanks.csb": {"close": "button", "bt_support": "button"},
}


def walk(n, path="/root"):
    yield path, n
    for i, child in enumerate(n.get("children", [])):
        yield from walk(child, "%s/children/%d" % (path, i))


@unittest.skipUnless(have_pillow, "Pillow is not installed (scripts/setup.sh --art)")
class Kit(unittest.TestCase):
    def test_lettering_puts_its_anchor_where_asked(self):
        # A centred word must be centred, a right-anchored one end at x.
        for anchor, x in (("mm", 150), ("rm", 250), ("lm", 40)):
            with self.subTest(anchor=anchor):
                img = Image.new("RGBA", (300, 100), (0, 0, 0, 0))
                art.lettering(img, (x, 50), "事件簿", 30, "mincho", fill=(255, 255, 255, 255), width=0,
                              anchor=anchor, spacing=6)
                left, top, right, bottom = img.getchannel("A").getbbox()
                centre = {"mm": (left + right) / 2, "rm": right, "lm": left}[anchor]
                self.assertLess(abs(centre - x), 4, (left, right))
                self.assertLess(abs((top + bottom) / 2 - 50), 6, (top, bottom))

    def test_letter_spacing_widens_the_line_by_the_gaps_only(self):
        plain = art.lettering_width("CASE", 20, "gothic")
        self.assertAlmostEqual(art.lettering_width("CASE", 20, "gothic", 5), plain + 3 * 5, places=3)

    def test_a_gradient_fill_keeps_its_top_and_bottom_colours(self):
        img = Image.new("RGBA", (200, 120), (0, 0, 0, 0))
        ramp = art.vertical_gradient(4, 4, (255, 0, 0, 255), (0, 0, 255, 255))
        art.lettering(img, (100, 60), "工", 90, "gothic", fill=ramp, width=0)
        solid = [(x, y) for y in range(120) for x in range(200) if img.getpixel((x, y))[3] == 255]
        top = min(y for _, y in solid)
        bottom = max(y for _, y in solid)
        row_top = [img.getpixel((x, y)) for x, y in solid if y == top]
        row_bottom = [img.getpixel((x, y)) for x, y in solid if y == bottom]
        self.assertGreater(row_top[0][0], row_top[0][2])
        self.assertGreater(row_bottom[0][2], row_bottom[0][0])

    def test_nine_slice_keeps_the_corners_and_stretches_the_middle(self):
        pic = Image.new("RGBA", (30, 30), (0, 0, 255, 255))
        pic.paste((255, 0, 0, 255), (0, 0, 10, 10))      # top left corner
        pic.paste((0, 255, 0, 255), (20, 20, 30, 30))    # bottom right corner
        out = art.nine_slice(pic, 200, 80)
        self.assertEqual(out.size, (200, 80))
        self.assertEqual(out.getpixel((0, 0)), (255, 0, 0, 255))
        self.assertEqual(out.getpixel((9, 9)), (255, 0, 0, 255))
        self.assertEqual(out.getpixel((10, 10)), (0, 0, 255, 255))
        self.assertEqual(out.getpixel((199, 79)), (0, 255, 0, 255))
        self.assertEqual(out.getpixel((190, 70)), (0, 255, 0, 255))
        self.assertEqual(out.getpixel((189, 69)), (0, 0, 255, 255))

    def test_nine_slice_smaller_than_its_corners_shrinks_them_alike(self):
        pic = Image.new("RGBA", (30, 30), (0, 0, 255, 255))
        pic.paste((255, 0, 0, 255), (0, 0, 10, 30))
        out = art.nine_slice(pic, 10, 30)
        self.assertEqual(out.getpixel((2, 15)), (255, 0, 0, 255))
        self.assertNotEqual(out.getpixel((8, 15)), (255, 0, 0, 255))

    def test_japanese_lines_never_start_with_closing_marks(self):
        text = "あいうえおかきくけ。こさしすせそ、たちつてと」なにぬねのっはひふへほ（まみむめも"
        for width in range(3, 12):
            lines = art.wrap_japanese(text, width)
            with self.subTest(width=width):
                self.assertEqual("".join(lines), text)
                self.assertTrue(all(len(line) <= width for line in lines))
                self.assertFalse(any(line[0] in "。、」っ" for line in lines[1:]), lines)
                self.assertFalse(any(line[-1] == "（" for line in lines[:-1]), lines)

    def test_a_palette_png_keeps_clear_and_opaque_pixels(self):
        img = Image.new("RGBA", (40, 20), (0, 0, 0, 0))
        art.outlined_text(img, (2, 2), "謎", 16)
        with tempfile.TemporaryDirectory() as tmp:
            a = art.save_quantized(img, tmp, "a.png", 16)
            b = art.save_quantized(img, tmp, "b.png", 16)
            with open(a, "rb") as fa, open(b, "rb") as fb:
                self.assertEqual(fa.read(), fb.read())
            with Image.open(a) as back:
                back = back.convert("RGBA")
        self.assertEqual(back.getpixel((39, 19))[3], 0)
        self.assertEqual(back.getchannel("A").getbbox(), img.getchannel("A").getbbox())


@unittest.skipUnless(have_pillow, "Pillow is not installed (scripts/setup.sh --art)")
class Preview(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        Image.new("RGBA", (20, 10), (255, 0, 0, 255)).save(os.path.join(self.tmp.name, "red.png"))

    def tearDown(self):
        self.tmp.cleanup()

    def test_positions_are_y_up_from_the_bottom_left_with_the_anchor(self):
        sprite = {"type": "sprite", "image": "red.png", "position": [50, 30]}          # centred on (50, 30)
        corner = {"type": "sprite", "image": "red.png", "position": [0, 0], "anchor": [0, 0]}
        out = lp.compose([sprite, corner], self.tmp.name, size=(100, 60), background=(0, 0, 0, 0))
        self.assertEqual(out.getchannel("A").crop((40, 25, 60, 35)).getextrema(), (255, 255))
        self.assertEqual(out.getpixel((40, 24))[3], 0)
        self.assertEqual(out.getpixel((0, 59))[3], 255)   # bottom left corner of the canvas
        self.assertEqual(out.getpixel((0, 49))[3], 0)

    def test_children_sit_in_the_parents_space_and_opacity_cascades(self):
        parent = {"type": "node", "position": [10, 10], "opacity": 128, "children": [
            {"type": "sprite", "image": "red.png", "position": [0, 0], "anchor": [0, 0], "opacity": 255}]}
        out = lp.compose([parent], self.tmp.name, size=(100, 60), background=(0, 0, 0, 0))
        self.assertEqual(out.getpixel((10, 49))[3], 128)
        self.assertEqual(out.getpixel((9, 49))[3], 0)

    def test_a_scroll_view_shows_the_top_of_its_content_and_clips_the_rest(self):
        view = {"type": "scrollView", "position": [0, 0], "size": [20, 10], "innerSize": [20, 40], "children": [
            {"type": "sprite", "image": "red.png", "position": [0, 30], "anchor": [0, 0]},   # the top row
            {"type": "sprite", "image": "red.png", "position": [0, 0], "anchor": [0, 0]}]}   # the bottom row
        out = lp.compose([view], self.tmp.name, size=(40, 60), background=(0, 0, 0, 0))
        self.assertEqual(out.getchannel("A").getbbox(), (0, 50, 20, 60))
        view["offset"] = [0, 0]  # scrolled to the bottom end
        out = lp.compose([view], self.tmp.name, size=(40, 60), background=(0, 0, 0, 0))
        self.assertEqual(out.getchannel("A").getbbox(), (0, 50, 20, 60))
        view["children"] = view["children"][:1]
        out = lp.compose([view], self.tmp.name, size=(40, 60), background=(0, 0, 0, 0))
        self.assertIsNone(out.getchannel("A").getbbox())

    def test_z_order_beats_child_order(self):
        blue = os.path.join(self.tmp.name, "blue.png")
        Image.new("RGBA", (20, 10), (0, 0, 255, 255)).save(blue)
        nodes = [{"type": "node", "children": [
            {"type": "sprite", "image": "red.png", "position": [10, 5], "z": 2},
            {"type": "sprite", "image": "blue.png", "position": [10, 5], "z": 1}]}]
        out = lp.compose(nodes, self.tmp.name, size=(20, 10))
        self.assertEqual(out.getpixel((10, 5)), (255, 0, 0, 255))


@unittest.skipUnless(os.path.isdir(ASSETS), "no assets folder")
class TitleFlowLayouts(unittest.TestCase):
    def load(self, rel):
        with open(os.path.join(ASSETS, rel), encoding="utf-8") as f:
            return json.load(f)

    def test_every_field_is_one_the_reader_takes_for_that_node(self):
        for rel in NAMES:
            layout = self.load(rel)
            self.assertEqual(set(layout) - {"version", "root", "timeline"}, set(), rel)
            for path, n in walk(layout["root"]):
                with self.subTest(layout=rel, node=path):
                    kind = n.get("type")
                    self.assertIn(kind, ALL)
                    for key in n:
                        if key in ("type", "children"):
                            continue
                        self.assertIn(kind, FIELDS.get(key, set()), "field %r" % key)
                    self.assertEqual(REQUIRED.get(kind, set()) - set(n), set())
                    if "opacity" in n:
                        self.assertTrue(0 <= n["opacity"] <= 255)

    def test_every_picture_a_layout_names_is_committed(self):
        for rel in NAMES:
            for path, n in walk(self.load(rel)["root"]):
                for key in PICTURE_FIELDS:
                    if key in n:
                        with self.subTest(layout=rel, node=path, field=key):
                            self.assertTrue(os.path.isfile(os.path.join(ASSETS, n[key])), n[key])

    def test_the_children_the_game_looks_up_are_there_and_of_their_kind(self):
        for rel, names in NAMES.items():
            root = self.load(rel)["root"]
            for name, kind in names.items():
                with self.subTest(layout=rel, child=name):
                    found = [n for _, n in walk(root) if n.get("name") == name]
                    self.assertTrue(found, "missing")
                    if kind:
                        self.assertEqual(found[0]["type"], kind)

    def test_a_page_of_the_loading_screen_is_a_plain_node_the_view_can_size(self):
        # The page view sizes each page and places it by its bottom left: a
        # centred sprite as a page would sit half a page off.
        pages = [n for _, n in walk(self.load("images/Loading/MainScene.csb")["root"]) if n.get("name") == "pages"][0]
        self.assertEqual(len(pages["children"]), 3)
        self.assertTrue(all(p["type"] == "node" for p in pages["children"]))

    @unittest.skipUnless(have_pillow, "Pillow is not installed (scripts/setup.sh --art)")
    def test_the_story_buttons_show_whole_in_the_lists_first_view(self):
        # The scroll view shows 350 x 490 of the 1820-point content, its top first.
        root = self.load("images/Main/title_btn.csb")["root"]
        for _, n in walk(root):
            if n.get("name", "").startswith("bt_story"):
                with self.subTest(button=n["name"]):
                    with Image.open(os.path.join(ASSETS, n["normal"])) as pic:
                        w, h = pic.size
                    x, y = n["position"]
                    self.assertGreaterEqual(y - h / 2, 1820 - 490)
                    self.assertLessEqual(y + h / 2, 1820)
                    self.assertGreaterEqual(x - w / 2, 0)
                    self.assertLessEqual(x + w / 2, 350)

    def test_the_terms_lines_fit_the_games_cut(self):
        with open(os.path.join(ASSETS, "text/agreement.txt"), encoding="utf-8") as f:
            lines = f.read().split("\n")
        self.assertGreater(len(lines), 40)
        self.assertTrue(all(len(line) <= 36 for line in lines), [line for line in lines if len(line) > 36])


if __name__ == "__main__":
    unittest.main()
