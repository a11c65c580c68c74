#!/usr/bin/python3
"""Draws the clue panel's frame and writes the clue panel's layout
(images/adv/ClueScene.csb), the pictures of the stage effects that the game
itself ships. Cut-in pictures and animations are story data and come with the
stories.

    /usr/bin/python3 tools/art/make_fx_art.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art as art  # noqa: E402

# Where the clue panel's controller puts the panel: left and top edge
# (points above the bottom of the stage) and size.
PANEL_LEFT, PANEL_TOP, PANEL_W, PANEL_H = 59, 327, 632, 421
STAGE_W, STAGE_H = 1334, 750
FRAME = "images/adv/clue_panel.png"
LAYOUT = "images/adv/ClueScene.csb"


def clue_frame():
    # Parchment, so that the black name and description read on it, with the gold rim.
    img = art.panel(PANEL_W, PANEL_H, radius=18, fill=art.PALETTE["paper"],
                    edge=art.PALETTE["panel_edge"], edge_width=4)
    # A fine inner rule, as on a case file.
    rule = art.panel(PANEL_W - 24, PANEL_H - 24, radius=10, fill=(0, 0, 0, 0),
                     edge=art.with_alpha(art.PALETTE["accent_dark"], 120), edge_width=2)
    img.alpha_composite(rule, (12, 12))
    return img


def clue_layout():
    return {
        "version": 1,
        "root": {
            "type": "node", "name": "ClueScene", "size": [STAGE_W, STAGE_H],
            "children": [
                {"type": "colorLayer", "name": "shade", "color": [0, 0, 0], "opacity": 110,
                 "size": [STAGE_W, STAGE_H], "z": -2},
                {"type": "sprite", "name": "frame", "image": FRAME, "anchor": [0, 1],
                 "position": [PANEL_LEFT, PANEL_TOP], "z": -1},
            ],
        },
    }


def make(out):
    art.save(clue_frame(), out, FRAME)
    art.write_json(out, LAYOUT, clue_layout())


if __name__ == "__main__":
    art.run(make)
