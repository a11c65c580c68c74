#!/usr/bin/python3
"""Draws the picture the portrait controller needs of its own: the clear picture
that stands in for "no expression" over a portrait's body."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_art as art  # noqa: E402

# Fully transparent, so composing it over a body leaves the body as it is. Its
# size does not matter: it is kept tiny.
NO_EXPRESSION = "images/Main/bg_trans01.png"
NO_EXPRESSION_SIZE = (8, 8)


def make(out):
    art.save(art.solid(*NO_EXPRESSION_SIZE, (0, 0, 0, 0)), out, NO_EXPRESSION)


if __name__ == "__main__":
    art.run(make)
