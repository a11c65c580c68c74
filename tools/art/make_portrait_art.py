#!/usr/bin/env python3
"""Draws the stage pictures the portrait controller needs of its own: the clear
picture that stands in for "no expression" over a portrait's body.

    python3 tools/art/make_portrait_art.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art  # noqa: E402

# Fully transparent: composing it over a body leaves the body as it is. Its size
# does not matter; it is kept tiny.
NO_EXPRESSION = "images/Main/bg_trans01.png"
NO_EXPRESSION_SIZE = (8, 8)


def make(out_root):
    mirokan_art.save(mirokan_art.solid(*NO_EXPRESSION_SIZE, (0, 0, 0, 0)), out_root, NO_EXPRESSION)


if __name__ == "__main__":
    mirokan_art.run(make)
