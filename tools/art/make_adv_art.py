#!/usr/bin/python3
"""Draws the adventure screen's own art and writes its layouts: the message
window, name and place cards, page-end marker, auto-play and settings buttons and the
saving mark ("images/Main/AdvScene.csb"), the settings panel
("images/Main/setting.csb"), the two confirm dialogs ("ToMyPageDialog.csb",
"ToTitleDialog.csb") and the full-screen overlays of smoking and belongings.

Places are design points, 1334 x 750, y up (layout space). The message text is
typed from (206, 212) downwards, 60 points a line, the name plate's top left
is (15, 568) and the place plate's (15, 554): the window and the two cards are
drawn under those places.

    /usr/bin/python3 tools/art/make_adv_art.py [--out DIR]
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art as art  # noqa: E402
from PIL import Image, ImageChops, ImageDraw, ImageFilter  # noqa: E402

W, H = 1334, 750

# --- the adventure screen ---------------------------------------------------
# The window shows whole: its bottom rim lies just inside the screen's bottom
# edge, its top 36 points above the first line's top (212). The text keeps its
# own places (60 points a line), so a fourth line runs down past the rim.
FRAME = dict(left=176, right=1318, top=248, bottom=4)
FRAME_TOP_STRIP = 24     # the rounded top edge, drawn as a picture of its own
FRAME_BOTTOM_STRIP = 24  # and the rounded bottom edge
# The name card: the plate's text starts at x 15, its top at y 568 (40 points high).
NAME_CARD = dict(left=-24, right=404, top=584, bottom=516)
# The place card: the place plate's text starts at x 15, its top at y 554.
PLACE_CARD = dict(left=-24, right=404, top=568, bottom=500)
PROMPT_AT = (1282, 42)
# The buttons sit top left: the command and map menus take the right-hand side.
AUTO_AT, AUTO_SIZE = (92, 708), (156, 58)
SETTING_AT, SETTING_SIZE = (230, 708), (112, 58)
# The saving mark sits under the buttons, above the cards: no menu row, answer
# plate, caption or plate reaches there (the menus keep to the right-hand side
# and the middle, the captions and text to the window).
SAVING_AT, SAVING_SIZE = (150, 630), (250, 46)

# --- the settings panel -----------------------------------------------------
PANEL_SIZE = (1060, 660)
ROW_LABEL_X = 236  # left edge of the row captions, screen space
ROWS_Y = {"auto": 560, "snd": 486, "vib": 412, "msgwnd": 326, "speed": 240}
TOGGLE_SIZE = (150, 58)
ON_X, OFF_X = 760, 925
SLIDER_X, SLIDER_W = 770, 420
RESET_X, RESET_SIZE = 1100, (138, 54)
NAV_Y = 124
NAV = [  # name, caption, centre x, width
    ("bt_mypage", "マイページへ", 300, 230),
    ("bt_storymap", "ストーリーマップへ", 573, 296),
    ("bt_log", "ログ", 824, 180),
    ("bt_ok", "閉じる", 1052, 200),
]

# --- the dialogs ------------------------------------------------------------
DIALOG_SIZE = (780, 380)
DIALOG_CENTRE = (667, 392)
DIALOG_BUTTONS = {"ok": ("はい", 527), "cancel": ("いいえ", 807)}
DIALOG_BUTTON_Y, DIALOG_BUTTON_SIZE = 282, (230, 74)
DIALOGS = {
    "ToMyPageDialog": ("マイページに戻りますか？", "ここまでの進み具合は、最後のセーブ地点まで残ります。"),
    "ToTitleDialog": ("ストーリーマップに戻りますか？", "ここまでの進み具合は、最後のセーブ地点まで残ります。"),
}


def node(kind, name, position=None, **fields):
    n = {"type": kind, "name": name}
    if position is not None:
        n["position"] = [position[0], position[1]]
    n.update(fields)
    return n


def centre_of(box):
    """Centre (layout space, y up) of a box given by left/right/top/bottom."""
    return ((box["left"] + box["right"]) / 2, (box["top"] + box["bottom"]) / 2)


def size_of(box):
    return (box["right"] - box["left"], box["top"] - box["bottom"])


# --- pictures ---------------------------------------------------------------

def message_frame():
    """The window as three pictures: the rounded top and bottom strips (with
    see-through corners) and the body between them, fully opaque, so that at
    the full window density the body is copied rather than blended (it is the
    largest picture of every frame)."""
    w, h = size_of(FRAME)
    whole = art.panel(w, h, radius=22, fill=art.PALETTE["ink"], edge=art.PALETTE["panel_edge"], edge_width=3)
    d = ImageDraw.Draw(whole)
    # A thin gold rule under the top edge, as on a case file's cover.
    d.line([(28, 14), (w - 28, 14)], fill=art.lighten(art.darken(art.PALETTE["accent"], 0.35), 0.0), width=1)
    top = whole.crop((0, 0, w, FRAME_TOP_STRIP))
    body = whole.crop((0, FRAME_TOP_STRIP, w, h - FRAME_BOTTOM_STRIP))
    bottom = whole.crop((0, h - FRAME_BOTTOM_STRIP, w, h))
    assert body.getchannel("A").getextrema() == (255, 255), "the window body must be opaque"
    return top, body, bottom


def name_card():
    w, h = size_of(NAME_CARD)
    img = art.panel(w, h, radius=12, fill=art.PALETTE["paper"], edge=art.PALETTE["accent_dark"], edge_width=3)
    d = ImageDraw.Draw(img)
    # A gold tab at the right end marks it as a label, not a button.
    d.rectangle([w - 16, 10, w - 9, h - 11], fill=art.PALETTE["accent"])
    return img


def place_card():
    """The card under the place plate (black letters): cool paper with a slate
    rim and a map pin at its right end, so it reads as a place, not a name."""
    w, h = size_of(PLACE_CARD)
    paper = (226, 232, 238, 255)
    img = art.panel(w, h, radius=12, fill=paper, edge=(70, 86, 112, 255), edge_width=3)
    ss = art.SUPERSAMPLE
    pin = Image.new("L", (28 * ss, 40 * ss), 0)
    pd = ImageDraw.Draw(pin)
    pd.ellipse([3 * ss, 2 * ss, 25 * ss, 24 * ss], fill=255)
    pd.polygon([(5 * ss, 17 * ss), (23 * ss, 17 * ss), (14 * ss, 38 * ss)], fill=255)
    pd.ellipse([9 * ss, 8 * ss, 19 * ss, 18 * ss], fill=0)
    mask = pin.resize((28, 40), Image.BOX)
    mark = art.masked(art.solid(28, 40, art.PALETTE["accent_dark"]), mask)
    img.alpha_composite(mark, (w - 46, (h - 40) // 2))
    return img


def prompt_mark():
    s = 40
    big = Image.new("L", (s * 4, s * 4), 0)
    ImageDraw.Draw(big).polygon([(16, 36), (144, 36), (80, 136)], fill=255)
    mask = big.resize((s, s), Image.BOX)
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    shadow = art.masked(art.solid(s, s, art.PALETTE["text_outline"]), mask.filter(ImageFilter.MaxFilter(5)))
    img.alpha_composite(shadow)
    img.alpha_composite(art.masked(art.solid(s, s, art.PALETTE["accent"]), mask))
    return img


def auto_button(lit, state):
    """The auto-play switch: dim "AUTO" while off (tap to start), gold "AUTO ▶" while on."""
    w, h = AUTO_SIZE
    if not lit:
        return art.button(w, h, "AUTO", state)
    img = art.button(w, h, None, state)
    top = max(2, h // 16) if state == "pressed" else 0
    body = art.panel(w, h - max(2, h // 16), radius=14, fill=art.PALETTE["accent"],
                     edge=art.PALETTE["highlight"], edge_width=2)
    img.alpha_composite(body, (0, top))
    cy = top + (h - max(2, h // 16)) // 2
    art.outlined_text(img, (w // 2, cy), "AUTO ▶", 26, fill=art.PALETTE["ink"],
                      outline=art.with_alpha(art.PALETTE["highlight"], 0), width=0, anchor="mm", bold=True)
    return img


def saving_mark():
    w, h = SAVING_SIZE
    img = art.panel(w, h, radius=h // 2, fill=art.with_alpha(art.PALETTE["ink"], 220),
                    edge=art.PALETTE["accent"], edge_width=2)
    art.outlined_text(img, (w // 2, h // 2), "セーブしています", 22, anchor="mm", width=2)
    return img


def toggle(label, chosen, pressed=False):
    """One half of an on/off pair: gold and dark lettering when chosen, navy otherwise."""
    w, h = TOGGLE_SIZE
    if chosen:
        depth = max(2, h // 16)
        img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        top = depth if pressed else 0
        img.alpha_composite(art.panel(w, h - depth, radius=14, fill=art.PALETTE["accent"],
                                      edge=art.PALETTE["highlight"], edge_width=2), (0, top))
        art.outlined_text(img, (w // 2, top + (h - depth) // 2), label, 26, fill=art.PALETTE["ink"],
                          outline=(0, 0, 0, 0), width=0, anchor="mm", bold=True)
        return img
    return art.button(w, h, label, "normal")


def slider_bar(fill, edge):
    w, h = SLIDER_W, 18
    return art.panel(w, h, radius=h // 2, fill=fill, edge=edge, edge_width=2)


def slider_ball(pressed=False):
    s = 46
    big = Image.new("RGBA", (s * 4, s * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.ellipse([8, 16, s * 4 - 8, s * 4 - 0 - 1], fill=art.PALETTE["shade"])
    d.ellipse([8, 8, s * 4 - 8, s * 4 - 16], fill=art.PALETTE["accent_dark"] if pressed else art.PALETTE["highlight"])
    d.ellipse([20, 20, s * 4 - 20, s * 4 - 28], fill=art.PALETTE["accent"])
    return big.resize((s, s), Image.BOX)


def settings_panel():
    w, h = PANEL_SIZE
    img = art.panel(w, h, radius=26, fill=art.with_alpha(art.PALETTE["ink"], 246), edge_width=4)
    ox = (W - w) // 2        # panel's left edge on the screen
    oy = (H - h) // 2        # panel's bottom edge on the screen (y up)

    def at(x, y_up):  # screen point (y up) -> picture pixel (y down)
        return (x - ox, h - (y_up - oy))

    art.outlined_text(img, (w // 2, 44), "設定", 40, anchor="mm", bold=True)
    d = ImageDraw.Draw(img)
    d.line([(60, 78), (w - 60, 78)], fill=art.with_alpha(art.PALETTE["accent"], 160), width=2)
    captions = {"auto": "オートモード", "snd": "サウンド", "vib": "バイブレーション",
                "msgwnd": "ウィンドウの濃さ", "speed": "文字の速さ"}
    for key, text in captions.items():
        art.outlined_text(img, at(ROW_LABEL_X, ROWS_Y[key]), text, 30, anchor="lm")
    # The ends of each slider say which way is which.
    ends = {"msgwnd": ("うすい", "こい"), "speed": ("ゆっくり", "はやい")}
    for key, (low, high) in ends.items():
        y = ROWS_Y[key] - 34
        art.outlined_text(img, at(SLIDER_X - SLIDER_W // 2, y), low, 20, anchor="lm",
                          fill=art.lighten(art.PALETTE["disabled"], 0.45))
        art.outlined_text(img, at(SLIDER_X + SLIDER_W // 2, y), high, 20, anchor="rm",
                          fill=art.lighten(art.PALETTE["disabled"], 0.45))
    # Faint rules between the switches and the sliders, and above the way-out buttons.
    for y_up in (366, 182):
        a = at(ox + 40, y_up)
        b = at(ox + w - 40, y_up)
        d.line([a, b], fill=art.with_alpha(art.PALETTE["panel_edge"], 70), width=1)
    return img


def dialog_panel(question, note):
    w, h = DIALOG_SIZE
    img = art.panel(w, h, radius=24, fill=art.with_alpha(art.PALETTE["ink"], 246), edge_width=4)
    art.outlined_text(img, (w // 2, 40), "確認", 26, anchor="mm", fill=art.PALETTE["accent"])
    d = ImageDraw.Draw(img)
    d.line([(w // 2 - 120, 64), (w // 2 + 120, 64)], fill=art.with_alpha(art.PALETTE["accent"], 150), width=2)
    art.outlined_text(img, (w // 2, 126), question, 38, anchor="mm", bold=True)
    art.outlined_text(img, (w // 2, 186), note, 22, anchor="mm", fill=art.lighten(art.PALETTE["disabled"], 0.55))
    return img


# --- full-screen overlays ---------------------------------------------------

def value_noise(w, h, seed, octaves):
    """Grey fractal noise: random grids of growing size, smoothly enlarged and summed."""
    rng = random.Random(seed)
    out = Image.new("L", (w, h), 0)
    weight_sum = 0.0
    layers = []
    for i, (cells, weight) in enumerate(octaves):
        gw, gh = max(2, cells), max(2, cells * h // w)
        grid = Image.new("L", (gw, gh))
        grid.putdata([int(rng.random() * 255) for _ in range(gw * gh)])
        layers.append((grid.resize((w, h), Image.BICUBIC).filter(ImageFilter.GaussianBlur(w / gw / 3)), weight))
        weight_sum += weight
    for layer, weight in layers:
        out = ImageChops.add(out, layer.point(lambda v, k=weight / weight_sum: int(v * k)))
    return out


def vignette(w, h, strength):
    """L mask, 255 in the middle falling to 255 * (1 - strength) in the corners."""
    small = Image.new("L", (67, 38))
    px = small.load()
    for y in range(38):
        for x in range(67):
            dx, dy = (x - 33) / 33.5, (y - 18.5) / 19
            r = min(1.0, (dx * dx + dy * dy) / 1.6)
            px[x, y] = int(255 * (1 - strength * r))
    return small.resize((w, h), Image.BICUBIC)


def tint(gray, dark, light):
    """Maps a grey picture onto the colour ramp dark -> light."""
    return Image.merge("RGB", [gray.point(lambda v, a=a, b=b: int(a + (b - a) * v / 255))
                               for a, b in zip(dark[:3], light[:3])])


def smoke(seed, dark, light):
    """A thinking pause: slow drifts of smoke over a dim room."""
    base = value_noise(W, H, seed, [(6, 3.0), (14, 2.0), (34, 1.0), (80, 0.4)])
    # Stretch the bright half into wisps rising from the lower left.
    wisps = base.point(lambda v: max(0, min(255, (v - 96) * 3)))
    wisps = wisps.filter(ImageFilter.GaussianBlur(6))
    room = tint(base.point(lambda v: v // 3), dark, art.lighten(dark, 0.25))
    haze = tint(wisps, dark, light)
    img = Image.composite(haze, room, wisps.point(lambda v: int(v * 0.75)))
    shade = vignette(W, H, 0.75)
    return Image.composite(img, Image.new("RGB", (W, H), art.PALETTE["ink"][:3]), shade)


def desk():
    """The belongings screen's backdrop: a dark leather desk top under a lamp."""
    grain = value_noise(W, H, 7, [(4, 1.0), (160, 0.5)])
    grain = grain.resize((W // 8, H), Image.BICUBIC).resize((W, H), Image.BICUBIC)
    fine = value_noise(W, H, 8, [(220, 1.0)])
    mix = ImageChops.add(grain.point(lambda v: int(v * 0.7)), fine.point(lambda v: int(v * 0.3)))
    leather = tint(mix, (34, 22, 16, 255), (96, 64, 40, 255))
    lamp = vignette(W, H, 0.85)
    img = Image.composite(leather, Image.new("RGB", (W, H), (10, 7, 6)), lamp)
    # A gold-tooled border a little inside the edge.
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([36, 36, W - 37, H - 37], radius=18, outline=art.darken(art.PALETTE["accent"], 0.35)[:3],
                        width=3)
    return img


# --- layouts ----------------------------------------------------------------

def adv_layout():
    frame_c, name_c, place_c = centre_of(FRAME), centre_of(NAME_CARD), centre_of(PLACE_CARD)
    strip, low = FRAME_TOP_STRIP, FRAME_BOTTOM_STRIP
    window = node("node", "window_message", [0, 0], size=[W, H], children=[
        node("sprite", "place_box", [place_c[0], place_c[1]], image="images/Main/adv/place_card.png",
             visible=False),
        node("sprite", "name_box", [name_c[0], name_c[1]], image="images/Main/adv/name_card.png"),
        node("sprite", "frame_top", [frame_c[0], FRAME["top"] - strip / 2], image="images/Main/adv/window_top.png"),
        node("sprite", "frame", [frame_c[0], (FRAME["top"] - strip + FRAME["bottom"] + low) / 2],
             image="images/Main/adv/window_body.png"),
        node("sprite", "frame_bottom", [frame_c[0], FRAME["bottom"] + low / 2],
             image="images/Main/adv/window_bottom.png"),
    ])
    auto_off = "images/Main/adv/bt_auto_off"
    auto_on = "images/Main/adv/bt_auto_on"
    setting = "images/Main/adv/bt_setting"
    return {"version": 1, "root": node("node", "AdvScene", [0, 0], size=[W, H], children=[
        window,
        node("sprite", "prompt", list(PROMPT_AT), image="images/Main/adv/prompt.png"),
        node("button", "bt_stop", list(AUTO_AT), normal=auto_off + ".png", pressed=auto_off + "_on.png", z=2),
        node("button", "bt_skip", list(AUTO_AT), normal=auto_on + ".png", pressed=auto_on + "_on.png", z=2),
        node("button", "bt_setting", list(SETTING_AT), normal=setting + ".png", pressed=setting + "_on.png", z=2),
        node("sprite", "saving", list(SAVING_AT), image="images/Main/adv/saving.png", opacity=0),
    ])}


def setting_layout():
    p = "images/Main/setting/"
    children = [node("sprite", "panel", [W // 2, H // 2], image=p + "panel.png")]
    for key in ("auto", "snd", "vib"):
        y = ROWS_Y[key]
        children.append(node("button", "bt_on_" + key, [ON_X, y], normal=p + "on.png", pressed=p + "on_chosen.png"))
        children.append(node("button", "bt_off_" + key, [OFF_X, y], normal=p + "off.png", pressed=p + "off_chosen.png"))
    for key in ("msgwnd", "speed"):
        y = ROWS_Y[key]
        children.append(node("slider", "slider_" + key, [SLIDER_X, y], bar=p + "slider_bar.png",
                             progress=p + "slider_fill.png", ball=p + "slider_ball.png"))
        children.append(node("button", "bt_reset_" + key, [RESET_X, y], normal=p + "reset.png", pressed=p + "reset_on.png"))
    for name, _, x, _ in NAV:
        children.append(node("button", name, [x, NAV_Y], normal=p + name + ".png", pressed=p + name + "_on.png"))
    return {"version": 1, "root": node("node", "setting", [0, 0], size=[W, H], children=children)}


def dialog_layout(face):
    p = "images/Main/dialog/"
    children = [node("sprite", "panel", list(DIALOG_CENTRE), image=p + face + ".png")]
    for name, (_, x) in DIALOG_BUTTONS.items():
        children.append(node("button", name, [x, DIALOG_BUTTON_Y], normal=p + name + ".png", pressed=p + name + "_on.png"))
    return {"version": 1, "root": node("node", face, [0, 0], size=[W, H], children=children)}


def make(out):
    a = "images/Main/adv/"
    top, body, bottom = message_frame()
    art.save(top, out, a + "window_top.png")
    art.save(body, out, a + "window_body.png")
    art.save(bottom, out, a + "window_bottom.png")
    art.save(name_card(), out, a + "name_card.png")
    art.save(place_card(), out, a + "place_card.png")
    art.save(prompt_mark(), out, a + "prompt.png")
    art.save(auto_button(False, "normal"), out, a + "bt_auto_off.png")
    art.save(auto_button(False, "pressed"), out, a + "bt_auto_off_on.png")
    art.save(auto_button(True, "normal"), out, a + "bt_auto_on.png")
    art.save(auto_button(True, "pressed"), out, a + "bt_auto_on_on.png")
    art.save(art.button(*SETTING_SIZE, "設定", "normal"), out, a + "bt_setting.png")
    art.save(art.button(*SETTING_SIZE, "設定", "pressed"), out, a + "bt_setting_on.png")
    art.save(saving_mark(), out, a + "saving.png")
    art.write_json(out, "images/Main/AdvScene.csb", adv_layout())

    s = "images/Main/setting/"
    art.save(settings_panel(), out, s + "panel.png")
    for label, stem in (("ON", "on"), ("OFF", "off")):
        art.save(toggle(label, False), out, s + stem + ".png")
        art.save(toggle(label, True), out, s + stem + "_chosen.png")
    art.save(slider_bar(art.PALETTE["button"], art.PALETTE["accent_dark"]), out, s + "slider_bar.png")
    art.save(slider_bar(art.PALETTE["accent"], art.PALETTE["highlight"]), out, s + "slider_fill.png")
    art.save(slider_ball(), out, s + "slider_ball.png")
    art.save(art.button(*RESET_SIZE, "リセット", "normal"), out, s + "reset.png")
    art.save(art.button(*RESET_SIZE, "リセット", "pressed"), out, s + "reset_on.png")
    for name, caption, _, width in NAV:
        pictures = art.button_set(width, 64, caption)
        art.save(pictures["normal"], out, s + name + ".png")
        art.save(pictures["pressed"], out, s + name + "_on.png")
    art.write_json(out, "images/Main/setting.csb", setting_layout())

    d = "images/Main/dialog/"
    for face, (question, note) in DIALOGS.items():
        art.save(dialog_panel(question, note), out, d + face + ".png")
        art.write_json(out, "images/Main/%s.csb" % face, dialog_layout(face))
    for name, (caption, _) in DIALOG_BUTTONS.items():
        pictures = art.button_set(*DIALOG_BUTTON_SIZE, caption)
        art.save(pictures["normal"], out, d + name + ".png")
        art.save(pictures["pressed"], out, d + name + "_on.png")

    art.save_jpeg(smoke(30000, (20, 24, 34, 255), (178, 182, 190, 255)), out, "images/Main/tobacco_bg.jpg")
    art.save_jpeg(smoke(30002, (36, 20, 18, 255), (214, 170, 130, 255)), out, "images/Main/tobacco_bg_2.jpg")
    art.save_jpeg(desk(), out, "images/Main/common_bg1.jpg")


if __name__ == "__main__":
    art.run(make)
