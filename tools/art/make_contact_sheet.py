#!/usr/bin/python3
"""Draws docs/images/art-kit.png, one 1334 x 750 sheet of the shared look:
the palette, a panel, a button in its three states, outlined text and the
small widget pictures, so a change to the kit can be judged at a glance.

    python3 tools/art/make_contact_sheet.py [--out DIR]   (default: docs/images)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art as art  # noqa: E402
import make_widget_art as widgets  # noqa: E402

from PIL import Image  # noqa: E402

P = art.PALETTE
W, H = 1334, 750
MARGIN = 40


def caption(img, xy, text, size=18, anchor="la"):
    art.outlined_text(img, xy, text, size, fill=P["text"], width=2, anchor=anchor)


def swatches(sheet, left, top):
    caption(sheet, (left, top), "Palette", 26, "ls")
    names = list(P)
    cols, cell_w, cell_h = 2, 250, 46
    for i, name in enumerate(names):
        x = left + (i % cols) * cell_w
        y = top + 14 + (i // cols) * cell_h
        # A checker behind each chip shows how see-through the colour is.
        chip = Image.new("RGBA", (40, 36))
        for cy in range(0, 36, 9):
            for cx in range(0, 40, 10):
                shade = (70, 74, 84, 255) if (cx // 10 + cy // 9) % 2 else (150, 154, 162, 255)
                chip.paste(shade, (cx, cy, cx + 10, cy + 9))
        chip.alpha_composite(art.solid(40, 36, P[name]))
        frame = art.masked(chip, art.rounded_mask(40, 36, 6))
        rim = art.masked(art.solid(42, 38, P["panel_edge"]), art.rounded_mask(42, 38, 7))
        sheet.alpha_composite(rim, (x - 1, y - 1))
        sheet.alpha_composite(frame, (x, y))
        caption(sheet, (x + 52, y + 2), name, 17)
        caption(sheet, (x + 52, y + 21), "%d %d %d %d" % P[name], 13)


def enlarged(picture, factor):
    return picture.resize((picture.width * factor, picture.height * factor), Image.NEAREST)


def make(out):
    sheet = art.linear_gradient(W, H, [(0.0, art.lighten(P["ink"], 0.06)), (1.0, P["ink"])], "y")

    art.outlined_text(sheet, (MARGIN, 24), "Mirokan  画風見本  art kit", 40, fill=P["accent"], width=3, bold=True)
    caption(sheet, (MARGIN + 2, 82), "tools/art/mirokan_art.py: one look for every screen at 1334 x 750", 17)

    swatches(sheet, MARGIN, 150)

    # A panel as a case note would use it.
    px, py, pw, ph = 560, 126, 420, 250
    sheet.alpha_composite(art.panel(pw, ph), (px, py))
    art.outlined_text(sheet, (px + 28, py + 30), "捜査メモ", 30, fill=P["accent"], bold=True)
    art.outlined_text(sheet, (px + 28, py + 82), "被害者は午後十時に書斎へ入った。", 21)
    art.outlined_text(sheet, (px + 28, py + 116), "The victim entered the study at ten.", 21)
    art.outlined_text(sheet, (px + 28, py + 150), "窓の鍵は内側から掛かっていた。", 21)
    art.outlined_text(sheet, (px + 28, py + 184), "The window was locked from inside.", 21)
    caption(sheet, (px, py + ph + 24), "panel(420, 250)", 15)

    # One button in its three states, and with an icon.
    bx, by, step = 1010, 126, 100
    for i, (state, picture) in enumerate(art.button_set(280, 64, "調べる  Examine").items()):
        sheet.alpha_composite(picture, (bx, by + i * step))
        caption(sheet, (bx + 140, by + i * step + 70), state, 15, "ma")
    iy = by + 3 * step
    sheet.alpha_composite(art.button(200, 64, "Investigate", "normal", icon=art.magnifier_icon(30)), (bx, iy))
    sheet.alpha_composite(art.button(64, 64, None, "normal", icon=art.magnifier_icon(34)), (bx + 216, iy))
    caption(sheet, (bx + 140, iy + 70), "with icon=magnifier_icon(...)", 15, "ma")

    # Outlined text over a light picture and over a dark one.
    tx, ty, tw, th = 560, 440, 420, 240
    light = art.linear_gradient(tw, th // 2, [(0.0, P["paper"]), (1.0, art.darken(P["paper"], 0.12))], "x")
    sheet.alpha_composite(art.masked(light, art.rounded_mask(tw, th // 2, 10)), (tx, ty))
    dark = art.linear_gradient(tw, th // 2, [(0.0, art.lighten(P["panel"], 0.15)), (1.0, P["ink"])], "x")
    dark.putalpha(255)
    sheet.alpha_composite(art.masked(dark, art.rounded_mask(tw, th // 2, 10)), (tx, ty + th // 2))
    for j in range(2):
        y = ty + j * th // 2
        art.outlined_text(sheet, (tx + 20, y + 38), "犯人はこの中にいる", 32, bold=True)
        art.outlined_text(sheet, (tx + 20, y + 86), "The culprit is among us.", 24)
    caption(sheet, (tx, ty + th + 24), "outlined_text(..., size, width=2)", 15)

    # The widget pictures at their own size and four times larger.
    wx, wy = MARGIN, 540
    caption(sheet, (wx, wy - 10), "scroll knobs and load dot (x1 and x4)", 15, "ls")
    pictures = [widgets.knob(widgets.VERTICAL_KNOB, "x"), widgets.knob(widgets.HORIZONTAL_KNOB, "y"), widgets.dot()]
    sheet.alpha_composite(art.panel(470, 170, 12, P["panel"], P["panel_edge"], 2), (wx, wy))
    x = wx + 24
    for picture in pictures:
        big = enlarged(picture, 4)
        sheet.alpha_composite(picture, (x + (big.width - picture.width) // 2, wy + 18))
        sheet.alpha_composite(big, (x, wy + 60))
        x += big.width + 30

    art.save(sheet, out, "art-kit.png")


if __name__ == "__main__":
    art.run(make, default_out=os.path.join(art.REPO_ROOT, "docs", "images"))
