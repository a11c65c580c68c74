#!/usr/bin/python3
"""Draws the menus' pictures and writes their layouts: the command menu and the
map menu (images/Main/SelectScene.csb, SelectScene2.csb, the command pictures,
the plain row pictures that also carry the map's places, the back button and
the arrows), the question list's answer plates and the confirmation dialog
(images/adv/SelectConfirmDialog.csb).

    python3 tools/art/make_menu_art.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import mirokan_art as art  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

P = art.PALETTE
SS = art.SUPERSAMPLE

# The list on the right of the screen: five rows of 100 with gaps of 5 fill it.
LIST_W, LIST_H = 380, 520
LIST_CENTRE = (1100, 440)
ROW_H = 100
BACK_W, BACK_H = 200, 76
BACK_AT = (1190, 96)
ARROW_W, ARROW_H = 72, 34
# The command menu's decoration: a gold rail along the list's left edge. Small
# and drawn unscaled, so it costs the frame next to nothing (a stretched
# backing behind the whole list took more than a millisecond a frame).
RAIL_W = 14

# Answers: the table's cells are 686 x 180; the plate sits in the cell's lower
# part so that the first cell stays on screen and up to three lines fit on it.
CELL_W, CELL_H = 686, 180
PLATE_W, PLATE_H, PLATE_TOP = 652, 153, 25

DIALOG_W, DIALOG_H = 760, 400
DIALOG_AT = (667, 375)
DIALOG_BUTTON_W, DIALOG_BUTTON_H = 220, 80

COMMANDS = (
    ("bt_look", "見る", "eye"),
    ("bt_tell", "話す", "bubble"),
    ("bt_tobacco", "煙草を吸う", "cigarette"),
    ("bt_trunk", "持ち物", "case"),
    ("bt_move", "移動", "arrow"),
)

# Plain rows carry a black label drawn by the game, so they are light paper
# tints; five of them repeat down a long list.
PLAIN_TINTS = (
    (240, 233, 216, 255),
    (222, 232, 240, 255),
    (226, 238, 222, 255),
    (242, 226, 224, 255),
    (238, 232, 204, 255),
)


def big(w, h):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def down(img, w, h):
    return img.resize((w, h), Image.BOX)


def icon(kind, size, colour):
    """A small line drawing for a command, `size` pixels square."""
    img = big(size, size)
    d = ImageDraw.Draw(img)
    s = size * SS
    lw = max(SS, round(s * 0.08))
    c = tuple(colour)
    if kind == "eye":
        d.ellipse((s * 0.06, s * 0.26, s * 0.94, s * 0.74), outline=c, width=lw)
        d.ellipse((s * 0.34, s * 0.32, s * 0.66, s * 0.68), fill=c)
    elif kind == "bubble":
        d.rounded_rectangle((s * 0.06, s * 0.12, s * 0.94, s * 0.68), radius=s * 0.16, outline=c, width=lw)
        d.polygon([(s * 0.28, s * 0.64), (s * 0.22, s * 0.9), (s * 0.48, s * 0.66)], fill=c)
        for x in (0.32, 0.5, 0.68):
            d.ellipse((s * (x - 0.05), s * 0.35, s * (x + 0.05), s * 0.45), fill=c)
    elif kind == "cigarette":
        d.rectangle((s * 0.06, s * 0.62, s * 0.78, s * 0.76), outline=c, width=lw)
        d.rectangle((s * 0.78, s * 0.62, s * 0.94, s * 0.76), fill=P["accent"])
        d.arc((s * 0.62, s * 0.18, s * 0.9, s * 0.46), 90, 270, fill=c, width=lw)
        d.arc((s * 0.62, s * 0.02, s * 0.9, s * 0.3), 270, 90, fill=c, width=lw)
    elif kind == "case":
        d.rounded_rectangle((s * 0.06, s * 0.3, s * 0.94, s * 0.86), radius=s * 0.08, outline=c, width=lw)
        d.rounded_rectangle((s * 0.34, s * 0.12, s * 0.66, s * 0.32), radius=s * 0.05, outline=c, width=lw)
        d.line((s * 0.06, s * 0.52, s * 0.94, s * 0.52), fill=c, width=lw)
    elif kind == "arrow":
        d.rectangle((s * 0.08, s * 0.4, s * 0.6, s * 0.6), fill=c)
        d.polygon([(s * 0.56, s * 0.16), (s * 0.94, s * 0.5), (s * 0.56, s * 0.84)], fill=c)
    return down(img, size, size)


def command_row(label, kind, state):
    colour = P["highlight"] if state == "pressed" else P["accent"]
    return art.button(LIST_W, ROW_H, label, state, icon=icon(kind, 52, colour))


def plain_row(tint, state):
    """A light plate; pressed turns it gold and presses it down onto its shadow."""
    w, h = LIST_W, ROW_H
    depth = 6
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    body_h = h - depth
    if state == "normal":
        shadow = art.masked(art.solid(w, body_h, P["shade"]), art.rounded_mask(w, body_h, 18))
        img.alpha_composite(shadow, (0, depth))
        fill, edge, top = tint, P["panel_edge"], 0
    else:
        fill, edge, top = art.lighten(P["accent"], 0.45), P["accent_dark"], depth
    img.alpha_composite(art.panel(w, body_h, 18, fill, edge, 4), (0, top))
    # A thin rule at the left marks the row as a choice without competing with its text.
    d = ImageDraw.Draw(img)
    d.rectangle((16, top + 22, 21, top + body_h - 22), fill=art.with_alpha(P["accent_dark"], 200))
    return img


def arrow(direction):
    w, h = ARROW_W, ARROW_H
    img = big(w, h)
    d = ImageDraw.Draw(img)
    sw, sh = w * SS, h * SS
    if direction == "up":
        pts = [(sw * 0.5, sh * 0.08), (sw * 0.94, sh * 0.92), (sw * 0.06, sh * 0.92)]
    else:
        pts = [(sw * 0.06, sh * 0.08), (sw * 0.94, sh * 0.08), (sw * 0.5, sh * 0.92)]
    d.polygon(pts, fill=P["text_outline"])
    inner = [(x + (sw * 0.5 - x) * 0.28, y + (sh * 0.5 - y) * 0.28) for x, y in pts]
    d.polygon(inner, fill=P["accent"])
    return down(img, w, h)


def rail(h):
    """A gold rail with a diamond at each end, RAIL_W wide."""
    w = RAIL_W
    img = big(w, h)
    d = ImageDraw.Draw(img)
    sw, sh = w * SS, h * SS
    d.rectangle((sw * 0.36, sw * 0.5, sw * 0.64, sh - sw * 0.5), fill=P["panel_edge"])
    for cy in (sw * 0.5, sh - sw * 0.5):
        d.polygon([(sw * 0.5, cy - sw * 0.5), (sw, cy), (sw * 0.5, cy + sw * 0.5), (0, cy)], fill=P["accent"])
    return down(img, w, h)


def answer_plate(state):
    img = Image.new("RGBA", (CELL_W, CELL_H), (0, 0, 0, 0))
    if state == "normal":
        fill, edge = P["panel"], P["panel_edge"]
    else:
        fill, edge = P["button_pressed"], P["accent"]
    plate = art.panel(PLATE_W, PLATE_H, 20, art.with_alpha(fill, 240), edge, 4)
    img.alpha_composite(plate, ((CELL_W - PLATE_W) // 2, PLATE_TOP))
    return img


def dialog_window():
    # Opaque, so the list beneath does not show through the question.
    return art.panel(DIALOG_W, DIALOG_H, 24, art.with_alpha(P["panel"], 255), P["panel_edge"], 4)


def close_button(state):
    size = 60
    img = art.button(size, size, None, state)
    d = ImageDraw.Draw(img)
    c = P["highlight"] if state == "pressed" else P["text"]
    top = 3 if state == "pressed" else 0
    for a, b in (((20, 18 + top), (40, 38 + top)), ((40, 18 + top), (20, 38 + top))):
        d.line((a, b), fill=c, width=5)
    return img


def select_scene():
    cx, cy = LIST_CENTRE
    return {"version": 1, "root": {
        "type": "node", "name": "SelectScene", "size": [1334, 750],
        "children": [
            {"type": "node", "name": "rect_scroll", "size": [LIST_W, LIST_H], "anchor": [0.5, 0.5],
             "position": [cx, cy]},
            {"type": "button", "name": "bt_return", "normal": "images/Main/bt_return.png",
             "pressed": "images/Main/bt_return_on.png", "position": list(BACK_AT), "visible": False},
        ]}}


def select_scene2():
    cx, cy = LIST_CENTRE
    return {"version": 1, "root": {
        "type": "node", "name": "SelectScene2", "size": [1334, 750],
        "children": [
            {"type": "sprite", "name": "menu_base02", "image": "images/Main/menu_base02.png",
             "position": [cx - LIST_W // 2 - 6 - RAIL_W // 2, cy], "visible": False},
            {"type": "button", "name": "bt_up", "normal": "images/Main/bt_up.png", "touchEnabled": False,
             "position": [cx, cy + LIST_H // 2 + 4 + ARROW_H // 2]},
            {"type": "button", "name": "bt_down", "normal": "images/Main/bt_down.png", "touchEnabled": False,
             "position": [cx, cy - LIST_H // 2 - 4 - ARROW_H // 2]},
        ]}}


def confirm_dialog():
    x, y = DIALOG_AT
    bx = DIALOG_W // 2 - DIALOG_BUTTON_W // 2 - 70
    by = y - DIALOG_H // 2 + 20 + DIALOG_BUTTON_H // 2
    return {"version": 1, "root": {
        "type": "node", "name": "SelectConfirmDialog", "size": [1334, 750],
        "children": [
            {"type": "colorLayer", "name": "dim", "color": [0, 0, 0], "opacity": 110, "size": [1334, 750]},
            {"type": "sprite", "name": "window", "image": "images/adv/dialog_window.png", "position": [x, y]},
            {"type": "text", "name": "caption", "text": "", "font": "fonts/Hannari.ttf", "fontSize": 34,
             "textColor": list(P["accent"][:3]), "position": [x, y + DIALOG_H // 2 - 44]},
            {"type": "button", "name": "close", "normal": "images/adv/btn_close.png",
             "pressed": "images/adv/btn_close_on.png",
             "position": [x + DIALOG_W // 2 - 44, y + DIALOG_H // 2 - 44]},
            {"type": "button", "name": "ok", "normal": "images/adv/btn_ok.png", "pressed": "images/adv/btn_ok_on.png",
             "position": [x - bx, by]},
            {"type": "button", "name": "cancel", "normal": "images/adv/btn_cancel.png",
             "pressed": "images/adv/btn_cancel_on.png", "position": [x + bx, by]},
        ]}}


def make(out):
    for base, label, kind in COMMANDS:
        art.save(command_row(label, kind, "normal"), out, "images/Main/%s.png" % base)
        art.save(command_row(label, kind, "pressed"), out, "images/Main/%s_on.png" % base)
    for i, tint in enumerate(PLAIN_TINTS, start=1):
        art.save(plain_row(tint, "normal"), out, "images/Main/bt_layer2_%d.png" % i)
        art.save(plain_row(tint, "pressed"), out, "images/Main/bt_layer2_%d_on.png" % i)
    art.save(art.button(BACK_W, BACK_H, "戻る", "normal"), out, "images/Main/bt_return.png")
    art.save(art.button(BACK_W, BACK_H, "戻る", "pressed"), out, "images/Main/bt_return_on.png")
    art.save(arrow("up"), out, "images/Main/bt_up.png")
    art.save(arrow("down"), out, "images/Main/bt_down.png")
    art.save(rail(LIST_H + 20), out, "images/Main/menu_base02.png")
    art.write_json(out, "images/Main/SelectScene.csb", select_scene())
    art.write_json(out, "images/Main/SelectScene2.csb", select_scene2())

    art.save(answer_plate("normal"), out, "images/adv/btn_psycho_select.png")
    art.save(answer_plate("pressed"), out, "images/adv/btn_psycho_select_on.png")
    art.save(dialog_window(), out, "images/adv/dialog_window.png")
    for name, label in (("btn_ok", "OK"), ("btn_cancel", "キャンセル")):
        art.save(art.button(DIALOG_BUTTON_W, DIALOG_BUTTON_H, label, "normal"), out, "images/adv/%s.png" % name)
        art.save(art.button(DIALOG_BUTTON_W, DIALOG_BUTTON_H, label, "pressed"), out, "images/adv/%s_on.png" % name)
    art.save(close_button("normal"), out, "images/adv/btn_close.png")
    art.save(close_button("pressed"), out, "images/adv/btn_close_on.png")
    art.write_json(out, "images/adv/SelectConfirmDialog.csb", confirm_dialog())


if __name__ == "__main__":
    art.run(make)
